// CParticleAttributeValueModifier: writes a constant.
#pragma once

#include "graphics/particles/ParticleAttributeModifier.h"

namespace qvapi::particle {

// Overwrites the slot with one stored constant, whatever it held before, so it discards the result
// of modifiers applied earlier to the same attribute; it never rejects a particle.
template <class T>
class CParticleAttributeValueModifier : public CParticleAttributeModifierT<T> {
public:
    CParticleAttributeValueModifier(CParticleAttribute<T>* pTarget, const T& value)
        : CParticleAttributeModifierT<T>(pTarget), m_value(value) {}
    bool Apply(uint32_t uSlot) override {
        this->m_pTarget->Set(uSlot, m_value);
        return true;
    }

private:
    T m_value;
};

}  // namespace qvapi::particle
