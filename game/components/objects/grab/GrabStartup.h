// The grab class entities are given by name: linked in at start-up so that it
// registers.
#pragma once

// Links the grab component's class.
void LinkGrabClasses();
