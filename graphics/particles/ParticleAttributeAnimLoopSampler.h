// CParticleAttributeAnimLoopSampler: a time looping over a period,
// fmod(clock -/+ birth, period) / period (direction set: clock + birth).
#pragma once

#include <cstdint>

#include "graphics/particles/ParticleAttributeAnimSampler.h"

namespace qvapi::particle {

class CParticleAttributeAnimLoopSampler : public CParticleAttributeAnimSampler {
public:
    CParticleAttributeAnimLoopSampler(float fPeriod, uint8_t bDirection)
        : m_fPeriod(fPeriod), m_bDirection(bDirection) {}
    float Sample(CParticleSet& set, uint32_t uSlot) const override;

private:
    float m_fPeriod;
    uint8_t m_bDirection;
};

}  // namespace qvapi::particle
