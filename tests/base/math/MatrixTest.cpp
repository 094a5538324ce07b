// Matrix builders, products, inversion, decomposition, blending and the
// projection layout the renderer expects.
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtil.h"
#include "base/math/MathUtils.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Quaternion.h"

using base::math::CMatrix4x4;
using base::math::CQuaternion;
using base::math::CVector3D;
using base::math::kPi;
using mathtest::MatNear;
using mathtest::VecNear;

namespace {
CMatrix4x4 RotationY(float a) {
    CMatrix4x4 m;
    m.SetRotationAxisAngle(CVector3D(0, 1, 0), a);
    return m;
}
CMatrix4x4 Product(const CMatrix4x4& a, const CMatrix4x4& b) {
    CMatrix4x4 r;
    CMatrix4x4::Multiply(r, a, b);
    return r;
}
}  // namespace

TEST(Matrix4x4, LayoutAndBasicBuilders) {
    EXPECT_EQ(CMatrix4x4().m_af[0], 1.0f);
    CMatrix4x4 t;
    t.SetTranslation(1, 2, 3);
    EXPECT_EQ(t.m_af[3], 1.0f);
    EXPECT_EQ(t.m_af[7], 2.0f);
    EXPECT_EQ(t.m_af[11], 3.0f);
    EXPECT_EQ(t.GetTranslation(), CVector3D(1, 2, 3));
    EXPECT_TRUE(VecNear(t.TransformPoint(CVector3D(1, 1, 1)), CVector3D(2, 3, 4)));
    t.Translate(CVector3D(1, 1, 1));
    t.SetTranslationPart(CVector3D(t.m_af[3], 0, t.m_af[11]));
    EXPECT_EQ(t.GetTranslation(), CVector3D(2, 0, 4));

    CMatrix4x4 m;
    for (int i = 0; i < 16; ++i) m.m_af[i] = static_cast<float>(i);
    const CMatrix4x4 tr = m.GetTransposed();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(tr.m_af[r * 4 + c], m.m_af[c * 4 + r]);

    CMatrix4x4 s;
    s.MakeScale(CVector3D(2, 3, 4));
    EXPECT_EQ(s.GetScale(), CVector3D(2, 3, 4));
    // Divide by the fourth row.
    CMatrix4x4 p;
    p.m_af[15] = 2.0f;
    EXPECT_TRUE(VecNear(p.TransformPoint(CVector3D(2, 4, 6)), CVector3D(1, 2, 3)));
    // A point where the fourth row gives 0 is not divided (stays finite).
    p.m_af[15] = 0.0f;
    p.m_af[12] = 1.0f;
    EXPECT_TRUE(VecNear(p.TransformPoint(CVector3D(0, 4, 6)), CVector3D(0, 4, 6)));
}

TEST(Matrix4x4, SetRotationXYZCases) {
    // The identity below the threshold, and the turning direction of each axis.
    CMatrix4x4 m;
    m.SetRotationXYZ(0.00005f, 0, 0);
    EXPECT_TRUE(MatNear(m, CMatrix4x4(), 0.0f));
    struct Case {
        CVector3D angles, in, out;
    };
    const float h = kPi / 2;
    const Case cases[] = {
        {{0, 0, h}, {1, 0, 0}, {0, 1, 0}},  // Rz: +X towards +Y
        {{h, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // Rx: +Y towards +Z
        {{0, h, 0}, {0, 0, 1}, {1, 0, 0}},  // Ry: +Z towards +X
        {{h, h, 0}, {0, 1, 0}, {1, 0, 0}},  // X first, then Y
        {{h, 0, h}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        m.MakeRotation(c.angles);
        EXPECT_TRUE(VecNear(m.TransformPoint(c.in), c.out)) << c.angles.x << " " << c.angles.y << " " << c.angles.z;
    }
    // Rz Ry Rx as products of single-axis rotations.
    CMatrix4x4 rx, rz;
    rx.SetRotationX(0.3f);
    rz.SetRotationZ(1.1f);
    m.SetRotationXYZ(0.3f, -0.2f, 1.1f);
    EXPECT_TRUE(MatNear(m, Product(Product(rz, RotationY(-0.2f)), rx)));
}

TEST(Matrix4x4, EulerAnglesRoundTrip) {
    struct Case {
        CVector3D angles, scale;
    };
    const Case cases[] = {
        {{0.3f, -0.2f, 1.1f}, {1, 1, 1}}, {{0.3f, -0.2f, 1.1f}, {2, 2, 2}},    {{-2.5f, 1.2f, 3.0f}, {1, 3, 0.5f}},
        {{0.0f, 0.0f, -1.0f}, {1, 1, 1}}, {{1.0f, 0.0f, 0.0f}, {0.01f, 5, 1}},
    };
    for (const Case& c : cases) {
        CMatrix4x4 m;
        m.Compose(CVector3D(7, -8, 9), c.angles, c.scale);
        EXPECT_TRUE(VecNear(m.GetEulerAngles(), c.angles, 1e-4f)) << c.angles.x << " scale " << c.scale.y;
    }
}

TEST(Matrix4x4, EulerAnglesAtGimbalLock) {
    // At y = +-pi/2 only x - z or x + z is known: z comes back as pi and x absorbs the rest.
    for (float y : {kPi / 2, -kPi / 2}) {
        CMatrix4x4 m;
        m.SetRotationXYZ(0.4f, y, 0.1f);
        ASSERT_EQ(std::fabs(m.m_af[8]), 1.0f);
        const CVector3D e = m.GetEulerAngles();
        EXPECT_FLOAT_EQ(e.y, y);
        EXPECT_FLOAT_EQ(e.z, kPi);
        CMatrix4x4 back;
        back.MakeRotation(e);
        EXPECT_TRUE(MatNear(back, m, 1e-5f)) << y;
    }
    // A sine rounded just past 1 (no scale divided out: one column is 0) gives
    // finite angles, not NaN.
    CMatrix4x4 m;
    m.m_af[0] = 0;
    m.m_af[8] = 1.0000001f;
    m.m_af[10] = 0;
    const CVector3D e = m.GetEulerAngles();
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
    EXPECT_FLOAT_EQ(e.y, -kPi / 2);
}

TEST(Matrix4x4, ProductsAndInPlaceOperations) {
    CMatrix4x4 t, r, out;
    t.SetTranslation(10, 0, 0);
    r.SetRotationZ(kPi / 2);
    CMatrix4x4::Multiply(out, t, r);  // rotate first, then move
    EXPECT_TRUE(VecNear(out.TransformPoint(CVector3D(1, 0, 0)), CVector3D(10, 1, 0)));
    CMatrix4x4::Multiply(out, out, out);  // output may alias an input
    EXPECT_TRUE(VecNear(out.TransformPoint(CVector3D(1, 0, 0)), CVector3D(9, 10, 0)));

    // Scale and RotateEuler multiply on the left: the translation is scaled and turned too.
    CMatrix4x4 m;
    m.SetTranslation(1, 0, 0);
    m.Scale(2, 3, 4);
    EXPECT_EQ(m.GetTranslation(), CVector3D(2, 0, 0));
    m.Scale(CVector3D(1, 1, 1));
    m.RotateEuler(CVector3D(0, 0, kPi / 2));
    EXPECT_TRUE(VecNear(m.GetTranslation(), CVector3D(0, 2, 0)));

    // Compose is T R S.
    CMatrix4x4 c;
    c.Compose(CVector3D(1, 2, 3), CVector3D(0, 0, kPi / 2), CVector3D(2, 1, 1));
    EXPECT_TRUE(VecNear(c.TransformPoint(CVector3D(1, 0, 0)), CVector3D(1, 4, 3)));
}

TEST(Matrix4x4, InverseAndSingular) {
    CMatrix4x4 m;
    m.Compose(CVector3D(3, -1, 2), CVector3D(0.3f, -0.7f, 1.9f), CVector3D(2, 0.5f, 3));
    m.m_af[12] = 0.1f;  // a projective row too
    const CMatrix4x4 inv = m.GetInverse();
    EXPECT_TRUE(MatNear(Product(m, inv), CMatrix4x4(), 1e-5f));
    EXPECT_TRUE(MatNear(Product(inv, m), CMatrix4x4(), 1e-5f));

    CMatrix4x4 singular;
    singular.SetScale(1, 0, 1);
    const CMatrix4x4 before = singular;
    EXPECT_FALSE(singular.Invert());
    EXPECT_TRUE(MatNear(singular, before, 0.0f));
    EXPECT_TRUE(MatNear(singular.GetInverse(), before, 0.0f));
}

TEST(Quaternion, MatrixRoundTripOnEveryBranch) {
    // Trace above 0, then m0, m5 and m10 the largest diagonal element.
    const CVector3D axes[] = {{0, 0, 1}, {1, 0.1f, 0}, {0.1f, 1, 0}, {0, 0.1f, 1}};
    const float angles[] = {0.5f, 3.0f, 3.0f, 3.0f};
    for (int i = 0; i < 4; ++i) {
        CMatrix4x4 r, back;
        r.SetRotationAxisAngle(axes[i], angles[i]);
        CQuaternion q = r.GetRotationQuaternion();
        q.ToMatrix(back);
        EXPECT_TRUE(MatNear(back, r, 1e-5f)) << i;
    }
    // The blend takes the shorter way: q and -q are the same rotation.
    CMatrix4x4 r;
    r.SetRotationZ(1.0f);
    const CQuaternion q = r.GetRotationQuaternion();
    const CQuaternion mid = CQuaternion::Interpolate(CQuaternion(), CQuaternion(-q.x, -q.y, -q.z, -q.w), 0.5f);
    CMatrix4x4 got, want;
    mid.ToMatrix(got);
    want.SetRotationZ(0.5f);
    EXPECT_TRUE(MatNear(got, want, 1e-5f));
    CQuaternion zero(0, 0, 0, 0);
    zero.Normalize();
    EXPECT_EQ(zero.w, 0.0f);
}

TEST(Matrix4x4, InterpolateCases) {
    CMatrix4x4 a, b, out;
    b.SetTranslation(2, 0, 0);
    CMatrix4x4::Interpolate(a, b, 0.5f, out);
    CMatrix4x4 half;
    half.SetTranslation(1, 0, 0);
    EXPECT_TRUE(MatNear(out, half, 1e-6f));

    // With rotation and scale: t = 0 gives a, t >= 1 gives b. The rotations are
    // blended with the scale divided out, so a scaled b keeps its own rotation.
    a.Compose(CVector3D(1, 2, 3), CVector3D(0.2f, 0.1f, -0.4f), CVector3D(1, 1, 1));
    b.Compose(CVector3D(-5, 0, 4), CVector3D(0, 1.0f, 0.5f), CVector3D(2, 2, 2));
    CMatrix4x4::Interpolate(a, b, 0.0f, out);
    EXPECT_TRUE(MatNear(out, a, 1e-5f));
    for (float t : {1.0f, 1.5f}) {
        CMatrix4x4::Interpolate(a, b, t, out);
        EXPECT_TRUE(MatNear(out, b, 1e-5f)) << t;
    }
    CMatrix4x4::Interpolate(a, b, 0.25f, out);
    EXPECT_TRUE(VecNear(out.GetTranslation(), CVector3D(-0.5f, 1.5f, 3.25f)));
    EXPECT_TRUE(VecNear(out.GetScale(), CVector3D(1.25f, 1.25f, 1.25f)));
}

TEST(Matrix4x4, LookAtMovesEyeToOriginFacingMinusZ) {
    CMatrix4x4 v;
    v.SetLookAt(CVector3D(3, 4, 10), CVector3D(3, 4, 0), CVector3D(0, 1, 0));
    EXPECT_TRUE(VecNear(v.TransformPoint(CVector3D(3, 4, 10)), CVector3D(0, 0, 0)));
    EXPECT_TRUE(VecNear(v.TransformPoint(CVector3D(3, 4, 0)), CVector3D(0, 0, -10)));
    EXPECT_TRUE(VecNear(v.TransformPoint(CVector3D(3, 5, 10)), CVector3D(0, 1, 0)));
    EXPECT_TRUE(VecNear(v.TransformPoint(CVector3D(4, 4, 10)), CVector3D(1, 0, 0)));
}

// The perspective matrix is stored in the renderer's raw layout. The camera
// constants and the screen projection apply a depth fix-up ((2,2) = 1 - 2 m22,
// (2,3) = -2 m32, (3,2) = -1) and the view carries Scale(1/aspect, aspect, 1);
// together they give the usual projection whose half-angle tangents are the
// camera's horizontal and vertical tangents. Do not "correct" the layout here.
TEST(Matrix4x4, PerspectiveRawLayoutAndRendererFixUp) {
    const float fov = 1.0f, aspect = 16.0f / 9.0f, n = 10.0f, f = 1000.0f;
    CMatrix4x4 p;
    p.SetPerspective(fov, aspect, n, f);
    const float cot = 1.0f / std::tan(fov / 2);
    EXPECT_EQ(p.m_af[0], cot);
    EXPECT_EQ(p.m_af[5], cot / aspect);
    EXPECT_EQ(p.m_af[10], f / (f - n));
    EXPECT_EQ(p.m_af[11], -1.0f);
    EXPECT_EQ(p.m_af[14], f * n / (f - n));
    EXPECT_EQ(p.m_af[15], 0.0f);

    CMatrix4x4 fixed = p;
    fixed.m_af[10] = 1.0f - 2.0f * p.m_af[10];
    fixed.m_af[11] = -2.0f * p.m_af[14];
    fixed.m_af[14] = -1.0f;
    EXPECT_NEAR(fixed.TransformPoint(CVector3D(0, 0, -n)).z, -1.0f, 1e-5f);
    EXPECT_NEAR(fixed.TransformPoint(CVector3D(0, 0, -f)).z, 1.0f, 1e-4f);

    CMatrix4x4 aspectScale;
    aspectScale.SetScale(1.0f / aspect, aspect, 1.0f);
    const CMatrix4x4 clip = Product(fixed, aspectScale);
    const float tanV = std::tan(fov / 2), tanH = tanV * aspect;  // fov is vertical
    EXPECT_NEAR(clip.TransformPoint(CVector3D(tanH * 50, 0, -50)).x, 1.0f, 1e-5f);
    EXPECT_NEAR(clip.TransformPoint(CVector3D(0, tanV * 50, -50)).y, 1.0f, 1e-5f);
}

TEST(Matrix4x4, OrthographicMapsBoxToClipVolume) {
    CMatrix4x4 o;
    o.SetOrthographic(-4, 8, -2, 6, 1, 101);
    EXPECT_TRUE(VecNear(o.TransformPoint(CVector3D(-4, -2, -1)), CVector3D(-1, -1, 0)));
    EXPECT_TRUE(VecNear(o.TransformPoint(CVector3D(8, 6, -101)), CVector3D(1, 1, 1)));
}
