// The skeletons' classes, created by name by scripts and character classes:
// linked in at start-up so that they register.
#pragma once

// Links the light and armoured skeleton definitions and the undead AI component.
void LinkSkeletonClasses();
