// CIlvaroAttackComponent: the player attack of the vampire player, with the
// bats (weapon 0) and the clock (weapon 1). The thrown clock freezes time: the
// world's time scale drops to a factor for some seconds while the player keeps
// full speed, in-game sounds play slower and a clock screen (a GUI 3D model
// view) fades out over the freeze's last second. The freeze counts down in
// the player's own frame time. The component can also disable the attacks,
// each replaced by a "try" action and a taunt; in the dark power its hits
// scale the dark factor by the wolf multiplier.
//
// Props and the clock screen are weak references; the screen is made at
// construction (a 3D model view under the GUI's root; without a GUI there is
// none) and destroyed with the component. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "engine/spatial/Color.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"

class CMagicComponent;
class CTauntComponent;

namespace GUI {
class CDisplayObject;
}  // namespace GUI

class CIlvaroAttackComponent : public CPlayerAttackComponent {
    DECLARE_TYPE(CIlvaroAttackComponent, CPlayerAttackComponent)

public:
    enum EWeapon : int32_t { E_WEAPON_BATS = 0, E_WEAPON_CLOCK = 1, E_WEAPON_COUNT = 2 };

    // Entity events of the throw-end actions.
    static constexpr int32_t kEventThrowBats = 100;
    static constexpr int32_t kEventThrowClock = 101;
    // The in-game sounds' rate during a freeze.
    static constexpr float kFreezePitchScale = 0.7f;

    CIlvaroAttackComponent();
    // The clock screen leaves the GUI; both props are destroyed.
    ~CIlvaroAttackComponent() override;

    // The entity's attack component when it is this class, or null.
    static CIlvaroAttackComponent* Of(const CEntity* pEntity);

    // The player's, then the taunt component held weakly; the player's result.
    bool BindSiblings() override;
    // The player's update, the freeze countdown with the screen's fade, then the active weapon's prop.
    void Update(float fElapsed) override;
    // The player's events, then 100 (bats thrown) and 101 (clock thrown).
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // With "m_bAttacksDisabled" the disabled attack instead; else the base's.
    bool PlayAttackAnimation(const base::global::CRntString& sName, bool bForce, bool bKeepAttack) override;
    // As the second hunter's, the dark factor times "m_fWolfDamageMultiplier".
    int32_t ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) override;

    // The disabled attack while "m_bAttacksDisabled"; else the player's and hold time 0.
    void InitSecondaryWeapon() override;
    // The throw-start action of the active weapon; the bats turn to the threats.
    void HoldSecondaryWeapon() override;
    // The player's, then the throw-end action of the active weapon.
    void EndSecondaryWeapon() override;
    // The player's, then the weapon active when it is owned.
    void StartSecondaryWeapon(int32_t iIndex) override;
    base::global::CRntString GetSecondaryWeaponNode(int32_t iIndex) const override;
    // The weapon's item above 0.
    bool CanUseSecondary(int32_t iIndex) const override;
    // The clock prop hidden.
    void HideSecondaryWeaponProps() override;
    // "Bats.OnSuperCharged" or "Clock.OnSuperCharged".
    void OnSuperCharged() override;

    // ---- The freeze

    // Time left and the world's time scale set, sounds slowed, "OnStartFreezeClock" ("ff").
    void StartFreezeClock(float fDuration, float fFactor);
    // The thrown clock took effect: the super-charged or the plain duration and factor.
    void StartFreezeClockFromThrow(bool bSuperCharged);
    // Sounds and the world back to normal speed, no time left; with bHideScreen the screen goes;
    // "OnEndFreezeClock".
    void EndFreezeClock(bool bHideScreen);
    // The screen's colour (1, 1, 1, 0), shown or hidden.
    void SetClockScreenVisible(bool bVisible);
    // Keeps the running freeze's time left and factor (none at normal speed).
    void SaveFreezeState();
    // A kept freeze starts again.
    void RestoreFreezeState();
    // The base's attack with the air or ground "try" action; a taunt when it started.
    bool PlayDisabledAttack(bool bForce, bool bKeepAttack);

    float GetFreezeTimeLeft() const { return m_fFreezeTimeLeft; }
    float GetSavedFreezeTime() const { return m_fSavedFreezeTime; }
    float GetSavedFreezeFactor() const { return m_fSavedFreezeFactor; }
    GUI::CDisplayObject* GetClockScreen() const;
    const engine::spatial::CColor& GetClockScreenColour() const { return m_ScreenColour; }
    CEntity* GetClockProp() const { return m_ClockProp.Get(); }
    CEntity* GetBatProp() const { return m_BatProp.Get(); }

    // Reflected members.
    float m_fFreezeClockDuration = 4.0f;
    float m_fFreezeClockFactor = 0.25f;
    float m_fClockThrowSpeed = -3000.0f;
    float m_fSuperChargedFreezeClockDuration = 6.0f;
    float m_fSuperChargedFreezeClockFactor = 0.1f;
    float m_fBatsSpeed = 1200.0f;
    float m_fSuperChargedBatsSpeed = 1500.0f;
    float m_fBatsDamage = 50.0f;
    float m_fSuperChargedBatsDamage = 100.0f;
    float m_fWolfDamageMultiplier = 1.0f;
    float m_fWolfMagicConsume = 10.0f;
    bool m_bAttacksDisabled = false;
    base::global::CRntString m_sDisabledAttack;
    base::global::CRntString m_sDisabledAttackOnAir;

private:
    void ShowProp(int32_t iWeapon);
    // The clock prop's model hidden (the bat prop is never hidden here).
    void HideClockProp();
    // The screen's "Constant0Color" at (1, 1, 1, alpha), shown or hidden (nothing without it).
    void SetScreen(float fAlpha, bool bVisible);
    // The world position of the event's "Node" (default "DC_Root"), else the owner's position.
    base::math::CVector3D LaunchPoint(CProps& params) const;
    void ThrowBats(CProps& params);
    void ThrowClock(CProps& params);
    void ClearCharge();
    void RaiseScriptEvent(const char* szEvent, float fDuration, float fFactor, bool bWithArguments);
    CMagicComponent* GetMagic() const;
    CTauntComponent* GetTaunt() const;

    float m_fFreezeTimeLeft = 0.0f;
    float m_fSavedFreezeTime = 0.0f;
    float m_fSavedFreezeFactor = 1.0f;
    base::global::CWeakPtr<CEntity> m_ClockProp;
    base::global::CWeakPtr<CEntity> m_BatProp;
    base::global::CWeakPtr<CTypedObject> m_ClockScreen;
    // The colour last given to the screen; its alpha fades over the freeze's last second.
    engine::spatial::CColor m_ScreenColour{1.0f, 1.0f, 1.0f, 0.0f};
    base::global::CWeakPtr<CTypedObject> m_Taunt;
};
