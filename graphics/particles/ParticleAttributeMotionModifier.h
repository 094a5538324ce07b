// CParticleAttributeMotionModifier: moves the value by the particle's
// velocity and keeps the move made (in float) as its displacement.
#pragma once

#include "base/math/Vector3D.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleSet.h"

namespace qvapi::particle {

class CParticleAttributeMotionModifier : public CParticleAttributeModifierT<base::math::CVector3D> {
public:
    explicit CParticleAttributeMotionModifier(CParticleAttribute<base::math::CVector3D>* pTarget)
        : CParticleAttributeModifierT(pTarget) {}
    bool Apply(uint32_t uSlot) override {
        CParticleSet& set = *m_pTarget->GetSet();
        const base::math::CVector3D old = m_pTarget->Get(uSlot);
        const base::math::CVector3D moved = old + set.Velocity().Get(uSlot);
        set.Displacement().Set(uSlot, moved - old);
        m_pTarget->Set(uSlot, moved);
        return true;
    }
};

}  // namespace qvapi::particle
