// The wagon hunchbacks' classes, created by name from character classes:
// linked in at start-up so that they register.
#pragma once

// Links the hunchback's and the driver's components.
void LinkWagonHunchbackClasses();
