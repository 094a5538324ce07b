// CParticleAttributeRangeModifier: a random value between min and max, one
// draw per component, or one draw for all components when linked. A range
// of one value still draws.
#pragma once

#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleValue.h"

namespace qvapi::particle {

template <class T>
class CParticleAttributeRangeModifier : public CParticleAttributeModifierT<T> {
public:
    CParticleAttributeRangeModifier(CParticleAttribute<T>* pTarget, const T& min, const T& max, bool bLinked)
        : CParticleAttributeModifierT<T>(pTarget), m_min(min), m_max(max), m_bLinked(bLinked) {}
    bool Apply(uint32_t uSlot) override {
        using V = TParticleValue<T>;
        const SParticleRandom& random = this->m_pTarget->GetSet()->GetRandom();
        T value{};
        float u = 0.0f;
        for (uint32_t i = 0; i < V::kComponents; ++i) {
            if (i == 0 || !m_bLinked) u = random.Unit();
            const float fMin = V::Get(m_min, i);
            V::Set(value, i, fMin + (V::Get(m_max, i) - fMin) * u);
        }
        this->m_pTarget->Set(uSlot, value);
        return true;
    }

private:
    T m_min;
    T m_max;
    bool m_bLinked;
};

}  // namespace qvapi::particle
