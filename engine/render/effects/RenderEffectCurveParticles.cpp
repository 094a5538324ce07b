// The curve-particles render effect.
#include "engine/render/effects/RenderEffectCurveParticles.h"

#include "base/mem/Memory.h"
#include "engine/render/effects/ParticleAttributeFollowCurveTranslateModifier.h"
#include "engine/render/effects/ParticleSystemFactory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"

namespace engine::render {

using base::math::CMatrix4x4;

// Drives a particle system along a spline. The control point setters only raise change flags;
// Update applies them, moving the emitters to point 0, refitting the curve and then spending the
// frame time in fixed steps. LoadResource gives each set a modifier tied to this item. Update does
// nothing until SetControlPointCount has been called, and ClearCurve stops it again.
CRenderEffectCurveParticles::CRenderEffectCurveParticles() { AddInterface("CRenderEffectCurveParticles", this); }

int CRenderEffectCurveParticles::GetKind() { return E_RENDER_KIND_EFFECT_CURVE_PARTICLES; }

qvapi::item::IGfxItem* CRenderEffectCurveParticles::GetGfxItem() { return m_pSystem; }

void CRenderEffectCurveParticles::Refresh() {}

void CRenderEffectCurveParticles::ReleaseGfxItem() {
    if (m_pSystem == nullptr) return;  // not loaded, or its load failed
    qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pSystem);
    m_pSystem = nullptr;
}

void CRenderEffectCurveParticles::LoadResource(base::res::CRes* pResource) {
    if (pResource == nullptr) return;  // nothing to load
    // A system already made goes to the manager rather than being lost.
    ReleaseGfxItem();
    m_pSystem = CreateParticleSystem(qvapi::item::CGfxItemManager::GetInstance(), pResource);
    if (m_pSystem == nullptr) return;  // not loaded, or its load failed
    for (uint32_t i = 0; i < m_pSystem->GetSetCount(); ++i) {
        qvapi::particle::CParticleSet* pSet = m_pSystem->GetSet(i);
        if (pSet == nullptr) continue;
        pSet->AddUpdateModifier(base::mem::New<CParticleAttributeFollowCurveTranslateModifier>(
            base::mem::E_ALLOC_UNKNOW, &pSet->Position(), this));
    }
    m_sphere.SetRadius(0.0f);
}

void CRenderEffectCurveParticles::Update(float dt) {
    // Time passed while inactive never enters the accumulator, so reactivation has no backlog of
    // steps to catch up on.
    if (!m_bActive) return;
    if (m_bFirstPointChanged && m_pSystem != nullptr && CRenderEffectCurve::GetControlPointCount() > 0) {
        CMatrix4x4 first;
        CRenderEffectCurve::GetControlPoint(0, first);
        for (uint32_t i = 0; i < m_pSystem->GetEmitterCount(); ++i) {
            if (qvapi::particle::CParticleEmitter* pEmitter = m_pSystem->GetEmitter(i)) pEmitter->SetFrame(first);
        }
    }
    // A radius of 0 is never culled.
    if (m_bPointsChanged) m_sphere.SetRadius(0.0f);
    m_bFirstPointChanged = false;
    m_bPointsChanged = false;
    // The curve is refitted before the steps below, so they already run against the moved points.
    CRenderEffectCurve::Update(dt);
    m_fAccumulator += dt;
    // Two updates of 0.05 s run one step and carry 0.0166667, then run two. There is no cap, so a
    // long frame runs all its steps here. Time is used up even without a system, so a later load
    // starts without a backlog.
    while (m_fAccumulator > kStepTime) {
        if (m_pSystem != nullptr) m_pSystem->Step();
        m_fAccumulator -= kStepTime;
    }
}

uint32_t CRenderEffectCurveParticles::GetControlPointCount() { return CRenderEffectCurve::GetControlPointCount(); }

void CRenderEffectCurveParticles::SetControlPointCount(uint32_t n) {
    CRenderEffectCurve::SetControlPointCount(n);
    // The count is read back from the base class; with no points there is nothing to apply, though
    // the effect still becomes active.
    m_bFirstPointChanged = m_bPointsChanged = CRenderEffectCurve::GetControlPointCount() > 0;
    m_bActive = true;
}

void CRenderEffectCurveParticles::GetControlPoint(uint32_t uIndex, CMatrix4x4& out) {
    CRenderEffectCurve::GetControlPoint(uIndex, out);
}

void CRenderEffectCurveParticles::SetControlPoint(uint32_t uIndex, const CMatrix4x4& m) {
    // An index past the end must not raise the change flags.
    if (uIndex >= CRenderEffectCurve::GetControlPointCount()) return;
    CRenderEffectCurve::SetControlPoint(uIndex, m);
    m_bPointsChanged = true;
    if (uIndex == 0) m_bFirstPointChanged = true;
}

bool CRenderEffectCurveParticles::GetUserFlag() { return m_bUserFlag; }

void CRenderEffectCurveParticles::SetUserFlag(bool bFlag) { m_bUserFlag = bFlag; }

void CRenderEffectCurveParticles::ClearCurve() {
    CRenderEffectCurve::ClearCurve();
    m_bFirstPointChanged = m_bPointsChanged = false;
    // Stops the stepping only; the particle system stays loaded.
    m_bActive = false;
}

bool CRenderEffectCurveParticles::IsAlive() { return m_pSystem != nullptr && m_pSystem->IsAlive(); }

IRenderItem* CreateRenderEffectCurveParticles() {
    return base::mem::New<CRenderEffectCurveParticles>(base::mem::E_ALLOC_GRX);
}

}  // namespace engine::render
