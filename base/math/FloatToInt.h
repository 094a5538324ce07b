// Float to integer conversions that hold any float: the plain cast is
// undefined outside the target's range, and scripts and data pass any value.
#pragma once

#include <cstdint>

namespace base::math {

// The whole part of v (toward zero), held to the int32 range; NaN gives 0.
inline int32_t TruncToInt32(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The whole part of v held to the uint32 range: a negative value or NaN gives 0.
inline uint32_t TruncToUInt32(float v) {
    if (!(v > 0.0f)) return 0u;
    if (v >= 4294967296.0f) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

}  // namespace base::math
