// CParticleAttributeAnimRandomSampler: a per-particle constant from the
// birth time, fmod(birth x 1000, 1); particles born in one tick share it.
#pragma once

#include "graphics/particles/ParticleAttributeAnimSampler.h"

namespace qvapi::particle {

class CParticleAttributeAnimRandomSampler : public CParticleAttributeAnimSampler {
public:
    float Sample(CParticleSet& set, uint32_t uSlot) const override;
};

}  // namespace qvapi::particle
