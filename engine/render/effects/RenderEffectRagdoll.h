// CRenderEffectRagdoll: a particle effect whose resource supplies only the
// emitter settings. At load the first emitter's settings become the template
// and every emitter goes; each body then gets an emitter of its shape whose
// rate is the template's rate (a density) times the body's volume. Emitters
// carry their own world matrices, so Update composes nothing. Registers
// "CRenderEffectRagdoll".
#pragma once

#include "engine/render/effects/IRenderEffectRagdoll.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"

namespace engine::render {

class CRenderEffectRagdoll : public CRenderEffectParticleSystem, public virtual IRenderEffectRagdoll {
public:
    // The bounding radius after a load.
    static constexpr float kBoundingRadius = 200.0f;
    // Volume of a body of size 1 by shape.
    static constexpr float kSphereVolume = 4.187743f;
    static constexpr float kCylinderVolume = 6.2831855f;
    static constexpr float kBoxVolume = 8.0f;

    CRenderEffectRagdoll();

    // Nothing: the emitters are placed by their own matrices.
    void Update(float dt) override;
    // The particle system's load, then the template from emitter 0 (zeros
    // without one), no emitters, and a bounding radius of 200.
    void LoadResource(base::res::CRes* pResource) override;

    uint32_t AddBodyEmitter(const SRagdollBody& body) override;
    void RemoveEmitters() override;
    void SetEmitterMatrix(uint32_t uIndex, const base::math::CMatrix4x4& matrix) override;

    float GetLifetime() const { return m_fLifetime; }
    float GetDelay() const { return m_fDelay; }
    float GetInterval() const { return m_fInterval; }
    float GetIntervalVariation() const { return m_fIntervalVariation; }
    float GetDensity() const { return m_fDensity; }
    float GetRateVariation() const { return m_fRateVariation; }

private:
    float m_fLifetime = 0.0f;
    float m_fDelay = 0.0f;
    float m_fInterval = 0.0f;
    float m_fIntervalVariation = 0.0f;
    float m_fDensity = 0.0f;
    float m_fRateVariation = 0.0f;
};

// The render system's factory: a new ragdoll effect's render item, or null.
IRenderItem* CreateRenderEffectRagdoll();

}  // namespace engine::render
