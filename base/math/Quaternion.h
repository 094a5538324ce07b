// Rotation quaternion (x, y, z, w) used to blend matrices; a rotation when of
// unit length. Blending is normalised linear interpolation, not spherical.
#pragma once

namespace base::math {

class CMatrix4x4;

class CQuaternion {
public:
    float x;
    float y;
    float z;
    float w;

    // The identity rotation (0, 0, 0, 1).
    constexpr CQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    // The quaternion (x, y, z, w).
    constexpr CQuaternion(float fX, float fY, float fZ, float fW) : x(fX), y(fY), z(fZ), w(fW) {}

    // Divides by the four-component length unless it is 0.
    void Normalize();
    // Writes the rotation matrix of this quaternion into out (whole matrix replaced).
    void ToMatrix(CMatrix4x4& out) const;
    // Normalised blend of q0 and q1 by t (t = 0 gives q0), taking the shorter way.
    static CQuaternion Interpolate(const CQuaternion& q0, const CQuaternion& q1, float t);
};

}  // namespace base::math
