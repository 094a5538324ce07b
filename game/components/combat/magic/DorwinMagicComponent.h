// CDorwinMagicComponent: the second hunter's magic. Light lays a blue overlay
// over the model and its hits heal the owner for energy; dark lays an orange
// overlay and its hits cost energy. The overlays are custom-material scene
// effects this component makes and destroys. Main thread only.
#pragma once

#include "game/components/combat/magic/MagicComponent.h"

namespace engine::items::effect {
class CCustomMaterialEffect;
}

class CChainComponent;

class CDorwinMagicComponent : public CMagicComponent {
    DECLARE_TYPE(CDorwinMagicComponent, CMagicComponent)

public:
    // Heal factor of a hit in combat mode, and the share of a hit's heal.
    static constexpr float kCombatHealFactor = 0.4f;
    static constexpr float kHealShare = 0.5f;

    CDorwinMagicComponent();
    // The overlays destroyed through the engine.
    ~CDorwinMagicComponent() override;

    static CDorwinMagicComponent* From(CComponent* pComponent);

    // The sound names.
    bool Initialize() override;
    // The base's, then "CHAIN" when the base succeeded.
    bool BindSiblings() override;
    // The base's record, then both overlays made anew.
    void SetParams(base::file::CRntFile& params) override;

    void OnHitLanded(CEntity* pTarget, SDamageInfo& info) override;
    void CancelPowers() override;
    void ActivateLightPower(int32_t iPrevious) override;
    void DeactivateLightPower(int32_t iNext) override;
    void ActivateDarkPower(int32_t iPrevious) override;
    void DeactivateDarkPower(int32_t iNext) override;
    base::global::CRntString GetPowerItemName(int32_t iPower) const override;

    engine::items::effect::CCustomMaterialEffect* GetLightOverlay() const { return m_pLightOverlay; }
    engine::items::effect::CCustomMaterialEffect* GetDarkOverlay() const { return m_pDarkOverlay; }

private:
    CChainComponent* GetChain() const;
    void DestroyOverlays();
    // The owner's model added to, or removed from, the overlay (nothing without a model).
    void SetOverlayModel(engine::items::effect::CCustomMaterialEffect* pOverlay, bool bAdd);
    // The tornado and hurricane model effects' colour, their alpha kept.
    void TintWeaponModels(float fR, float fG, float fB);
    void SetChainColour(float fR, float fG, float fB);

    base::global::CWeakPtr<CTypedObject> m_Chain;
    engine::items::effect::CCustomMaterialEffect* m_pLightOverlay = nullptr;
    engine::items::effect::CCustomMaterialEffect* m_pDarkOverlay = nullptr;
};
