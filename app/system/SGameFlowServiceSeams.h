// Seams between the shell's services (input, save data, sign-in, sound,
// music, presence) and game-flow subsystems above them that do not exist yet.
// Every entry may be empty; an empty entry is skipped and a query then gives
// the answer noted beside it, the answer of a game without that subsystem.
#pragma once

class CEntity;

struct SGameFlowServiceSeams {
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
    // Cutscene player: a cutscene is playing. Empty: false.
    bool (*IsCutscenePlaying)() = nullptr;
    // In-game menu: its travel book is open ("ingame_tab_selector.IsTravelBookOpened"). Empty: false.
    bool (*IsTravelBookOpen)() = nullptr;
};

// The one table of the program; the subsystems fill their entries when they start.
extern SGameFlowServiceSeams g_GameFlowServiceSeams;
