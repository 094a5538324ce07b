// Queries along a logic sub-path and the logic camera's parameter setter.
#include <gtest/gtest.h>

#include <initializer_list>

#include "base/mem/Memory.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/SLogicSubPath.h"

using base::math::CVector3D;

namespace {

// Builds a path whose segment i runs from node i to node i + 1. These tests share no fixture, so
// the allocator is installed here, before the node list first grows. A test may call this more
// than once, so installing it again has to be harmless.
SLogicSubPath MakePath(std::initializer_list<CVector3D> points) {
    base::mem::InstallGlobalAllocator();
    SLogicSubPath path;
    for (const CVector3D& p : points) path.m_Nodes.PushBack(SLogicPathNode{p});
    return path;
}

TEST(LogicPathQueries, FindClosestPicksTheNearestSegmentAndItsFraction) {
    // An L: (0,0,0) -> (10,0,0) -> (10,10,0).
    const SLogicSubPath path = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // The point is projected onto a segment and the fraction is held within 0 to 1. (12,5,0) lies
    // halfway up the second leg and 2 away, giving 0.5 and 4. (15,15,0) is past the end, so it is
    // measured to (10,10,0): 25 + 25 = 50. (-3,0,4) is before the start: 9 + 16 = 25.
    struct SCase {
        CVector3D point;
        int32_t iSegment;
        float fFraction;
        float fSquared;
    } cases[] = {
        {{4, 2, 0}, 0, 0.4f, 4.0f},
        {{12, 5, 0}, 1, 0.5f, 4.0f},
        {{15, 15, 0}, 1, 1.0f, 50.0f},
        {{-3, 0, 4}, 0, 0.0f, 25.0f},
        // Equally near both segments (the corner): the earlier wins.
        {{11, -1, 0}, 0, 1.0f, 2.0f},
    };
    for (const SCase& c : cases) {
        // None of these starting values is an expected result, so an output left unwritten fails
        // the case.
        int32_t iSegment = 7;
        float fFraction = -1.0f, fSquared = -1.0f;
        path.FindClosest(c.point, iSegment, fFraction, &fSquared);
        EXPECT_EQ(iSegment, c.iSegment) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(fFraction, c.fFraction, 1e-5f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(fSquared, c.fSquared, 1e-4f) << c.point.x << "," << c.point.y;
    }
}

TEST(LogicPathQueries, ShortPathsAndZeroLengthSegments) {
    // A single node makes no segment, which is answered with index -1, fraction 0 and the
    // kNoDistance marker in place of a squared distance.
    const SLogicSubPath one = MakePath({{3, 4, 5}});
    int32_t iSegment = 9;
    float fFraction = 2.0f, fSquared = 0.0f;
    one.FindClosest(CVector3D(0, 0, 0), iSegment, fFraction, &fSquared);
    EXPECT_EQ(iSegment, -1);
    EXPECT_EQ(fFraction, 0.0f);
    EXPECT_EQ(fSquared, SLogicSubPath::kNoDistance);
    one.FindClosest(CVector3D(0, 0, 0), iSegment, fFraction, nullptr);  // no output: no crash

    // Two equal nodes do make a segment, but its length is 0 and cannot be divided by. The
    // fraction stays 0 and the distance is taken to the node itself: (5 - 2) squared is 9.
    const SLogicSubPath still = MakePath({{2, 2, 2}, {2, 2, 2}});
    still.FindClosest(CVector3D(5, 2, 2), iSegment, fFraction, &fSquared);
    EXPECT_EQ(iSegment, 0);
    EXPECT_EQ(fFraction, 0.0f);
    EXPECT_NEAR(fSquared, 9.0f, 1e-5f);
    // The whole path is 0 long, so a distance of 1 is already past the end and gives the last
    // node.
    still.FindAtDistance(1.0f, iSegment, fFraction);
    EXPECT_EQ(iSegment, 1);
    EXPECT_EQ(fFraction, 0.0f);
}

TEST(LogicPathQueries, DistancesAndPointsAlongThePath) {
    // The legs are 10, 10 and 20 long, 40 in all.
    const SLogicSubPath path = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 20}});
    EXPECT_FLOAT_EQ(path.DistanceTo(0, 0.5f), 5.0f);
    // Two whole legs, 20, plus a quarter of the third, 5.
    EXPECT_FLOAT_EQ(path.DistanceTo(2, 0.25f), 25.0f);
    // A negative index counts as the start of the path, whatever the fraction.
    EXPECT_FLOAT_EQ(path.DistanceTo(-1, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(path.DistanceTo(3, 0.5f), 40.0f);  // the last node: nothing after it
    EXPECT_FLOAT_EQ(path.DistanceTo(9, 0.5f), 40.0f);

    // A distance that falls exactly on an inner node belongs to the segment ending there: 10 gives
    // segment 0 with fraction 1, not segment 1 with 0. For 30, the first two legs use up 20 and
    // the remaining 10 is half of the third.
    struct SCase {
        float fDistance;
        int32_t iSegment;
        float fFraction;
        CVector3D point;
    } cases[] = {
        {0.0f, 0, 0.0f, {0, 0, 0}},
        {5.0f, 0, 0.5f, {5, 0, 0}},
        {10.0f, 0, 1.0f, {10, 0, 0}},
        {15.0f, 1, 0.5f, {10, 5, 0}},
        {30.0f, 2, 0.5f, {10, 10, 10}},
        // Past the end: the last node and fraction 0, which is the end point.
        {55.0f, 3, 0.0f, {10, 10, 20}},
    };
    for (const SCase& c : cases) {
        int32_t iSegment = -5;
        float fFraction = -1.0f;
        path.FindAtDistance(c.fDistance, iSegment, fFraction);
        EXPECT_EQ(iSegment, c.iSegment) << c.fDistance;
        EXPECT_NEAR(fFraction, c.fFraction, 1e-5f) << c.fDistance;
        CVector3D v;
        // The result is fed straight back in, so PointAt has to accept the last node's index with
        // fraction 0.
        path.PointAt(iSegment, fFraction, v);
        EXPECT_NEAR(v.x, c.point.x, 1e-4f) << c.fDistance;
        EXPECT_NEAR(v.y, c.point.y, 1e-4f) << c.fDistance;
        EXPECT_NEAR(v.z, c.point.z, 1e-4f) << c.fDistance;
        // DistanceTo undoes FindAtDistance, except that distances past the end come back as the
        // full length of 40.
        EXPECT_NEAR(path.DistanceTo(iSegment, fFraction), c.fDistance > 40.0f ? 40.0f : c.fDistance, 1e-4f);
    }
    // An index outside the nodes, here one past the last or -1, sets the output to zero instead of
    // leaving it as it was.
    CVector3D v(1, 1, 1);
    path.PointAt(4, 0.5f, v);
    EXPECT_EQ(v, CVector3D(0, 0, 0));
    v = CVector3D(1, 1, 1);
    path.PointAt(-1, 0.5f, v);
    EXPECT_EQ(v, CVector3D(0, 0, 0));
}

// The path owns the sub-paths in its slots, so deleting it must free the filled one with its nodes
// and pass over the null ones.
TEST(LogicPathQueries, APathFreesPartlyFilledSubPaths) {
    base::mem::InstallGlobalAllocator();
    SLogicPath* pPath = base::mem::New<SLogicPath>(base::mem::E_ALLOC_LOGIC);
    ASSERT_TRUE(pPath->m_SubPaths.Resize(3));
    pPath->m_SubPaths[0] = base::mem::New<SLogicSubPath>(base::mem::E_ALLOC_LOGIC);
    pPath->m_SubPaths[0]->m_Nodes.PushBack(SLogicPathNode{CVector3D(1, 2, 3)});
    // Slots 1 and 2 stay null, as a read stopped inside the path leaves them.
    base::mem::Delete(pPath);  // the sanitizer build reports a leak or a bad free
}

// The float values all differ, so one copied into the wrong field shows up.
TEST(LogicPathQueries, SetScenarioParamsOverwritesEverythingButTheName) {
    SLogicCamera camera(base::global::CRntString("Cam01"));
    SLogicCamera::SParams params;
    params.m_vPosition = CVector3D(1, 2, 3);
    params.m_vTarget = CVector3D(4, 5, 6);
    params.m_fSwitchValue = 7.0f;
    params.m_bFixed = true;
    params.m_fExtraZDistance = 8.0f;
    params.m_fHorizontalOffset = 9.0f;
    params.m_fVerticalOffset = 10.0f;
    params.m_fHorizontalPOVOffset = 11.0f;
    params.m_fVerticalPOVOffset = 12.0f;
    params.m_bRelativeToDirection = true;
    params.m_fParamsBlend = 0.25f;
    params.m_fDefaultBlend = 0.5f;
    params.m_fSafeZoneX = 0.1f;
    params.m_fSafeZoneY = 0.2f;
    params.m_sController = "RAIL";
    params.m_fTrackLookAngleX = 3.0f;
    params.m_fTrackLookAngleY = 4.0f;
    params.m_bLookDownOnJump = false;
    camera.SetScenarioParams(params);
    // The name comes from the constructor and is not part of the parameters.
    EXPECT_TRUE(camera.m_sName == "Cam01");
    EXPECT_EQ(camera.m_vPosition, CVector3D(1, 2, 3));
    EXPECT_EQ(camera.m_vTarget, CVector3D(4, 5, 6));
    // Exact comparison works for the floats because they are copied, not computed.
    EXPECT_EQ(camera.m_fSwitchValue, 7.0f);
    EXPECT_TRUE(camera.m_bFixed);
    EXPECT_EQ(camera.m_fExtraZDistance, 8.0f);
    EXPECT_EQ(camera.m_fHorizontalOffset, 9.0f);
    EXPECT_EQ(camera.m_fVerticalOffset, 10.0f);
    EXPECT_EQ(camera.m_fHorizontalPOVOffset, 11.0f);
    EXPECT_EQ(camera.m_fVerticalPOVOffset, 12.0f);
    EXPECT_TRUE(camera.m_bRelativeToDirection);
    EXPECT_EQ(camera.m_fParamsBlend, 0.25f);
    EXPECT_EQ(camera.m_fDefaultBlend, 0.5f);
    EXPECT_EQ(camera.m_fSafeZoneX, 0.1f);
    EXPECT_EQ(camera.m_fSafeZoneY, 0.2f);
    EXPECT_TRUE(camera.m_sController == "RAIL");
    EXPECT_EQ(camera.m_fTrackLookAngleX, 3.0f);
    EXPECT_EQ(camera.m_fTrackLookAngleY, 4.0f);
    EXPECT_FALSE(camera.m_bLookDownOnJump);
}

}  // namespace
