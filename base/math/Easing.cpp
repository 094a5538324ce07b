// Evaluation of easing-code texts.
#include "base/math/Easing.h"

#include "base/math/MathUtils.h"
#include "base/math/Random.h"

namespace base::math {

namespace {
// A fresh random fraction in [0, 1]: 15 bits times 1/32767.
float RandomFraction() { return static_cast<float>(Rand() & 0x7FFF) * (1.0f / 32767.0f); }

// Square root that treats a negative input (reachable by chaining "z" before
// "q" or "S") as 0 instead of giving NaN.
float SafeSqrt(float v) { return v > 0.0f ? SqrtF(v) : 0.0f; }
}  // namespace

// The halves meet at 0.5, where both give 0.5. Inputs below 0 give 0 and inputs above 1 give 1,
// because SafeSqrt turns the negative root into 0.
float SqrtInOut(float v) {
    if (v < 0.5f) return SafeSqrt(v / 2.0f);
    return 1.0f - SafeSqrt(0.5f - v / 2.0f);
}

// Both halves give 0.5 at v = 0.5; inputs outside 0 to 1 are not held.
float EaseInOutQuad(float v) {
    if (v < 0.5f) return 2.0f * v * v;
    return 4.0f * v - 2.0f * v * v - 1.0f;
}

float EvaluateEasingCodes(const char* codes, float x) {
    if (codes == nullptr || codes[0] == '\0') return x;
    // A tent over the input: 0 at both ends, 1 at x = 0.5. It is taken from x once, so earlier
    // letters do not change what C and O multiply by.
    const float g = x < 0.5f ? 2.0f * x : 2.0f - 2.0f * x;
    float v = x;
    // Order matters: at x = 0.5, "2i" gives 0.25 and then 0.75, while "i2" gives 0.5 and then
    // 0.25.
    for (const char* p = codes; *p != '\0'; ++p) {
        switch (*p) {
            case '2': v = v * v; break;
            case 'C': v = g * (2.0f * v - 1.0f); break;
            case 'I': v = v * (1.0f - x); break;
            case 'O': v = v * g; break;
            case 'P': v = (1.0f - x) * (2.0f * v - 1.0f); break;
            case 'R': v = -v + RandomFraction() * (2.0f * v); break;
            case 'S': v = SqrtInOut(v); break;
            case 'a': v = v * v * (2.0f - v); break;
            // Falls from 1 to 0.01 at v = 0.1, then climbs back to 1 at v = 1.
            case 'd': v = v < 0.1f ? 1.0f : 1.1f * v - 0.1f; break;
            case 'i': v = 1.0f - v; break;
            case 'o': v = v < 0.5f ? 2.0f * v : 2.0f - 2.0f * v; break;
            case 'q': v = SafeSqrt(v); break;
            case 'r': v = RandomFraction() * v; break;
            case 's': v = EaseInOutQuad(v); break;
            case 'z': v = 2.0f * v - 1.0f; break;
            default: break;
        }
    }
    // Removes rounding residue at the end of a curve; other end values, such as -1, pass through.
    if (x == 1.0f) {
        if (v > -0.00001f && v < 0.00001f) return 0.0f;
        if (v > 0.99999f && v < 1.00001f) return 1.0f;
    }
    return v;
}

}  // namespace base::math
