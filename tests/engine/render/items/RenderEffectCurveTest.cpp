// Curve effect base: control points, the fitted spline and its evaluation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/renderItems/RenderEffectCurve.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::CRenderEffectCurve;

namespace {

class CCurve : public CRenderEffectCurve {
public:
    qvapi::item::IGfxItem* GetGfxItem() override { return nullptr; }
    void LoadResource(base::res::CRes*) override {}
};

CMatrix4x4 At(float x, float y, float z) {
    CMatrix4x4 m;
    m.SetTranslation(x, y, z);
    return m;
}

constexpr auto TX = CRenderEffectCurve::E_CURVE_TX;
constexpr auto TY = CRenderEffectCurve::E_CURVE_TY;
constexpr auto TZ = CRenderEffectCurve::E_CURVE_TZ;
constexpr auto RY = CRenderEffectCurve::E_CURVE_RY;

}  // namespace

TEST(RenderEffectCurve, KeysSitAtEvenParameters) {
    CCurve curve;
    curve.SetControlPointCount(5);
    ASSERT_EQ(curve.GetControlPointCount(), 5u);
    ASSERT_EQ(curve.GetCurveKeyCount(), 4u);
    const float afParams[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        for (auto c : {TX, RY}) {
            const auto key = curve.GetCurveKey(c, k);
            EXPECT_EQ(key.fParameter, afParams[k]);
            EXPECT_EQ(key.fTangent, 0.0f);
            EXPECT_EQ(key.fValue, 0.0f);
        }
    }
    // Every point starts as the identity.
    CMatrix4x4 m = At(5, 5, 5);
    curve.GetControlPoint(4, m);
    EXPECT_EQ(m.GetTranslation(), CVector3D(0, 0, 0));
    EXPECT_EQ(m.m_af[0], 1.0f);
}

TEST(RenderEffectCurve, TwoPointsChangingPointZeroMovesOnlyTheStart) {
    CCurve curve;
    curve.SetControlPointCount(2);
    ASSERT_EQ(curve.GetCurveKeyCount(), 1u);
    EXPECT_EQ(curve.GetCurveKey(TX, 0).fParameter, 1.0f);
    curve.SetControlPoint(1, At(4, 5, 6));
    curve.Update(0.0f);

    CMatrix4x4 m;
    m.Compose(CVector3D(1, 2, 3), CVector3D(0.0f, 0.5f, 0.0f), CVector3D(1, 1, 1));
    curve.SetControlPoint(0, m);
    curve.Update(0.0f);
    EXPECT_EQ(curve.GetCurveStartValue(TX), 1.0f);
    EXPECT_EQ(curve.GetCurveStartValue(TY), 2.0f);
    EXPECT_EQ(curve.GetCurveStartValue(TZ), 3.0f);
    EXPECT_NEAR(curve.GetCurveStartValue(RY), 0.5f, 1e-5f);
    // The key of point 1 keeps its value and, as an end point, no tangent.
    EXPECT_EQ(curve.GetCurveKey(TX, 0).fValue, 4.0f);
    EXPECT_EQ(curve.GetCurveKey(TZ, 0).fValue, 6.0f);
    EXPECT_EQ(curve.GetCurveKey(RY, 0).fValue, 0.0f);
    EXPECT_EQ(curve.GetCurveKey(TX, 0).fTangent, 0.0f);
}

TEST(RenderEffectCurve, TangentsFollowChangedNeighboursOnly) {
    CCurve curve;
    curve.SetControlPointCount(5);
    for (uint32_t i = 0; i < 5; ++i) curve.SetControlPoint(i, At(float(i * i), 0, 0));
    curve.Update(0.0f);
    // Interior point i: 2 x (next - previous); the ends get none.
    const float afTangents[] = {2.0f * (4 - 0), 2.0f * (9 - 1), 2.0f * (16 - 4), 0.0f};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(curve.GetCurveKey(TX, k).fTangent, afTangents[k]) << k;

    // Points 1 and 4 move: their interior neighbours 2 and 3 are refitted, while
    // point 1's own tangent (neighbours 0 and 2 unchanged) keeps its old value.
    curve.SetControlPoint(4, At(100, 0, 0));
    curve.SetControlPoint(1, At(50, 0, 0));
    curve.Update(0.0f);
    EXPECT_EQ(curve.GetCurveKey(TX, 0).fTangent, afTangents[0]);     // point 1
    EXPECT_EQ(curve.GetCurveKey(TX, 1).fTangent, 2.0f * (9 - 50));   // point 2
    EXPECT_EQ(curve.GetCurveKey(TX, 2).fTangent, 2.0f * (100 - 4));  // point 3
    EXPECT_EQ(curve.GetCurveKey(TX, 3).fValue, 100.0f);

    // Nothing changed: an update keeps every tangent.
    curve.Update(0.0f);
    EXPECT_EQ(curve.GetCurveKey(TX, 1).fTangent, 2.0f * (9 - 50));
}

TEST(RenderEffectCurve, PositionRunsThroughThePoints) {
    CCurve curve;
    curve.SetControlPointCount(3);
    curve.SetControlPoint(0, At(0, 0, 0));
    curve.SetControlPoint(1, At(10, 20, -5));
    curve.SetControlPoint(2, At(20, 0, 5));
    curve.Update(0.0f);
    EXPECT_EQ(curve.EvaluatePosition(0.0f), CVector3D(0, 0, 0));
    EXPECT_EQ(curve.EvaluatePosition(0.5f), CVector3D(10, 20, -5));
    EXPECT_EQ(curve.EvaluatePosition(1.0f), CVector3D(20, 0, 5));
    EXPECT_EQ(curve.EvaluatePosition(2.0f), CVector3D(20, 0, 5));
    // Between point 0 and 1 the curve leaves the start smoothly: no jump.
    const CVector3D near0 = curve.EvaluatePosition(0.001f);
    EXPECT_NEAR(near0.x, 0.0f, 0.1f);
    EXPECT_NEAR(near0.y, 0.0f, 0.1f);
    const CVector3D mid = curve.EvaluatePosition(0.25f);
    EXPECT_GT(mid.y, 0.0f);
    EXPECT_LT(mid.y, 20.0f);
    EXPECT_TRUE(std::isfinite(mid.x));
}

TEST(RenderEffectCurve, OutOfRangeIndicesAndClearing) {
    CCurve curve;
    curve.SetControlPointCount(2);
    curve.SetControlPoint(2, At(1, 1, 1));
    CMatrix4x4 out = At(7, 8, 9);
    curve.GetControlPoint(2, out);
    EXPECT_EQ(out.GetTranslation(), CVector3D(7, 8, 9));
    EXPECT_EQ(curve.GetCurveKey(TX, 1).fParameter, 0.0f);
    EXPECT_EQ(curve.GetCurveKey(TX, 0xFFFFFFFFu).fParameter, 0.0f);

    curve.SetControlPoint(1, At(3, 0, 0));
    curve.Update(0.0f);
    curve.ReleaseGfxItem();
    EXPECT_EQ(curve.GetControlPointCount(), 0u);
    EXPECT_EQ(curve.GetCurveKeyCount(), 0u);
    EXPECT_EQ(curve.EvaluatePosition(1.0f), CVector3D(0, 0, 0));
    curve.SetControlPoint(0, At(1, 1, 1));  // ignored, nothing to write
    curve.Update(0.0f);

    // A count can be set again after clearing, and replacing a count frees the old points.
    curve.SetControlPointCount(4);
    curve.SetControlPointCount(1);
    EXPECT_EQ(curve.GetCurveKeyCount(), 0u);
    curve.SetControlPoint(0, At(2, 3, 4));
    curve.Update(0.0f);
    EXPECT_EQ(curve.EvaluatePosition(0.5f), CVector3D(2, 3, 4));
}
