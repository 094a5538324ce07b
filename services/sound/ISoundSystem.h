// ISoundSystem: the one object that talks to the mixer. It creates and plays
// sound actors, streams music and speech, keeps the 3-D listener, and once a
// frame updates the mixer, the fades, and releases what has finished. The
// sound manager and the music manager hold it; game code never calls it.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

namespace base::res {
class CRes;
}

namespace sound {

class ISoundActor;

class ISoundSystem {
public:
    virtual ~ISoundSystem() = default;

    // Starts the mixer; false when it cannot.
    virtual bool Init() = 0;
    // Deletes every actor and stream and closes the mixer.
    virtual void Shutdown() = 0;
    // A setting stored for the callers (2 at start).
    virtual void SetIntSetting(int iValue) = 0;
    virtual int GetIntSetting() const = 0;
    // A new actor of a loaded sound (not playing); null when refused.
    virtual ISoundActor* CreateActor(base::res::CRes* pResource, const char* szName) = 0;
    // Removes and deletes an actor; false for null.
    virtual bool ReleaseActor(ISoundActor* pActor) = 0;
    // Plays an actor on a free channel; false on a mixer failure (release it then).
    virtual bool PlayActor(ISoundActor* pActor, bool bLoop) = 0;
    // Same as ReleaseActor.
    virtual bool StopActor(ISoundActor* pActor) = 0;
    virtual bool IsActorPlaying(ISoundActor* pActor) = 0;
    virtual void SetListener(const base::math::CVector3D& vPosition, const base::math::CVector3D& vTarget,
                             const base::math::CVector3D& vUp) = 0;
    virtual void GetListener(base::math::CVector3D& vPosition, base::math::CVector3D& vTarget,
                             base::math::CVector3D& vUp) const = 0;
    // Releases every actor marked as a cutscene sound.
    virtual void ReleaseMarkedActors() = 0;
    // Once a frame.
    virtual void Update(float fDt) = 0;
    // The master volume of the sound categories.
    virtual float GetMasterVolume() const = 0;
    // Sets a channel's volume; the mixer's result.
    virtual int SetChannelVolume(int iChannel, float fVolume) = 0;
    // "sounds/" + the name up to its first "." + ".ogg", lower case, "\" as "/".
    virtual base::global::CRntString& BuildStreamPath(base::global::CRntString& sOut, const char* szName) = 0;
    // Multiplies the pitch of actors in the game mode "INGAME".
    virtual void SetPitchScale(float fScale) = 0;
    virtual float GetPitchScale() const = 0;
    virtual void MuteMaster() = 0;
    virtual void UnmuteMaster() = 0;
    virtual void MuteMusic() = 0;
    virtual void UnmuteMusic() = 0;
    // Streams a sound by name: at once (speech, never looping) or opened in the background (music).
    virtual bool CreateStream(const char* szName, bool bLoop, bool bImmediate) = 0;
    virtual bool StopStream(const char* szName) = 0;
    virtual bool SaveStreamVolume(const char* szName) = 0;
    virtual bool RestoreStreamVolume(const char* szName) = 0;
    virtual bool IsStreamPresent(const char* szName) const = 0;
    virtual void FadeStream(const char* szName, float fSeconds, float fVolume) = 0;
    virtual void SaveAllStreamVolumes() = 0;
    virtual void RestoreAllStreamVolumes() = 0;
    virtual void FadeAllStreams(float fSeconds, float fVolume) = 0;
    virtual void StopAllStreams() = 0;
    virtual void PauseAllStreams() = 0;
    virtual void ResumeAllStreams() = 0;
    // The stream's current volume; -1.0 when no stream has the name.
    virtual float GetStreamVolume(const char* szName) const = 0;
    // Lines about every stream to the debug log.
    virtual void DebugPrintStreams() = 0;
    // Number of playing actors.
    virtual int GetActiveActorCount() const = 0;
    virtual int GetStreamCount() const = 0;
    // A flag stored for the callers (set at start).
    virtual void SetFlagSetting(bool bValue) = 0;
    virtual bool GetFlagSetting() const = 0;
    // All: stops and deletes every actor; otherwise deletes the actors not playing.
    virtual void ReleaseActors(bool bAll) = 0;
    // Lines about every channel to the debug log.
    virtual void DebugPrintChannels() = 0;
};

}  // namespace sound
