// The zombies' and the scaven's classes, created by name by scripts and
// character classes: linked in at start-up so that they register.
#pragma once

// Links the zombie, crawler and scaven definitions, the zombie chase state and the AI components.
void LinkZombieClasses();
