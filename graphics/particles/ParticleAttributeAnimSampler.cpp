// The samplers of curve and pattern modifiers.
#include "graphics/particles/ParticleAttributeAnimSampler.h"

#include <cmath>

#include "base/mem/Memory.h"
#include "graphics/particles/ParticleAttributeAnimLifetimeSampler.h"
#include "graphics/particles/ParticleAttributeAnimLoopSampler.h"
#include "graphics/particles/ParticleAttributeAnimRandomSampler.h"
#include "graphics/particles/ParticleSet.h"

namespace qvapi::particle {

// Reduces a particle's birth time, with the set's clock and lifetime where needed, to the one
// float that curve modifiers scale and pattern modifiers multiply by their frame count. Create
// picks the formula once by kind; Sample then runs per slot and keeps no state, so equal clock,
// birth time and lifetime give equal numbers. The curve and pattern modifiers that take a sampler
// own it and delete it.
CParticleAttributeAnimSampler* CParticleAttributeAnimSampler::Create(uint32_t uKind, float fLoopPeriod,
                                                                     uint8_t bLoopDirection) {
    switch (uKind) {
        case 0: return base::mem::New<CParticleAttributeAnimRandomSampler>(base::mem::E_ALLOC_UNKNOW);
        case 1: return base::mem::New<CParticleAttributeAnimLifetimeSampler>(base::mem::E_ALLOC_UNKNOW);
        case 2:
            return base::mem::New<CParticleAttributeAnimLoopSampler>(base::mem::E_ALLOC_UNKNOW, fLoopPeriod,
                                                                     bLoopDirection);
        default: return nullptr;
    }
}

float CParticleAttributeAnimRandomSampler::Sample(CParticleSet& set, uint32_t uSlot) const {
    // A birth time of 0.0123 gives 12.3 and so about 0.3, fixed while the birth time stays
    // unchanged.
    return std::fmod(set.BirthTime().Get(uSlot) * 1000.0f, 1.0f);
}

float CParticleAttributeAnimLifetimeSampler::Sample(CParticleSet& set, uint32_t uSlot) const {
    return (set.GetClock() - set.BirthTime().Get(uSlot)) / set.Lifetime().Get(uSlot);
}

float CParticleAttributeAnimLoopSampler::Sample(CParticleSet& set, uint32_t uSlot) const {
    const float fBirth = set.BirthTime().Get(uSlot);
    // With period 2, clock 5 and birth 1.5, the difference 3.5 gives 0.75 and the sum 6.5 gives
    // 0.25.
    const float fTime = m_bDirection != 0 ? set.GetClock() + fBirth : set.GetClock() - fBirth;
    return std::fmod(fTime, m_fPeriod) / m_fPeriod;
}

}  // namespace qvapi::particle
