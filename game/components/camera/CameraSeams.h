// The camera component's answers to the game flow and the scenario: fills
// their camera entries at start-up and empties them at shut-down.
#pragma once

// Fills the camera entries of g_GameFlowSeams and g_WorldSeams.
void InstallCameraSeams();
// Empties the entries InstallCameraSeams filled.
void RemoveCameraSeams();
