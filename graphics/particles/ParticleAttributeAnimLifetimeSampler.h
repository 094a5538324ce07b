// CParticleAttributeAnimLifetimeSampler: the normalised age, (clock - birth) / lifetime.
#pragma once

#include "graphics/particles/ParticleAttributeAnimSampler.h"

namespace qvapi::particle {

class CParticleAttributeAnimLifetimeSampler : public CParticleAttributeAnimSampler {
public:
    float Sample(CParticleSet& set, uint32_t uSlot) const override;
};

}  // namespace qvapi::particle
