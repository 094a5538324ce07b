// CPositionalSoundComponent: under "POSITIONALSOUND", a sound emitter in the
// world. In loop mode it keeps one looping sound alive while the listener is
// in range (placed at a model node of its parent, or at its entity); in
// one-shot mode it launches a sound every launch period while the listener is
// in range. A near distance above the far one plays a plain 2-D sound. Each
// start picks one of up to four names. The parent entity stops it through
// Stop and reads its stop-with-action flag and stop fade time.
//
// Sound instances and the parent are held by weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

namespace sound {
class ISoundActor;
}
struct SPositionalSoundSetup;
struct SPositionalSoundValues;

class CPositionalSoundComponent : public CComponent {
    DECLARE_TYPE(CPositionalSoundComponent, CComponent)

public:
    static constexpr int32_t kSoundCount = 4;
    // The name ChooseSound gives when no name is set; it starts nothing.
    static constexpr const char* kNoSound = "[empty]";

    CPositionalSoundComponent();
    // Stops the loop at once; a one-shot still playing plays to its end.
    ~CPositionalSoundComponent() override;
    // The component as a positional sound, or null (null included).
    static CPositionalSoundComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CPositionalSoundComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's "POSITIONALSOUND" component, or null.
    static CPositionalSoundComponent* GetOf(const CEntity* pEntity);

    void Update(float fElapsed) override;
    // "InitSoundParams", "SetLoop", "SetLaunchEvery", "SetCandidates" (set direction only).
    int32_t OnMessage(SComponentMessage& message) override;
    // Disabling stops the current instance at once.
    void SetEnabled(bool bEnabled) override;

    // Fades a live loop out and disables the component; nothing without a live loop.
    void Stop(float fFade);
    // Releases the loop instance at once.
    void StopLoopNow();
    // Releases the one-shot instance at once.
    void StopOneShotNow();
    // One of the non-empty names, each as likely (the project's random source); kNoSound when none.
    base::global::CRntString ChooseSound() const;

    // The values an entity's positional sound starts with.
    void ApplySetup(const SPositionalSoundSetup& setup);
    // The values of a sound file's emitter record (enabling is the caller's).
    void SetValues(const SPositionalSoundValues& values);

    void SetSound(int32_t iIndex, const base::global::CRntString& sName);
    const base::global::CRntString& GetSound(int32_t iIndex) const;
    void SetNearDistance(float f) { m_fNearDistance = f; }
    void SetFarDistance(float f) { m_fFarDistance = f; }
    void SetLaunchPeriod(float f) { m_fLaunchPeriod = f; }
    void SetVolume(float f) { m_fVolume = f; }
    void SetPitch(float f) { m_fPitch = f; }
    void SetLoop(bool b) { m_bLoop = b; }
    void SetFadeInTime(float f) { m_fFadeInTime = f; }
    // Every instance started from now on ignores the time scale (its pitch stays under slow motion).
    void SetPitchLock(bool b) { m_bPitchLock = b; }
    bool HasPitchLock() const { return m_bPitchLock; }
    float GetNearDistance() const { return m_fNearDistance; }
    float GetFarDistance() const { return m_fFarDistance; }
    float GetLaunchPeriod() const { return m_fLaunchPeriod; }
    float GetVolume() const { return m_fVolume; }
    float GetPitch() const { return m_fPitch; }
    float GetLaunchTimer() const { return m_fLaunchTimer; }
    bool IsLoop() const { return m_bLoop; }
    bool IsStoppedWithAction() const { return m_bStopWithAction; }
    float GetStopFadeTime() const { return m_fStopFadeTime; }
    const base::global::CStrId& GetNodeName() const { return m_idNode; }
    // The live instances, or null.
    sound::ISoundActor* GetLoopActor() const { return m_wpLoop.Get(); }
    sound::ISoundActor* GetOneShotActor() const { return m_wpOneShot.Get(); }

private:
    // Starts the name (none for kNoSound) as a 2-D sound or at the entity; its handle into out.
    void Start(base::global::CWeakPtr<sound::ISoundActor>& out, bool bLoop, bool b2D);
    // The loop's place: the parent's node, or the entity.
    base::math::CVector3D GetLoopPlace(const base::math::CVector3D& vEmitter) const;

    base::global::CRntString m_asSounds[kSoundCount];
    float m_fNearDistance = 0.0f;
    float m_fFarDistance = 0.0f;
    float m_fLaunchPeriod = 0.0f;
    float m_fVolume = 0.0f;
    float m_fPitch = 0.0f;
    float m_fLaunchTimer = 0.0f;
    base::global::CWeakPtr<sound::ISoundActor> m_wpLoop;
    base::global::CWeakPtr<sound::ISoundActor> m_wpOneShot;
    bool m_bLoop = false;
    bool m_bStopWithAction = false;
    base::global::CStrId m_idNode;
    float m_fFadeInTime = 0.0f;
    float m_fStopFadeTime = 0.0f;
    base::global::CWeakPtr<CEntity> m_wpParent;
    bool m_bPitchLock = false;
};
