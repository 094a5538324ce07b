// The hunter clones' classes, created by name by scripts and character
// classes: linked in at start-up so that they register.
#pragma once

// Links the two clones' definitions, AI components, chase state and attack component.
void LinkVarenClasses();
