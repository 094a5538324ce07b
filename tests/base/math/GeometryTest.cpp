// Curves, boxes, planes, triangles and the intersection tests, with their
// touching and inside cases.
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "base/math/Bezier.h"
#include "base/math/Box.h"
#include "base/math/Intersection.h"
#include "base/math/Polygon.h"

using namespace base::math;
using mathtest::VecNear;

// Pins the results of the geometry functions by calling them on small hand-worked inputs. Most
// tests hold a local table of cases and one loop over it; the text in a row is streamed into the
// failure message, so a failing row names itself. Where the order of operands, the winding or the
// direction must not matter, the loop calls the function a second time with them swapped. Hit
// points are compared only in rows that want a hit, so the other rows leave that field empty. The
// tests share no state and can run in any order.
TEST(Bezier, EndsAndMiddle) {
    const CVector3D s(0, 0, 0), c(1, 2, 0), e(2, 0, 4);
    EXPECT_EQ(GetQuadraticBezierPoint(s, c, e, 0), s);
    EXPECT_EQ(GetQuadraticBezierPoint(s, c, e, 1), e);
    // The weights at t = 0.5 are 0.25, 0.5 and 0.25, so x is 0.5 * 1 + 0.25 * 2 = 1, y is 0.5 * 2
    // = 1 and z is 0.25 * 4 = 1.
    EXPECT_TRUE(VecNear(GetQuadraticBezierPoint(s, c, e, 0.5f), CVector3D(1, 1, 1)));
    const CVector3D p3(3, 3, 3);
    EXPECT_EQ(GetCubicBezierPoint(s, c, e, p3, 0), s);
    EXPECT_EQ(GetCubicBezierPoint(s, c, e, p3, 1), p3);
    // 0.125 s + 0.375 c + 0.375 e + 0.125 p3
    EXPECT_TRUE(VecNear(GetCubicBezierPoint(s, c, e, p3, 0.5f), CVector3D(1.5f, 1.125f, 1.875f)));
}

TEST(Box, OverlapDistanceAndSphereCases) {
    const CBox unit(CVector3D(0, 0, 0), CVector3D(1, 1, 1));
    struct OverlapCase {
        CBox other;
        bool want;
        const char* what;
    };
    // Boxes are closed, so the comparison has to be inclusive: in the first row one box ends at x
    // = 1 where the other begins. Each gap row is apart on a single axis and overlaps on the other
    // two, which must be enough to reject it.
    const OverlapCase overlaps[] = {
        {{{1, 0, 0}, {2, 1, 1}}, true, "shared face"},      {{{1, 1, 1}, {2, 2, 2}}, true, "shared corner"},
        {{{0.5f, 0.5f, 0.5f}, {3, 3, 3}}, true, "overlap"}, {{{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}}, true, "inside"},
        {{{1.001f, 0, 0}, {2, 1, 1}}, false, "gap on x"},   {{{0, 0, -2}, {1, 1, -0.5f}}, false, "gap on z"},
    };
    for (const OverlapCase& c : overlaps) {
        EXPECT_EQ(unit.Intersects(c.other), c.want) << c.what;
        EXPECT_EQ(c.other.Intersects(unit), c.want) << c.what;
    }

    EXPECT_TRUE(unit.IsWithinDistance(CVector3D(0.5f, 0.5f, 0.5f), 0.001f));  // inside: distance 0
    // The limit is strict. An inside point has distance 0, and 0 < 0 is false, so a limit of 0
    // rejects even points within the box.
    EXPECT_FALSE(unit.IsWithinDistance(CVector3D(0.5f, 0.5f, 0.5f), 0.0f));
    EXPECT_FALSE(unit.IsWithinDistance(CVector3D(3, 0.5f, 0.5f), 2.0f));  // exactly at the limit
    EXPECT_TRUE(unit.IsWithinDistance(CVector3D(3, 0.5f, 0.5f), 2.001f));
    // The offset from the corner is (3, 4, 0), so the distance is 5. Adding the axis distances
    // would give 7 and fail here; taking only the largest would give 4 and fail on the next line.
    EXPECT_TRUE(unit.IsWithinDistance(CVector3D(4, 5, 1), 5.001f));  // nearest point is the corner (1, 1, 1)
    EXPECT_FALSE(unit.IsWithinDistance(CVector3D(4, 5, 1), 5.0f));

    EXPECT_TRUE(unit.IntersectsSphere(CVector3D(0.5f, 0.5f, 0.5f), 0.01f));
    // The nearest point is (0.5, 1, 0.5), exactly 2 away. This differs from the box against box
    // test, where touching counts.
    EXPECT_FALSE(unit.IntersectsSphere(CVector3D(0.5f, 3, 0.5f), 2.0f));  // touching does not count
    EXPECT_TRUE(unit.IntersectsSphere(CVector3D(0.5f, 3, 0.5f), 2.01f));
}

TEST(Plane, SegmentPlaneCases) {
    // The order of the corners decides which way the normal points: (b - a) x (c - a) is (0, 0, 1)
    // x (1, 0, 0) = (0, 1, 0). Swapping the last two would turn it downwards. The ASSERT stops the
    // test early because the table below relies on this plane.
    const SPlane ground = PlaneFromPoints(CVector3D(0, 0, 0), CVector3D(0, 0, 1), CVector3D(1, 0, 0));
    ASSERT_TRUE(VecNear(ground.m_vNormal, CVector3D(0, 1, 0)));
    EXPECT_EQ(ground.m_fD, 0.0f);
    // A point p on the plane satisfies normal . p + m_fD = 0, so a plane at height 2 with an
    // upward normal stores -2.
    const SPlane raised = PlaneFromPoints(CVector3D(0, 2, 0), CVector3D(0, 2, 1), CVector3D(1, 2, 0));
    EXPECT_FLOAT_EQ(raised.m_fD, -2.0f);

    struct Case {
        CVector3D p0, p1;
        bool want;
        CVector3D hit;
        const char* what;
    };
    // The height y of each end decides the result. One end on the plane is a hit when the other is
    // below it, but a segment lying in the plane has no single hit point and is rejected. For the
    // downward crossing the heights are 1 and -3, so t = 1 / 4 and z = 4 * 0.25 = 1.
    const Case cases[] = {
        {{1, 0, 1}, {1, -1, 1}, true, {1, 0, 1}, "start on the plane, end below: hit at the start"},
        {{0, 0, 0}, {5, 0, 5}, false, {}, "both ends on the plane"},
        {{0, -1, 0}, {0, 0, 0}, true, {0, 0, 0}, "start below, end on the plane"},
        {{0, 1, 0}, {3, 2, 0}, false, {}, "both above"},
        {{0, -3, 0}, {0, -1, 0}, false, {}, "both below"},
        {{2, 1, 0}, {2, -3, 4}, true, {2, 0, 1}, "crossing downwards"},
        {{0, -1, 0}, {0, 3, 0}, true, {0, 0, 0}, "crossing upwards"},
    };
    for (const Case& c : cases) {
        // No row expects (9, 9, 9), so a call that returns true without writing the hit point
        // fails the comparison below.
        CVector3D hit(9, 9, 9);
        EXPECT_EQ(IntersectSegmentPlane(ground, c.p0, c.p1, &hit), c.want) << c.what;
        if (c.want) {
            EXPECT_TRUE(VecNear(hit, c.hit)) << c.what;
        }
    }
    EXPECT_TRUE(IntersectSegmentPlane(ground, CVector3D(0, 1, 0), CVector3D(0, -1, 0), nullptr));
}

// Inside or on an edge, whichever way the corners wind. (Taken literally, the
// test's sub-triangle normals would reject every inside point and accept the
// wedge beyond corner c; the sound test is built.)
TEST(Triangle, PointInTriangleCases) {
    const CVector3D a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    struct Case {
        CVector3D p;
        bool want;
        const char* what;
    };
    // Edge bc is the line x + y = 4: (2, 2) lies on it and (3, 3) is past it. The wedge point (-1,
    // 6) is outside both bc and ca at once, a place where a test that only asks for equal signs on
    // some edges can go wrong.
    const Case cases[] = {
        {{1, 1, 0}, true, "inside"},      {{2, 0, 0}, true, "on edge ab"},  {{2, 2, 0}, true, "on edge bc"},
        {{0, 2, 0}, true, "on edge ca"},  {{4, 0, 0}, true, "on corner b"}, {{-1, 2, 0}, false, "beyond ca"},
        {{2, -1, 0}, false, "beyond ab"}, {{3, 3, 0}, false, "beyond bc"},  {{-1, 6, 0}, false, "wedge beyond c"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(PointInTriangle(a, b, c, k.p), k.want) << k.what;
        // Swapping b and c flips the triangle's normal, so a test that expected one fixed sign
        // from its edges would reject the inside points here.
        EXPECT_EQ(PointInTriangle(a, c, b, k.p), k.want) << k.what << " (other winding)";
    }
    // A triangle without area has no inside.
    EXPECT_FALSE(PointInTriangle(a, b, CVector3D(8, 0, 0), CVector3D(2, 0, 0)));
}

namespace {
// Lets a test spoil the stored plane to see that a copy recomputes it.
class CSpoiltPolygon : public CPolygon {
public:
    using CPolygon::CPolygon;
    void Spoil() { m_plane.m_fD = 99.0f; }
};
}  // namespace

TEST(Polygon, InitSegmentTestAndCopy) {
    CSpoiltPolygon poly;
    poly.Init(CVector3D(0, 0, 0), CVector3D(0, 0, 4), CVector3D(4, 0, 0));
    EXPECT_TRUE(VecNear(poly.GetPlane().m_vNormal, CVector3D(0, 1, 0)));
    EXPECT_EQ(poly.GetB(), CVector3D(0, 0, 4));

    CVector3D hit, normal;
    // The triangle lies in y = 0 and covers x + z <= 4 for positive x and z. The points tried
    // below have sums of 2 (inside), 4 (on the edge) and 6 (outside).
    EXPECT_TRUE(poly.IntersectSegment(CVector3D(1, 5, 1), CVector3D(1, -5, 1), &hit, &normal));
    EXPECT_TRUE(VecNear(hit, CVector3D(1, 0, 1)));
    EXPECT_TRUE(VecNear(normal, CVector3D(0, 1, 0)));
    EXPECT_TRUE(poly.IntersectSegment(CVector3D(1, -5, 1), CVector3D(1, 5, 1), nullptr, nullptr));  // two-sided
    EXPECT_TRUE(poly.IntersectSegment(CVector3D(2, 1, 2), CVector3D(2, -1, 2), nullptr, nullptr));  // on an edge
    EXPECT_FALSE(poly.IntersectSegment(CVector3D(3, 1, 3), CVector3D(3, -1, 3), &hit, nullptr));    // beside it
    EXPECT_FALSE(poly.IntersectSegment(CVector3D(1, 1, 1), CVector3D(1, 2, 1), nullptr, nullptr));  // above it

    // The corners still describe a plane with m_fD = 0 while the stored one now says 99. A plain
    // member by member copy would carry the 99 along, so both the copy constructor and the
    // assignment have to rebuild the plane from the corners.
    poly.Spoil();
    const CPolygon copy(poly);
    EXPECT_EQ(copy.GetPlane().m_fD, 0.0f);
    CPolygon assigned;
    assigned = poly;
    EXPECT_EQ(assigned.GetPlane().m_fD, 0.0f);
    EXPECT_EQ(assigned.GetC(), CVector3D(4, 0, 0));
}

TEST(Sphere, SegmentSphereCases) {
    const CVector3D centre(0, 0, 0);
    struct Case {
        CVector3D p0, p1;
        bool want;
        CVector3D hit;
        const char* what;
    };
    // A start inside the sphere is itself the hit; otherwise the hit is the entry point, x = -1
    // for the segment going through. Tangency counts, as the distance 1 equals the radius. A
    // segment without length has no direction and is rejected even at the centre, so the length
    // check must win over the inside check.
    const Case cases[] = {
        {{0.5f, 0, 0}, {5, 0, 0}, true, {0.5f, 0, 0}, "from inside outwards: hit at the start"},
        {{-0.5f, 0, 0}, {0.5f, 0, 0}, true, {-0.5f, 0, 0}, "wholly inside"},
        {{-5, 0, 0}, {5, 0, 0}, true, {-1, 0, 0}, "through"},
        {{-5, 0, 0}, {-1.01f, 0, 0}, false, {}, "ends just before"},
        {{2, 0, 0}, {5, 0, 0}, false, {}, "sphere behind the start"},
        {{-5, 1, 0}, {5, 1, 0}, true, {0, 1, 0}, "tangent"},
        {{-5, 1.01f, 0}, {5, 1.01f, 0}, false, {}, "passes above"},
        {{3, 3, 3}, {3, 3, 3}, false, {}, "no length"},
        {{0, 0, 0}, {0, 0, 0}, false, {}, "no length, inside"},
    };
    for (const Case& c : cases) {
        CVector3D hit;
        EXPECT_EQ(IntersectSegmentSphere(c.p0, c.p1, centre, 1.0f, &hit), c.want) << c.what;
        if (c.want) {
            EXPECT_TRUE(VecNear(hit, c.hit, 1e-4f)) << c.what;
        }
    }
}

TEST(Sphere, SphereTriangleCases) {
    const CVector3D a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    struct Case {
        CVector3D centre;
        float radius;
        bool want;
        CVector3D hit;
        const char* what;
    };
    // The hit is the point of the triangle nearest to the centre, not a point on the sphere's
    // surface. The limits differ: a distance equal to the radius counts over the face but not at
    // an edge. Beside corner a the distance is sqrt(0.5), about 0.71, which is below 1.
    const Case cases[] = {
        {{1, 1, 0.5f}, 1.0f, true, {1, 1, 0}, "over the face"},
        {{1, 1, -1}, 1.0f, true, {1, 1, 0}, "touching the face counts"},
        {{1, 1, 2}, 1.0f, false, {}, "too far from the plane"},
        {{2, -0.5f, 0}, 1.0f, true, {2, 0, 0}, "beside edge ab"},
        {{-0.5f, -0.5f, 0}, 1.0f, true, {0, 0, 0}, "beside corner a"},
        {{2, -1, 0}, 1.0f, false, {}, "touching an edge does not count"},
        {{6, 6, 0}, 1.0f, false, {}, "far beside"},
    };
    for (const Case& k : cases) {
        CVector3D hit;
        EXPECT_EQ(IntersectSphereTriangle(a, b, c, k.centre, k.radius, &hit), k.want) << k.what;
        if (k.want) {
            EXPECT_TRUE(VecNear(hit, k.hit)) << k.what;
        }
    }
}

TEST(Box, SegmentBoxCases) {
    const CVector3D mn(-1, -1, -1), mx(1, 1, 1), centre(0, 0, 0);
    struct Case {
        CVector3D p0, p1;
        float margin;
        bool want;
        const char* what;
    };
    // The corner rows lie on x + y = 2.5 and x + y = 1.9, while the box corner has x + y = 2. The
    // first overlaps the box on x, y and z taken singly, so only an axis across the segment can
    // tell them apart. With a margin of 0.5 the top moves to y = 1.5, and touching counts.
    const Case cases[] = {
        {{-5, 0, 0}, {5, 0, 0}, 0, true, "through"},
        {{-0.5f, 0, 0}, {0.5f, 0, 0}, 0, true, "inside"},
        {{-5, 1, 0}, {5, 1, 0}, 0, true, "along a face"},
        {{-5, 1.5f, 0}, {5, 1.5f, 0}, 0, false, "parallel above"},
        {{-5, 1.5f, 0}, {5, 1.5f, 0}, 0.5f, true, "the margin grows the box"},
        {{0, 2.5f, 0}, {2.5f, 0, 0}, 0, false, "past the corner (cross axis)"},
        {{0, 1.9f, 0}, {1.9f, 0, 0}, 0, true, "across the corner"},
        {{2, 2, 2}, {3, 3, 3}, 0, false, "beyond"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntersectSegmentBox(c.p0, c.p1, mn, mx, centre, c.margin), c.want) << c.what;
        EXPECT_EQ(IntersectSegmentBox(c.p1, c.p0, mn, mx, centre, c.margin), c.want) << c.what << " reversed";
    }
}

TEST(Box, PlaneAndTriangleBoxCases) {
    const CVector3D half(1, 1, 1);
    EXPECT_TRUE(PlaneBoxOverlap(CVector3D(0, 1, 0), half, 0.0f));    // through the middle
    EXPECT_TRUE(PlaneBoxOverlap(CVector3D(0, 1, 0), half, -1.0f));   // touching the top face
    EXPECT_FALSE(PlaneBoxOverlap(CVector3D(0, 1, 0), half, -1.5f));  // above
    EXPECT_FALSE(PlaneBoxOverlap(CVector3D(0, -1, 0), half, 1.5f));  // below
    // The normal need not have unit length. The box reaches 1 + 1 + 1 = 3 along (1, 1, 1), so an
    // offset of size 3 just touches; along y it reaches 1, so 1.5 misses.
    EXPECT_TRUE(PlaneBoxOverlap(CVector3D(1, 1, 1), half, -3.0f));   // touching a corner

    // The box is away from the origin and spans x from 9 to 11, so a test that forgot to take the
    // corners relative to the centre would fail.
    const CVector3D centre(10, 0, 0);
    struct Case {
        CVector3D a, b, c;
        bool want;
        const char* what;
    };
    // Relative to the centre, the edge axis row has its near edge on x + y = 2.5, past the box
    // corner at 2, though the extents overlap on each axis. The last three rows lie on x + y + z =
    // 3.3, 3 and 2, against a box corner at 3.
    const Case cases[] = {
        {{9.5f, 0, 0}, {10.5f, 0, 0}, {10, 0.5f, 0}, true, "inside"},
        {{5, -5, 0}, {15, -5, 0}, {10, 5, 0}, true, "cutting through"},
        {{5, -5, 1}, {15, -5, 1}, {10, 5, 1}, true, "lying on the top face"},
        {{5, -5, 1.1f}, {15, -5, 1.1f}, {10, 5, 1.1f}, false, "above the top face"},
        {{11, 0, 0}, {12, 0, 0}, {12, 1, 0}, true, "touching with a corner"},
        {{12.4f, 0.1f, 0}, {10.1f, 2.4f, 0}, {13, 3, 0}, false, "past the corner (edge axis)"},
        {{5, 5, -5}, {15, 5, -5}, {10, 5, 5}, false, "beside"},
        // Its extent covers the box, but its tilted plane passes the corner by.
        {{13.3f, 0, 0}, {10, 3.3f, 0}, {10, 0, 3.3f}, false, "plane misses"},
        {{13, 0, 0}, {10, 3, 0}, {10, 0, 3}, true, "plane touches a corner"},
        {{12, 0, 0}, {10, 2, 0}, {10, 0, 2}, true, "plane cuts a corner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntersectTriangleBox(c.a, c.b, c.c, centre, half), c.want) << c.what;
        EXPECT_EQ(IntersectTriangleBox(c.c, c.b, c.a, centre, half), c.want) << c.what << " reversed";
    }
}

TEST(Distance, PointSegmentLineAndReflect) {
    const CVector3D a(0, 0, 0), b(4, 0, 0);
    struct Case {
        CVector3D p;
        float want;
        CVector3D closest;
        const char* what;
    };
    // The result is the squared distance: (7, 0, 4) is (3, 0, 4) away from b, which gives 9 + 16 =
    // 25, not 5.
    const Case cases[] = {
        {{2, 3, 0}, 9, {2, 0, 0}, "over the middle"},
        {{-2, 1, 0}, 5, {0, 0, 0}, "before the start"},
        {{0, 2, 0}, 4, {0, 0, 0}, "level with the start"},
        {{7, 0, 4}, 25, {4, 0, 0}, "beyond the end"},
    };
    for (const Case& c : cases) {
        CVector3D closest;
        EXPECT_FLOAT_EQ(SquaredDistancePointSegment(a, b, c.p, &closest), c.want) << c.what;
        EXPECT_TRUE(VecNear(closest, c.closest)) << c.what;
    }
    CVector3D closest;
    // With no length there is no direction to project on, and a plain projection would divide 0 by
    // 0. The segment counts as the point a: 1 + 4 + 4 = 9.
    EXPECT_FLOAT_EQ(SquaredDistancePointSegment(a, a, CVector3D(1, 2, 2), &closest), 9.0f);  // a = b
    EXPECT_EQ(closest, a);

    // The line goes on past the ends.
    EXPECT_FLOAT_EQ(SquaredDistancePointLine(a, b, CVector3D(-2, 1, 0), &closest), 1.0f);
    // The same point is 5 from the segment in the table, where the parameter -2 / 4 = -0.5 is
    // clamped to 0. The line keeps -0.5, so x = 4 * -0.5 = -2.
    EXPECT_TRUE(VecNear(closest, CVector3D(-2, 0, 0)));
    EXPECT_FLOAT_EQ(SquaredDistancePointLine(a, b, CVector3D(9, 0, -3), nullptr), 9.0f);

    // The part along the axis stays and the rest changes sign, as in 2 (v . n) n - v: 2 * (1, 0,
    // 0) - (1, 1, 0) = (1, -1, 0). This is a half turn about the axis; a mirror would give (-1, 1,
    // 0).
    EXPECT_TRUE(VecNear(ReflectAboutAxis(CVector3D(1, 1, 0), CVector3D(1, 0, 0)), CVector3D(1, -1, 0)));
    EXPECT_TRUE(VecNear(ReflectAboutAxis(CVector3D(0, 0, 2), CVector3D(0, 0, 1)), CVector3D(0, 0, 2)));
}
