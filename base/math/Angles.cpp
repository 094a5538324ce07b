// Angle wrapping and vector rotations by angles.
#include "base/math/Angles.h"

#include "base/math/MathUtils.h"

namespace base::math {

// Wraps angles, shifts them next to a reference and rotates vectors by them. The 3D rotations are
// chained from single-axis turns, so their order matters: Z, then X, then Y.
// DirectionToEulerAngles yields the pitch and yaw with which RotateByYawPitch turns +Z onto the
// direction.
float WrapAngle(float a) {
    // Floor brings negative angles into [0, 2 pi) too: -3 pi/2 becomes pi/2. The next step moves
    // the upper half down, so 3 pi/2 becomes -pi/2.
    float r = a - FloorF(a / kTwoPi) * kTwoPi;
    if (r > kPi) r = r - kTwoPi;
    return r;
}

CVector3D WrapAngles(const CVector3D& angles) {
    return CVector3D(WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z));
}

float UnwrapAngleNear(float v, float ref) {
    const float d0 = AbsF(ref - v);
    const float dPlus = AbsF(ref - (v + kTwoPi));
    const float dMinus = AbsF(ref - (v - kTwoPi));
    // Strict compares keep v on a tie. With v = 3 and ref = -3, d0 is 6 and dMinus about 0.28, so
    // the result is about -3.28. The shift is one turn at most.
    if (d0 > dMinus && dMinus < dPlus) return v - kTwoPi;
    if (d0 > dPlus && dMinus > dPlus) return v + kTwoPi;
    return v;
}

CVector3D UnwrapAnglesNear(const CVector3D& angles, float refX, float refY, float refZ) {
    return CVector3D(UnwrapAngleNear(angles.x, refX), UnwrapAngleNear(angles.y, refY), UnwrapAngleNear(angles.z, refZ));
}

CVector2D RotateVector2D(const CVector2D& v, float a) {
    const float c = CosF(a), s = SinF(a);
    return CVector2D(v.x * c - v.y * s, v.x * s + v.y * c);
}

CVector3D RotateAboutY(const CVector3D& v, float a) {
    const float c = CosF(a), s = SinF(a);
    return CVector3D(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

namespace {
CVector3D RotateAboutX(const CVector3D& v, float a) {
    const float c = CosF(a), s = SinF(a);
    return CVector3D(v.x, v.y * c - v.z * s, v.y * s + v.z * c);
}
}  // namespace

CVector3D RotateByYawPitch(const CVector3D& v, float pitch, float yaw) {
    if (pitch == 0.0f) return RotateAboutY(v, yaw);
    return RotateAboutY(RotateAboutX(v, pitch), yaw);
}

CVector3D RotateByEulerAngles(const CVector3D& v, const CVector3D& angles) {
    if (angles.z == 0.0f) return RotateByYawPitch(v, angles.x, angles.y);
    const float c = CosF(angles.z), s = SinF(angles.z);
    const CVector3D rz(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
    return RotateAboutY(RotateAboutX(rz, angles.x), angles.y);
}

CVector3D DirectionToEulerAngles(const CVector3D& d) {
    // y is negated because a positive turn about X moves +Z towards -Y.
    return CVector3D(Atan2f(-d.y, SqrtF(d.x * d.x + d.z * d.z)), Atan2f(d.x, d.z), 0.0f);
}

}  // namespace base::math
