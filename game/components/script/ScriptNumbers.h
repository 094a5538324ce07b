// Number conversions of the script methods and properties.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A script number truncated toward zero; NaN gives 0 and values beyond the
// 32-bit range give its nearest end.
inline int32_t TruncateScriptNumber(float fValue) {
    if (std::isnan(fValue)) return 0;
    if (fValue >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (fValue <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(fValue);
}
