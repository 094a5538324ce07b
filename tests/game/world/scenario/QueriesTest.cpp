// Collision queries: the segment, sphere and box primitives, filters, the
// nearest-hit rule and its tie-break, leaf culling and the special lists.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/world/scenario/Quad.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;
using scenario_test::AddPolygon;

namespace {

// Every bit is set, so as a mask it lets through each kind except 0, which shares no bit with any
// mask.
constexpr int32_t kAll = -1;

// Each test gets a fresh scenario and fills it by hand. Polygons alone are not enough for the
// leaf-based queries: a test either calls BuildSpatialNodes once its polygons are in, or lays out
// the leaves itself with AddLeaf when their order or boxes matter.
class QueriesTest : public ::testing::Test {
protected:
    // AddLeaf and the leaf deletion below go through base::mem, so the allocator has to be in
    // place before a test body runs.
    void SetUp() override { base::mem::InstallGlobalAllocator(); }

    // A floor square at height y made of two triangles, normal +y.
    CScenarioPoly* AddFloor(float y, float fFrom = -10.0f, float fTo = 10.0f, const char* szName = "Ground") {
        // The corner order fixes the normal: the first edge runs along +z and the second along +x,
        // and their cross product points to +y. The polygon covers the points with x + z up to
        // fFrom + fTo. With the defaults that sum is 0, so (-5, -5) lies on it and (5, 5) does
        // not, which is why the tests aim at -5.
        CScenarioPoly* pPolygon = AddPolygon(&m_scenario, CVector3D(fFrom, y, fFrom), CVector3D(fFrom, y, fTo),
                                             CVector3D(fTo, y, fFrom), szName);
        // Guards the winding; swapping two corners above would turn the normal to -y and upset the
        // normal checks of the tests.
        EXPECT_FLOAT_EQ(pPolygon->GetPlane().m_vNormal.y, 1.0f);
        return pPolygon;
    }
    // A leaf of the given box holding the given polygons, appended to the scenario's leaves.
    CQuad* AddLeaf(const CVector3D& vMin, const CVector3D& vMax, std::initializer_list<CScenarioPoly*> polygons) {
        CQuad* pQuad = base::mem::New<CQuad>(base::mem::E_ALLOC_LOGIC, vMin, vMax);
        // Only pointers are stored, so one polygon may sit in several leaves; the culling and
        // counting tests depend on that.
        for (CScenarioPoly* pPolygon : polygons) pQuad->GetPolygons().PushBack(pPolygon);
        m_scenario.GetLeaves().PushBack(pQuad);
        return pQuad;
    }

    CScenario m_scenario{CRntString("LevelA"), CRntString("RoomA")};
};

TEST_F(QueriesTest, SegmentCrossesFromThePlaneButNotOntoIt) {
    CScenarioPoly* pFloor = AddFloor(0.0f);
    // SegmentTest and SegmentTestAll walk the leaves, so without this step both would return null
    // even for a clean crossing.
    m_scenario.BuildSpatialNodes();
    CVector3D vHit(9, 9, 9), vNormal;
    // Starting on the plane, ending below: a hit at the start.
    EXPECT_EQ(m_scenario.SegmentTest(CVector3D(-5, 0, -5), CVector3D(-5, -1, -5), kAll, false, &vHit, &vNormal),
              pFloor);
    // The start has distance 0 to the plane and the end -1, so the crossing is at the very start
    // of the segment.
    EXPECT_EQ(vHit, CVector3D(-5, 0, -5));
    EXPECT_EQ(vNormal, CVector3D(0, 1, 0));
    // Coming from above and ending on the plane: no hit, outputs untouched.
    vHit = CVector3D(9, 9, 9);
    // Here the distances are 2 and 0. An end on the plane does not count while a start on it does,
    // so two segments joined at a point on the plane report the crossing once, in the second.
    EXPECT_EQ(m_scenario.SegmentTest(CVector3D(-5, 2, -5), CVector3D(-5, 0, -5), kAll, false, &vHit, nullptr), nullptr);
    // A miss leaves the old value in place, so a caller must look at the returned polygon before
    // using the hit point.
    EXPECT_EQ(vHit, CVector3D(9, 9, 9));
    // Two-sided: from below through it.
    EXPECT_EQ(m_scenario.SegmentTestAll(CVector3D(-5, -1, -5), CVector3D(-5, 1, -5), &vHit), pFloor);
    // Going from y -1 to y 1, the plane is met halfway, at y 0.
    EXPECT_EQ(vHit, CVector3D(-5, 0, -5));
    // Outside the triangle: nothing.
    EXPECT_EQ(m_scenario.SegmentTestAll(CVector3D(5, 1, 5), CVector3D(5, -1, 5), nullptr), nullptr);
}

TEST_F(QueriesTest, NearestAndFirstHitFollowLeafThenFileOrder) {
    CScenarioPoly* pLow = AddFloor(0.0f);
    CScenarioPoly* pHigh = AddFloor(4.0f);
    // Same place and height as pHigh, so only the order in the leaf can tell the two apart.
    CScenarioPoly* pTwin = AddFloor(4.0f);
    const CVector3D vTop(-5, 10, -5), vBottom(-5, -10, -5);
    // One leaf of every polygon: first hit is the first in file order.
    AddLeaf(CVector3D(-10, -1, -10), CVector3D(10, 5, 10), {pLow, pHigh, pTwin});
    // Without the nearest flag the search stops at the first polygon hit in list order: pLow at
    // distance 10 is returned although pHigh is only 6 away.
    EXPECT_EQ(m_scenario.SegmentTest(vTop, vBottom, kAll, false, nullptr, nullptr), pLow);
    // Nearest to the start; the twin at the same distance loses to the one met first.
    CVector3D vHit;
    // pLow is met first at distance 10, pHigh replaces it at 6, and the twin, also at 6, is not
    // nearer and so changes nothing.
    EXPECT_EQ(m_scenario.SegmentTest(vTop, vBottom, kAll, true, &vHit, nullptr), pHigh);
    EXPECT_EQ(vHit, CVector3D(-5, 4, -5));
    // From below, pLow is 10 away and the other two are 14. The segment runs along the normals
    // here, so SegmentTest also accepts hits from behind.
    EXPECT_EQ(m_scenario.SegmentTest(vBottom, vTop, kAll, true, nullptr, nullptr), pLow);
}

TEST_F(QueriesTest, FirstHitSearchesOnPastALeafWithoutOne) {
    // Covers x + z up to -16, only a corner of the first leaf's box, which leaves room for a
    // segment to enter the box and miss the polygon.
    CScenarioPoly* pNear = AddFloor(0.0f, -10.0f, -6.0f);
    CScenarioPoly* pFar = AddFloor(0.0f, 0.0f, 10.0f);
    CQuad* pFirst = AddLeaf(CVector3D(-10, -1, -10), CVector3D(-3, 1, -3), {pNear});
    AddLeaf(CVector3D(0, -1, 0), CVector3D(10, 1, 10), {pFar});
    // The segment touches the first leaf's box but misses its polygon.
    ASSERT_TRUE(pFirst->IntersectsSegment(CVector3D(-4, 1, -4), CVector3D(8, -1, 8)));
    // The segment reaches y 0 halfway, at (2, 0, 2). That is outside pNear but on pFar, so the
    // search must go on to the second leaf instead of giving up after the first.
    EXPECT_EQ(m_scenario.SegmentTest(CVector3D(-4, 1, -4), CVector3D(8, -1, 8), kAll, false, nullptr, nullptr), pFar);
    // A leaf the segment misses is never searched, whatever it holds.
    AddLeaf(CVector3D(20, 20, 20), CVector3D(21, 21, 21), {pNear});
    // At (-9, -9) the sum is -18, within pNear's limit of -16, and the segment runs through the
    // first leaf.
    EXPECT_EQ(m_scenario.SegmentTest(CVector3D(-9, 1, -9), CVector3D(-9, -1, -9), kAll, false, nullptr, nullptr),
              pNear);
    // The leaf is unlinked before it is deleted, so the list never holds a pointer to a freed
    // leaf.
    m_scenario.GetLeaves().RemoveNode(m_scenario.GetLeaves().GetHead());
    base::mem::Delete(pFirst);
    // pNear still exists and is still listed in the leaf at 20 to 21, but the segment does not
    // touch that box, so the polygon is not tried.
    EXPECT_EQ(m_scenario.SegmentTest(CVector3D(-9, 1, -9), CVector3D(-9, -1, -9), kAll, false, nullptr, nullptr),
              nullptr);
}

TEST_F(QueriesTest, NormalThresholdsAreStrict) {
    // Triangles whose normal y is exactly 0.7 and exactly -0.2.
    CScenarioPoly* pSlope =
        AddPolygon(&m_scenario, CVector3D(0, 0, 0), CVector3D(1, 0, 0), CVector3D(0, 1.02020407f, -1));
    // The edges (1, 0, 0) and (0, 4.899, 1) give the cross product (0, -1, 4.899) of length 5,
    // hence a normal y of -1 / 5 = -0.2. For the slope it is (0, 1, 1.0202) of length 1.42857,
    // hence 0.7.
    CScenarioPoly* pWall =
        AddPolygon(&m_scenario, CVector3D(0, 0, 0), CVector3D(1, 0, 0), CVector3D(0, 4.89897966f, 1));
    // Exact comparison on purpose: with the last bit off, the checks at the limit itself would no
    // longer tell a strict comparison from a loose one.
    ASSERT_EQ(pSlope->GetPlane().m_vNormal.y, 0.7f);
    ASSERT_EQ(pWall->GetPlane().m_vNormal.y, -0.2f);
    m_scenario.BuildSpatialNodes();
    // Sets a and b half a unit in front of and behind the polygon's centroid, so the segment
    // surely crosses it and any null result comes from the normal filter.
    auto through = [](const CScenarioPoly* p, CVector3D& a, CVector3D& b) {
        const CVector3D c = (p->GetA() + p->GetB() + p->GetC()) * (1.0f / 3.0f);
        a = c + p->GetPlane().m_vNormal * 0.5f;
        b = c - p->GetPlane().m_vNormal * 0.5f;
    };
    CVector3D a, b;
    through(pSlope, a, b);
    // 0.7 is not greater than 0.7, so the slope is refused; the limit of 0.69 further down lets it
    // in.
    EXPECT_EQ(m_scenario.SegmentTestFloor(a, b, kAll, 0.7f, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_scenario.SegmentTestFloorAny(a, b, 0.7f, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_scenario.SegmentTestFloor(a, b, kAll, 0.69f, nullptr, nullptr), pSlope);
    through(pWall, a, b);
    EXPECT_EQ(m_scenario.SegmentTestWall(a, b, kAll, 0.2f, nullptr, nullptr), nullptr);
    // The limit equals the wall's own normal y of -0.2, and equality gives no hit.
    EXPECT_EQ(m_scenario.SegmentTestWallAny(a, b, -0.2f, nullptr, nullptr), nullptr);
    CVector3D vNormal;
    EXPECT_EQ(m_scenario.SegmentTestWall(a, b, kAll, -0.21f, nullptr, &vNormal), pWall);
    EXPECT_EQ(vNormal, pWall->GetPlane().m_vNormal);
    // "Below" is strict too.
    const CVector3D vCentre = (pWall->GetA() + pWall->GetB() + pWall->GetC()) * (1.0f / 3.0f);
    // The box is centred on the polygon, so they overlap in both calls. Only the limit decides:
    // -0.2 is not below -0.2, but it is below -0.19.
    EXPECT_EQ(m_scenario.BoxTestBelow(vCentre, CVector3D(0.1f, 0.1f, 0.1f), kAll, -0.2f), nullptr);
    EXPECT_EQ(m_scenario.BoxTestBelow(vCentre, CVector3D(0.1f, 0.1f, 0.1f), kAll, -0.19f), pWall);
}

TEST_F(QueriesTest, MasksDisabledPolygonsAndSpecialKinds) {
    CScenarioPoly* pHang = AddFloor(0.0f, -10.0f, 10.0f, "HANGOFF");
    // All three floors lie in the same place, so which one a query returns shows only what it
    // filters and in which order it meets them.
    CScenarioPoly* pMagnet = AddFloor(0.0f, -10.0f, 10.0f, "MAGNETIC_STOP");
    CScenarioPoly* pAI = AddFloor(0.0f, -10.0f, 10.0f, "AICOLLIDE");
    m_scenario.BuildSpatialNodes();
    // The centre is 0.5 above the floors, within reach of the radius of 1 used below.
    const CVector3D a(-5, 1, -5), b(-5, -1, -5), vCentre(-5, 0.5f, -5), vSize(1, 2, 1);
    // Masked queries never see kind 0, whatever the mask.
    EXPECT_EQ(m_scenario.SegmentTest(a, b, kAll, false, nullptr, nullptr), pAI);
    // The AICOLLIDE kind does not contain bit 1, and the other two polygons have kind 0, so
    // nothing is left.
    EXPECT_EQ(m_scenario.SegmentTest(a, b, 1, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_scenario.SphereTest(vCentre, 1.0f, kAll, nullptr, nullptr), pAI);
    EXPECT_EQ(m_scenario.BoxTest(vCentre, vSize, kAll, CRntString("")), pAI);
    // Start and end are the same point; a sweep without length still reports what the sphere
    // touches there.
    EXPECT_EQ(m_scenario.SweepSphere(vCentre, vCentre, 1.0f, kAll, nullptr, nullptr), pAI);
    CScenario::TPolyList touched;
    EXPECT_EQ(m_scenario.CollectTouching(vCentre, 1.0f, kAll, touched), 1);
    // Queries without a mask see them.
    EXPECT_EQ(m_scenario.SegmentTestAll(a, b, nullptr), pHang);
    EXPECT_EQ(m_scenario.SphereTestAny(vCentre, 1.0f, nullptr), pHang);
    EXPECT_EQ(m_scenario.BoxTestExcluding(vCentre, vSize, CRntString(""), nullptr), pHang);
    // The list still comes from the masked call above, yet the result is 3, the polygons this call
    // found.
    EXPECT_EQ(m_scenario.CollectTouchingAny(vCentre, 1.0f, touched), 3);
    // Disabled polygons are invisible to every query.
    pHang->SetCollisionID(CRntString("Bridge01"));
    pAI->SetCollisionID(CRntString("Bridge01"));
    // Switches every polygon carrying the ID at once, here pHang and pAI; pMagnet keeps its own ID
    // and stays enabled.
    m_scenario.EnableCollisionID(CRntString("Bridge01"), false);
    EXPECT_EQ(m_scenario.SegmentTestAll(a, b, nullptr), pMagnet);
    // The only polygon still enabled is pMagnet, and its kind 0 hides it from a masked query.
    EXPECT_EQ(m_scenario.SegmentTest(a, b, kAll, true, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_scenario.SegmentTestHangOff(a, b, nullptr), nullptr);
    m_scenario.EnableCollisionID(CRntString("Bridge01"), true);
    // The polygon answers again as soon as its ID is enabled; the special lists need no rebuilding
    // after a switch.
    EXPECT_EQ(m_scenario.SegmentTestHangOff(a, b, nullptr), pHang);
    EXPECT_EQ(m_scenario.SegmentTestMagnetic(a, b, nullptr), pMagnet);
}

TEST_F(QueriesTest, BoxExclusionComparesCollisionIDs) {
    CScenarioPoly* pDoor = AddFloor(0.0f);
    pDoor->SetCollisionID(CRntString("Door01"));
    // Lies exactly on pDoor but is added later, so it is returned only when pDoor is excluded.
    CScenarioPoly* pPlain = AddFloor(0.0f);
    m_scenario.BuildSpatialNodes();
    const CVector3D vCentre(-5, 0, -5), vSize(1, 1, 1);
    EXPECT_EQ(m_scenario.BoxTest(vCentre, vSize, kAll, CRntString("")), pDoor);
    EXPECT_EQ(m_scenario.BoxTest(vCentre, vSize, kAll, CRntString("Door01")), pPlain);
    EXPECT_EQ(m_scenario.BoxTestExcluding(vCentre, vSize, CRntString("Door01"), nullptr), pPlain);
    // A different letter case is another ID.
    EXPECT_EQ(m_scenario.BoxTest(vCentre, vSize, kAll, CRntString("DOOR01")), pDoor);
    CVector3D vNormal;
    // No polygon has this ID, so nothing is excluded and the first floor is found.
    EXPECT_EQ(m_scenario.BoxTestExcluding(vCentre, vSize, CRntString("Other"), &vNormal), pDoor);
    EXPECT_EQ(vNormal, CVector3D(0, 1, 0));
    // Walls only: the floor is not one.
    EXPECT_EQ(m_scenario.BoxTestWallExcluding(vCentre, vSize, 0.5f, CRntString("")), nullptr);
    // A box away from the floor touches nothing; touching counts.
    EXPECT_EQ(m_scenario.BoxTest(CVector3D(-5, 2, -5), vSize, kAll, CRntString("")), nullptr);
    EXPECT_EQ(m_scenario.BoxTest(CVector3D(-5, 0.5f, -5), vSize, kAll, CRntString("")), pDoor);
}

TEST_F(QueriesTest, SphereContactsOnTheFaceAndOnAnEdge) {
    CScenarioPoly* pFloor = AddPolygon(&m_scenario, CVector3D(0, 0, 0), CVector3D(0, 0, 4), CVector3D(4, 0, 0));
    m_scenario.BuildSpatialNodes();
    CVector3D vContact, vNormal;
    EXPECT_EQ(m_scenario.SphereTest(CVector3D(1, 0.5f, 1), 1.0f, kAll, &vContact, &vNormal), pFloor);
    // The centre is 0.5 above the plane and its foot (1, 0, 1) is inside the triangle, where x + z
    // goes up to 4, so the foot is the contact.
    EXPECT_EQ(vContact, CVector3D(1, 0, 1));
    EXPECT_EQ(vNormal, CVector3D(0, 1, 0));
    // Beside the triangle: the nearest edge point, when strictly inside the radius.
    EXPECT_EQ(m_scenario.SphereTestAny(CVector3D(-0.5f, 0, 2), 1.0f, &vContact), pFloor);
    EXPECT_EQ(vContact, CVector3D(0, 0, 2));
    // The edge at x 0 is exactly 1.0 away, equal to the radius, and that is not inside it.
    EXPECT_EQ(m_scenario.SphereTestAny(CVector3D(-1.0f, 0, 2), 1.0f, nullptr), nullptr);
    // Too far from the plane.
    EXPECT_EQ(m_scenario.SphereTestAny(CVector3D(1, 1.5f, 1), 1.0f, nullptr), nullptr);
}

TEST_F(QueriesTest, SweepsKeepTheContactNearestTheReference) {
    CScenarioPoly* pFloor = AddFloor(0.0f);
    // This winding makes the normal point down, towards the sphere; the wall below faces -x,
    // towards it as well.
    CScenarioPoly* pCeiling =
        AddPolygon(&m_scenario, CVector3D(-10, 2, -10), CVector3D(10, 2, -10), CVector3D(-10, 2, 10));
    CScenarioPoly* pWall =
        AddPolygon(&m_scenario, CVector3D(-3, -5, -10), CVector3D(-3, -5, 10), CVector3D(-3, 5, -10));
    m_scenario.BuildSpatialNodes();
    // From here the floor and the ceiling are 1 away and the wall 2, so a radius of 2.5 touches
    // all three and the reference point alone decides.
    const CVector3D vCentre(-5, 1, -5);
    CVector3D vContact, vNormal;
    // Measured from y 10, the ceiling contact is 8 away, the wall contact about 9.2 and the floor
    // contact 10. From y -10 in the next sweep the floor is nearest, also at 10.
    EXPECT_EQ(m_scenario.SweepSphere(CVector3D(-5, 10, -5), vCentre, 2.5f, kAll, &vContact, &vNormal), pCeiling);
    EXPECT_EQ(vContact, CVector3D(-5, 2, -5));
    EXPECT_EQ(m_scenario.SweepSphere(CVector3D(-5, -10, -5), vCentre, 2.5f, kAll, &vContact, nullptr), pFloor);
    // The floor contact at 10 would be nearer, but the limit of 0.5 rules out its normal y of 1,
    // which leaves the wall contact at about 11.2.
    EXPECT_EQ(m_scenario.SweepSphereFiltered(CVector3D(-5, -10, -5), vCentre, 2.5f, kAll, 0.5f, &vContact, &vNormal),
              pWall);
    EXPECT_EQ(vContact, CVector3D(-3, 1, -5));
    // A radius of 1.5 still reaches the floor and the ceiling but not the wall, so the null result
    // shows that neither of them passes as a wall.
    EXPECT_EQ(m_scenario.SweepSphereWallAny(CVector3D(-5, -10, -5), vCentre, 1.5f, 0.5f, nullptr), nullptr);
    EXPECT_EQ(m_scenario.SweepSphereWallAny(CVector3D(-5, -10, -5), vCentre, 2.5f, 0.5f, &vContact), pWall);
}

TEST_F(QueriesTest, CollectCountsOncePerLeafAndAveragesWhatItFound) {
    CScenarioPoly* pFloor = AddFloor(0.0f);
    // Put in no leaf, so the leaf search below cannot find it although the sphere reaches it.
    CScenarioPoly* pHigh = AddFloor(1.0f);
    // One polygon in three leaves the sphere touches.
    AddLeaf(CVector3D(-10, -1, -10), CVector3D(-4, 1, 10), {pFloor});
    AddLeaf(CVector3D(-4, -1, -10), CVector3D(4, 1, 10), {pFloor});
    AddLeaf(CVector3D(4, -1, -10), CVector3D(10, 1, 10), {pFloor});
    const CVector3D vCentre(0, 0.5f, -4);
    CScenario::TPolyList out;
    // The sphere spans x from -4.5 to 4.5 and so reaches past the leaf borders at -4 and 4.
    // Nothing removes repeats: pFloor is added once for each of the three leaves.
    EXPECT_EQ(m_scenario.CollectTouching(vCentre, 4.5f, kAll, out), 3);
    EXPECT_EQ(out.GetCount(), 3);

    // Every polygon once, no leaves; the mean of this call's contacts only.
    CScenario::TPolyList all;
    // An entry from before the call, there to show what the result counts and what the mean leaves
    // out.
    all.PushBack(pHigh);
    CVector3D vAverage(7, 7, 7);
    // Only two polygons exist, so the 3 is the length of the list, the earlier entry included. The
    // mean covers the two contacts at y 0 and y 1 and comes out at y 0.5.
    EXPECT_EQ(m_scenario.CollectTouchingAll(vCentre, 1.0f, kAll, all, &vAverage), 3);
    EXPECT_EQ(vAverage, CVector3D(0, 0.5f, -4));
    CScenario::TPolyList none;
    vAverage = CVector3D(7, 7, 7);
    // The nearest floor is 8 away. With no contact there is nothing to average, and vAverage keeps
    // its old value.
    EXPECT_EQ(m_scenario.CollectTouchingAll(CVector3D(0, 9, 0), 1.0f, kAll, none, &vAverage), 0);
    EXPECT_EQ(vAverage, CVector3D(7, 7, 7));
}

TEST_F(QueriesTest, NoLeavesNoAnswersAndSpecialListSpheres) {
    CScenarioPoly* pHang = AddFloor(0.0f, -10.0f, 10.0f, "HANGOFF");
    CScenarioPoly* pMagnet = AddFloor(3.0f, -10.0f, 10.0f, "MAGNETIC");
    const CVector3D a(-5, 5, -5), b(-5, -5, -5);
    // The segment crosses both floors, but no leaves were built, so there is nothing to search.
    EXPECT_EQ(m_scenario.SegmentTestAll(a, b, nullptr), nullptr);
    EXPECT_EQ(m_scenario.SphereTestAny(CVector3D(-5, 0, -5), 1.0f, nullptr), nullptr);
    CScenario::TPolyList out;
    EXPECT_EQ(m_scenario.CollectTouchingAny(CVector3D(-5, 0, -5), 1.0f, out), 0);
    // A null list is accepted and simply gives no hit.
    EXPECT_EQ(m_scenario.SegmentTestPolyList(nullptr, kAll, a, b, true, nullptr, nullptr), nullptr);
    // The special lists need no leaves.
    CVector3D vHit, vNormal;
    EXPECT_EQ(m_scenario.SegmentTestHangOff(a, b, &vHit), pHang);
    EXPECT_EQ(vHit, CVector3D(-5, 0, -5));
    // Running upwards, this meets the polygon from behind and still hits it.
    EXPECT_EQ(m_scenario.SegmentTestMagnetic(b, a, &vHit), pMagnet);
    EXPECT_EQ(m_scenario.SphereTestHangOff(a, CVector3D(-5, 0.5f, -5), 1.0f, &vHit), pHang);
    EXPECT_EQ(m_scenario.SphereTestMagnetic(a, CVector3D(-5, 2.5f, -5), 1.0f, &vHit, &vNormal), pMagnet);
    EXPECT_EQ(vHit, CVector3D(-5, 3, -5));
    // The sphere is below the polygon, yet the normal is the plane's own and is not turned towards
    // the sphere.
    EXPECT_EQ(vNormal, CVector3D(0, 1, 0));
}

}  // namespace
