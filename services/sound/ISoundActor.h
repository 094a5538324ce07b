// ISoundActor: one playing instance of a short sound, with its own volume,
// pitch, 3-D position and distance range, loop flag and fades. The sound
// system creates, plays and deletes actors; callers hold them through the
// weak reference, never by an owning pointer.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakRefTarget.h"
#include "base/math/Vector3D.h"

namespace base::res {
class CRes;
}

namespace sound {

class ISoundActor {
public:
    virtual ~ISoundActor() = default;

    // Stores the position (sent to the channel while playing).
    virtual void SetPosition(const base::math::CVector3D& vPosition) = 0;
    // Stores the volume and applies it to a playing channel at once.
    virtual void SetVolume(float fVolume) = 0;
    // Saves the volume and silences the actor.
    virtual void Mute() = 0;
    // Restores the volume saved by Mute.
    virtual void Unmute() = 0;
    // Stores the maximum, then the minimum distance (game units).
    virtual void SetDistanceRange(float fMax, float fMin) = 0;
    // Frequency factor.
    virtual void SetPitch(float fPitch) = 0;
    virtual void SetPositional(bool bPositional) = 0;
    virtual void SetLooping(bool bLooping) = 0;
    virtual const base::math::CVector3D& GetPosition() const = 0;
    virtual float GetVolume() const = 0;
    virtual void GetDistanceRange(float& fMax, float& fMin) const = 0;
    virtual float GetPitch() const = 0;
    virtual bool IsPositional() const = 0;
    // The sound's name as the caller gave it.
    virtual const base::global::CRntString& GetName() const = 0;
    // A flag of the caller's own; the sound system does not read it.
    virtual void SetUserFlag(bool bFlag) = 0;
    virtual bool GetUserFlag() const = 0;
    // Marks the actor for ReleaseMarkedActors.
    virtual void MarkCutsceneSound() = 0;
    virtual bool IsCutsceneSound() const = 0;
    // Starts a fade-in (clears the fade-out and both elapsed times).
    virtual void FadeIn(float fSeconds) = 0;
    // Starts a fade-out (clears the fade-in and both elapsed times).
    virtual void FadeOut(float fSeconds) = 0;
    virtual void SetFadeInElapsed(float fSeconds) = 0;
    virtual void SetFadeOutElapsed(float fSeconds) = 0;
    virtual float GetFadeInDuration() const = 0;
    virtual float GetFadeOutDuration() const = 0;
    virtual float GetFadeInElapsed() const = 0;
    virtual float GetFadeOutElapsed() const = 0;
    // Whether the pitch ignores the sound system's pitch scale (slow motion).
    virtual void SetIgnoreTimeScale(bool bIgnore) = 0;
    virtual bool GetIgnoreTimeScale() const = 0;
    // The sound resource (not owned).
    virtual base::res::CRes* GetResource() const = 0;
    // The weak-reference target, created on first call.
    virtual base::global::CWeakRefTarget<ISoundActor>* GetWeakRef() = 0;
    // Seconds the channel has spent at volume 0.
    virtual void AddSilentTime(float fSeconds) = 0;
    virtual float GetSilentTime() const = 0;
    virtual void ResetSilentTime() = 0;
};

}  // namespace sound
