// The vampire lord's classes, created by name by scripts and level data:
// linked in at start-up so that they register.
#pragma once

// Links Morvane's definition and components.
void LinkMorvaneClasses();
