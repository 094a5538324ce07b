// The platform classes entities are given by name: linked in at start-up so
// that they register.
#pragma once

// Links the moving-platform, counterweight, carousel and carousel-obstacle classes.
void LinkPlatformClasses();
