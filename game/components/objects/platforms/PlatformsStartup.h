// The platform classes entities are given by name: linked in at start-up so
// that they register.
#pragma once

// Links the moving-platform and counterweight classes.
void LinkPlatformClasses();
