// The spatial subdivision: leaf sizes and cuts, polygons in several leaves,
// the cutting limit, and taking run-time polygons out again.
#include <gtest/gtest.h>

#include <cmath>

#include "base/mem/Memory.h"
#include "game/world/scenario/Quad.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;
using scenario_test::AddPolygon;

namespace {

// Checks how a scenario sorts its polygons into leaf boxes. Each case fills a scenario through
// AddPolygon, calls BuildSpatialNodes once and then looks at the leaves, because polygons reach
// them only through that build. A box with more than 32 polygons is cut in two until a limit stops
// it, and a polygon touching both halves is listed in both. The last case undoes this by taking
// polygons out of every list that holds them.
class SpatialNodesTest : public ::testing::Test {
protected:
    void SetUp() override { base::mem::InstallGlobalAllocator(); }

    // iCount small triangles on a row along x (or y), one unit apart, inside a
    // square of the given side.
    void AddRow(int32_t iCount, bool bAlongY, float fSide) {
        // With 32 triangles and a side of 64 the step is 2: f runs 0.5, 2.5 and so on to 62.5, and
        // w is 0.2. No triangle of a row along y then touches the cut at 32, as the nearest ones
        // end at 30.7 and begin at 32.5.
        for (int32_t i = 0; i < iCount; ++i) {
            const float f = fSide * (float(i) + 0.25f) / float(iCount);
            const float w = 0.1f * fSide / float(iCount);
            if (bAlongY)
                AddPolygon(&m_scenario, CVector3D(0.5f, f, 0), CVector3D(0.6f, f, 0), CVector3D(0.5f, f + w, 0));
            else AddPolygon(&m_scenario, CVector3D(f, 0.5f, 0), CVector3D(f + w, 0.5f, 0), CVector3D(f, 0.6f, 0));
        }
        // Corners of the square, as a degenerate triangle, fix the bounds.
        AddPolygon(&m_scenario, CVector3D(0, 0, 0), CVector3D(fSide, fSide, 1), CVector3D(fSide, fSide, 1));
    }
    int32_t LeafCount() const { return m_scenario.GetLeaves().GetCount(); }
    // The node is used without a check, so i must be below LeafCount(); the cases assert the count
    // first.
    const CQuad& Leaf(int32_t i) const { return *m_scenario.GetLeaves().GetNodeAt(i)->m_value; }

    CScenario m_scenario{CRntString("LevelA"), CRntString("RoomA")};
};

TEST_F(SpatialNodesTest, ThirtyTwoPolygonsMakeOneLeafEqualToTheRoot) {
    // 31 in the row and the corner triangle make exactly 32, the largest number a leaf may hold
    // without a cut.
    AddRow(31, false, 64.0f);
    m_scenario.BuildSpatialNodes();
    ASSERT_EQ(LeafCount(), 1);
    EXPECT_EQ(Leaf(0).GetMinimum(), CVector3D(0, 0, 0));
    EXPECT_EQ(Leaf(0).GetMaximum(), CVector3D(64, 64, 1));
    EXPECT_EQ(Leaf(0).GetPolygons().GetCount(), 32);
}

TEST_F(SpatialNodesTest, ThirtyThreePolygonsAreCut) {
    // A square: equal x and y sizes are cut across y first.
    AddRow(32, true, 64.0f);
    m_scenario.BuildSpatialNodes();
    ASSERT_GE(LeafCount(), 2);
    // One cut is enough: 16 of the row fall on each side of y = 32, and the corner triangle, which
    // spans the square, joins both, making 17 and 17.
    for (const CQuad* pQuad : m_scenario.GetLeaves()) EXPECT_LE(pQuad->GetPolygons().GetCount(), 32);
    EXPECT_EQ(Leaf(0).GetMinimum(), CVector3D(0, 0, 0));
    EXPECT_EQ(Leaf(0).GetMaximum().x, 64.0f);
    EXPECT_EQ(Leaf(0).GetMaximum().y, 32.0f);

    // Wider than tall: cut across x.
    CScenario wide(CRntString("LevelA"), CRntString("Wide"));
    for (int32_t i = 0; i < 33; ++i) {
        const float x = float(i) * 3.0f;
        AddPolygon(&wide, CVector3D(x, 0, 0), CVector3D(x + 1, 0, 0), CVector3D(x, 1, 0));
    }
    wide.BuildSpatialNodes();
    ASSERT_GE(wide.GetLeaves().GetCount(), 2);
    const CQuad& first = *wide.GetLeaves().GetHead()->m_value;
    // The box is 97 by 1. A full y size with a shorter x size shows that the cut went across x.
    EXPECT_EQ(first.GetMaximum().y, 1.0f);
    EXPECT_LT(first.GetMaximum().x, 97.0f);
}

TEST_F(SpatialNodesTest, PolygonAcrossTheCutIsInBothHalves) {
    AddRow(32, false, 64.0f);
    // Across y = 32, the first cut.
    CScenarioPoly* pTall = AddPolygon(&m_scenario, CVector3D(40, 20, 0), CVector3D(41, 20, 0), CVector3D(40, 44, 0));
    m_scenario.BuildSpatialNodes();
    // The row lies at y 0.5 to 0.6, so the lower half still holds more than 32 and is cut again.
    // The tall triangle may therefore sit in more than two leaves, and the test asks only for one
    // on each side of y = 32.
    int32_t iHolders = 0;
    bool bBelow = false, bAbove = false;
    for (const CQuad* pQuad : m_scenario.GetLeaves()) {
        if (!pQuad->GetPolygons().Contains(pTall)) continue;
        ++iHolders;
        bBelow = bBelow || pQuad->GetMaximum().y <= 32.0f;
        bAbove = bAbove || pQuad->GetMinimum().y >= 32.0f;
    }
    EXPECT_GE(iHolders, 2);
    EXPECT_TRUE(bBelow && bAbove);
}

TEST_F(SpatialNodesTest, PolygonOutOfTheLeavesIsNeverFound) {
    CScenarioPoly* pHidden = AddPolygon(&m_scenario, CVector3D(0, 0, 0), CVector3D(4, 0, 0), CVector3D(0, 4, 0));
    pHidden->SetInLeaves(false);
    m_scenario.BuildSpatialNodes();
    ASSERT_EQ(LeafCount(), 1);
    EXPECT_TRUE(Leaf(0).GetPolygons().IsEmpty());
    EXPECT_EQ(m_scenario.GetPolygons().GetCount(), 1);
    // The segment passes through the triangle at (1,1,0) and the sphere is centred there, so a
    // null result comes from the empty leaf and not from a geometric miss.
    const CVector3D a(1, 1, 1), b(1, 1, -1);
    EXPECT_EQ(m_scenario.SegmentTest(a, b, -1, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_scenario.SegmentTestAll(a, b, nullptr), nullptr);
    EXPECT_EQ(m_scenario.SphereTestAny(CVector3D(1, 1, 0), 1.0f, nullptr), nullptr);
    // This query walks the list it is given instead of the leaves, and so still finds the polygon.
    EXPECT_EQ(m_scenario.SegmentTestPolyList(&m_scenario.GetPolygons(), -1, a, b, false, nullptr, nullptr), pHidden);
}

TEST_F(SpatialNodesTest, RootReachesZeroAndAnEmptyScenarioHasOneEmptyLeaf) {
    AddPolygon(&m_scenario, CVector3D(-9, 2, 3), CVector3D(-5, 2, 3), CVector3D(-9, 6, 3));
    m_scenario.BuildSpatialNodes();
    ASSERT_EQ(LeafCount(), 1);
    EXPECT_EQ(Leaf(0).GetMinimum(), CVector3D(-9, 2, 3));
    // The root's maximum starts at zero: x ends at 0 although the polygon ends at -5. The minimum
    // has no such start, since y and z stay at 2 and 3.
    EXPECT_EQ(Leaf(0).GetMaximum(), CVector3D(0, 6, 3));

    CScenario empty(CRntString("LevelA"), CRntString("Empty"));
    empty.BuildSpatialNodes();
    // Even with nothing to sort there is one leaf, so code that takes the head of the list finds a
    // node.
    ASSERT_EQ(empty.GetLeaves().GetCount(), 1);
    EXPECT_TRUE(empty.GetLeaves().GetHead()->m_value->GetPolygons().IsEmpty());
    EXPECT_EQ(empty.SegmentTestAll(CVector3D(0, 0, 1), CVector3D(0, 0, -1), nullptr), nullptr);
}

TEST_F(SpatialNodesTest, CuttingStopsAtTheDepthLimit) {
    // Forty triangles sharing one corner: no cut ever brings them under 33.
    for (int32_t i = 0; i < 40; ++i) {
        const float f = float(i + 1);
        AddPolygon(&m_scenario, CVector3D(10, 10, 0), CVector3D(10 + f, 10, 0), CVector3D(10, 10 + f, 0));
    }
    m_scenario.BuildSpatialNodes();
    int32_t iCrowded = 0;
    for (const CQuad* pQuad : m_scenario.GetLeaves()) {
        // The limit of 32 is a goal, not a guarantee: when cutting has to stop, the box that holds
        // the shared corner is kept with all it has.
        if (pQuad->GetPolygons().GetCount() > CScenario::kMaxLeafPolygons) ++iCrowded;
    }
    EXPECT_GE(iCrowded, 1);
    EXPECT_LT(LeafCount(), 4096);

    // Forty needles reaching far up: every slab of every cut holds them all,
    // so only the cap on boxes stops the build.
    CScenario needles(CRntString("LevelA"), CRntString("Needles"));
    for (int32_t i = 0; i < 40; ++i) {
        const float x = float(i);
        AddPolygon(&needles, CVector3D(x, 0, 0), CVector3D(x + 1, 0, 0), CVector3D(20, 1e15f, 0));
    }
    needles.BuildSpatialNodes();
    EXPECT_LE(needles.GetLeaves().GetCount(), CScenario::kMaxBuildBoxes);
    // More than one leaf shows that cutting did begin before the cap ended it.
    EXPECT_GT(needles.GetLeaves().GetCount(), 1);

    // Forty polygons in one point: a box without size is never cut.
    CScenario point(CRntString("LevelA"), CRntString("Point"));
    for (int32_t i = 0; i < 40; ++i) AddPolygon(&point, CVector3D(0, 0, 0), CVector3D(0, 0, 0), CVector3D(0, 0, 0));
    point.BuildSpatialNodes();
    ASSERT_EQ(point.GetLeaves().GetCount(), 1);
    // All 40 stay together, above the usual 32, because halving a box of size zero would change
    // nothing.
    EXPECT_EQ(point.GetLeaves().GetHead()->m_value->GetPolygons().GetCount(), 40);
}

TEST_F(SpatialNodesTest, CornersNotFiniteStayOutOfTheLeaves) {
    // Forty polygons with a corner at infinity would touch every box ever cut.
    for (int32_t i = 0; i < 40; ++i) {
        AddPolygon(&m_scenario, CVector3D(float(i), 0, 0), CVector3D(float(i) + 1, 0, 0), CVector3D(INFINITY, 1, 0));
    }
    CScenarioPoly* pPlain = AddPolygon(&m_scenario, CVector3D(0, 0, 0), CVector3D(2, 0, 0), CVector3D(0, 2, 0));
    m_scenario.BuildSpatialNodes();
    ASSERT_EQ(LeafCount(), 1);
    // The whole polygon is left out, not just its infinite corner: the finite corners reach x =
    // 40, yet the box ends at 2.
    EXPECT_EQ(Leaf(0).GetMaximum(), CVector3D(2, 2, 0));
    ASSERT_EQ(Leaf(0).GetPolygons().GetCount(), 1);
    EXPECT_EQ(Leaf(0).GetPolygons().GetHead()->m_value, pPlain);
}

TEST_F(SpatialNodesTest, RemovePolygonsTakesThemOutOfEveryList) {
    AddRow(40, true, 64.0f);
    // Both large triangles span y = 32, so removal has to search several leaves and not stop at
    // the first hit.
    CScenarioPoly* pHang =
        AddPolygon(&m_scenario, CVector3D(1, 1, 0), CVector3D(60, 1, 0), CVector3D(1, 60, 0), "HANGOFF");
    CScenarioPoly* pMagnet =
        AddPolygon(&m_scenario, CVector3D(2, 2, 0), CVector3D(50, 2, 0), CVector3D(2, 50, 0), "MAGNETIC");
    m_scenario.BuildSpatialNodes();
    ASSERT_GE(LeafCount(), 2);
    const int32_t iBefore = m_scenario.GetPolygons().GetCount();

    // The list passed in holds the same pointers; RemovePolygons unlinks them from the scenario
    // and deletes nothing.
    CScenario::TPolyList taken;
    taken.PushBack(pHang);
    taken.PushBack(pMagnet);
    m_scenario.RemovePolygons(taken);
    EXPECT_EQ(m_scenario.GetPolygons().GetCount(), iBefore - 2);
    EXPECT_TRUE(m_scenario.GetHangOffPolygons().IsEmpty());
    EXPECT_TRUE(m_scenario.GetMagneticPolygons().IsEmpty());
    for (const CQuad* pQuad : m_scenario.GetLeaves()) {
        EXPECT_FALSE(pQuad->GetPolygons().Contains(pHang));
        EXPECT_FALSE(pQuad->GetPolygons().Contains(pMagnet));
    }
    // Still alive: their owner deletes them.
    EXPECT_STREQ(pHang->GetName().CStr(), "HANGOFF");
    // Deleting is allowed only now that no list of the scenario points to them; done earlier, the
    // lists and leaves would keep dangling pointers.
    base::mem::Delete(pHang);
    base::mem::Delete(pMagnet);
}

}  // namespace
