// CParticleAttributeOriginModifier: the direction from the set's origin to
// the particle (y dropped when flat), times a scale.
#pragma once

#include "base/math/Vector3D.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleSet.h"

namespace qvapi::particle {

class CParticleAttributeOriginModifier : public CParticleAttributeModifierT<base::math::CVector3D> {
public:
    CParticleAttributeOriginModifier(CParticleAttribute<base::math::CVector3D>* pTarget, float fScale, bool bFlat)
        : CParticleAttributeModifierT(pTarget), m_fScale(fScale), m_bFlat(bFlat) {}
    bool Apply(uint32_t uSlot) override {
        base::math::CVector3D p = m_pTarget->GetSet()->Position().Get(uSlot);
        if (m_bFlat) p.y = 0.0f;
        m_pTarget->Set(uSlot, p.GetNormalized() * m_fScale);
        return true;
    }

private:
    float m_fScale;
    bool m_bFlat;
};

}  // namespace qvapi::particle
