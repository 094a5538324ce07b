// Angle wrapping, unwrapping and rotations of vectors by angles.
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "base/math/Angles.h"
#include "base/math/MathUtils.h"
#include "base/math/Matrix4x4.h"
#include "base/math/SSegment.h"

using namespace base::math;
using mathtest::VecNear;

TEST(Angles, Constants) {
    EXPECT_EQ(kPi, 3.1415927f);
    EXPECT_EQ(kTwoPi, 6.2831855f);
}

TEST(Angles, WrapAngleCases) {
    struct Case {
        float in, want;
    };
    const Case cases[] = {
        {3 * kPi / 2, -kPi / 2},
        {kPi, kPi},
        {-kPi, kPi},
        {0.0f, 0.0f},
        {kTwoPi, 0.0f},
        {7.0f, 7.0f - kTwoPi},
        {-7.0f, -7.0f + kTwoPi},
        {-0.5f, -0.5f},
        {100.0f, 100.0f - 16 * kTwoPi},
    };
    for (const Case& c : cases) {
        const float got = WrapAngle(c.in);
        EXPECT_NEAR(got, c.want, 1e-5f) << c.in;
        EXPECT_TRUE(got > -kPi && got <= kPi) << c.in;
    }
    EXPECT_EQ(WrapAngle(kPi), kPi);
    EXPECT_EQ(WrapAngle(-kPi), kPi);
    EXPECT_TRUE(VecNear(WrapAngles(CVector3D(3 * kPi / 2, kPi, 7.0f)), CVector3D(-kPi / 2, kPi, 7.0f - kTwoPi)));
}

// Kept as is: z is unwrapped exactly like x and y, each against its own reference.
TEST(Angles, UnwrapAnglesNearCases) {
    struct Case {
        CVector3D in, ref, want;
    };
    const Case cases[] = {
        {{0.1f, 0.1f, 0.1f}, {6.2f, 6.2f, 6.2f}, {0.1f + kTwoPi, 0.1f + kTwoPi, 0.1f + kTwoPi}},
        {{6.2f, 6.2f, 6.2f}, {0, 0, 0}, {6.2f - kTwoPi, 6.2f - kTwoPi, 6.2f - kTwoPi}},
        {{1.0f, 0.1f, 6.2f}, {1.5f, 6.2f, 0}, {1.0f, 0.1f + kTwoPi, 6.2f - kTwoPi}},
        {{3.0f, -3.0f, 0.0f}, {0, 0, kPi}, {3.0f, -3.0f, 0.0f}},  // a tie leaves it
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VecNear(UnwrapAnglesNear(c.in, c.ref.x, c.ref.y, c.ref.z), c.want)) << c.in.x;
    }
    EXPECT_EQ(UnwrapAngleNear(-3.0f, 3.0f), -3.0f + kTwoPi);
}

TEST(Angles, DirectionToEulerAnglesCases) {
    struct Case {
        CVector3D dir, want;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}},        {{1, 0, 0}, {0, kPi / 2, 0}},
        {{0, -1, 0}, {kPi / 2, 0, 0}}, {{0, 0, 0}, {0, 0, 0}},  // a zero direction gives zero angles
        {{0, 0, -2}, {0, kPi, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VecNear(DirectionToEulerAngles(c.dir), c.want)) << c.dir.x << " " << c.dir.y << " " << c.dir.z;
    }
    // Turning +Z by the angles gives the normalised direction back.
    const CVector3D dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0.2f, -3, 0.1f}, {0, 1, 0.001f}};
    for (const CVector3D& d : dirs) {
        const CVector3D back = RotateByEulerAngles(CVector3D(0, 0, 1), DirectionToEulerAngles(d));
        EXPECT_TRUE(VecNear(back, d.GetNormalized())) << d.x;
    }
}

// Kept as is: vectors are turned Ry Rx Rz, matrices Rz Ry Rx; the two differ.
TEST(Angles, RotateByEulerAnglesOrderDiffersFromMatrix) {
    const CVector3D angles(0.4f, -1.1f, 0.7f), v(1, 2, 3);
    CMatrix4x4 rx, ry, rz, m1, m2;
    rx.SetRotationX(angles.x);
    ry.SetRotationAxisAngle(CVector3D(0, 1, 0), angles.y);
    rz.SetRotationZ(angles.z);
    CMatrix4x4::Multiply(m1, ry, rx);
    CMatrix4x4::Multiply(m2, m1, rz);
    EXPECT_TRUE(VecNear(RotateByEulerAngles(v, angles), m2.TransformPoint(v)));
    CMatrix4x4 matrixOrder;
    matrixOrder.MakeRotation(angles);
    EXPECT_FALSE(VecNear(RotateByEulerAngles(v, angles), matrixOrder.TransformPoint(v), 0.01f));

    // Without a z angle the yaw-pitch path; without a pitch the plain turn about Y.
    EXPECT_TRUE(VecNear(RotateByEulerAngles(v, CVector3D(0.4f, -1.1f, 0)), RotateByYawPitch(v, 0.4f, -1.1f)));
    EXPECT_TRUE(VecNear(RotateByYawPitch(v, 0.0f, -1.1f), RotateAboutY(v, -1.1f)));
    EXPECT_TRUE(VecNear(RotateByYawPitch(CVector3D(0, 1, 0), kPi / 2, 0.0f), CVector3D(0, 0, 1)));
    EXPECT_TRUE(VecNear(RotateAboutY(CVector3D(0, 0, 1), kPi / 2), CVector3D(1, 0, 0)));
    // The x axis turned by (0, 0, a) is the unit vector at angle a in the x-y plane.
    EXPECT_TRUE(
        VecNear(RotateByEulerAngles(CVector3D(1, 0, 0), CVector3D(0, 0, 0.5f)), CVector3D(CosF(0.5f), SinF(0.5f), 0)));
    const CVector2D r = RotateVector2D(CVector2D(1, 0), kPi / 2);
    EXPECT_TRUE(r.IsNearlyEqual(CVector2D(0, 1), 1e-6f));
}

TEST(Angles, InitSegmentClearsThirdVector) {
    SSegment seg;
    seg.m_vExtra = CVector3D(9, 9, 9);
    InitSegment(seg, CVector3D(1, 2, 3), CVector3D(4, 5, 6));
    EXPECT_EQ(seg.m_vStart, CVector3D(1, 2, 3));
    EXPECT_EQ(seg.m_vEnd, CVector3D(4, 5, 6));
    EXPECT_EQ(seg.m_vExtra, CVector3D(0, 0, 0));
    static_assert(sizeof(SSegment) == 36);
}
