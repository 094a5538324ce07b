// The run-time-compatible linear congruential generator.
#include "base/math/Random.h"

namespace base::math {

namespace {
thread_local uint32_t t_uRandState = 1u;
}

void SRand(uint32_t seed) { t_uRandState = seed; }

int Rand() {
    // Unsigned arithmetic wraps modulo 2^32, and the sequence relies on that. From state 1 the new
    // state is 2745024, and its upper half gives 41.
    t_uRandState = t_uRandState * 214013u + 2531011u;
    return static_cast<int>((t_uRandState >> 16) & 0x7FFFu);
}

float RandomRange(float fMin, float fMax) {
    return fMin + (fMax - fMin) * static_cast<float>(Rand() & kRandMax) / static_cast<float>(kRandMax);
}

}  // namespace base::math
