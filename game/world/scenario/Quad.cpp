// Leaf boxes of the spatial subdivision and their overlap tests.
#include "game/world/scenario/Quad.h"

#include "base/math/Box.h"
#include "base/math/MathUtils.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::math::AbsF;
using base::math::CVector3D;

// Holds one leaf box and answers the overlap questions used to sort polygons into it and query it.
// Centre and size are derived once here from the two corners, so they match the bounds only while
// those stay unchanged. The box and point tests count touching as overlap, and the polygon test
// combines the point and segment tests.
CQuad::CQuad(const CVector3D& vMinimum, const CVector3D& vMaximum)
    : m_vMinimum(vMinimum),
      m_vMaximum(vMaximum),
      m_vCentre((vMinimum + vMaximum) * 0.5f),
      m_vSize(vMaximum - vMinimum) {}

bool CQuad::IntersectsSegment(const CVector3D& p0, const CVector3D& p1) const {
    // Half of the size would be 0.5; 0.525 widens it, so a box from 0 to 10 reaches from -0.25 to
    // 10.25.
    const CVector3D half = (m_vMaximum - m_vMinimum) * 0.525f;
    const CVector3D h = (p0 - p1) * 0.5f;
    const CVector3D d = (p0 + p1) * 0.5f - m_vCentre;
    if (AbsF(d.x) > half.x + AbsF(h.x)) return false;
    if (AbsF(d.y) > half.y + AbsF(h.y)) return false;
    if (AbsF(d.z) > half.z + AbsF(h.z)) return false;
    // The three cross-product axes shrink towards zero for a very short segment; e keeps rounding
    // there from reporting a false gap.
    const float e = 1.1920929e-7f;
    if (AbsF(h.y * d.z - h.z * d.y) > half.y * AbsF(h.z) + half.z * AbsF(h.y) + e) return false;
    if (AbsF(h.z * d.x - h.x * d.z) > half.z * AbsF(h.x) + half.x * AbsF(h.z) + e) return false;
    if (AbsF(h.x * d.y - h.y * d.x) > half.x * AbsF(h.y) + half.y * AbsF(h.x) + e) return false;
    return true;
}

bool CQuad::IntersectsBox(const CVector3D& vCentre, const CVector3D& vSize) const {
    const CVector3D half = vSize * 0.5f;
    const CVector3D lo = vCentre - half;
    const CVector3D hi = vCentre + half;
    return lo.x <= m_vMaximum.x && hi.x >= m_vMinimum.x && lo.y <= m_vMaximum.y && hi.y >= m_vMinimum.y &&
           lo.z <= m_vMaximum.z && hi.z >= m_vMinimum.z;
}

bool CQuad::IntersectsSphere(const CVector3D& vCentre, float fRadius) const {
    return base::math::CBox(m_vMinimum, m_vMaximum).IntersectsSphere(vCentre, fRadius);
}

bool CQuad::ContainsPoint(const CVector3D& p) const {
    return p.x >= m_vMinimum.x && p.x <= m_vMaximum.x && p.y >= m_vMinimum.y && p.y <= m_vMaximum.y &&
           p.z >= m_vMinimum.z && p.z <= m_vMaximum.z;
}

bool CQuad::IntersectsPolygon(const CScenarioPoly& polygon) const {
    const CVector3D& c0 = polygon.GetA();
    const CVector3D& c1 = polygon.GetB();
    const CVector3D& c2 = polygon.GetC();
    // Corners are tested against the exact box first, which spares the edge tests below; those use
    // the widened box.
    if (ContainsPoint(c0) || ContainsPoint(c1) || ContainsPoint(c2)) return true;
    return IntersectsSegment(c1, c0) || IntersectsSegment(c2, c0) || IntersectsSegment(c2, c1);
}
