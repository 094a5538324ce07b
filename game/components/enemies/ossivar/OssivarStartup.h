// Ossivar's classes that scripts and character classes create by name: linked
// in at start-up so that they register.
#pragma once

// Links his definition, AI and taunt components and his four states.
void LinkOssivarClasses();
