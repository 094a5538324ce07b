// Box distance and overlap tests.
#include "base/math/Box.h"

namespace base::math {

namespace {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The point of the box nearest to p: each coordinate clamped into the box.
CVector3D NearestPoint(const CBox& box, const CVector3D& p) {
    return CVector3D(Clamp(p.x, box.m_vMin.x, box.m_vMax.x), Clamp(p.y, box.m_vMin.y, box.m_vMax.y),
                     Clamp(p.z, box.m_vMin.z, box.m_vMax.z));
}
}  // namespace

bool CBox::IsWithinDistance(const CVector3D& point, float limit) const {
    return (point - NearestPoint(*this, point)).Length() < limit;
}

bool CBox::IntersectsSphere(const CVector3D& centre, float radius) const {
    return (centre - NearestPoint(*this, centre)).SquaredLength() < radius * radius;
}

bool CBox::Intersects(const CBox& other) const {
    const CVector3D lo = CVector3D::Max(m_vMin, other.m_vMin);
    const CVector3D hi = CVector3D::Min(m_vMax, other.m_vMax);
    return (hi - lo).GetMinComponent() >= 0.0f;
}

}  // namespace base::math
