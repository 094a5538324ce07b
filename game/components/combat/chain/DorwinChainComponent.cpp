// CDorwinChainComponent.
#include "game/components/combat/chain/DorwinChainComponent.h"

#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/TrailEffect.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/core/entity/Entity.h"

using engine::items::effect::CTrailEffect;

// Adds two optional trails to the player chain and picks one by the owner's active magic power.
// SetParams lets the player chain consume its part of the record first, then reads the trail names
// from where the cursor stands, so that order is fixed. GetTrailItem makes the choice afresh on
// each call, falling back to the base trail.
DEFINE_TYPE(CDorwinChainComponent) {}

CDorwinChainComponent::CDorwinChainComponent() = default;

CDorwinChainComponent::~CDorwinChainComponent() = default;

bool CDorwinChainComponent::BindSiblings() {
    CPlayerChainComponent::BindSiblings();
    BindByKey(m_Magic, *m_pOwner, CMagicComponent::kKey);
    return true;
}

CMagicComponent* CDorwinChainComponent::GetMagic() const { return LiveOf<CMagicComponent>(m_Magic); }

void CDorwinChainComponent::SetParams(base::file::CRntFile& params) {
    CPlayerChainComponent::SetParams(params);
    m_Trails.Read(params, GetSceneSlot());
}

void CDorwinChainComponent::Update(float fElapsed) {
    // Both are hidden before the base frame runs, so a trail chosen last frame does not linger
    // after the power changes.
    m_Trails.SetVisible(false);
    CPlayerChainComponent::Update(fElapsed);
}

void CDorwinChainComponent::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    if (!bEnabled) {
        ShowItem(m_pChainModel, false);
        ShowItem(m_pTrail, false);
    }
    m_Trails.SetVisible(bEnabled);
}

void CDorwinChainComponent::SetVisible(bool bVisible) {
    SetItemRenderable(m_pChainModel, bVisible);
    SetItemRenderable(m_pTrail, bVisible);
    m_Trails.SetRenderable(bVisible);
}

CTrailEffect* CDorwinChainComponent::GetTrailItem() {
    const CMagicComponent* pMagic = GetMagic();
    if (pMagic == nullptr) return m_pTrail;  // the class may not give the entity this component
    switch (pMagic->GetActivePower()) {
        // LightOr and SecondOr take the base trail as the fallback for a mode whose trail was not
        // made.
        case E_MAGIC_POWER_LIGHT: return m_Trails.LightOr(m_pTrail);
        case E_MAGIC_POWER_DARK: return m_Trails.SecondOr(m_pTrail);
        default: return m_pTrail;
    }
}
