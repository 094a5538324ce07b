// The necromancer's classes that scripts and character classes create by
// name, linked in at start-up so that they register.
#pragma once

// Links the definition, the AI and taunt components and the three states.
void LinkNecromancerClasses();
