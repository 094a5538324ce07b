// Angle wrapping and unwrapping, and rotations of vectors by angles.
// Angles are radians. Directions are a yaw about Y and a pitch about X with the
// forward axis +Z. Note: RotateByEulerAngles turns a vector in the order
// Ry Rx Rz, unlike the matrix order Rz Ry Rx of CMatrix4x4::SetRotationXYZ.
#pragma once

#include "base/math/Vector2D.h"
#include "base/math/Vector3D.h"

namespace base::math {

// The angle wrapped into (-pi, pi].
float WrapAngle(float a);
// Each component wrapped into (-pi, pi].
CVector3D WrapAngles(const CVector3D& angles);
// v moved by plus or minus 2 pi when that brings it nearer to ref.
float UnwrapAngleNear(float v, float ref);
// UnwrapAngleNear on each component against its own reference.
CVector3D UnwrapAnglesNear(const CVector3D& angles, float refX, float refY, float refZ);
// v turned counter-clockwise by a.
CVector2D RotateVector2D(const CVector2D& v, float a);
// v turned about Y by a (+Z towards +X).
CVector3D RotateAboutY(const CVector3D& v, float a);
// v turned about X by the pitch, then about Y by the yaw.
CVector3D RotateByYawPitch(const CVector3D& v, float pitch, float yaw);
// v turned about Z by angles.z, then about X by angles.x, then about Y by angles.y.
CVector3D RotateByEulerAngles(const CVector3D& v, const CVector3D& angles);
// Euler angles (pitch, yaw, 0) that turn +Z onto the direction d.
CVector3D DirectionToEulerAngles(const CVector3D& d);

}  // namespace base::math
