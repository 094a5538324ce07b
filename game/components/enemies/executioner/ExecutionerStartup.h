// The executioner's classes, created by name by scripts and level data: linked
// in at start-up so that they register.
#pragma once

// Links the executioner's definition and AI component.
void LinkExecutionerClasses();
