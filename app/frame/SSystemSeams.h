// Seams between the application shell and subsystems that fill them when they
// start: the window layer and the frame loop call the other subsystems only
// through this table. Every entry may be empty; an empty entry is skipped and
// a query then gives the answer noted beside it.
#pragma once

#include <cstdint>

// What the depth of field is computed from, gathered by the game side.
struct SDepthOfFieldInput
{
    bool bPlayer = false;                 // the game manager has a player entity
    bool bCamera = false;                 // the game manager has a camera entity
    float vPlayerPosition[3] = {0.0f, 0.0f, 0.0f};
    bool bCameraPosition = false;         // the camera entity has a camera with a position
    float vCameraPosition[3] = {0.0f, 0.0f, 0.0f};
    bool bCutscene = false;               // the cutscene player has a current cutscene
    bool bCutsceneActive = false;         // its active flag
    const char* szCutsceneName = nullptr;
    const char* szTakePath = nullptr;     // file path of the cutscene's current take
    int iDirectorState = 0;               // cutscene director state (3: playing)
};

struct SSystemSeams
{
    // Steam layer (window procedure).
    void (*SteamRunCallbacks)() = nullptr;
    bool (*SteamIsOverlayActive)() = nullptr;  // empty: false

    // Statistics registry: sets a named value.
    void (*SetStat)(const char* szName, float fValue) = nullptr;

    // Game manager.
    float (*GetTimeScale)() = nullptr;                     // empty: 1.0
    bool (*IsLevelLoading)() = nullptr;                    // empty: false
    void (*UpdateGameManager)(float fStep) = nullptr;
    int (*GetPauseRequestCount)() = nullptr;               // empty: 0
    void (*SetSlomo)(float fTimeScale, float fBlendTime) = nullptr;
    void (*SetPauseRequest)(const char* szName, bool bRemove) = nullptr;
    bool (*IsGameModePaused)() = nullptr;                  // current mode's pause query; empty: false
    bool (*GameModeStepsWhilePaused)() = nullptr;          // empty: false
    bool (*GetDepthOfFieldInput)(SDepthOfFieldInput* pInput) = nullptr;
    bool (*IsCutsceneDirectorLoading)() = nullptr;         // empty: false

    // Platform services pumped every frame.
    void (*TouchSignInLock)() = nullptr;                   // take and release the sign-in lock
    void (*UpdateRichPresence)(float fStep) = nullptr;
    void (*UpdateScoreboards)() = nullptr;
    void (*StepAchievements)() = nullptr;
    void (*UpdateTextEntry)() = nullptr;                   // runs only while text entry is enabled

    // Input: while enabled, the current pad, named keys and the pad-observer hooks.
    void (*UpdateInput)(float fStep) = nullptr;
    bool (*IsInputEnabled)() = nullptr;                    // empty: false
    void (*SetInputEnabled)(bool bEnabled) = nullptr;
    void (*PausePadVibration)() = nullptr;
    void (*RestorePadVibration)() = nullptr;
    void (*StopPadVibration)() = nullptr;

    // Engine.
    void (*SetSceneSlotOption)(int iSlot, const char* szKey, const float aValue[4]) = nullptr;
    bool (*IsLoadingScreenActive)() = nullptr;             // empty: false
    bool (*IsCinematicMode)() = nullptr;                   // empty: false
    void (*EngineUpdate)(float fStep) = nullptr;
    void (*EngineRender)() = nullptr;
    void (*EngineEndFrame)() = nullptr;

    // Script state: one incremental step of the collector.
    void (*StepScriptCollector)() = nullptr;

    // File cacher: created when missing, then updated; discards a group.
    void (*UpdateFileCacher)() = nullptr;
    void (*DiscardFileCacherGroup)(int iGroup) = nullptr;

    // Sound system.
    void (*PauseAllStreams)() = nullptr;
    void (*ResumeAllStreams)() = nullptr;
    void (*SetMasterMute)(bool bMute) = nullptr;
};

// The one seam table of the program.
extern SSystemSeams g_SystemSeams;
