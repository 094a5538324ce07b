// CSoundActorFMOD: a sound actor on the mixer. It owns its FMOD sound (freed
// with the actor) and the weak-reference target that its holders read.
#pragma once

#include "services/sound/ISoundActor.h"

namespace FMOD {
class Sound;
}

namespace sound {

class ISoundSystem;

// Only the volume calls reach the mixer from here, through the sound system; the other setters
// store a value and leave the channel as it is. The sound system deletes the actor, so other code
// should keep the weak reference and not the pointer.
class CSoundActorFMOD : public ISoundActor {
public:
    // An actor of the resource under the name, not playing; volume changes go through pSystem.
    CSoundActorFMOD(ISoundSystem* pSystem, base::res::CRes* pResource, const char* szName);
    // Frees the FMOD sound and clears the weak reference.
    ~CSoundActorFMOD() override;

    void SetPosition(const base::math::CVector3D& vPosition) override { m_vPosition = vPosition; }
    void SetVolume(float fVolume) override;
    void Mute() override;
    void Unmute() override;
    // The maximum comes first, here and in GetDistanceRange; both are floats, so swapped arguments
    // compile without complaint.
    void SetDistanceRange(float fMax, float fMin) override {
        m_fMaxDistance = fMax;
        m_fMinDistance = fMin;
    }
    void SetPitch(float fPitch) override { m_fPitch = fPitch; }
    void SetPositional(bool bPositional) override { m_bPositional = bPositional; }
    void SetLooping(bool bLooping) override { m_bLooping = bLooping; }
    const base::math::CVector3D& GetPosition() const override { return m_vPosition; }
    float GetVolume() const override { return m_fVolume; }
    void GetDistanceRange(float& fMax, float& fMin) const override {
        fMax = m_fMaxDistance;
        fMin = m_fMinDistance;
    }
    float GetPitch() const override { return m_fPitch; }
    bool IsPositional() const override { return m_bPositional; }
    const base::global::CRntString& GetName() const override { return m_sName; }
    void SetUserFlag(bool bFlag) override { m_bUserFlag = bFlag; }
    bool GetUserFlag() const override { return m_bUserFlag; }
    void MarkCutsceneSound() override { m_bCutscene = true; }
    bool IsCutsceneSound() const override { return m_bCutscene; }
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetFadeInElapsed(float fSeconds) override { m_fFadeInElapsed = fSeconds; }
    void SetFadeOutElapsed(float fSeconds) override { m_fFadeOutElapsed = fSeconds; }
    float GetFadeInDuration() const override { return m_fFadeInDuration; }
    float GetFadeOutDuration() const override { return m_fFadeOutDuration; }
    float GetFadeInElapsed() const override { return m_fFadeInElapsed; }
    float GetFadeOutElapsed() const override { return m_fFadeOutElapsed; }
    void SetIgnoreTimeScale(bool bIgnore) override { m_bIgnoreTimeScale = bIgnore; }
    bool GetIgnoreTimeScale() const override { return m_bIgnoreTimeScale; }
    base::res::CRes* GetResource() const override { return m_pResource; }
    base::global::CWeakRefTarget<ISoundActor>* GetWeakRef() override;
    // Adds up until ResetSilentTime; the actor itself neither limits the sum nor acts on it.
    void AddSilentTime(float fSeconds) override { m_fSilentTime += fSeconds; }
    float GetSilentTime() const override { return m_fSilentTime; }
    void ResetSilentTime() override { m_fSilentTime = 0.0f; }

    // The channel it plays on, -1 when none.
    int GetChannelIndex() const { return m_iChannel; }
    // SetVolume passes this index to the sound system as soon as a sound is set, so the two have
    // to be kept in step.
    void SetChannelIndex(int iChannel) { m_iChannel = iChannel; }
    // The FMOD sound, owned from here on.
    void SetSound(FMOD::Sound* pSound) { m_pSound = pSound; }
    FMOD::Sound* GetSound() const { return m_pSound; }
    bool IsLooping() const { return m_bLooping; }

private:
    // Not owned. It is used for volume changes, and a null one leaves them stored only.
    ISoundSystem* m_pSystem;
    int m_iChannel = -1;
    base::math::CVector3D m_vPosition;
    float m_fVolume = 1.0f;
    float m_fSavedVolume = 1.0f;  // what Unmute restores before any Mute: the volume unchanged
    // The range holds until SetDistanceRange is called; an actor started without a position keeps
    // these values.
    float m_fMaxDistance = 2000.0f;
    float m_fMinDistance = 500.0f;
    float m_fPitch = 1.0f;
    bool m_bPositional = true;
    bool m_bLooping = false;
    // Not owned and not released by the destructor. The sound manager deletes its actors before it
    // releases the resources at shut-down.
    base::res::CRes* m_pResource;
    bool m_bUserFlag = false;
    base::global::CRntString m_sName;
    // No method clears the mark, so it lasts as long as the actor.
    bool m_bCutscene = false;
    float m_fFadeInElapsed = 0.0f;
    float m_fFadeOutElapsed = 0.0f;
    // FadeIn and FadeOut leave at most one of the two durations above zero: FadeIn(2.0) gives 2.0
    // here, 0 for the fade-out and 0 for both elapsed times.
    float m_fFadeInDuration = 0.0f;
    float m_fFadeOutDuration = 0.0f;
    bool m_bIgnoreTimeScale = false;
    // Null until SetSound. The destructor releases the sound held at that time, while SetSound
    // replaces the pointer without releasing an earlier one.
    FMOD::Sound* m_pSound = nullptr;
    float m_fSilentTime = 0.0f;
    // Null until the first GetWeakRef, so an actor nobody refers to never allocates a target.
    base::global::CWeakRefTarget<ISoundActor>* m_pWeakRef = nullptr;
};

}  // namespace sound
