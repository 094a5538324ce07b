// The follow-curve translate modifier.
#include "engine/render/effects/ParticleAttributeFollowCurveTranslateModifier.h"

#include <cmath>

#include "engine/render/renderItems/RenderEffectCurve.h"
#include "graphics/particles/ParticleSet.h"

namespace engine::render {

using base::math::CVector3D;

// Per-particle step that overwrites a translation with the curve point for the particle's age and
// derives a facing from the curve just behind it. It reads clock, birth time and lifetime from the
// set that owns the target attribute, so without a set or a curve Apply changes nothing.
CParticleAttributeFollowCurveTranslateModifier::CParticleAttributeFollowCurveTranslateModifier(
    qvapi::particle::CParticleAttribute<CVector3D>* pTranslation, const CRenderEffectCurve* pCurve)
    : CParticleAttributeModifierT<CVector3D>(pTranslation), m_pCurve(pCurve) {}

bool CParticleAttributeFollowCurveTranslateModifier::Apply(uint32_t uSlot) {
    qvapi::particle::CParticleSet* pSet = m_pTarget->GetSet();
    if (pSet == nullptr || m_pCurve == nullptr) return true;
    const float t = (pSet->GetClock() - pSet->BirthTime().Get(uSlot)) / pSet->Lifetime().Get(uSlot);
    // A lifetime of 0 gives infinity or NaN here, which must not reach the curve or the
    // attributes.
    if (!std::isfinite(t)) return true;
    const CVector3D p = m_pCurve->EvaluatePosition(t);
    m_pTarget->Set(uSlot, p);
    const CVector3D d = p - m_pCurve->EvaluatePosition(t - kFacingStep);
    // Zero rotation faces +y: d = (0, 1, 0) gives angles (0, 0, 0), and d = (1, 0, 0) turns z by
    // -pi/2.
    pSet->Rotation().Set(uSlot,
                         CVector3D(std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)), 0.0f, std::atan2(-d.x, d.y)));
    return true;
}

}  // namespace engine::render
