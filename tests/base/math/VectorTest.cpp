// Vector value types: layout, normalising, comparisons and the conventions
// callers rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "MathTestUtil.h"
#include "base/math/Vector2D.h"
#include "base/math/Vector3D.h"

using base::math::CVector2D;
using base::math::CVector3D;
using mathtest::VecNear;

// Scripts hold a vector as a 12-byte block x, y, z.
static_assert(sizeof(CVector3D) == 12 && std::is_standard_layout_v<CVector3D> &&
              std::is_trivially_copyable_v<CVector3D>);
// An extra member or a virtual function would change the size and stop the build here.
static_assert(sizeof(CVector2D) == 8);

TEST(Vector3D, NormalizeLeavesZeroAndScalesToUnit) {
    CVector3D zero(0.0f, 0.0f, 0.0f);
    // Dividing by a length of 0 would give NaN, which is not equal to anything, so both forms need
    // a guard that returns the zero vector.
    zero.Normalize();
    EXPECT_EQ(zero, CVector3D(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(CVector3D(0.0f, 0.0f, 0.0f).GetNormalized(), CVector3D(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(VecNear(CVector3D(0.0f, 3.0f, 4.0f).GetNormalized(), CVector3D(0.0f, 0.6f, 0.8f), 1e-7f));
    CVector3D v(0.0f, -3.0f, 4.0f);
    v.Normalize();
    EXPECT_TRUE(VecNear(v, CVector3D(0.0f, -0.6f, 0.8f), 1e-7f));
}

// Kept as is: operator/ and GetNormalized multiply by the float reciprocal,
// operator/= and Normalize divide. 5/3 and 3/sqrt(11) round differently.
TEST(Vector3D, ReciprocalAndDivideFormsStayDistinct) {
    const CVector3D v(5.0f, 5.0f, 5.0f);
    // The reciprocal form rounds twice, once for 1 / 3 and once for the product, while a division
    // rounds once.
    EXPECT_EQ((v / 3.0f).x, 5.0f * (1.0f / 3.0f));
    CVector3D d = v;
    d /= 3.0f;
    EXPECT_EQ(d.x, 5.0f / 3.0f);
    // Proves that the input tells the two forms apart; if both rounded alike, the equalities above
    // would hold whichever form was in use.
    EXPECT_NE(d.x, (v / 3.0f).x);

    const CVector3D w(3.0f, 1.0f, 1.0f);
    const float len = std::sqrt(11.0f);
    EXPECT_EQ(w.GetNormalized().x, 3.0f * (1.0f / len));
    CVector3D n = w;
    n.Normalize();
    EXPECT_EQ(n.x, 3.0f / len);
    EXPECT_NE(n.x, w.GetNormalized().x);
}

TEST(Vector3D, NearlyEqualIsStrict) {
    struct Case {
        CVector3D a, b;
        float eps;
        bool want;
    };
    // Because the comparison is strict, a vector is not even nearly equal to itself at epsilon 0;
    // a caller who wants exact equality needs ==.
    const Case cases[] = {
        {{0, 0, 0}, {0.001f, 0, 0}, 0.001f, false},  // a difference of exactly epsilon
        {{0, 0, 0}, {0, 0, 0.0009f}, 0.001f, true}, {{1, 2, 3}, {1, 2, 3}, 0.0f, false},  // epsilon 0 never holds
        {{1, 2, 3}, {1, 2.5f, 3}, 1.0f, true},      {{1, 2, 3}, {1, 2, 4.5f}, 1.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsNearlyEqual(c.b, c.eps), c.want) << c.b.x << " " << c.b.y << " " << c.b.z;
    }
    EXPECT_FALSE(CVector2D(0, 0).IsNearlyEqual(CVector2D(0, 0.001f), 0.001f));
    EXPECT_TRUE(CVector2D(0, 0).IsNearlyEqual(CVector2D(0.0005f, -0.0005f), 0.001f));
}

TEST(Vector3D, ProductsMeasuresAndMinMax) {
    const CVector3D a(1, 2, 3), b(-4, 5, 0.5f);
    EXPECT_EQ(CVector3D(1, 0, 0).Cross(CVector3D(0, 1, 0)), CVector3D(0, 0, 1));
    // Works out to (-14, -12.5, 13). These values are exact in binary floating point, so == is fit
    // here.
    EXPECT_EQ(a.Cross(b), CVector3D(2 * 0.5f - 3 * 5, 3 * -4 - 1 * 0.5f, 1 * 5 - 2 * -4));
    EXPECT_FLOAT_EQ(a.Dot(b), -4 + 10 + 1.5f);
    EXPECT_FLOAT_EQ(a.SquaredLength(), 14.0f);
    EXPECT_FLOAT_EQ(a.SquaredDistance(b), 25 + 9 + 6.25f);
    // The minimum goes by signed value: -4 wins over 0.5, which is smaller in size.
    EXPECT_EQ(b.GetMinComponent(), -4.0f);
    EXPECT_EQ(b.GetMaxComponent(), 5.0f);
    // Min and Max choose per component, so the result can mix both operands and equal neither.
    EXPECT_EQ(CVector3D::Min(a, b), CVector3D(-4, 2, 0.5f));
    EXPECT_EQ(CVector3D::Max(a, b), CVector3D(1, 5, 3));
    CVector3D s = a;
    s.AddScalar(0.5f);
    EXPECT_EQ(s, CVector3D(1.5f, 2.5f, 3.5f));
    EXPECT_EQ(-a + a * 2.0f - CVector3D(1, 1, 1), CVector3D(0, 1, 2));
}

// Kept as is: on a tie Min and Max keep the first operand's value (seen with -0 and +0).
TEST(Vector3D, MinMaxTieKeepsFirstOperand) {
    // -0 and +0 compare equal, so EXPECT_EQ could not show which operand was returned; the sign
    // bit can. Swapping the operands shows that the order decides, not the sign.
    const CVector3D neg(-0.0f, -0.0f, -0.0f), pos(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(std::signbit(CVector3D::Min(neg, pos).x));
    EXPECT_FALSE(std::signbit(CVector3D::Min(pos, neg).y));
    EXPECT_TRUE(std::signbit(CVector3D::Max(neg, pos).z));
    EXPECT_FALSE(std::signbit(CVector3D::Max(pos, neg).x));
}

TEST(Vector2D, DefaultNormaliseAndAngles) {
    EXPECT_EQ(CVector2D(), CVector2D(0, 0));
    // Equality has no tolerance: a difference of 1e-7 in y is enough to make two vectors unequal.
    EXPECT_NE(CVector2D(1, 0), CVector2D(1, 1e-7f));
    CVector2D z;
    z.Normalize();
    EXPECT_EQ(z, CVector2D(0, 0));
    EXPECT_EQ(CVector2D().GetNormalized(), CVector2D(0, 0));
    EXPECT_TRUE(CVector2D(3, 4).GetNormalized().IsNearlyEqual(CVector2D(0.6f, 0.8f), 1e-6f));

    CVector2D h(1, 2);
    h.AddHalf();
    EXPECT_EQ(h, CVector2D(1.5f, 2.5f));
    EXPECT_EQ(CVector2D(6, 1).DivideComponents(CVector2D(3, 4)), CVector2D(2, 0.25f));

    // Parallel vectors whose normalised dot product rounds to 1.0000001 give 0, not NaN.
    EXPECT_EQ(CVector2D::AngleBetween(CVector2D(1, 4), CVector2D(2, 8)), 0.0f);
    EXPECT_NEAR(CVector2D::AngleBetween(CVector2D(1, 0), CVector2D(0, 5)), 1.5707964f, 1e-6f);
    // The tolerance is wider because the arc cosine is steep near -1: an error of 6e-8 in the dot
    // product moves the angle by about sqrt(1.2e-7), or 3.5e-4. At a right angle the same error
    // stays about 6e-8.
    EXPECT_NEAR(CVector2D::AngleBetween(CVector2D(1, 1), CVector2D(-2, -2)), 3.1415927f, 1e-3f);
}
