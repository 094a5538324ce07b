// CMagicChainTrails.
#include "game/components/combat/chain/MagicChainTrails.h"

#include "base/file/RntFile.h"
#include "engine/items/effects/TrailEffect.h"
#include "game/components/combat/chain/PlayerChainComponent.h"

using engine::items::effect::CTrailEffect;

// Builds, switches and destroys up to two optional trails through the static helpers of the chain
// components. Read fills them in record order, the light trail first, and a pointer that is null
// makes the matching Or getter hand back the caller's fallback.
CMagicChainTrails::~CMagicChainTrails() { Destroy(); }

void CMagicChainTrails::Read(base::file::CRntFile& params, int32_t iSlot) {
    Destroy();
    // The cursor is tested before each name, so a record that ends after the first one makes a
    // light trail and no second.
    if (params.GetCursor() < params.GetSize())
        m_pLight = CPlayerChainComponent::CreateTrail(CChainComponent::ReadText(params), iSlot);
    if (params.GetCursor() < params.GetSize())
        m_pSecond = CPlayerChainComponent::CreateTrail(CChainComponent::ReadText(params), iSlot);
}

void CMagicChainTrails::Destroy() {
    CChainComponent::DestroyItem(m_pLight);
    CChainComponent::DestroyItem(m_pSecond);
}

void CMagicChainTrails::SetVisible(bool bVisible) {
    CChainComponent::ShowItem(m_pLight, bVisible);
    CChainComponent::ShowItem(m_pSecond, bVisible);
}

void CMagicChainTrails::SetRenderable(bool bRenderable) {
    CChainComponent::SetItemRenderable(m_pLight, bRenderable);
    CChainComponent::SetItemRenderable(m_pSecond, bRenderable);
}

CTrailEffect* CMagicChainTrails::LightOr(CTrailEffect* pBase) const { return m_pLight != nullptr ? m_pLight : pBase; }

CTrailEffect* CMagicChainTrails::SecondOr(CTrailEffect* pBase) const {
    return m_pSecond != nullptr ? m_pSecond : pBase;
}
