// The reaver's classes, created by name by scripts and character classes:
// linked in at start-up so that they register.
#pragma once

// Links the reaver's definition, chase state and AI component.
void LinkReaverClasses();
