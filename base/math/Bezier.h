// Points on quadratic and cubic Bezier curves (camera and projectile paths).
#pragma once

#include "base/math/Vector3D.h"

namespace base::math {

// (1 - t)^2 start + 2 t (1 - t) control + t^2 end.
CVector3D GetQuadraticBezierPoint(const CVector3D& start, const CVector3D& control, const CVector3D& end, float t);
// (1 - t)^3 p0 + 3 t (1 - t)^2 p1 + 3 t^2 (1 - t) p2 + t^3 p3.
CVector3D GetCubicBezierPoint(const CVector3D& p0, const CVector3D& p1, const CVector3D& p2, const CVector3D& p3,
                              float t);

}  // namespace base::math
