// The rope skeleton's definition, created by name by scripts: linked in at
// start-up so that it registers.
#pragma once

// Links the rope skeleton's definition.
void LinkRopeSkeletonClasses();
