// SParticleRandom: the random source of a particle system, injected so that
// tests and replays are deterministic. Values have the run time's 15 bits;
// by default they come from the project's generator (base/math/Random.h).
#pragma once

#include <cstdint>

namespace qvapi::particle {

struct SParticleRandom {
    // The next value, 0 to 0x7FFF; null: base::math::Rand.
    int (*pfnNext)(void* pContext) = nullptr;
    void* pContext = nullptr;

    // The next value of the source, 0 to 0x7FFF.
    int Next() const;
    // (Next() & 0x7FFF) / 32767: a uniform value in [0, 1].
    float Unit() const { return static_cast<float>(Next() & 0x7FFF) / 32767.0f; }
};

}  // namespace qvapi::particle
