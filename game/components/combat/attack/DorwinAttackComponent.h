// CDorwinAttackComponent: the player attack of the second hunter, with the
// boomerang (weapon 0) and the electric bomb (weapon 1), and a chain whose hits
// feed the magic powers. As the first hunter's: inventory items own the
// weapons, props show in the hand during the show tracks (hiding the cross's
// mesh group), the hold plays the throw-start action and the release the
// throw-end action, whose entity events 33 and 94 throw the weapon. A throw
// recycles the oldest weapon in flight when its pool runs short.
//
// The props are weak references, made on their first show. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"

class CMagicComponent;

class CDorwinAttackComponent : public CPlayerAttackComponent {
    DECLARE_TYPE(CDorwinAttackComponent, CPlayerAttackComponent)

public:
    enum EWeapon : int32_t { E_WEAPON_BOOMERANG = 0, E_WEAPON_BOMB = 1, E_WEAPON_COUNT = 2 };

    // Entity events of the throw-end actions.
    static constexpr int32_t kEventThrowBoomerang = 33;
    static constexpr int32_t kEventThrowBomb = 94;
    // Free pool entries below which a throw recycles the oldest weapon in flight.
    static constexpr int32_t kBoomerangPoolLimit = 3;
    static constexpr int32_t kBombPoolLimit = 2;
    // Radius of the path test from the owner to a bomb's launch point.
    static constexpr float kBombPathRadius = 40.0f;

    CDorwinAttackComponent();
    ~CDorwinAttackComponent() override;

    // The player's update, then the active weapon's prop shown or hidden by its show track.
    void Update(float fElapsed) override;
    // The player's events, then 33 (boomerang thrown) and 94 (bomb thrown).
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // The current damage event's energy cost and power factor on the record, then the player's
    // hand-over; a landed hit is told to the magic.
    int32_t ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) override;

    // The player's, then hold time 0.
    void InitSecondaryWeapon() override;
    // The throw-start action of the active weapon; the bomb turns to the threats.
    void HoldSecondaryWeapon() override;
    // The player's, then the throw-end action of the active weapon (forced).
    void EndSecondaryWeapon() override;
    // The player's, then the weapon active when it is owned.
    void StartSecondaryWeapon(int32_t iIndex) override;
    base::global::CRntString GetSecondaryWeaponNode(int32_t iIndex) const override;
    // The weapon's item above 0.
    bool CanUseSecondary(int32_t iIndex) const override;
    // Both props hidden.
    void HideSecondaryWeaponProps() override;
    // "Boomerang.OnSuperCharged" or "ElectricBomb.OnSuperCharged".
    void OnSuperCharged() override;

    // The free entries of the entity pool of that name (0 without the pool).
    static int32_t CountFreeInPool(const char* szPool);

    CEntity* GetBoomerangProp() const { return m_BoomerangProp.Get(); }
    CEntity* GetBombProp() const { return m_BombProp.Get(); }

    // Reflected members.
    float m_fElectricBombRadius = 450.0f;
    float m_fElectricBombSuperChargedRadius = 600.0f;
    float m_fElectricBombTimeActive = 5.0f;
    float m_fElectricBombDamage = 10.0f;
    float m_fElectricBombSuperChargedDamage = 20.0f;
    float m_fElectricBombInitialSpeed = 1000.0f;
    float m_fElectricBombAirInitialSpeed = 1000.0f;
    float m_fElectricBombAngle = 0.25f;
    float m_fElectricBombAngleAir = -0.6f;
    float m_fElectricBombTimeFactor = 1.3f;

private:
    void ShowProp(int32_t iWeapon);
    void HideProp(int32_t iWeapon);
    // The prop's movement told the node and its mode (shown or hidden).
    void SetPropMovement(int32_t iWeapon, CEntity& prop, const base::global::CRntString& sNode, bool bShown);
    // The owner's position, or the world position of the event's "Bone".
    base::math::CVector3D LaunchPoint(CProps& params) const;
    void ThrowBoomerang(CProps& params);
    void ThrowBomb(CProps& params);
    void ClearCharge();
    CMagicComponent* GetMagic() const;

    base::global::CWeakPtr<CEntity> m_BoomerangProp;
    base::global::CWeakPtr<CEntity> m_BombProp;
    bool m_abPropShown[E_WEAPON_COUNT] = {false, false};
};
