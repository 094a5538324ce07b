// CParticleAttributeAnimSampler: turns a particle into the number a curve or
// pattern modifier reads (a random value, the normalised age, a looping time).
#pragma once

#include <cstdint>

namespace qvapi::particle {

class CParticleSet;

class CParticleAttributeAnimSampler {
public:
    CParticleAttributeAnimSampler() = default;
    CParticleAttributeAnimSampler(const CParticleAttributeAnimSampler&) = delete;
    CParticleAttributeAnimSampler& operator=(const CParticleAttributeAnimSampler&) = delete;
    virtual ~CParticleAttributeAnimSampler() = default;

    // The number for slot uSlot of the set.
    virtual float Sample(CParticleSet& set, uint32_t uSlot) const = 0;

    // The sampler of a definition's kind (0 random, 1 lifetime, 2 loop with
    // its period and direction), allocated with tag E_ALLOC_UNKNOW; null for
    // another kind or exhausted memory.
    static CParticleAttributeAnimSampler* Create(uint32_t uKind, float fLoopPeriod, uint8_t bLoopDirection);
};

}  // namespace qvapi::particle
