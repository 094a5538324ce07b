// The depth of field of the level scene: in play it follows the distance from
// the camera to the player; a playing cutscene with a row in the per-cutscene
// table (name, and take where the row gives one) takes the row's planes.
#pragma once

// What the depth of field is computed from: the player and camera entities of
// the game manager, the camera's position and the cutscene.
struct SDepthOfFieldInput {
    bool bPlayer = false;  // the game manager has a player entity
    bool bCamera = false;  // the game manager has a camera entity
    float vPlayerPosition[3] = {0.0f, 0.0f, 0.0f};
    bool bCameraPosition = false;  // the camera entity has a camera with a position
    float vCameraPosition[3] = {0.0f, 0.0f, 0.0f};
    bool bCutscene = false;        // the cutscene player has a current cutscene
    bool bCutsceneActive = false;  // its active flag
    const char* szCutsceneName = nullptr;
    const char* szTakePath = nullptr;  // file path of the cutscene's current take
    int iDirectorState = 0;            // cutscene director state (3: playing)
};

// What the game reports now: the game manager's player and camera, the cutscene
// player's current cutscene and the director's state (each left out when missing).
SDepthOfFieldInput GatherDepthOfFieldInput();
// The depth-of-field value (near, far, 0.8, 0) for what the game reports.
void ComputeDepthOfField(const SDepthOfFieldInput& input, float aValue[4]);
