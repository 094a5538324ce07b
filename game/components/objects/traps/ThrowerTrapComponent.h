// CThrowerTrapComponent: a level object that fires on a timer ("THROWERTRAP").
// It counts down from its initial delay plus its wait time, activates its
// weapon (one shot of a projectile, or a stream for its duration), in bursts
// when asked, raises "OnWeaponPreActivated", "OnWeaponActivated",
// "OnWeaponPreDeactivated" and "OnWeaponDeactivated" on its entity's script,
// and shows an effect and plays a sound while the weapon fires. A trap that
// joined a trap group is updated by the group only.
//
// The weapon is owned; the group entity, the faction and effect siblings and
// the activation sound are weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

namespace sound {
class ISoundActor;
}

class CFactionComponent;
class CFXComponent;
class CThrowerTrapWeapon;

class CThrowerTrapComponent : public CComponent {
    DECLARE_TYPE(CThrowerTrapComponent, CComponent)

public:
    // The key of traps and of trap groups.
    static constexpr const char* kKey = "THROWERTRAP";
    static constexpr const char* kGroupKey = "THROWERTRAPGROUP";
    // The scenario parameters' "keep" mark: only values above it replace.
    static constexpr float kKeepValue = -2.0f;
    // Start volume of the activation sound, which then fades in.
    static constexpr float kSoundStartVolume = 0.0001f;

    CThrowerTrapComponent();
    // Deletes the weapon.
    ~CThrowerTrapComponent() override;
    // The component as a trap, or null (null included).
    static CThrowerTrapComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CThrowerTrapComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's trap (its cached one), or null.
    static CThrowerTrapComponent* Of(const CEntity* pEntity);

    // ---- Component operations

    // Times, names and flags back to their start; a weapon held is deleted.
    bool Initialize() override;
    // The FACTION and FX siblings, when not held.
    bool BindSiblings() override;
    // "ff" wait time and initial delay; then, while data remains, "s" effect, "f" pre-activation
    // time, "f" pre-deactivation time.
    void SetParams(base::file::CRntFile& params) override;
    // The level's values for this trap: overrides, stream length, model, group, model index, burst
    // and the stream's swept test.
    void SetScenarioParams(base::file::CRntFile& params) override;
    // Countdown restarted, prop model and collision loaded, effect hidden, the weapon's PreBeginPlay.
    void PreBeginPlay() override;
    // Pooled reuse: armed again.
    void Reset() override;
    // The trap cycle.
    void Update(float fElapsed) override;
    // The trap's messages; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Stores the flag (disabling hides the effect), restarts the countdown, stops a firing weapon.
    void SetEnabled(bool bEnabled) override;
    void DebugDraw() override;

    // ---- Trap operations

    // Countdown = initial delay + wait time; rounds left = burst rounds.
    void RestartCountdown();
    // The weapon fires: when there is one and it is not firing, the activation effects and its Activate.
    void ActivateWeapon();
    // A firing weapon stops.
    void DeactivateWeapon();
    // The script's switch: armed or disarmed, the countdown restarted, a firing weapon stopped.
    void SetActivated(bool bActivated);
    // Effect shown, "OnWeaponActivated", activation sound started.
    void OnWeaponActivated();
    // Effect hidden, sound faded out, "OnWeaponDeactivated".
    void OnWeaponDeactivated();
    // Raises "<namespace>.<event>" with the entity's name on its script component, when it has one.
    void RaiseEvent(const char* pEvent);
    // Replaces the effect shown; an enabled trap hides the old one and shows the new one restarted.
    void SetCurrentEffect(const base::global::CRntString& sEffect);
    void ShowCurrentEffect();
    void HideCurrentEffect();

    // ---- State

    bool IsActivated() const { return m_bActivated; }
    CThrowerTrapWeapon* GetWeapon() const { return m_pWeapon; }
    float GetCountdown() const { return m_fCountdown; }
    void SetCountdown(float fCountdown) { m_fCountdown = fCountdown; }
    int32_t GetRoundsLeft() const { return m_iRoundsLeft; }
    float GetInitialDelay() const { return m_fInitialDelay; }
    float GetPreActivationTime() const { return m_fPreActivationTime; }
    float GetPreDeactivationTime() const { return m_fPreDeactivationTime; }
    const base::global::CRntString& GetDefaultEffectName() const { return m_sDefaultEffectName; }
    const base::global::CRntString& GetCurrentEffectName() const { return m_sCurrentEffectName; }
    const base::global::CRntString& GetActivationSoundName() const { return m_sActivationSoundName; }
    bool IsActivationSoundLooping() const { return m_bActivationSoundLoop; }
    const base::global::CRntString& GetModelName() const { return m_sModelName; }
    // The group entity the trap joined, or null.
    CEntity* GetGroupEntity() const { return m_Group.Get(); }
    // The playing activation sound, or null.
    sound::ISoundActor* GetActivationSound() const { return m_ActivationSound.Get(); }
    // The live siblings, or null.
    CFactionComponent* GetFaction() const;
    CFXComponent* GetEffects() const;

    float m_fActivationWaitTime = 0.0f;
    int32_t m_iBurstNumRounds = -1;
    float m_fBurstTimeBetweenRounds = -1.0f;
    bool m_bActivatedSoundEnabled = true;
    float m_fActivatedSoundVolume = 1.0f;
    float m_fActivatedSoundAttMinDistance = 500.0f;
    float m_fActivatedSoundAttMaxDistance = 5000.0f;
    float m_fActivatedSoundFadeInTime = 0.1f;
    float m_fActivatedSoundFadeOutTime = 0.1f;
    float m_fTimeFactor = 1.0f;

private:
    // Starts the activation sound at the trap, or drops the one held when none is to play.
    void PlayActivationSound();
    // The loop comes back while the weapon fires and the listener is in range.
    void KeepActivationSoundAlive();
    // The count down of an inactive weapon.
    void CountDown(float fStep);
    // The prop's model and collision from "actors/props/".
    void LoadProp();
    // The message's weapon, or null (another kind, or none).
    CThrowerTrapWeapon* WeaponOfKind(int32_t iKind) const;

    bool m_bActivated = true;
    base::global::CWeakPtr<CEntity> m_Group;
    float m_fPreActivationTime = 0.0f;
    float m_fPreDeactivationTime = 0.0f;
    float m_fInitialDelay = 0.0f;
    base::global::CRntString m_sDefaultEffectName;
    base::global::CRntString m_sCurrentEffectName;
    base::global::CRntString m_sActivationSoundName;
    bool m_bActivationSoundLoop = false;
    CThrowerTrapWeapon* m_pWeapon = nullptr;
    base::global::CRntString m_sModelName;
    float m_fCountdown = 0.0f;
    int32_t m_iRoundsLeft = 0;
    base::global::CWeakPtr<sound::ISoundActor> m_ActivationSound;
    base::global::CWeakPtr<CTypedObject> m_Faction;
    base::global::CWeakPtr<CTypedObject> m_Effects;
};
