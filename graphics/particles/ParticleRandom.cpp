// The particle systems' random source.
#include "graphics/particles/ParticleRandom.h"

#include "base/math/Random.h"

namespace qvapi::particle {

int SParticleRandom::Next() const { return pfnNext != nullptr ? pfnNext(pContext) : base::math::Rand(); }

}  // namespace qvapi::particle
