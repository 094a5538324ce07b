// Triangle set-up and segment test.
#include "base/math/Polygon.h"

#include "base/math/Intersection.h"

namespace base::math {

CPolygon::CPolygon() = default;

CPolygon::CPolygon(const CVector3D& a, const CVector3D& b, const CVector3D& c) { CPolygon::Init(a, b, c); }

CPolygon::CPolygon(const CPolygon& o) { CPolygon::Init(o.m_vA, o.m_vB, o.m_vC); }

CPolygon& CPolygon::operator=(const CPolygon& o) {
    // The qualified call bypasses virtual dispatch, so assigning through a derived polygon does
    // not run its override of Init.
    if (this != &o) CPolygon::Init(o.m_vA, o.m_vB, o.m_vC);
    return *this;
}

CPolygon::~CPolygon() = default;

void CPolygon::Init(const CVector3D& a, const CVector3D& b, const CVector3D& c) {
    m_plane = PlaneFromPoints(a, b, c);
    m_vA = a;
    m_vB = b;
    m_vC = c;
}

// The plane test must come first: it supplies the on-plane point that PointInTriangle expects.
// Both outputs are written after the last test, so a miss leaves the caller's values untouched.
bool CPolygon::IntersectSegment(const CVector3D& p0, const CVector3D& p1, CVector3D* pHit, CVector3D* pNormal) const {
    CVector3D hit;
    if (!IntersectSegmentPlane(m_plane, p0, p1, &hit)) return false;
    if (!PointInTriangle(m_vA, m_vB, m_vC, hit)) return false;
    if (pHit != nullptr) *pHit = hit;
    if (pNormal != nullptr) *pNormal = m_plane.m_vNormal;
    return true;
}

}  // namespace base::math
