// CIlvaroMagicComponent: the vampire player's magic. Light turns the player
// into mist (alternative model 2 and a ragdoll particle effect), dark into
// the wolf (alternative model 1), whose hits cost energy. The chain is tinted
// by the magnetic rails. Main thread only.
#pragma once

#include "game/components/combat/magic/MagicComponent.h"

class CIlvaroChainComponent;

class CIlvaroMagicComponent : public CMagicComponent {
    DECLARE_TYPE(CIlvaroMagicComponent, CMagicComponent)

public:
    // The forms of the vampire's model updater.
    static constexpr int32_t kHumanModel = 0;
    static constexpr int32_t kWolfModel = 1;
    static constexpr int32_t kMistModel = 2;

    CIlvaroMagicComponent();
    ~CIlvaroMagicComponent() override;

    static CIlvaroMagicComponent* From(CComponent* pComponent);

    // The sound names.
    bool Initialize() override;
    // The base's, then "CHAIN" when the base succeeded.
    bool BindSiblings() override;
    // The base's record, then the mist effect made on the mist form and registered as "mist".
    void SetParams(base::file::CRntFile& params) override;

    void OnHitLanded(CEntity* pTarget, SDamageInfo& info) override;
    // The base's, then the chain tinted with alpha 0.5.
    void RefreshMaxEnergy() override;
    void ActivateLightPower(int32_t iPrevious) override;
    void DeactivateLightPower(int32_t iNext) override;
    void ActivateDarkPower(int32_t iPrevious) override;
    void DeactivateDarkPower(int32_t iNext) override;
    base::global::CRntString GetPowerItemName(int32_t iPower) const override;

private:
    CIlvaroChainComponent* GetChain() const;
    // The vampire's model updater switched to the form (nothing without one).
    void SetForm(int32_t iModel);
    // The chain's colour by the magnetic rails, with alpha 0.5 or 0.
    void TintChain(bool bVisible);

    base::global::CWeakPtr<CTypedObject> m_Chain;
};
