// Three-component float vector: positions, directions, sizes and Euler angles.
// A plain 12-byte value (x, y, z) with no virtual table; scripts hold it as is.
// Note: operator/ multiplies by the float reciprocal while operator/= divides
// each component, and GetNormalized multiplies by the reciprocal while
// Normalize divides: the results may differ in the last bit, and callers rely
// on each form as it is.
#pragma once

#include "base/math/MathUtils.h"

namespace base::math {

class CVector3D {
public:
    float x;
    float y;
    float z;

    // The zero vector.
    constexpr CVector3D() : x(0.0f), y(0.0f), z(0.0f) {}
    // The vector (x, y, z).
    constexpr CVector3D(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    // Sets the three components.
    void Set(float fX, float fY, float fZ) {
        x = fX;
        y = fY;
        z = fZ;
    }
    // Sets every component to v.
    void SetAll(float v) { x = y = z = v; }

    // Adds another vector.
    CVector3D& operator+=(const CVector3D& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // Subtracts another vector.
    CVector3D& operator-=(const CVector3D& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // Scales every component.
    CVector3D& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Divides every component by s.
    CVector3D& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Sum.
    CVector3D operator+(const CVector3D& o) const { return CVector3D(x + o.x, y + o.y, z + o.z); }
    // Difference.
    CVector3D operator-(const CVector3D& o) const { return CVector3D(x - o.x, y - o.y, z - o.z); }
    // Negation.
    CVector3D operator-() const { return CVector3D(-x, -y, -z); }
    // Scaled copy.
    CVector3D operator*(float s) const { return CVector3D(x * s, y * s, z * s); }
    // Copy multiplied by the float reciprocal 1/s (not a per-component divide).
    CVector3D operator/(float s) const {
        const float r = 1.0f / s;
        return CVector3D(x * r, y * r, z * r);
    }
    // Adds s to every component.
    void AddScalar(float s) {
        x += s;
        y += s;
        z += s;
    }

    // Exact equality of all three components.
    bool operator==(const CVector3D& o) const { return x == o.x && y == o.y && z == o.z; }
    // Exact inequality (any component differs).
    bool operator!=(const CVector3D& o) const { return !(*this == o); }
    // True when every component differs by strictly less than epsilon.
    bool IsNearlyEqual(const CVector3D& o, float epsilon) const {
        return IsNearlyEqualF(x, o.x, epsilon) && IsNearlyEqualF(y, o.y, epsilon) && IsNearlyEqualF(z, o.z, epsilon);
    }

    // Dot product.
    float Dot(const CVector3D& o) const { return x * o.x + y * o.y + z * o.z; }
    // Cross product this x o.
    CVector3D Cross(const CVector3D& o) const {
        return CVector3D(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    // Squared length.
    float SquaredLength() const { return x * x + y * y + z * z; }
    // Length.
    float Length() const { return SqrtF(SquaredLength()); }
    // Squared distance to another point.
    float SquaredDistance(const CVector3D& o) const { return (*this - o).SquaredLength(); }
    // Smallest component.
    float GetMinComponent() const {
        float m = x < y ? x : y;
        return z < m ? z : m;
    }
    // Largest component.
    float GetMaxComponent() const {
        float m = x > y ? x : y;
        return z > m ? z : m;
    }
    // Per-component minimum; a tie keeps a's value.
    static CVector3D Min(const CVector3D& a, const CVector3D& b) {
        return CVector3D(b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z);
    }
    // Per-component maximum; a tie keeps a's value.
    static CVector3D Max(const CVector3D& a, const CVector3D& b) {
        return CVector3D(b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z);
    }

    // Divides in place by the length; a zero vector stays as it is.
    void Normalize() {
        const float len = Length();
        if (len != 0.0f) *this /= len;
    }
    // Copy times the float reciprocal of the length; a zero vector comes back unchanged.
    CVector3D GetNormalized() const {
        const float len = Length();
        if (len == 0.0f) return *this;
        return *this * (1.0f / len);
    }
};

}  // namespace base::math
