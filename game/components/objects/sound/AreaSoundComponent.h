// CAreaSoundComponent: a trigger box (under "TRIGGER") that plays sounds as
// entities come and go: a one-shot at the entering entity, a loop at the box
// while it is occupied (heard up to the box's largest extent), and a one-shot
// at the leaving entity. Its entry and exit replace the trigger's own, so it
// raises no trigger events and runs no triggered actions.
//
// The loop is held by a weak reference. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/camera/triggers/TriggerComponent.h"

namespace sound {
class ISoundActor;
}
struct SAreaSoundValues;

class CAreaSoundComponent : public CTriggerComponent {
    DECLARE_TYPE(CAreaSoundComponent, CTriggerComponent)

public:
    // Distances of the enter and exit sounds.
    static constexpr float kNearDistance = 500.0f;
    static constexpr float kFarDistance = 2000.0f;

    CAreaSoundComponent();
    // Leaves the loop to the sound system (it fades or plays on there).
    ~CAreaSoundComponent() override;
    // The component as an area sound, or null (null included).
    static CAreaSoundComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAreaSoundComponent*>(pComponent) : nullptr;
    }
    // The entity's area sound, or null.
    static CAreaSoundComponent* GetOf(const CEntity* pEntity);

    // The enter sound at the entity, then the loop at the box.
    void OnEnter(CEntity* pEntity, const base::global::CRntString& sName) override;
    // The exit sound at the entity; the loop fades out.
    void OnExit(CEntity* pEntity, const base::global::CRntString& sName) override;
    // Nothing: an area sound raises no trigger events.
    void OnAllExit(CEntity* /*pEntity*/, const base::global::CRntString& /*sName*/) override {}

    // The values of a sound file's area record: box size, fades, volume, pitch and sounds.
    void SetValues(const SAreaSoundValues& values);

    float GetVolume() const { return m_fVolume; }
    float GetPitch() const { return m_fPitch; }
    float GetFadeInTime() const { return m_fFadeInTime; }
    float GetFadeOutTime() const { return m_fFadeOutTime; }
    const base::global::CRntString& GetLoopSound() const { return m_sLoopSound; }
    const base::global::CRntString& GetEnterSound() const { return m_sEnterSound; }
    const base::global::CRntString& GetExitSound() const { return m_sExitSound; }
    // The playing loop, or null.
    sound::ISoundActor* GetLoopActor() const { return m_pLoopSound.Get(); }

private:
    float m_fVolume = 1.0f;
    float m_fPitch = 1.0f;
    float m_fFadeInTime = 1.0f;
    float m_fFadeOutTime = 1.0f;
    base::global::CRntString m_sLoopSound;
    base::global::CRntString m_sEnterSound;
    base::global::CRntString m_sExitSound;
    base::global::CWeakPtr<sound::ISoundActor> m_pLoopSound;
};
