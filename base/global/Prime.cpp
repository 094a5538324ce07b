// Prime tests for bucket counts.
#include "base/global/Prime.h"

namespace base::global {

bool IsPrime(uint32_t n) {
    if (n == 1) return false;
    if (n == 2 || n == 3) return true;
    if ((n & 1u) == 0) return false;
    for (uint64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) return false;
    }
    return true;
}

uint32_t NextPrime(uint32_t n) {
    uint64_t v = (n & 1u) ? n : uint64_t(n) + 1;
    for (;; v += 2) {
        if (v == 1) continue;                     // 1 steps on to 3
        if (v > 0xFFFFFFFFu) return 0xFFFFFFFBu;  // the largest 32-bit prime
        if (IsPrime(static_cast<uint32_t>(v))) return static_cast<uint32_t>(v);
    }
}

}  // namespace base::global
