// Intersection and distance tests of segments, spheres, planes, triangles and
// boxes, from which the collision queries, cameras, triggers and attacks are
// built. Output pointers may be null when the caller does not want them.
#pragma once

#include "base/math/SPlane.h"
#include "base/math/Vector3D.h"

namespace base::math {

// Plane through a, b, c: normal = normalised (b - a) x (c - a), d = -(normal . a).
SPlane PlaneFromPoints(const CVector3D& a, const CVector3D& b, const CVector3D& c);
// True when p0 and p1 lie on opposite sides (a distance of 0 counts as the
// non-negative side); writes the crossing point.
bool IntersectSegmentPlane(const SPlane& plane, const CVector3D& p0, const CVector3D& p1, CVector3D* pHit);
// True when p, a point on the triangle's plane, lies inside the triangle or on an edge.
bool PointInTriangle(const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& p);
// True when the segment meets the sphere; writes the first point on it (p0 when it starts inside).
bool IntersectSegmentSphere(const CVector3D& p0, const CVector3D& p1, const CVector3D& centre, float radius,
                            CVector3D* pHit);
// Separating-axis test of the segment against the box grown by margin on every side.
bool IntersectSegmentBox(const CVector3D& p0, const CVector3D& p1, const CVector3D& boxMin, const CVector3D& boxMax,
                         const CVector3D& boxCentre, float margin);
// True when the sphere meets the triangle; writes the contact point.
bool IntersectSphereTriangle(const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& centre,
                             float radius, CVector3D* pHit);
// True when the plane n . p + d = 0 meets the origin-centred box of half extents e.
bool PlaneBoxOverlap(const CVector3D& normal, const CVector3D& halfExtents, float d);
// Separating-axis overlap of triangle and box; touching counts.
bool IntersectTriangleBox(const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& boxCentre,
                          const CVector3D& halfExtents);
// Squared distance from p to the infinite line through a and b; writes the nearest point.
float SquaredDistancePointLine(const CVector3D& a, const CVector3D& b, const CVector3D& p, CVector3D* pClosest);
// Squared distance from p to the segment ab; writes the nearest point.
float SquaredDistancePointSegment(const CVector3D& a, const CVector3D& b, const CVector3D& p, CVector3D* pClosest);
// v mirrored about the unit axis n: 2 (n . v) n - v.
CVector3D ReflectAboutAxis(const CVector3D& v, const CVector3D& n);

}  // namespace base::math
