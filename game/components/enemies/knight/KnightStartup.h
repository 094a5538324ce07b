// The friendly knight's and its two beasts' classes, created by name by
// scripts and character classes: linked in at start-up so that they register.
#pragma once

// Links the knight's, the werewolf's and the creature's definitions, states and AI component.
void LinkKnightClasses();
