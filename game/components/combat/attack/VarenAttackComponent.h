// CVarenAttackComponent: the player attack of the first hunter, with the axe
// (weapon 0) and the bottle of holy water (weapon 1). Inventory items own the
// weapons; a prop of the weapon shows in the hand while its show track covers
// the frame (hiding the whip's mesh group); the hold plays the throw-start
// action and the release the throw-end action, whose entity events 88 and 89
// throw the weapon: a thrown-weapon entity made from the weapon's class, its
// movement filled and launched, the ammunition taken.
//
// The props are weak references, made on their first show and only disabled
// when hidden. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"

class CVarenAttackComponent : public CPlayerAttackComponent {
    DECLARE_TYPE(CVarenAttackComponent, CPlayerAttackComponent)

public:
    enum EWeapon : int32_t { E_WEAPON_AXE = 0, E_WEAPON_BOTTLE = 1, E_WEAPON_COUNT = 2 };

    // Entity events of the throw-end actions.
    static constexpr int32_t kEventThrowAxe = 88;
    static constexpr int32_t kEventThrowBottle = 89;
    // The axe's launch angle is kept within these (radians).
    static constexpr float kMinAxeAngle = 0.1f;
    static constexpr float kMaxAxeAngle = 1.4707963f;

    CVarenAttackComponent();
    ~CVarenAttackComponent() override;

    // The player's update, then the active weapon's prop shown or hidden by its show track.
    void Update(float fElapsed) override;
    // The query "HaveVampireKiller" answers "i", the active weapon; the rest to the player's.
    int32_t OnMessage(SComponentMessage& message) override;
    // The player's events, then 88 (axe thrown) and 89 (bottle thrown).
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // The player's, then hold time 0.
    void InitSecondaryWeapon() override;
    // The throw-start action of the active weapon (air or ground), and a turn to the threats.
    void HoldSecondaryWeapon() override;
    // The player's, then the throw-end action of the active weapon.
    void EndSecondaryWeapon() override;
    // The player's, then the weapon active when it is owned.
    void StartSecondaryWeapon(int32_t iIndex) override;
    base::global::CRntString GetSecondaryWeaponNode(int32_t iIndex) const override;
    // The weapon's item above 0.
    bool CanUseSecondary(int32_t iIndex) const override;
    // Both props hidden.
    void HideSecondaryWeaponProps() override;
    // "Axe.OnSuperCharged" or "Bottle.OnSuperCharged".
    void OnSuperCharged() override;

    // "ITEM_VAREN_CHAIN" above 0; true without a live inventory.
    bool HasChainUpgrade() const;

    // The launch angle kept within [kMinAxeAngle, kMaxAxeAngle].
    static float ClampAxeAngle(float fAngle);
    // The axe's launch velocity from p towards q at the angle under the gravity g (the y of the
    // movement's gravity); the x sign is that of (q - owner).x.
    static base::math::CVector3D ComputeAxeVelocity(float fAngle, const base::math::CVector3D& vStart, float fGravity,
                                                    const base::math::CVector3D& vAim,
                                                    const base::math::CVector3D& vOwner);

    CEntity* GetAxeProp() const { return m_AxeProp.Get(); }
    CEntity* GetBottleProp() const { return m_BottleProp.Get(); }
    bool IsPropShown(int32_t iWeapon) const { return m_abPropShown[iWeapon]; }

    // Reflected members.
    base::global::CRntString m_sAxeNode;
    float m_fAxeAngle = 0.77f;
    float m_fAxeAngleAir = 0.77f;
    float m_fAxeAngleHold = 0.77f;
    float m_fAxeAngleAirHold = 0.77f;
    float m_fAxeTimeFactor = 1.5f;
    float m_fAxeTTL = 3.0f;
    float m_fAxeDistance = 600.0f;
    float m_fAxeDistanceHold = 1000.0f;
    base::global::CRntString m_sBottleNode;
    float m_fBottleAngle = 0.2f;
    float m_fBottleVelocity = 1000.0f;
    float m_fBottleAngleAir = -0.35f;
    float m_fBottleVelocityAir = 1000.0f;
    float m_fBottleTimeFactor = 1.3f;
    float m_fBottleTTL = 3.0f;
    float m_fBottleRadius = 300.0f;
    float m_fBottleTime = 0.2f;
    float m_fBottleRadiusHold = 400.0f;
    float m_fBottleTimeHold = 0.3f;

private:
    // The prop made or enabled, following the show track's node.
    void ShowProp(int32_t iWeapon);
    void HideProp(int32_t iWeapon);
    // The weapon's item above 0 and ammunition left.
    bool IsArmed(int32_t iWeapon) const;
    void ThrowAxe(CProps& params);
    void ThrowBottle(CProps& params);
    // Super charged and hold time cleared: the next hold starts from nothing.
    void ClearCharge();

    base::global::CWeakPtr<CEntity> m_AxeProp;
    base::global::CWeakPtr<CEntity> m_BottleProp;
    bool m_abPropShown[E_WEAPON_COUNT] = {false, false};
};
