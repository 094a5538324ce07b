// CParticleAttributePeriodicModifier: runs its child on the ticks where the
// particle's age crossed a multiple of the period, and answers the child's
// result then; otherwise writes nothing and answers true. Owns the child.
#pragma once

#include <cmath>

#include "base/mem/Memory.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleLayout.h"
#include "graphics/particles/ParticleSet.h"

namespace qvapi::particle {

template <class T>
class CParticleAttributePeriodicModifier : public CParticleAttributeModifierT<T> {
public:
    CParticleAttributePeriodicModifier(CParticleAttribute<T>* pTarget, float fPeriod,
                                       CParticleAttributeModifier* pChild)
        : CParticleAttributeModifierT<T>(pTarget), m_fPeriod(fPeriod), m_pChild(pChild) {}
    ~CParticleAttributePeriodicModifier() override { base::mem::Delete(m_pChild); }
    bool Apply(uint32_t uSlot) override {
        CParticleSet& set = *this->m_pTarget->GetSet();
        const float fAge = set.GetClock() - set.BirthTime().Get(uSlot);
        if (std::fmod(fAge, m_fPeriod) < std::fmod(fAge - ParticleLayout::kTick, m_fPeriod)) {
            return m_pChild->Apply(uSlot);
        }
        return true;
    }

private:
    float m_fPeriod;
    CParticleAttributeModifier* m_pChild;
};

}  // namespace qvapi::particle
