// What the shell's services (input, pad observers, save data, sign-in, sound,
// music, presence) ask of the game above them: the game manager's modes,
// level load, pause requests, player, scenario requests, profile and play
// time, and what the cutscene player, the quick-time events, the team manager,
// the credits and in-game menu modes and the literal table report.
// The game installs its answer at start-up; until then the null answer holds,
// the answer of a game without that part: false, 0, null, "" or nothing done.
#pragma once

#include <cstdint>

class CEntity;

class IGameFlowServices {
public:
    virtual ~IGameFlowServices() = default;

    // The current game mode's pause query.
    virtual bool IsGameModePaused() const { return false; }
    // True while a level load is in progress.
    virtual bool IsLevelLoading() const { return false; }
    // Adds a named pause request, or removes it when bRemove is set.
    virtual void SetPauseRequest(const char* /*szName*/, bool /*bRemove*/) {}
    // The player entity, or null.
    virtual CEntity* GetPlayer() const { return nullptr; }

    // A cutscene is playing.
    virtual bool IsCutscenePlaying() const { return false; }
    // A quick-time event is running.
    virtual bool IsQTERunning() const { return false; }
    // The camera entity's animated camera controller is waiting (its state query answers false).
    virtual bool IsAnimatedCameraWaiting() const { return false; }
    // Rich presence: sets the idle flag.
    virtual void SetPresenceIdle(bool /*bIdle*/) {}
    // The screen fader is fading out.
    virtual bool IsScreenFaderFadingOut() const { return false; }
    // The entity speaking the current subtitle, or null.
    virtual CEntity* GetSubtitleSpeaker() const { return nullptr; }
    // The entity's model reports itself hidden.
    virtual bool IsEntityModelHidden(CEntity* /*pEntity*/) const { return false; }
    // The team manager reports a combat.
    virtual bool IsTeamCombatActive() const { return false; }
    // The combat intensity: the sum of the music weights of the enemies in combat.
    virtual float GetTeamCombatIntensity() const { return 0.0f; }
    // The current game mode's name; "" without one.
    virtual const char* GetGameModeName() const { return ""; }
    // A scenario load is requested and not yet carried out.
    virtual bool IsScenarioLoadRequested() const { return false; }
    // The credits mode reports itself started.
    virtual bool HasCreditsStarted() const { return false; }
    // The in-game menu's travel book is open.
    virtual bool IsTravelBookOpen() const { return false; }
    // The player's experience level index (0-based); negative for none.
    virtual int32_t GetPlayerExperienceLevel(CEntity* /*pPlayer*/) const { return -1; }
    // The localised text of a key ("#..."); the key itself without a literal table.
    // The text lives until the next look-up.
    virtual const char* GetLiteral(const char* szKey) const { return szKey; }
    // A game mode of that name is registered.
    virtual bool HasGameMode(const char* /*szName*/) const { return false; }
    // Sets the GUI screen script of a registered mode.
    virtual void SetGameModeScreenScript(const char* /*szMode*/, const char* /*szScript*/) {}
    // Switches to the named mode at the next update.
    virtual void RequestGameMode(const char* /*szName*/) {}
    // Loads a scenario at the next update (character, level, scenario, start
    // point, fade-in flag, teleporter, after-load text).
    virtual void RequestScenarioLoad(const char* /*szCharacter*/, const char* /*szLevel*/, const char* /*szScenario*/,
                                     const char* /*szLandmark*/, int32_t /*iFade*/, const char* /*szText1*/,
                                     const char* /*szText2*/) {}
    // Saves the profile (kind), then calls pfnDone; without a game, pfnDone runs at once.
    virtual void SaveProfile(int32_t /*iKind*/, void (*pfnDone)(void* pUserData), void* pUserData) {
        if (pfnDone != nullptr) pfnDone(pUserData);
    }
    // The game's total play time in seconds, and its setter.
    virtual float GetTotalPlayTime() const { return 0.0f; }
    virtual void SetTotalPlayTime(float /*fSeconds*/) {}
    // The profile's difficulty, 0..3 (a running boss rush answers its own).
    virtual int32_t GetDifficulty() const { return 0; }
    // Sets a scene slot's brightness from a settings step (10 is neutral).
    virtual void ApplySceneBrightness(int32_t /*iSlot*/, int32_t /*iStep*/) {}
};

// The installed services, or the null answer; never null.
IGameFlowServices& GetGameFlowServices();
// Installs the services (null goes back to the null answer).
void SetGameFlowServices(IGameFlowServices* pServices);
