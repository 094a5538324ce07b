// What the sound system asks of the game above it: whether the loading
// screen shows, the current game mode's name and pause query. The game
// installs its answers at start-up; until then the null answers hold (no
// loading screen, no mode, not paused). The master volume is read through a
// pointer that the sound manager points at its category table (1.0 until then).
#pragma once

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
