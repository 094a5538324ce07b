// Quaternion normalising, blending and conversion to a matrix.
#include "base/math/Quaternion.h"

#include "base/math/MathUtils.h"
#include "base/math/Matrix4x4.h"

namespace base::math {

void CQuaternion::Normalize() {
    const float len = SqrtF(x * x + y * y + z * z + w * w);
    // A zero quaternion has no direction to keep, so it is left at zero instead of becoming NaN.
    if (len == 0.0f) return;
    x /= len;
    y /= len;
    z /= len;
    w /= len;
}

// Expects a unit quaternion; another length would distort the axes. All 16 elements are written,
// so ComposeQuaternion needs no reset first.
void CQuaternion::ToMatrix(CMatrix4x4& out) const {
    float* m = out.m_af;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y - z * w);
    m[2] = 2.0f * (x * z + y * w);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y + z * w);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z - x * w);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z - y * w);
    m[9] = 2.0f * (y * z + x * w);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

CQuaternion CQuaternion::Interpolate(const CQuaternion& q0, const CQuaternion& q1, float t) {
    const float dot = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    // q and -q are the same rotation; flipping q1's weight on a negative dot takes the shorter way
    // round.
    const float k = dot >= 0.0f ? t : -t;
    const float u = 1.0f - t;
    CQuaternion q(u * q0.x + k * q1.x, u * q0.y + k * q1.y, u * q0.z + k * q1.z, u * q0.w + k * q1.w);
    // A straight blend falls short of unit length: halfway between perpendicular quaternions it is
    // about 0.707.
    q.Normalize();
    return q;
}

}  // namespace base::math
