// Seams between the shell's services (input, save data, sign-in, sound,
// music, presence) and game-flow subsystems above them that do not exist yet.
// Every entry may be empty; an empty entry is skipped and a query then gives
// the answer noted beside it, the answer of a game without that subsystem.
#pragma once

#include <cstdint>

class CEntity;

struct SGameFlowServiceSeams {
    // Pad observers: what counts as activity besides input.
    bool (*IsCutscenePlaying)() = nullptr;  // cutscene player: a current cutscene runs or is named; empty: false
    bool (*IsQTERunning)() = nullptr;       // quick-time events: one is running; empty: false
    // Camera: the camera entity's controller is an animated camera controller
    // whose state query answers false; empty: false.
    bool (*IsAnimatedCameraWaiting)() = nullptr;
    // Rich presence: sets the idle flag; empty: nothing.
    void (*SetPresenceIdle)(bool bIdle) = nullptr;
    // Screen fader: it is fading out (the state FadeOut sets). Empty: false.
    bool (*IsScreenFaderFadingOut)() = nullptr;
    // Subtitles: the entity speaking the current subtitle. Empty: null.
    CEntity* (*GetSubtitleSpeaker)() = nullptr;
    // Model handles: the entity's model reports itself hidden. Empty: false.
    bool (*IsEntityModelHidden)(CEntity* pEntity) = nullptr;
    // Teams: a combat is going on. Empty: false.
    bool (*IsTeamCombatActive)() = nullptr;
    // Teams: the combat intensity (sum of the weights of the enemies in combat). Empty: 0.
    float (*GetTeamCombatIntensity)() = nullptr;
    // Game modes: the current mode's name. Empty: "" (no mode).
    const char* (*GetGameModeName)() = nullptr;
    // Scenario: a scenario load is requested and not yet carried out. Empty: false.
    bool (*IsScenarioLoadRequested)() = nullptr;
    // Credits mode: it reports itself started. Empty: false.
    bool (*HasCreditsStarted)() = nullptr;
    // In-game menu: its travel book is open ("ingame_tab_selector.IsTravelBookOpened"). Empty: false.
    bool (*IsTravelBookOpen)() = nullptr;
    // Player attack component: the player's experience level index (0-based,
    // negative for none). Empty: -1.
    int32_t (*GetPlayerExperienceLevel)(CEntity* pPlayer) = nullptr;
    // Literal table: the localised text of a key ("#..."). Empty: the key itself.
    const char* (*GetLiteral)(const char* szKey) = nullptr;
    // Game modes: a mode of that name is registered. Empty: false (no mode).
    bool (*GetGameMode)(const char* szName) = nullptr;
    // Game modes: the GUI screen script of a registered mode. Empty: nothing.
    void (*SetGameModeScreenScript)(const char* szMode, const char* szScript) = nullptr;
    // Game modes: switches to the named mode at the next update. Empty: nothing.
    void (*RequestGameMode)(const char* szName) = nullptr;
    // Scenario: loads a scenario at the next update (character, level, scenario,
    // landmark, fade flag, two further texts). Empty: nothing.
    void (*RequestScenarioLoad)(const char* szCharacter, const char* szLevel, const char* szScenario,
                                const char* szLandmark, int32_t iFade, const char* szText1,
                                const char* szText2) = nullptr;
    // Profile: saves it (kind), then calls pfnDone. Empty: pfnDone runs at once.
    void (*SaveProfile)(int32_t iKind, void (*pfnDone)(void* pUserData), void* pUserData) = nullptr;
    // The game's total play time in seconds, and its setter. Empty: 0, nothing.
    float (*GetTotalPlayTime)() = nullptr;
    void (*SetTotalPlayTime)(float fSeconds) = nullptr;
    // The profile's difficulty, 0..3 (a running boss rush answers its own). Empty: 0.
    int32_t (*GetDifficulty)() = nullptr;
};

// The one table of the program; the subsystems fill their entries when they start.
extern SGameFlowServiceSeams g_GameFlowServiceSeams;
