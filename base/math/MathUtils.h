// Single-precision constants and the scalar functions the math is written in.
// Every result is a float; the constants are the exact floats the game uses.
#pragma once

#include <cmath>

namespace base::math {

// pi and 2 pi as the game stores them (2 pi is exactly twice pi as floats).
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = kPi * 0.5f;

// Absolute value.
inline float AbsF(float v) { return std::fabs(v); }
// Absolute value (a second copy that some callers use).
inline float AbsF2(float v) { return std::fabs(v); }
// Sine of an angle in radians.
inline float SinF(float a) { return std::sin(a); }
// Cosine of an angle in radians.
inline float CosF(float a) { return std::cos(a); }
// Largest whole number not above v.
inline float FloorF(float v) { return std::floor(v); }
// Square root.
inline float SqrtF(float v) { return std::sqrt(v); }
// Angle of the point (x, y); arguments in the C library's order (y first).
inline float Atan2f(float y, float x) { return std::atan2(y, x); }

// True when |a - b| is strictly below epsilon: the shared nearly-equal test of
// vectors and colours.
inline bool IsNearlyEqualF(float a, float b, float epsilon) { return std::fabs(a - b) < epsilon; }

// Blend from a to b by t: (1 - t) a + t b, and exactly b once t reaches 1.
inline float LerpClamped(float a, float b, float t) { return t >= 1.0f ? b : (1.0f - t) * a + t * b; }

}  // namespace base::math
