// CParticleAttributeSpinModifier: turns the value about a fixed axis by a fixed angle.
#pragma once

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "graphics/particles/ParticleAttributeModifier.h"

namespace qvapi::particle {

// Rotates a vector attribute in place, so turns accumulate: three applications to a slot turn it
// by three times the angle. The matrix is built once, at construction, and shared by all slots.
class CParticleAttributeSpinModifier : public CParticleAttributeModifierT<base::math::CVector3D> {
public:
    CParticleAttributeSpinModifier(CParticleAttribute<base::math::CVector3D>* pTarget,
                                   const base::math::CVector3D& axis, float fAngle)
        : CParticleAttributeModifierT(pTarget) {
        m_rotation.SetRotationAxisAngle(axis, fAngle);
    }
    bool Apply(uint32_t uSlot) override {
        // Without the array Set would drop the result; true keeps the particle.
        if (!m_pTarget->HasArray()) return true;
        const base::math::CVector3D v = m_pTarget->Get(uSlot);
        const float* m = m_rotation.m_af;
        // Only the 3x3 part is used, so no translation enters.
        m_pTarget->Set(uSlot,
                       base::math::CVector3D(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                                             m[8] * v.x + m[9] * v.y + m[10] * v.z));
        return true;
    }

private:
    base::math::CMatrix4x4 m_rotation;
};

}  // namespace qvapi::particle
