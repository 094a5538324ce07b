// Seams between the shell's services (input, save data, sign-in, sound,
// music, presence) and game-flow subsystems above them that do not exist yet.
// Every entry may be empty; an empty entry is skipped and a query then gives
// the answer noted beside it, the answer of a game without that subsystem.
#pragma once

struct SGameFlowServiceSeams {
    // Pad observers: what counts as activity besides input.
    bool (*IsCutscenePlaying)() = nullptr;  // cutscene player: a current cutscene runs or is named; empty: false
    bool (*IsQTERunning)() = nullptr;       // quick-time events: one is running; empty: false
    // Camera: the camera entity's controller is an animated camera controller
    // whose state query answers false; empty: false.
    bool (*IsAnimatedCameraWaiting)() = nullptr;
    // Rich presence: sets the idle flag; empty: nothing.
    void (*SetPresenceIdle)(bool bIdle) = nullptr;
};

// The one table of the program; the subsystems fill their entries when they start.
extern SGameFlowServiceSeams g_GameFlowServiceSeams;
