// CParticleAttributeModifier: computes one attribute's value for one particle
// slot and writes it. Modifiers hang in a set's birth list or its per-tick
// list; a false answer from the per-tick list kills the particle. They read
// and write the attribute arrays in place and never allocate while applying.
#pragma once

#include <cstdint>

#include "graphics/particles/ParticleAttribute.h"

namespace qvapi::particle {

class CParticleAttributeModifier {
public:
    CParticleAttributeModifier() = default;
    CParticleAttributeModifier(const CParticleAttributeModifier&) = delete;
    CParticleAttributeModifier& operator=(const CParticleAttributeModifier&) = delete;
    virtual ~CParticleAttributeModifier() = default;

    // Writes the value of slot uSlot; false rejects the particle.
    virtual bool Apply(uint32_t uSlot) = 0;
};

// A modifier of one attribute of type T; building it makes the target's array exist.
template <class T>
class CParticleAttributeModifierT : public CParticleAttributeModifier {
public:
    explicit CParticleAttributeModifierT(CParticleAttribute<T>* pTarget) : m_pTarget(pTarget) { pTarget->Allocate(); }

    CParticleAttribute<T>* GetTarget() const { return m_pTarget; }

protected:
    CParticleAttribute<T>* m_pTarget;
};

}  // namespace qvapi::particle
