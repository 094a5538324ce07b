// The tramp arm's classes, created by name by scripts and definitions: linked
// in at start-up so that they register.
#pragma once

// Links the tramp arm's definition and state.
void LinkTrampArmClasses();
