// Segment, sphere, plane, triangle and box tests.
#include "base/math/Intersection.h"

#include "base/math/MathUtils.h"

namespace base::math {

// Tests segments, spheres, planes, triangles and boxes against each other and finds nearest
// points. The functions share no state; output pointers may be null, and the intersection tests
// write a hit point just when they return true. The sphere-triangle test builds on PointInTriangle
// and the point-segment distance, and the triangle-box test ends in PlaneBoxOverlap.
SPlane PlaneFromPoints(const CVector3D& a, const CVector3D& b, const CVector3D& c) {
    SPlane plane;
    plane.m_vNormal = (b - a).Cross(c - a).GetNormalized();
    // Makes normal.p + D zero at a, so points on the side the normal faces come out positive.
    plane.m_fD = -plane.m_vNormal.Dot(a);
    return plane;
}

bool IntersectSegmentPlane(const SPlane& plane, const CVector3D& p0, const CVector3D& p1, CVector3D* pHit) {
    const float d0 = plane.m_vNormal.Dot(p0) + plane.m_fD;
    const float d1 = plane.m_vNormal.Dot(p1) + plane.m_fD;
    // A point exactly on the plane counts as in front, so a segment from the plane to the front
    // misses and one from the plane to the back hits. Differing signs also keep d0 - d1 from being
    // zero below.
    if ((d0 < 0.0f) == (d1 < 0.0f)) return false;
    // With d0 = 3 and d1 = -1 the hit lies 3/4 of the way from p0 to p1.
    if (pHit != nullptr) *pHit = p0 + (p1 - p0) * (d0 / (d0 - d1));
    return true;
}

// Height above the plane drops out of the sign tests, so p is judged by its projection onto the
// triangle's plane. Points on an edge count as inside.
bool PointInTriangle(const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& p) {
    const CVector3D n = (c - b).Cross(a - b);
    // A triangle without area has no inside.
    if (n.SquaredLength() == 0.0f) return false;
    // Each sub-triangle of p with an edge must face the way the triangle does.
    if ((b - a).Cross(p - a).Dot(n) < 0.0f) return false;
    if ((c - b).Cross(p - b).Dot(n) < 0.0f) return false;
    if ((a - c).Cross(p - c).Dot(n) < 0.0f) return false;
    return true;
}

bool IntersectSegmentSphere(const CVector3D& p0, const CVector3D& p1, const CVector3D& centre, float radius,
                            CVector3D* pHit) {
    // A segment without length misses, even inside the sphere.
    if (p0 == p1) return false;
    const CVector3D d = p1 - p0;
    const CVector3D m = p0 - centre;
    // Putting p0 + d t into the sphere's equation gives k2 t^2 + k1 t + k0 = 0, with t from 0 to 1
    // along the segment. From z = -4 to z = 4 through a sphere of radius 2 at the origin, the
    // terms are 64, -64 and 12, the roots 0.25 and 0.75, and the hit is at z = -2.
    const float k2 = d.Dot(d);
    const float k1 = 2.0f * d.Dot(m);
    const float k0 = m.Dot(m) - radius * radius;
    // Keeps a nearly zero length out of the divisions below.
    if (AbsF(k2) <= 1.1920929e-11f) return false;
    const float disc = k1 * k1 - 4.0f * k2 * k0;
    if (disc < 0.0f) return false;
    const float root = SqrtF(disc);
    const float t1 = (root - k1) / (2.0f * k2);
    const float t2 = (-k1 - root) / (2.0f * k2);
    const float tMin = t1 < t2 ? t1 : t2;
    const float tMax = t1 < t2 ? t2 : t1;
    float t = tMin;
    // The entry lies before p0: if the exit does too, the sphere is behind the segment; otherwise
    // p0 itself is the hit.
    if (tMin < 0.0f) {
        if (tMax < 0.0f) return false;
        t = 0.0f;  // starts inside the sphere
    } else if (tMin > 1.0f) {
        return false;
    }
    if (pHit != nullptr) *pHit = p0 + d * t;
    return true;
}

// Separating-axis test of the segment, as a midpoint and half vector w, against the box grown by
// margin. The size comes from the corners but the position from boxCentre, so the caller must pass
// the middle of the two corners.
bool IntersectSegmentBox(const CVector3D& p0, const CVector3D& p1, const CVector3D& boxMin, const CVector3D& boxMax,
                         const CVector3D& boxCentre, float margin) {
    const CVector3D w = (p1 - p0) * 0.5f;
    const CVector3D grownMax(boxMax.x + margin, boxMax.y + margin, boxMax.z + margin);
    const CVector3D grownMin(boxMin.x - margin, boxMin.y - margin, boxMin.z - margin);
    const CVector3D h = (grownMax - grownMin) * 0.5f;
    const CVector3D t = (p0 + w) - boxCentre;
    // On a box axis the two are apart when the centres are further from each other than both half
    // lengths together.
    if (AbsF(t.x) > AbsF(w.x) + h.x) return false;
    if (AbsF(t.y) > AbsF(w.y) + h.y) return false;
    if (AbsF(t.z) > AbsF(w.z) + h.z) return false;
    // Added to the cross-product tests, where a segment almost parallel to a box axis leaves both
    // sides near zero and rounding could report a false gap.
    const float e = 1.1920929e-7f;
    if (AbsF(t.y * w.z - t.z * w.y) > h.y * AbsF(w.z) + h.z * AbsF(w.y) + e) return false;
    if (AbsF(t.x * w.z - t.z * w.x) > h.x * AbsF(w.z) + h.z * AbsF(w.x) + e) return false;
    if (AbsF(t.y * w.x - t.x * w.y) > h.x * AbsF(w.y) + h.y * AbsF(w.x) + e) return false;
    return true;
}

bool IntersectSphereTriangle(const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& centre,
                             float radius, CVector3D* pHit) {
    const CVector3D n = (c - b).Cross(a - b).GetNormalized();
    // Signed distance of the centre from the triangle's plane; subtracting n times it projects the
    // centre onto that plane.
    const float dist = n.Dot(centre) - n.Dot(b);
    const float r2 = radius * radius;
    if (dist * dist > r2) return false;
    const CVector3D projected = centre - n * dist;
    if (PointInTriangle(a, b, c, projected)) {
        if (pHit != nullptr) *pHit = projected;
        return true;
    }
    // Nearest edge, in the order b-c, c-a, a-b; a tie goes to the later edge.
    CVector3D best, closest;
    float bestD2 = SquaredDistancePointSegment(b, c, centre, &best);
    float d2 = SquaredDistancePointSegment(c, a, centre, &closest);
    if (d2 <= bestD2) {
        bestD2 = d2;
        best = closest;
    }
    d2 = SquaredDistancePointSegment(a, b, centre, &closest);
    if (d2 <= bestD2) {
        bestD2 = d2;
        best = closest;
    }
    // Strict, so a sphere that just touches an edge misses, while the plane test above lets one
    // that just touches the face through.
    if (!(bestD2 < r2)) return false;
    if (pHit != nullptr) *pHit = best;
    return true;
}

bool PlaneBoxOverlap(const CVector3D& normal, const CVector3D& halfExtents, float d) {
    const float n[3] = {normal.x, normal.y, normal.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float vMin[3], vMax[3];
    // Picks the box corner furthest against the normal (vMin) and the one furthest along it
    // (vMax). A zero component adds nothing either way.
    for (int i = 0; i < 3; ++i) {
        if (n[i] > 0.0f) {
            vMin[i] = -e[i];
            vMax[i] = e[i];
        } else {
            vMin[i] = e[i];
            vMax[i] = -e[i];
        }
    }
    // The box is wholly in front when even its lowest corner is positive, and wholly behind when
    // its highest is negative; touching counts as overlap. With normal (0, 1, 0), half height 2
    // and d = -3 the values are -5 and -1, so there is no overlap.
    if (n[0] * vMin[0] + n[1] * vMin[1] + n[2] * vMin[2] + d > 0.0f) return false;
    return n[0] * vMax[0] + n[1] * vMax[1] + n[2] * vMax[2] + d >= 0.0f;
}

namespace {
// Separated on an axis when the projected interval [min(p, q), max(p, q)]
// lies strictly outside [-rad, rad].
bool Separated(float p, float q, float rad) {
    const float lo = p < q ? p : q;
    const float hi = p < q ? q : p;
    return lo > rad || hi < -rad;
}

bool SeparatedOnBoxAxis(float a, float b, float c, float half) {
    float lo = a, hi = a;
    if (b < lo) lo = b;
    if (b > hi) hi = b;
    if (c < lo) lo = c;
    if (c > hi) hi = c;
    return lo > half || hi < -half;
}
}  // namespace

// Separating-axis test over 13 axes: nine edge cross products, three box axes and the triangle's
// normal. One axis with a gap proves a miss, and without a gap on any of them the shapes overlap.
bool IntersectTriangleBox(const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& boxCentre,
                          const CVector3D& halfExtents) {
    // Moving the box centre to the origin makes the box's projection on each axis symmetric,
    // [-rad, rad].
    const CVector3D v0 = a - boxCentre;
    const CVector3D v1 = b - boxCentre;
    const CVector3D v2 = c - boxCentre;
    const CVector3D e0 = v1 - v0;
    const CVector3D e1 = v2 - v1;
    const CVector3D e2 = v0 - v2;
    const CVector3D& h = halfExtents;

    // The nine axes: each box axis crossed with each edge. For an edge, the two
    // vertices that span it project to the same value, so two vertices suffice.
    auto axisX = [&](const CVector3D& e, const CVector3D& p, const CVector3D& q) {
        const float rad = AbsF(e.z) * h.y + AbsF(e.y) * h.z;
        return Separated(e.z * p.y - e.y * p.z, e.z * q.y - e.y * q.z, rad);
    };
    auto axisY = [&](const CVector3D& e, const CVector3D& p, const CVector3D& q) {
        const float rad = AbsF(e.z) * h.x + AbsF(e.x) * h.z;
        return Separated(-e.z * p.x + e.x * p.z, -e.z * q.x + e.x * q.z, rad);
    };
    auto axisZ = [&](const CVector3D& e, const CVector3D& p, const CVector3D& q) {
        const float rad = AbsF(e.y) * h.x + AbsF(e.x) * h.y;
        return Separated(e.y * p.x - e.x * p.y, e.y * q.x - e.x * q.y, rad);
    };
    // e0 joins v0 and v1, so either may stand for the edge, but v2 must be the other point; the
    // next two rows follow the same rule for e1 and e2.
    if (axisX(e0, v0, v2) || axisY(e0, v0, v2) || axisZ(e0, v1, v2)) return false;
    if (axisX(e1, v0, v2) || axisY(e1, v0, v2) || axisZ(e1, v0, v1)) return false;
    if (axisX(e2, v0, v1) || axisY(e2, v0, v1) || axisZ(e2, v1, v2)) return false;

    // The three box axes against the triangle's extent.
    if (SeparatedOnBoxAxis(v0.x, v1.x, v2.x, h.x)) return false;
    if (SeparatedOnBoxAxis(v0.y, v1.y, v2.y, h.y)) return false;
    if (SeparatedOnBoxAxis(v0.z, v1.z, v2.z, h.z)) return false;

    // The triangle's plane against the box.
    const CVector3D normal = e0.Cross(e1);
    // The normal needs no unit length, since PlaneBoxOverlap looks just at signs.
    return PlaneBoxOverlap(normal, halfExtents, -normal.Dot(v0));
}

// Measures to the endless line through a and b, so the closest point may lie outside the segment.
float SquaredDistancePointLine(const CVector3D& a, const CVector3D& b, const CVector3D& p, CVector3D* pClosest) {
    const CVector3D u = (b - a).GetNormalized();
    const CVector3D closest = b + u * u.Dot(p - b);
    if (pClosest != nullptr) *pClosest = closest;
    return (p - closest).SquaredLength();
}

float SquaredDistancePointSegment(const CVector3D& a, const CVector3D& b, const CVector3D& p, CVector3D* pClosest) {
    const CVector3D d = b - a;
    const float dd = d.SquaredLength();
    const float e = d.Dot(p - a);
    CVector3D closest;
    // Handles a segment without length before the division by dd, and a point that projects before
    // a.
    if (dd == 0.0f || !(e > 0.0f)) {
        closest = a;
    } else if (dd < e) {
        closest = b;
    } else {
        // For a = (0, 0, 0), b = (4, 0, 0) and p = (1, 2, 0), e / dd is 4 / 16, the closest point
        // (1, 0, 0) and the result 4.
        closest = a + d * (e / dd);
    }
    if (pClosest != nullptr) *pClosest = closest;
    return (p - closest).SquaredLength();
}

// Keeps the part of v along n and flips the rest: (1, 2, 0) about (0, 1, 0) gives (-1, 2, 0). This
// holds for an n of unit length.
CVector3D ReflectAboutAxis(const CVector3D& v, const CVector3D& n) { return n * (2.0f * n.Dot(v)) - v; }

}  // namespace base::math
