// CVarenMagicComponent: the first hunter's magic. Light brings the defensive
// spirit, which blocks hits for energy; dark brings the offensive spirit,
// which shoots at enemies (each hit paid by the shot). Both spirits are
// entities of the char classes "defensivespirit" and "ofensivespirit", made
// at start-up when the classes exist (else the powers switch without them)
// and held by weak references. Main thread only.
#pragma once

#include "game/components/combat/magic/MagicComponent.h"

class CDefensiveSpiritComponent;
class COfensiveSpiritComponent;

class CVarenMagicComponent : public CMagicComponent {
    DECLARE_TYPE(CVarenMagicComponent, CMagicComponent)

public:
    CVarenMagicComponent();
    ~CVarenMagicComponent() override;

    // The component as the first hunter's magic, or null.
    static CVarenMagicComponent* From(CComponent* pComponent);

    // The sound names; both spirits made.
    bool Initialize() override;
    // The base's, then "FACTION" and "ATTACK".
    bool BindSiblings() override;
    // Shown: only the spirit of the active power; hidden: both.
    void SetVisible(bool bVisible) override;

    bool CanMagicBlockHit(SDamageInfo& info) override;
    void MagicBlockHit(const base::math::CVector3D& vToward, SDamageInfo& info) override;
    void DeactivateActivePower(bool bDismiss) override;
    void SyncSpiritPositions() override;
    void ActivateLightPower(int32_t iPrevious) override;
    void DeactivateLightPower(int32_t iNext) override;
    void ActivateDarkPower(int32_t iPrevious) override;
    void DeactivateDarkPower(int32_t iNext) override;
    base::global::CRntString GetPowerItemName(int32_t iPower) const override;

    // Each made from its class when it is not alive and the class exists; hidden, placed at the owner.
    void CreateDefensiveSpirit();
    void CreateOfensiveSpirit();
    // Both spirits hidden at once, state 0.
    void DismissSpirits();
    // The energy a block by the defensive spirit costs.
    float GetBlockCost(const SDamageInfo& info) const;

    CEntity* GetDefensiveSpirit() const { return m_DefensiveSpirit.Get(); }
    CEntity* GetOfensiveSpirit() const { return m_OfensiveSpirit.Get(); }
    CDefensiveSpiritComponent* GetDefensiveSpiritComponent() const;
    COfensiveSpiritComponent* GetOfensiveSpiritComponent() const;

    bool m_bDefensiveLockMagic = false;
    bool m_bDefensiveUseDamage = false;
    float m_fDefensiveDamageNormalFactor = 1.0f;
    float m_fDefensiveDamageUnbloqueableFactor = 1.5f;
    float m_fDefensiveDamageNormalEnergy = 20.0f;
    float m_fDefensiveDamageUnbloqueableEnergy = 25.0f;

private:
    void CreateSpirit(base::global::CWeakPtr<CEntity>& spirit, const char* pName);
    // The spirit's components shown or hidden; with bEnable those not enabled manually enabled too.
    static void ShowSpirit(CEntity& spirit, bool bVisible, bool bEnable);

    base::global::CWeakPtr<CEntity> m_DefensiveSpirit;
    base::global::CWeakPtr<CEntity> m_OfensiveSpirit;
    base::global::CWeakPtr<CTypedObject> m_Faction;
    base::global::CWeakPtr<CTypedObject> m_PlayerAttack;
};
