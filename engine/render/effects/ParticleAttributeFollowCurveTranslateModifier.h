// CParticleAttributeFollowCurveTranslateModifier: moves a particle along the
// spline of a curve effect over its life (the start of its life at the first
// control point, its end at the last) and, where the set keeps rotations per
// particle, turns it along the curve.
#pragma once

#include "base/math/Vector3D.h"
#include "graphics/particles/ParticleAttributeModifier.h"

namespace engine::render {

class CRenderEffectCurve;

class CParticleAttributeFollowCurveTranslateModifier
    : public qvapi::particle::CParticleAttributeModifierT<base::math::CVector3D> {
public:
    // The step back along the curve that gives the facing.
    static constexpr float kFacingStep = 0.01f;

    // Writes pTranslation (a set's position attribute, whose array it makes
    // exist) from the curve, which must outlive the modifier.
    CParticleAttributeFollowCurveTranslateModifier(
        qvapi::particle::CParticleAttribute<base::math::CVector3D>* pTranslation, const CRenderEffectCurve* pCurve);

    // The curve's position at the particle's normalised age; true. A particle
    // whose age cannot be normalised (a lifetime of 0) keeps its translation.
    bool Apply(uint32_t uSlot) override;

private:
    const CRenderEffectCurve* m_pCurve;
};

}  // namespace engine::render
