// Seams between the frame loop and subsystems that do not exist yet; each
// fills its entries when it starts. Every entry may be empty; an empty entry
// is skipped and a query then gives the answer noted beside it, the answer of
// a game without that subsystem. Subsystems that exist are called directly.
#pragma once

#include <cstdint>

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

struct SSystemSeams {
    // Cutscene player: fills the cutscene fields of the input. Empty: no cutscene.
    void (*FillCutscene)(SDepthOfFieldInput* pInput) = nullptr;
    // Cutscene director.
    bool (*IsCutsceneDirectorLoading)() = nullptr;  // empty: false
};

// The one seam table of the program.
extern SSystemSeams g_SystemSeams;
