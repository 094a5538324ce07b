// CParticleSystemEffect: the handle of a particle-system effect.
#pragma once

#include "engine/items/effects/IEffectBase.h"

namespace engine::scene::sceneItems {
class CSceneEffectParticleSystem;
}

namespace engine::items::effect {

class CParticleSystemEffect : public IEffectBase {
public:
    static constexpr int kKind = 13;
    // Makes its scene effect (tag 9) and sets the kind.
    explicit CParticleSystemEffect(uint32_t uId);
    ~CParticleSystemEffect() override = default;

    // Switches the system's emission directly; IsEmitting keeps its answer.
    void SetParticlesEmitting(bool bEmitting);
    // A visible effect hides itself once its system has died; showing it again cancels this.
    void HideWhenDead();

    engine::scene::sceneItems::CSceneEffectParticleSystem* GetParticleEffect() const { return m_pParticles; }

protected:
    // For the ragdoll handle: the given scene effect instead of a new one.
    CParticleSystemEffect(uint32_t uId, engine::scene::sceneItems::CSceneEffectParticleSystem* pEffect);

    engine::scene::sceneItems::CSceneEffectParticleSystem* m_pParticles = nullptr;
};

}  // namespace engine::items::effect
