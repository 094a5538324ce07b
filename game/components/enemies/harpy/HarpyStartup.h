// The harpies' definitions, created by name by scripts: linked in at
// start-up so that they register.
#pragma once

// Links the harpy, harpy boss and mine harpy definitions.
void LinkHarpyClasses();
