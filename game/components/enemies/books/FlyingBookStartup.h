// The flying books' classes, created by name by scripts and definitions:
// linked in at start-up so that they register.
#pragma once

// Links the three book definitions and their chase states.
void LinkFlyingBookClasses();
