// The standing enemies' definitions, created by name by scripts: linked in at
// start-up so that they register.
#pragma once

// Links the static light skeleton, hunchback and harpy definitions.
void LinkStationaryClasses();
