// The camera classes the game creates by name (controllers, shakes): linked in
// at start-up so that they register.
#pragma once

// Links the controller and shake classes the camera and the game manager make by name.
void LinkCameraClasses();
