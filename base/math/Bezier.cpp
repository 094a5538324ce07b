// Bezier curve points.
#include "base/math/Bezier.h"

namespace base::math {

// Blends the control points with weights that sum to 1, so t = 0 gives the first point and t = 1
// the last; t is not clamped, and other values run past the ends.
CVector3D GetQuadraticBezierPoint(const CVector3D& start, const CVector3D& control, const CVector3D& end, float t) {
    const float u = 1.0f - t;
    return start * (u * u) + control * (2.0f * t * u) + end * (t * t);
}

CVector3D GetCubicBezierPoint(const CVector3D& p0, const CVector3D& p1, const CVector3D& p2, const CVector3D& p3,
                              float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * t * u * u) + p2 * (3.0f * t * t * u) + p3 * (t * t * t);
}

}  // namespace base::math
