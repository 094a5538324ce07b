// CParticleSystemEffect.
#include "engine/items/effects/ParticleSystemEffect.h"

#include "base/mem/Memory.h"
#include "engine/render/effects/IRenderEffectParticleSystem.h"
#include "engine/scene/effects/SceneEffectParticleSystem.h"

using engine::scene::sceneItems::CSceneEffectParticleSystem;

namespace engine::items::effect {

// Both constructors end in the protected one, which registers the given scene effect, so a derived
// handle can supply its own without a default one being made first.
CParticleSystemEffect::CParticleSystemEffect(uint32_t uId)
    : CParticleSystemEffect(uId, base::mem::New<CSceneEffectParticleSystem>(base::mem::E_ALLOC_GRX)) {}

CParticleSystemEffect::CParticleSystemEffect(uint32_t uId, CSceneEffectParticleSystem* pEffect) : IEffectBase(uId) {
    m_pParticles = pEffect;
    SetSceneEffect(pEffect);
    SetKind(kKind);
}

void CParticleSystemEffect::SetParticlesEmitting(bool bEmitting) {
    // The request is not stored here: without a render item it is dropped, and a render item made
    // later does not learn of it.
    if (m_pParticles != nullptr && m_pParticles->GetRenderItem() != nullptr) {
        m_pParticles->GetRenderItem()->SetEmitting(bEmitting);
    }
}

void CParticleSystemEffect::HideWhenDead() {
    // A hidden effect is not armed, so the call has to come after the effect is shown.
    if (m_pParticles != nullptr && m_pParticles->IsVisible()) m_pParticles->SetHideWhenDead(true);
}

}  // namespace engine::items::effect
