// The rail camera: the arithmetic of its settings, the sub-path weights, the
// mode names, and its framing on a small logic path whose logic cameras are
// fixed (the dynamic camera then gives their own position and direction).
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/components/camera/controllers/RailCameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "script/SRailCameraSetup.h"
#include "tests/game/components/camera/CameraTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;
using TParams = CRailCameraCtrl::SRailCameraParams;

namespace {

// Fills indices 0 to 12 with fBase, fBase + 1 and so on up to fBase + 12, so checking m_af[0] and
// m_af[12] covers both ends of the range that is added and scaled. The safe zones at 13 and 14 are
// passed apart because they follow their own rules, with -1 for unset.
TParams Params(float fBase, float fSafeX, float fSafeY) {
    TParams params;
    for (int32_t i = 0; i < 13; ++i) params.m_af[i] = fBase + float(i);
    params.m_af[13] = fSafeX;
    params.m_af[14] = fSafeY;
    return params;
}

TEST(RailCameraParams, AddScaleAndLerpKeepSetSafeZonesOverUnsetOnes) {
    const TParams empty;
    EXPECT_EQ(empty.m_af[0], 0.0f);
    EXPECT_EQ(empty.m_af[12], 0.0f);
    EXPECT_EQ(empty.m_af[13], -1.0f);
    EXPECT_EQ(empty.m_af[14], -1.0f);

    // Index 0 is 1 + 10 = 11 and index 12 is 13 + 22 = 35. The safe zones do not add up: X takes
    // the smaller of 0.6 and 0.4, and the unset Y must not win with its -1 although that is the
    // smaller number.
    TParams sum = Params(1.0f, 0.6f, -1.0f);
    sum += Params(10.0f, 0.4f, 0.7f);
    EXPECT_FLOAT_EQ(sum.m_af[0], 11.0f);
    EXPECT_FLOAT_EQ(sum.m_af[12], 35.0f);
    EXPECT_FLOAT_EQ(sum.m_af[13], 0.4f) << "both set: the smaller";
    EXPECT_FLOAT_EQ(sum.m_af[14], 0.7f) << "one set: the set one";

    // Index 12 starts as 2 + 12 = 14 and halves to 7, while the safe zone of 0.5 comes through as
    // it was.
    const TParams scaled = Params(2.0f, 0.5f, -1.0f).Scaled(0.5f);
    EXPECT_FLOAT_EQ(scaled.m_af[0], 1.0f);
    EXPECT_FLOAT_EQ(scaled.m_af[12], 7.0f);
    EXPECT_FLOAT_EQ(scaled.m_af[13], 0.5f) << "fractions are not scaled";

    // Each side leaves a different safe zone unset, so one blend covers both directions of the
    // rule that a set value beats an unset one.
    const TParams a = Params(0.0f, 0.2f, -1.0f);
    const TParams b = Params(10.0f, -1.0f, 0.8f);
    const TParams half = a.Lerp(b, 0.5f);
    EXPECT_FLOAT_EQ(half.m_af[0], 5.0f);
    EXPECT_FLOAT_EQ(half.m_af[13], 0.2f) << "B unset: A's stays";
    EXPECT_FLOAT_EQ(half.m_af[14], 0.8f) << "A unset: B's";
    // With both sides set the safe zone is blended like the other values: halfway from 0.2 to 0.6
    // is 0.4.
    const TParams both = Params(0.0f, 0.2f, 0.2f).Lerp(Params(0.0f, 0.6f, 0.6f), 0.5f);
    EXPECT_FLOAT_EQ(both.m_af[13], 0.4f);
    // At the end of the blend the rule for unset values no longer applies: X becomes B's -1
    // although A has 0.2. The t of 1.5 also shows that the result does not run past B.
    EXPECT_FLOAT_EQ(a.Lerp(b, 1.5f).m_af[13], -1.0f) << "t of 1 or more gives B";
}

TEST(RailCameraWeights, FallFromInnerToOuter) {
    // Between the two distances the weight falls in a straight line: (200 - 150) / (200 - 100) =
    // 0.5. An outer distance of 0 or below means no limit, so even 9000 units away weighs 1.
    const struct {
        float m_fDistance, m_fInner, m_fOuter, m_fWeight;
    } kCases[] = {
        {100.0f, 100.0f, 200.0f, 1.0f},
        {150.0f, 100.0f, 200.0f, 0.5f},
        {200.0f, 100.0f, 200.0f, 0.0f},
        {50.0f, 100.0f, 200.0f, 1.0f},
        {9000.0f, 0.0f, 0.0f, 1.0f},
        {9000.0f, 100.0f, -1.0f, 1.0f},
        // An outer distance at the inner one: a hard edge, no division by zero.
        {100.0f, 100.0f, 100.0f, 1.0f},
        {101.0f, 100.0f, 100.0f, 0.0f},
    };
    for (const auto& c : kCases) {
        EXPECT_FLOAT_EQ(CRailCameraCtrl::Weight(c.m_fDistance, c.m_fInner, c.m_fOuter), c.m_fWeight)
            << c.m_fDistance << " " << c.m_fInner << " " << c.m_fOuter;
    }
}

TEST(RailCameraModes, NamesIgnoreLetterCase) {
    EXPECT_EQ(CRailCameraCtrl::ModeFromName("MaxWeightSubpath"), 0);
    EXPECT_EQ(CRailCameraCtrl::ModeFromName("subpathsweightedaverage"), 1);
    // An unknown or empty name gives the largest int32_t, which cannot be mistaken for mode 0 or
    // 1.
    EXPECT_EQ(CRailCameraCtrl::ModeFromName("Nearest"), 0x7FFFFFFF);
    EXPECT_EQ(CRailCameraCtrl::ModeFromName(""), 0x7FFFFFFF);
}

// A logic camera fixed at the position, looking along +z, with no safe zone.
SLogicCamera* FixedCamera(CScenario& scenario, const char* pszName, const CVector3D& vPosition) {
    // The scenario is handed the camera here; the fixture deletes the scenario in TearDown and no
    // logic camera by itself.
    auto* pCamera = base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, CRntString(pszName));
    pCamera->m_bFixed = true;
    pCamera->m_vPosition = vPosition;
    // For a fixed camera this is a direction, not a point to look at: cameras at x 0 and x 1000
    // both have to give (0, 0, 1) in the blending test.
    pCamera->m_vTarget = CVector3D(0.0f, 0.0f, 1.0f);
    pCamera->m_fSafeZoneX = -1.0f;
    pCamera->m_fSafeZoneY = -1.0f;
    pCamera->m_fSwitchValue = 45.0f;
    scenario.AddLogicCamera(pCamera);
    return pCamera;
}

// Two nodes make one straight segment. Their order counts, because the camera names in Configure
// are listed in the same node order.
void AddSubPath(SLogicPath& path, const CVector3D& vFrom, const CVector3D& vTo) {
    auto* pSubPath = base::mem::New<SLogicSubPath>(base::mem::E_ALLOC_LOGIC);
    SLogicPathNode node;
    node.m_vPoint = vFrom;
    pSubPath->m_Nodes.PushBack(node);
    node.m_vPoint = vTo;
    pSubPath->m_Nodes.PushBack(node);
    path.m_SubPaths.PushBack(pSubPath);
}

// The rail on a path "Rail": sub-path 0 along x from 0 to 1000 at y 0 (cameras NodeA, NodeB),
// sub-path 1 from 0 to 1000 at y 1000 (cameras NodeC, NodeD); "Default" stands apart.
class RailCameraTest : public CameraWorld {
protected:
    // The base class goes first, since the registry, the camera, the hero and the keys used below
    // come from it.
    void SetUp() override {
        CameraWorld::SetUp();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("l01"), CRntString("s01"));
        // SetRail looks up its path and logic cameras in the scenario, so the registry has to
        // point at it before any Configure call.
        m_registry.m_pScenario = m_pScenario;
        auto* pPath = base::mem::New<SLogicPath>(base::mem::E_ALLOC_LOGIC);
        // Configure asks for the path by this same name.
        pPath->m_sName = CRntString("Rail");
        AddSubPath(*pPath, CVector3D(0.0f, 0.0f, 0.0f), CVector3D(1000.0f, 0.0f, 0.0f));
        AddSubPath(*pPath, CVector3D(0.0f, 1000.0f, 0.0f), CVector3D(1000.0f, 1000.0f, 0.0f));
        m_pScenario->AddLogicPath(pPath);
        FixedCamera(*m_pScenario, "NodeA", CVector3D(0.0f, 0.0f, -1000.0f));
        FixedCamera(*m_pScenario, "NodeB", CVector3D(1000.0f, 0.0f, -1000.0f));
        // The cameras of sub-path 1 stand at z -3000 and those of sub-path 0 at z -1000, so the z
        // of a framing tells which sub-path produced it.
        FixedCamera(*m_pScenario, "NodeC", CVector3D(0.0f, 1000.0f, -3000.0f));
        FixedCamera(*m_pScenario, "NodeD", CVector3D(1000.0f, 1000.0f, -3000.0f));
        FixedCamera(*m_pScenario, "Default", CVector3D(0.0f, 500.0f, -2000.0f));
        m_pRail = static_cast<CRailCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sRAIL));
        // The static_cast above checks nothing, so the type is confirmed here before a test uses
        // the pointer.
        ASSERT_TRUE(CTypedObject::IsA(m_pRail, CRailCameraCtrl::GetStaticType()));
    }
    void TearDown() override {
        // The pointer is cleared before the delete, so the base tear-down cannot reach a freed
        // scenario through the registry.
        m_registry.m_pScenario = nullptr;
        base::mem::Delete(m_pScenario);
        CameraWorld::TearDown();
    }
    // Both sub-paths with the lists given; sub-path 1 enabled only on request.
    bool Configure(int32_t iMode, float fInner, float fOuter, const char* pszDefault, bool bSecond = false,
                   float fMaxSpeed = -1.0f) {
        SRailCameraSetup setup;
        setup.m_pTarget = m_pHero;
        setup.m_iBlendMode = iMode;
        // The first tuning value comes back as the camera's interpolation change speed once the
        // rail is active. The second is the speed limit of the spot, and its default of -1 leaves
        // the spot unlimited.
        setup.m_fFirstTuning = 2.0f;
        setup.m_fSecondTuning = fMaxSpeed;
        setup.m_sPath = CRntString("Rail");
        setup.m_Enabled.PushBack(true);
        setup.m_Enabled.PushBack(bSecond);
        // These lists run per sub-path, so they get two entries; the camera lists below run per
        // node and get four.
        for (int32_t i = 0; i < 2; ++i) {
            setup.m_FirstValues.PushBack(fInner);
            setup.m_SecondValues.PushBack(fOuter);
            setup.m_ThirdValues.PushBack(0.0f);
        }
        setup.m_sLogicCamera = CRntString(pszDefault);
        // Path order: the first two names belong to the nodes of sub-path 0, the last two to those
        // of sub-path 1.
        for (const char* pszName : {"NodeA", "NodeB", "NodeC", "NodeD"}) setup.m_Cameras.PushBack(CRntString(pszName));
        for (int32_t i = 0; i < 4; ++i) setup.m_SubpathCameras.PushBack(CRntString());
        return m_pRail->SetRail(setup);
    }
    // Runs the rail's own calculation without an update of the camera component, so the result is
    // the wanted spot itself. The rail keeps its state between calls, which the speed limit test
    // depends on.
    CVector3D Frame(const CVector3D& vHero) {
        m_pHero->SetPosition(false, vHero);
        m_pRail->UpdateDesired();
        return m_pRail->m_vDesiredPos;
    }

    // The fixture owns the scenario. The rail belongs to the camera component and is not deleted
    // here.
    CScenario* m_pScenario = nullptr;
    CRailCameraCtrl* m_pRail = nullptr;
};

void ExpectNear(const CVector3D& a, const CVector3D& b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.z, b.z, 0.01f);
}

TEST_F(RailCameraTest, SpotBetweenTwoNodeCamerasBlendsTheirSettings) {
    ASSERT_TRUE(Configure(CRailCameraCtrl::kMaxWeightSubpath, -1.0f, -1.0f, ""));
    // The hero is 250 / 1000 = 0.25 of the way from NodeA to NodeB, so the position is 0.75 of the
    // first camera and 0.25 of the second: x 250 at the z they share.
    ExpectNear(Frame(CVector3D(250.0f, 0.0f, 0.0f)), CVector3D(250.0f, 0.0f, -1000.0f));
    ExpectNear(m_pRail->m_vDesiredDir, CVector3D(0.0f, 0.0f, 1.0f));
    // Both cameras leave the safe zone unset, and blending them must keep the -1.
    EXPECT_FLOAT_EQ(m_pRail->m_fSafeZonePctX, -1.0f);
    EXPECT_EQ(m_pCamera->GetTargetEntity(), m_pHero);
    // Beyond the last point the last node camera alone.
    ExpectNear(Frame(CVector3D(1500.0f, 0.0f, 0.0f)), CVector3D(1000.0f, 0.0f, -1000.0f));
}

TEST_F(RailCameraTest, SubPathBeyondItsOuterDistanceIsNotValid) {
    ASSERT_TRUE(Configure(CRailCameraCtrl::kMaxWeightSubpath, 100.0f, 200.0f, "Default"));
    const struct {
        float m_fDistance;
        bool m_bValid;
        float m_fWeight;
    } kCases[] = {{100.0f, true, 1.0f}, {150.0f, true, 0.5f}, {200.0f, true, 0.0f}, {250.0f, false, 0.0f}};
    for (const auto& c : kCases) {
        // At x 500 the nearest point of sub-path 0 is straight across at y 0, so the hero's y
        // offset is exactly the distance. At 200 the weight is already 0 but the sub-path still
        // counts as valid; validity ends beyond the outer distance, not at weight 0.
        Frame(CVector3D(500.0f, -c.m_fDistance, 0.0f));
        const auto& result = m_pRail->GetResults()[0];
        EXPECT_EQ(result.m_bValid, c.m_bValid) << c.m_fDistance;
        EXPECT_FLOAT_EQ(result.m_fWeight, c.m_fWeight) << c.m_fDistance;
    }
}

TEST_F(RailCameraTest, WeightedAverageOfOneSubPathWithoutDefaultTakesItAtFullWeight) {
    // Inner 0, outer 100, 70 away: weight 0.3.
    ASSERT_TRUE(Configure(CRailCameraCtrl::kSubpathsWeightedAverage, 0.0f, 100.0f, ""));
    // With no default to share with, the total weight is just 0.3, and the lone sub-path ends up
    // at full strength instead of 0.3 of its position.
    ExpectNear(Frame(CVector3D(250.0f, -70.0f, 0.0f)), CVector3D(250.0f, 0.0f, -1000.0f));
    // With a default logic camera the default fills the other 0.7.
    ASSERT_TRUE(Configure(CRailCameraCtrl::kSubpathsWeightedAverage, 0.0f, 100.0f, "Default"));
    // The default stands at (0, 500, -2000), so the mix comes to x 75, y 350 and z -300 - 1400 =
    // -1700.
    ExpectNear(Frame(CVector3D(250.0f, -70.0f, 0.0f)),
               CVector3D(250.0f * 0.3f, 500.0f * 0.7f, -1000.0f * 0.3f - 2000.0f * 0.7f));
}

TEST_F(RailCameraTest, LargestWeightWinsAndTheNearerBreaksTies) {
    // No outer distance: both weigh 1; the hero stands nearer sub-path 1.
    ASSERT_TRUE(Configure(CRailCameraCtrl::kMaxWeightSubpath, -1.0f, 0.0f, "", true));
    // The hero is 600 from sub-path 0 and 400 from sub-path 1. Both weigh 1, so the distance
    // decides and the z of -3000 shows sub-path 1.
    ExpectNear(Frame(CVector3D(500.0f, 600.0f, 0.0f)), CVector3D(500.0f, 1000.0f, -3000.0f));
    // The loser is marked not valid although no outer distance shuts it out.
    EXPECT_FALSE(m_pRail->GetResults()[0].m_bValid);
    ExpectNear(Frame(CVector3D(500.0f, 400.0f, 0.0f)), CVector3D(500.0f, 0.0f, -1000.0f));
}

TEST_F(RailCameraTest, SpeedLimitHoldsTheSpotUntilPrepareValues) {
    // 1000 units a second over the rail's 0.1 s period: 100 units an update.
    ASSERT_TRUE(Configure(CRailCameraCtrl::kMaxWeightSubpath, -1.0f, -1.0f, "", false, 1000.0f));
    // Gives the spot from which the limited steps below are counted.
    ExpectNear(Frame(CVector3D(0.0f, 0.0f, 0.0f)), CVector3D(0.0f, 0.0f, -1000.0f));
    // The wanted spot is x 500, but one update may move it 100 units, so two updates reach 100 and
    // then 200.
    ExpectNear(Frame(CVector3D(500.0f, 0.0f, 0.0f)), CVector3D(100.0f, 0.0f, -1000.0f));
    ExpectNear(Frame(CVector3D(500.0f, 0.0f, 0.0f)), CVector3D(200.0f, 0.0f, -1000.0f));
    // Drops the held spot, so the next update goes straight to x 500 in spite of the limit.
    m_pRail->PrepareValues();
    ExpectNear(Frame(CVector3D(500.0f, 0.0f, 0.0f)), CVector3D(500.0f, 0.0f, -1000.0f));
}

TEST_F(RailCameraTest, SetRailRefusesWhatTheScenarioLacks) {
    ASSERT_TRUE(Configure(CRailCameraCtrl::kMaxWeightSubpath, -1.0f, -1.0f, "Default"));
    EXPECT_STREQ(m_pRail->GetPathName().CStr(), "Rail");
    // The path exists and the default camera does not. The call fails, yet the path name stays
    // set.
    EXPECT_FALSE(Configure(CRailCameraCtrl::kMaxWeightSubpath, -1.0f, -1.0f, "Missing"));
    EXPECT_STREQ(m_pRail->GetPathName().CStr(), "Rail") << "the path was stored before the camera check";

    SRailCameraSetup setup;
    // An unknown path also fails, but it empties the path name and so leaves the controller
    // without a rail.
    setup.m_sPath = CRntString("NoSuchPath");
    EXPECT_FALSE(m_pRail->SetRail(setup));
    EXPECT_STREQ(m_pRail->GetPathName().CStr(), "");
    // Without a rail only the lens values change.
    m_pRail->m_vDesiredPos = CVector3D(7.0f, 7.0f, 7.0f);
    // The sevens are a marker no rail here would produce; finding them untouched shows that the
    // position was not calculated.
    m_pRail->UpdateDesired();
    EXPECT_EQ(m_pRail->m_vDesiredPos, CVector3D(7.0f, 7.0f, 7.0f));

    // Sets up a working rail again, so that Reset has a path name and node cameras to clear.
    ASSERT_TRUE(Configure(CRailCameraCtrl::kMaxWeightSubpath, -1.0f, -1.0f, ""));
    m_pRail->Reset();
    EXPECT_STREQ(m_pRail->GetPathName().CStr(), "");
    EXPECT_EQ(m_pRail->GetNodeCameraCount(), 0u);
}

TEST_F(RailCameraTest, ActiveRailLendsItsInterpolationChangeSpeed) {
    // A known value to return to: activation replaces it with the 2.0 from Configure, and
    // deactivation must bring the -1 back.
    m_pCamera->m_fCurrentInterpChangeSpeed = -1.0f;
    ASSERT_TRUE(Configure(CRailCameraCtrl::kMaxWeightSubpath, -1.0f, -1.0f, ""));
    m_pCamera->ActivateCtrl(m_pRail, true);
    EXPECT_FLOAT_EQ(m_pCamera->m_fCurrentInterpChangeSpeed, 2.0f);
    m_pRail->Deactivate();
    EXPECT_FLOAT_EQ(m_pCamera->m_fCurrentInterpChangeSpeed, -1.0f);
}

}  // namespace
