// What the sound system and the sound and music managers ask of the game
// above them: whether the loading screen shows, the current game mode's name
// and pause query, the player, a running level load. The game installs its
// answers at start-up; until then the null answers hold (no loading screen, no
// mode, not paused, no player, no load). The master volume is read through a
// pointer that the sound manager points at its category table (1.0 until then).
#pragma once

class CEntity;

namespace sound {

class ISoundGameState {
public:
    virtual ~ISoundGameState() = default;

    // The engine's loading screen is showing.
    virtual bool IsLoadingScreenActive() const { return false; }
    // The current game mode's name ("" when none).
    virtual const char* GetCurrentModeName() const { return ""; }
    // The current game mode reports itself paused.
    virtual bool IsCurrentModePaused() const { return false; }
    // The player entity, or null.
    virtual CEntity* GetPlayer() const { return nullptr; }
    // A level load is running.
    virtual bool IsLevelLoading() const { return false; }
};

// Installs the game's answers (null: the null answers).
void SetSoundGameState(const ISoundGameState* pState);
// The installed answers, never null.
const ISoundGameState& GetSoundGameState();

// Points the master volume at a value that outlives the sound system (null: 1.0).
void SetMasterVolumeSource(const float* pfVolume);
// The master volume now.
float ReadMasterVolume();

}  // namespace sound
