// CRenderEffectCurveParticles: a particle system whose particles travel the
// spline through the effect's control points over their life. Every set gets
// a follow-curve modifier; the emitters sit on control point 0. While active
// the system advances one fixed step per 0.0333333 s of frame time, the rest
// carried to the next update.
#pragma once

#include <cstdint>

#include "engine/render/effects/IRenderEffectCurveParticles.h"
#include "engine/render/renderItems/RenderEffectCurve.h"

namespace qvapi::particle {
class CParticleSystem;
}

namespace engine::render {

class CRenderEffectCurveParticles : public CRenderEffectCurve, public virtual IRenderEffectCurveParticles {
public:
    // Frame time per fixed step: just below 1/30 in single precision.
    static constexpr float kStepTime = 0.0333333f;

    // No particle system, inactive; registers "CRenderEffectCurveParticles".
    CRenderEffectCurveParticles();
    // The particle system is left to ReleaseGfxItem.
    ~CRenderEffectCurveParticles() override = default;

    // 4096: curve particles.
    int GetKind() override;
    // The particle system.
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Nothing to recompute.
    void Refresh() override;
    // Hands the particle system to the gfx item manager and forgets it.
    void ReleaseGfxItem() override;
    // While active: emitters to point 0 when it changed, the curve refitted,
    // and the fixed steps the accumulated time pays for.
    void Update(float dt) override;
    // Creates the particle system (an existing one goes to the manager first)
    // and hangs a follow-curve modifier on every set.
    void LoadResource(base::res::CRes* pResource) override;

    uint32_t GetControlPointCount() override;
    void SetControlPointCount(uint32_t n) override;
    void GetControlPoint(uint32_t uIndex, base::math::CMatrix4x4& out) override;
    void SetControlPoint(uint32_t uIndex, const base::math::CMatrix4x4& m) override;
    bool GetUserFlag() override;
    void SetUserFlag(bool bFlag) override;
    void ClearCurve() override;
    // The particle system still emits or has particles (false without one).
    bool IsAlive();

    bool IsActive() const { return m_bActive; }
    float GetAccumulator() const { return m_fAccumulator; }
    qvapi::particle::CParticleSystem* GetParticleSystem() const { return m_pSystem; }

private:
    qvapi::particle::CParticleSystem* m_pSystem = nullptr;
    bool m_bActive = false;
    bool m_bUserFlag = true;
    float m_fAccumulator = 0.0f;
    // Changes since the last update.
    bool m_bFirstPointChanged = false;
    bool m_bPointsChanged = false;
};

// The render system's factory: a new effect's render item, or null.
IRenderItem* CreateRenderEffectCurveParticles();

}  // namespace engine::render
