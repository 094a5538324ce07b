// IMusicService: how code below the shell's services reaches the music
// manager. The music manager installs itself at start-up; until then (and
// after shut-down) the null service plays nothing.
#pragma once

class IMusicService {
public:
    virtual ~IMusicService() = default;

    // A single track (ends relax and combat handling).
    virtual void PlayMusic(const char* /*szTrack*/, bool /*bLoop*/, float /*fFadeSeconds*/) {}
    // Fades every stream out; negative seconds stop at once.
    virtual void StopMusic(float /*fFadeSeconds*/) {}
    // Fades the current track to the volume over 0.25 s (a caption's voice plays).
    virtual void DuckMusic(float /*fVolume*/) {}
    // The current track's volume, -1.0 without one.
    virtual float GetMusicVolume() const { return -1.0f; }
    // No combat is detected for this many seconds (the player's death).
    virtual void SetCombatSuppression(float /*fSeconds*/) {}
    // One step of the music's state machine.
    virtual void Update(float /*fDt*/) {}
};

// Installs the music service (null: the null service).
void SetMusicService(IMusicService* pService);
// The installed service, never null.
IMusicService& GetMusicService();
