// Two-component float vector: screen positions, sizes, texture coordinates and
// the crank input. A plain value; default-constructed it is (0, 0).
#pragma once

#include <cmath>

#include "base/math/MathUtils.h"

namespace base::math {

class CVector2D {
public:
    float x;
    float y;

    // The zero vector.
    constexpr CVector2D() : x(0.0f), y(0.0f) {}
    // The vector (x, y).
    constexpr CVector2D(float fX, float fY) : x(fX), y(fY) {}

    // Sets both components.
    void Set(float fX, float fY) {
        x = fX;
        y = fY;
    }
    // Exact equality of both components.
    bool operator==(const CVector2D& o) const { return x == o.x && y == o.y; }
    // Exact inequality (either component differs).
    bool operator!=(const CVector2D& o) const { return !(*this == o); }
    // True when both components differ by strictly less than epsilon.
    bool IsNearlyEqual(const CVector2D& o, float epsilon) const {
        return IsNearlyEqualF(x, o.x, epsilon) && IsNearlyEqualF(y, o.y, epsilon);
    }
    // Length.
    float Length() const { return SqrtF(x * x + y * y); }
    // Divides in place by the length; a zero vector stays as it is.
    void Normalize() {
        const float len = Length();
        if (len == 0.0f) return;
        x /= len;
        y /= len;
    }
    // Copy times the float reciprocal of the length; a zero vector comes back unchanged.
    CVector2D GetNormalized() const {
        const float len = Length();
        if (len == 0.0f) return *this;
        const float r = 1.0f / len;
        return CVector2D(x * r, y * r);
    }
    // Adds 0.5 to both components.
    void AddHalf() {
        x += 0.5f;
        y += 0.5f;
    }
    // Component quotients (x / o.x, y / o.y).
    CVector2D DivideComponents(const CVector2D& o) const { return CVector2D(x / o.x, y / o.y); }
    // Angle in radians between two vectors: acos of the dot product of the
    // normalised vectors, clamped to [-1, 1].
    static float AngleBetween(const CVector2D& a, const CVector2D& b) {
        const CVector2D na = a.GetNormalized();
        const CVector2D nb = b.GetNormalized();
        float d = na.x * nb.x + na.y * nb.y;
        if (d > 1.0f) d = 1.0f;
        if (d < -1.0f) d = -1.0f;
        return std::acos(d);
    }
};

}  // namespace base::math
