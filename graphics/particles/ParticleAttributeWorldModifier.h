// CParticleAttributeWorldModifier: carries a particle into world space by
// the system's world matrix: the value as a point, the rotation by the
// matrix's Euler angles (scale removed), the velocity by its upper 3 x 3.
#pragma once

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleSet.h"

namespace qvapi::particle {

class CParticleAttributeWorldModifier : public CParticleAttributeModifierT<base::math::CVector3D> {
public:
    explicit CParticleAttributeWorldModifier(CParticleAttribute<base::math::CVector3D>* pTarget)
        : CParticleAttributeModifierT(pTarget) {}
    bool Apply(uint32_t uSlot) override {
        CParticleSet& set = *m_pTarget->GetSet();
        const base::math::CMatrix4x4& world = set.GetWorldMatrix();
        m_pTarget->Set(uSlot, world.TransformPoint(m_pTarget->Get(uSlot)));
        set.Rotation().Set(uSlot, set.Rotation().Get(uSlot) + world.GetEulerAngles());
        const base::math::CVector3D v = set.Velocity().Get(uSlot);
        const float* m = world.m_af;
        set.Velocity().Set(
            uSlot, base::math::CVector3D(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                                         m[8] * v.x + m[9] * v.y + m[10] * v.z));
        return true;
    }
};

}  // namespace qvapi::particle
