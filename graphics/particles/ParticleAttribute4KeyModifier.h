// CParticleAttribute4KeyModifier: start, middle and end values over the
// normalised age u: start at u <= 0, towards the middle until t1, the middle
// until t2, towards the end until 1, the end from 1 on.
#pragma once

#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleValue.h"

namespace qvapi::particle {

template <class T>
class CParticleAttribute4KeyModifier : public CParticleAttributeModifierT<T> {
public:
    CParticleAttribute4KeyModifier(CParticleAttribute<T>* pTarget, float fT1, float fT2, const T& start,
                                   const T& middle, const T& end)
        : CParticleAttributeModifierT<T>(pTarget),
          m_fT1(fT1),
          m_fT2(fT2),
          m_start(start),
          m_middle(middle),
          m_end(end) {}
    bool Apply(uint32_t uSlot) override {
        CParticleSet& set = *this->m_pTarget->GetSet();
        const float u = (set.GetClock() - set.BirthTime().Get(uSlot)) / set.Lifetime().Get(uSlot);
        T value;
        if (u <= 0.0f) {
            value = m_start;
        } else if (u < m_fT1) {
            value = Lerp(m_start, m_middle, u / m_fT1);
        } else if (u < m_fT2) {
            value = m_middle;
        } else if (u < 1.0f) {
            value = Lerp(m_end, m_middle, (1.0f - u) / (1.0f - m_fT2));
        } else {
            value = m_end;
        }
        this->m_pTarget->Set(uSlot, value);
        return true;
    }

    // (1 - s) a + s b; b when s >= 1.
    static T Lerp(const T& a, const T& b, float s) {
        using V = TParticleValue<T>;
        if (s >= 1.0f) return b;
        T value{};
        for (uint32_t i = 0; i < V::kComponents; ++i) V::Set(value, i, (1.0f - s) * V::Get(a, i) + s * V::Get(b, i));
        return value;
    }

private:
    float m_fT1;
    float m_fT2;
    T m_start;
    T m_middle;
    T m_end;
};

}  // namespace qvapi::particle
