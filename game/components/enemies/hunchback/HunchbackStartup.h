// The hunchbacks' classes, created by name by scripts and definitions: linked
// in at start-up so that they register.
#pragma once

// Links the hunchback and hunchback-bunch definitions and their chase states.
void LinkHunchbackClasses();
