// The macabre puppets' definitions, created by name by scripts: linked in at
// start-up so that they register.
#pragma once

// Links the two macabre puppet definitions.
void LinkPuppetClasses();
