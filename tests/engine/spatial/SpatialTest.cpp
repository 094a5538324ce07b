// Ranges, boxes, bounding spheres, vertex clouds and colours of the scene graph.
#include <gtest/gtest.h>

#include "base/math/MathUtils.h"
#include "engine/spatial/Color.h"
#include "engine/spatial/DegToRad.h"
#include "engine/spatial/Range1f.h"
#include "engine/spatial/Range3f.h"
#include "engine/spatial/Sphere.h"
#include "engine/spatial/VertexCloud.h"

using base::math::CVector3D;
using engine::spatial::CColor;
using engine::spatial::CRange1f;
using engine::spatial::CRange3f;
using engine::spatial::CSphere;
using engine::spatial::CVertexCloud;

namespace {
CRange1f Range(float lo, float hi) {
    CRange1f r;
    r.SetMin(lo);
    r.SetMax(hi);
    return r;
}
void ExpectRange(const CRange1f& r, float lo, float hi) {
    EXPECT_EQ(r.GetMin(), lo);
    EXPECT_EQ(r.GetMax(), hi);
}
void ExpectColor(const CColor& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}
}  // namespace

TEST(Range1f, ConstructionAndEmptyRange) {
    ExpectRange(CRange1f(), 1, -1);
    EXPECT_FALSE(CRange1f().IsValid());
    EXPECT_EQ(CRange1f().GetLength(), -2.0f);
    ExpectRange(CRange1f(2.5f), 0, 2.5f);
    ExpectRange(CRange1f(0.0f), 0, 0);
    // A negative bound gives the empty range.
    ExpectRange(CRange1f(-1.0f), 1, -1);
    CRange1f r(3.0f);
    r.SetEmpty();
    EXPECT_FALSE(r.IsValid());
}

TEST(Range1f, IncludeGrowsFromEmpty) {
    CRange1f r;
    r.Include(5.0f);
    ExpectRange(r, 5, 5);
    r.Include(2.0f);
    ExpectRange(r, 2, 5);
    r.Include(7.0f);
    ExpectRange(r, 2, 7);
    r.Include(4.0f);
    ExpectRange(r, 2, 7);
    // An empty range adds nothing; a valid one adds both ends.
    r.Include(CRange1f());
    ExpectRange(r, 2, 7);
    r.Include(Range(-1, 9));
    ExpectRange(r, -1, 9);
    CRange1f e;
    e.Include(Range(3, 4));
    ExpectRange(e, 3, 4);
}

TEST(Range1f, TestsCases) {
    const CRange1f r = Range(0, 3);
    EXPECT_TRUE(r.Contains(3.0f));
    EXPECT_TRUE(r.Contains(0.0f));
    EXPECT_FALSE(r.Contains(3.01f));
    EXPECT_TRUE(r.Contains(Range(1, 3)));
    EXPECT_FALSE(r.Contains(Range(-1, 2)));
    EXPECT_TRUE(r.Overlaps(Range(3, 5)));
    EXPECT_TRUE(r.Overlaps(Range(-2, 0)));
    EXPECT_FALSE(r.Overlaps(Range(3.5f, 5)));
    EXPECT_FALSE(r.Overlaps(CRange1f()));
    EXPECT_FLOAT_EQ(r.GetCenter(), 1.5f);
    EXPECT_FLOAT_EQ(r.GetLength(), 3.0f);
}

TEST(Range1f, MovesAndScalesLeaveEmptyRangeAlone) {
    CRange1f r = Range(1, 3);
    r.Scale(2.0f);
    ExpectRange(r, 0, 4);
    r.ScaleAbout(0.5f, 0.0f);
    ExpectRange(r, 0, 2);
    r.Translate(1.0f);
    ExpectRange(r, 1, 3);
    r.Offset(-1.0f, 2.0f);
    ExpectRange(r, 0, 5);

    CRange1f e;
    e.Scale(2.0f);
    e.ScaleAbout(3.0f, 10.0f);
    e.Translate(4.0f);
    e.Offset(1.0f, 5.0f);
    ExpectRange(e, 1, -1);
}

TEST(Range3f, PerAxisBox) {
    CRange3f box;
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(box.GetMaxLength(), -2.0f);
    box.Include(CVector3D(1, 2, 3));
    box.Include(CVector3D(-1, 6, 4));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.GetMin(), CVector3D(-1, 2, 3));
    EXPECT_EQ(box.GetMax(), CVector3D(1, 6, 4));
    EXPECT_EQ(box.GetCenter(), CVector3D(0, 4, 3.5f));
    CVector3D lengths;
    EXPECT_EQ(box.GetLengths(lengths), CVector3D(2, 4, 1));
    EXPECT_EQ(box.GetMaxLength(), 4.0f);
    // The axis index wraps: 4 is y.
    ExpectRange(box.GetAxis(4), 2, 6);
    ExpectRange(box.GetAxis(0), -1, 1);
    ExpectRange(box.GetAxis(5), 3, 4);

    EXPECT_TRUE(box.Contains(CVector3D(0, 3, 3)));
    EXPECT_FALSE(box.Contains(CVector3D(0, 3, 5)));
    CRange3f inner;
    inner.Include(CVector3D(0, 3, 3.5f));
    EXPECT_TRUE(box.Contains(inner));
    EXPECT_TRUE(box.Overlaps(inner));
    EXPECT_FALSE(box.Overlaps(CRange3f()));
    CRange3f apart;
    apart.Include(CVector3D(0, 3, 10));
    EXPECT_FALSE(box.Overlaps(apart));

    box.Scale(2.0f);
    EXPECT_EQ(box.GetMin(), CVector3D(-2, 0, 2.5f));
    EXPECT_EQ(box.GetMax(), CVector3D(2, 8, 4.5f));
    box.Translate(CVector3D(1, 1, 1));
    EXPECT_EQ(box.GetMin(), CVector3D(-1, 1, 3.5f));
    box.ScaleAbout(0.5f, CVector3D(0, 0, 0));
    EXPECT_EQ(box.GetMin(), CVector3D(-0.5f, 0.5f, 1.75f));
    box.Offset(CVector3D(-1, -1, -1), CVector3D(1, 1, 1));
    EXPECT_EQ(box.GetMin(), CVector3D(-1.5f, -0.5f, 0.75f));

    CRange3f other;
    other.Include(box);
    EXPECT_EQ(other.GetMin(), box.GetMin());
    EXPECT_EQ(other.GetMax(), box.GetMax());
    other.SetEmpty();
    EXPECT_FALSE(other.IsValid());
}

TEST(Sphere, RadiusRulesAndEnclose) {
    CSphere s;
    EXPECT_EQ(s.GetRadius(), 0.0f);
    EXPECT_EQ(s.GetCenter(), CVector3D(0, 0, 0));

    CSphere t(CVector3D(1, 1, 1), 2.0f);
    t.SetRadius(-1.0f);
    EXPECT_EQ(t.GetRadius(), 2.0f);
    // Distance 4 from the centre grows the radius to 4; a nearer point keeps it.
    t.Enclose(CVector3D(1, 1, 5));
    EXPECT_FLOAT_EQ(t.GetRadius(), 4.0f);
    t.Enclose(CVector3D(2, 1, 1));
    EXPECT_FLOAT_EQ(t.GetRadius(), 4.0f);
    // The extra amount is added to each axis distance: (3, 3, 3) has length 3 sqrt 3.
    CSphere u(CVector3D(0, 0, 0), 1.0f);
    u.Enclose(CVector3D(-2, 2, 2), 1.0f);
    EXPECT_FLOAT_EQ(u.GetRadius(), 3.0f * std::sqrt(3.0f));

    // Set takes the centre, and the radius only when it is not negative.
    CSphere v(CVector3D(9, 9, 9), 7.0f);
    v.Set(CSphere(CVector3D(1, 2, 3), -5.0f));
    EXPECT_EQ(v.GetCenter(), CVector3D(1, 2, 3));
    EXPECT_EQ(v.GetRadius(), 7.0f);
    v.Set(CSphere(CVector3D(0, 0, 1), 0.5f));
    EXPECT_EQ(v.GetRadius(), 0.5f);
    // Shrinking the radius also lowers the intervals: enclosing then grows from it.
    v.Enclose(CVector3D(0, 0, 2));
    EXPECT_FLOAT_EQ(v.GetRadius(), 1.0f);
}

TEST(VertexCloud, PointsAndEmptyCloud) {
    CVertexCloud cloud;
    EXPECT_TRUE(cloud.IsChanged());
    EXPECT_EQ(cloud.GetCount(), 0u);
    // An empty cloud has no point to answer with.
    EXPECT_EQ(cloud.GetPoint(0), nullptr);
    EXPECT_EQ(cloud.GetPoint(3), nullptr);
    for (int i = 0; i < 25; ++i) cloud.AddPoint(CVector3D(float(i), 0, 0));
    EXPECT_EQ(cloud.GetCount(), 25u);
    ASSERT_NE(cloud.GetPoint(24), nullptr);
    EXPECT_EQ(*cloud.GetPoint(24), CVector3D(24, 0, 0));
    // Past the end answers the first point.
    EXPECT_EQ(cloud.GetPoint(25), cloud.GetPoint(0));
    cloud.Clear();
    EXPECT_EQ(cloud.GetCount(), 0u);
    EXPECT_EQ(cloud.GetPoint(0), nullptr);
    cloud.AddPoint(CVector3D(1, 2, 3));
    EXPECT_EQ(*cloud.GetPoint(0), CVector3D(1, 2, 3));
}

// Each channel setter clamps its own channel and keeps the others.
TEST(Color, ChannelSettersClampOneChannel) {
    CColor c(0.2f, 0.4f, 0.6f, 0.8f);
    c.SetRed(0.5f);
    ExpectColor(c, 0.5f, 0.4f, 0.6f, 0.8f);
    c.SetGreen(2.0f);
    c.SetBlue(-3.0f);
    c.SetAlpha(1.0f);
    ExpectColor(c, 0.5f, 1, 0, 1);
}

TEST(Color, ClampScaleAndLerp) {
    CColor c;
    c.SetClamped(1.5f, -0.2f, 0.5f, 1.0f);
    ExpectColor(c, 1, 0, 0.5f, 1);
    c.Set(2, -1, 0.25f, 0.5f);
    ExpectColor(c, 2, -1, 0.25f, 0.5f);
    ExpectColor(c.GetClamped(), 1, 0, 0.25f, 0.5f);
    ExpectColor(CColor(0.2f, 0.4f, 0.6f, 0.8f).Scale(2.0f), 0.4f, 0.8f, 1, 1);
    ExpectColor(CColor(0.2f, 0.4f, 0.6f, 0.8f).Scale(-1.0f), 0, 0, 0, 0);
    CColor d;
    d = CColor(0.1f, 0.2f, 0.3f, 0.4f);
    ExpectColor(d, 0.1f, 0.2f, 0.3f, 0.4f);

    const CColor from(0, 0.5f, 1, 1), to(1, 1, 0, 0.5f);
    ExpectColor(CColor::Lerp(from, to, 0.5f), 0.5f, 0.75f, 0.5f, 0.75f);
    ExpectColor(CColor::Lerp(from, to, 0.0f), 0, 0.5f, 1, 1);
    // At or past 1 the whole `to`.
    ExpectColor(CColor::Lerp(from, to, 1.5f), 1, 1, 0, 0.5f);
    // Out-of-range results are clamped.
    ExpectColor(CColor::Lerp(CColor(0, 0, 0, 0), CColor(3, -3, 0, 0), 0.5f), 1, 0, 0, 0);
}

// The GUI's colour operations: unset components (below 0) in a blend, and no
// clamping anywhere (GUI colours go up to 4).
TEST(Color, WhiteMultiplyScaleAndBlend) {
    CColor c(0.1f, 0.2f, 0.3f, 0.4f);
    c.SetWhite();
    ExpectColor(c, 1, 1, 1, 1);
    ExpectColor(CColor::Multiply(CColor(2, 0.5f, -1, 4), CColor(1.5f, 0.5f, 0.25f, 0.5f)), 3, 0.25f, -0.25f, 2);
    ExpectColor(CColor::ScaleRGB(CColor(0.5f, 1, 2, 0.3f), 4.0f), 2, 4, 8, 0.3f);

    const CColor a(-1, 0.5f, 0.5f, 1), b(0.2f, -1, 0.7f, 0.4f);
    struct SCase {
        float t;
        CColor expected;
    };
    const SCase aCases[] = {
        {0.5f, CColor(0.2f, 0.5f, 0.6f, 0.7f)},  {0.0f, CColor(0.2f, 0.5f, 0.5f, 1)},
        {1.0f, CColor(0.2f, 0.5f, 0.7f, 0.4f)},  {1.5f, CColor(0.2f, 0.5f, 0.7f, 0.4f)},  // b wherever both are set
        {-1.0f, CColor(0.2f, 0.5f, 0.3f, 1.6f)},  // below 0 extrapolates, unclamped
    };
    for (const SCase& k : aCases) {
        SCOPED_TRACE(k.t);
        const CColor e = k.expected;
        ExpectColor(CColor::Blend(a, b, k.t), e.r, e.g, e.b, e.a);
    }
    // Both unset: b's (unset) value.
    EXPECT_FLOAT_EQ(CColor::Blend(CColor(-1, 0, 0, 0), CColor(-2, 0, 0, 0), 0.5f).r, -2.0f);
}

TEST(DegToRad, Factor) {
    EXPECT_FLOAT_EQ(engine::spatial::DegToRad(180.0f), base::math::kPi);
    EXPECT_EQ(engine::spatial::DegToRad(1.0f), 0.017453292f);
    // The reciprocal in single precision, as the render camera reads it.
    EXPECT_EQ(engine::spatial::kRadToDeg, 57.29578f);
    EXPECT_EQ(engine::spatial::kRadToDeg, 1.0f / engine::spatial::kDegToRad);
}
