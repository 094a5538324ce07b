// CParticleAttributeLookatModifier: the Euler angles (pitch + 1.57, yaw, 0)
// that turn a quad to face along a vector attribute of the particle.
#pragma once

#include <cmath>

#include "base/math/Vector3D.h"
#include "graphics/particles/ParticleAttributeModifier.h"

namespace qvapi::particle {

class CParticleAttributeLookatModifier : public CParticleAttributeModifierT<base::math::CVector3D> {
public:
    // pSource: the vector attribute followed (of the same set).
    CParticleAttributeLookatModifier(CParticleAttribute<base::math::CVector3D>* pTarget,
                                     CParticleAttribute<base::math::CVector3D>* pSource)
        : CParticleAttributeModifierT(pTarget), m_pSource(pSource) {}
    bool Apply(uint32_t uSlot) override {
        const base::math::CVector3D n = m_pSource->Get(uSlot).GetNormalized();
        const float fYaw = std::atan2(n.x, n.z);
        const float fPitch = std::atan2(-n.y, std::sqrt(n.x * n.x + n.z * n.z));
        m_pTarget->Set(uSlot, base::math::CVector3D(fPitch + 1.57f, fYaw, 0.0f));
        return true;
    }

private:
    CParticleAttribute<base::math::CVector3D>* m_pSource;
};

}  // namespace qvapi::particle
