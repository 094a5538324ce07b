// The project's one pseudo-random source. It reproduces the original platform's
// C run-time generator so sequences are deterministic and portable:
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
// As with that run time each thread has its own state, which starts as if
// seeded with 1; SRand reseeds the calling thread's state.
#pragma once

#include <cstdint>

namespace base::math {

// The largest value Rand returns.
constexpr int kRandMax = 0x7FFF;

// Seeds the calling thread's sequence (the run time's srand).
void SRand(uint32_t seed);
// The next value of the calling thread's sequence, 0 to kRandMax (the run time's rand).
int Rand();
// fMin + (fMax - fMin) x Rand() / kRandMax: from fMin to fMax, both included,
// one value of the calling thread's sequence.
float RandomRange(float fMin, float fMax);

}  // namespace base::math
