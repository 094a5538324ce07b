// The sample-offset table: texel offsets that the glow passes of the screen
// quads and the HUD shadow passes step through, in order. Constant data, one
// copy for the program.
#pragma once

#include <cstdint>

#include "base/math/Vector2D.h"

namespace qvapi::draw {

// One record: the offsets in use, in texels (x, y); the rest (0, 0).
struct SSampleOffsets {
    static constexpr uint32_t kCapacity = 16;
    int32_t iCount = 0;
    base::math::CVector2D aOffsets[kCapacity];
};

inline constexpr uint32_t kSampleOffsetRecords = 3;
// The small ring of offsets.
inline constexpr uint32_t kSmallSampleOffsets = 1;

// Record 0 none; record 1 (1, 2), (2, 2), (1, 1), (2, 1); record 2 twice those.
inline constexpr SSampleOffsets kSampleOffsets[kSampleOffsetRecords] = {
    {},
    {4, {{1.0f, 2.0f}, {2.0f, 2.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}}},
    {4, {{2.0f, 4.0f}, {4.0f, 4.0f}, {2.0f, 2.0f}, {4.0f, 2.0f}}},
};

}  // namespace qvapi::draw
