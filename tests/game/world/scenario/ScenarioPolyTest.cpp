// Collision polygons: what names mean, set-up, copies, segments and transforms.
#include "game/world/scenario/ScenarioPoly.h"

#include <gtest/gtest.h>

#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "game/world/scenario/SPolySegment.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Checks how a collision polygon takes its state from corners, a name, a segment and a matrix.
// Most cases follow one path: InitTriangle gives a blank triangle with its plane and bounds,
// ApplyNameFlags stores the name and sets flag bits, and ApplyNameKind then reads that stored name
// for the kind, the speeds and the special list. The other cases look at what survives a second
// call, a copy or a move. The fixture installs the global allocator before each test body runs.
class ScenarioPolyTest : public ::testing::Test {
protected:
    void SetUp() override { base::mem::InstallGlobalAllocator(); }
};

// One row of the name table: the name put in, then what must come out. iSpecial is compared with
// the return value of ApplyNameKind, the other numbers with what the polygon reports afterwards.
struct SNameCase {
    const char* szName;
    int32_t iKind;
    int32_t iFlags;
    int32_t iSpecial;  // 1 hang-off, 2 magnetic
    int32_t iMagneticMode;
    float fFloorSpeed;
    bool bSlowFall;
    float fSlowFallValue;
};

TEST_F(ScenarioPolyTest, NameGivesKindFlagsAndValues) {
    // The flags are sums of bits: "nohang-noautohang-nodropdown" gives 2 + 4 + 128 = 134, and
    // "SLOWFALL" gives 64 + 1 = 65. Close variants pin down the matching: "HANGOFF2" is not taken
    // for "HANGOFF", and "aicollide" gets the ordinary kind 1 because letter case counts there.
    const SNameCase kCases[] = {
        {"HANGOFF", 0, 0, 1, 0, 0.0f, false, 0.0f},
        {"HANGOFF2", 1, 0, 0, 0, 0.0f, false, 0.0f},
        {"MAGNETIC_STOP", 0, 0, 2, 0, 0.0f, false, 0.0f},
        {"MAGNETIC_LETFALL", 0, 0, 2, 1, 0.0f, false, 0.0f},
        {"MAGNETIC", 0, 0, 2, 0, 0.0f, false, 0.0f},
        {"AICOLLIDE", 2, 0, 0, 0, 0.0f, false, 0.0f},
        {"aicollide", 1, 0, 0, 0, 0.0f, false, 0.0f},
        {"ILVARO_TRESSPASSABLE", 4, 38, 0, 0, 0.0f, false, 0.0f},
        {"PLAYER", 8, 0, 0, 0, 0.0f, false, 0.0f},
        {"MOVING_FLOOR#120", 1, 0, 0, 0, 120.0f, false, 0.0f},
        {"MOVING_FLOOR#1#2", 1, 0, 0, 0, 0.0f, false, 0.0f},
        {"SLOWFALL", 1, 65, 0, 0, 0.0f, true, 0.0f},
        {"SLOWFALL#0.25", 1, 0, 0, 0, 0.0f, true, 0.25f},
        {"autohang", 1, 1, 0, 0, 0.0f, false, 0.0f},
        {"NOAUTOHANG", 1, 4, 0, 0, 0.0f, false, 0.0f},
        {"NOHANG-NOAUTONHANG", 1, 6, 0, 0, 0.0f, false, 0.0f},
        {"nohang-noautohang-nodropdown", 1, 134, 0, 0, 0.0f, false, 0.0f},
        {"NOHANG", 1, 2, 0, 0, 0.0f, false, 0.0f},
        {"SPIKE_DAMAGE#5#FIRE", 1, 14, 0, 0, 0.0f, false, 0.0f},
        {"spike_damage", 1, 0, 0, 0, 0.0f, false, 0.0f},
        {"Reflect_Electricity_Ray", 1, 150, 0, 0, 0.0f, false, 0.0f},
        {"RockWall", 1, 0, 0, 0, 0.0f, false, 0.0f},
        {"", 1, 0, 0, 0, 0.0f, false, 0.0f},
    };
    for (const SNameCase& c : kCases) {
        CScenarioPoly polygon;
        polygon.InitTriangle(CVector3D(0, 0, 0), CVector3D(1, 0, 0), CVector3D(0, 1, 0));
        // This has to come before ApplyNameKind, which takes no argument and works on the name
        // stored here.
        polygon.ApplyNameFlags(CRntString(c.szName));
        const int32_t iSpecial = polygon.ApplyNameKind();
        // The name is kept whole, with its "#" values, even after those were read as numbers.
        EXPECT_STREQ(polygon.GetName().CStr(), c.szName);
        EXPECT_EQ(polygon.GetKind(), c.iKind) << c.szName;
        EXPECT_EQ(polygon.GetFlags(), c.iFlags) << c.szName;
        EXPECT_EQ(iSpecial, c.iSpecial) << c.szName;
        EXPECT_EQ(polygon.GetMagneticMode(), c.iMagneticMode) << c.szName;
        // Exact comparison works because 120, 3 and 0.25 have exact float forms. A second "#"
        // spoils the value: "MOVING_FLOOR#1#2" leaves the speed at 0.
        EXPECT_EQ(polygon.GetFloorSpeed(), c.fFloorSpeed) << c.szName;
        // Slow fall does not depend on the flag bits: "SLOWFALL#0.25" switches it on with flags 0,
        // while the bare name gives flags 65 and value 0.
        EXPECT_EQ(polygon.IsSlowFall(), c.bSlowFall) << c.szName;
        EXPECT_EQ(polygon.GetSlowFallValue(), c.fSlowFallValue) << c.szName;
    }
}

// Flags pile up over calls while the name is replaced: "Ledge" has no flags of its own, so the 2
// from "NOHANG" stays. A polygon that is to be renamed from scratch needs InitTriangle first.
TEST_F(ScenarioPolyTest, UnknownNameKeepsEarlierFlags) {
    CScenarioPoly polygon;
    polygon.ApplyNameFlags(CRntString("NOHANG"));
    polygon.ApplyNameFlags(CRntString("Ledge"));
    EXPECT_EQ(polygon.GetFlags(), 2);
    EXPECT_STREQ(polygon.GetName().CStr(), "Ledge");
}

TEST_F(ScenarioPolyTest, InitTriangleResetsWhileSetCornersKeeps) {
    CScenarioPoly polygon;
    polygon.InitTriangle(CVector3D(0, 0, 0), CVector3D(2, 0, 0), CVector3D(0, 3, 0));
    EXPECT_EQ(polygon.GetBoundsMin(), CVector3D(0, 0, 0));
    EXPECT_EQ(polygon.GetBoundsMax(), CVector3D(2, 3, 0));
    // Corner order decides the side the normal points to: (2,0,0) x (0,3,0) = (0,0,6), which
    // becomes (0,0,1).
    EXPECT_EQ(polygon.GetPlane().m_vNormal, CVector3D(0, 0, 1));
    polygon.ApplyNameFlags(CRntString("SLOWFALL"));
    polygon.ApplyNameKind();
    polygon.SetEnabled(false);
    polygon.SetInLeaves(false);
    polygon.SetSegment(CVector3D(0, 0, 0), CVector3D(1, 0, 0));

    // Only the geometry is replaced here; flags, enabled state and segment set above must outlive
    // the call.
    polygon.SetCorners(CVector3D(-1, 0, 5), CVector3D(0, -4, 5), CVector3D(1, 0, 5));
    EXPECT_EQ(polygon.GetBoundsMin(), CVector3D(-1, -4, 5));
    EXPECT_EQ(polygon.GetBoundsMax(), CVector3D(1, 0, 5));
    // The plane satisfies normal · point + d = 0, so a triangle at z = 5 facing up has d = -5.
    EXPECT_FLOAT_EQ(polygon.GetPlane().m_fD, -5.0f);
    EXPECT_EQ(polygon.GetFlags(), 65);
    EXPECT_FALSE(polygon.IsEnabled());
    EXPECT_NE(polygon.GetSegment(), nullptr);

    polygon.InitTriangle(CVector3D(0, 0, 0), CVector3D(1, 0, 0), CVector3D(0, 1, 0));
    EXPECT_STREQ(polygon.GetName().CStr(), "");
    EXPECT_EQ(polygon.GetFlags(), 0);
    // Kind 0 is the blank state; the earlier ApplyNameKind had made it 1.
    EXPECT_EQ(polygon.GetKind(), 0);
    EXPECT_TRUE(polygon.IsEnabled());
    EXPECT_TRUE(polygon.IsInLeaves());
    EXPECT_FALSE(polygon.IsSlowFall());
    EXPECT_EQ(polygon.GetSegment(), nullptr);
}

TEST_F(ScenarioPolyTest, SegmentStartsAtTheSmallerX) {
    CScenarioPoly polygon;
    polygon.SetSegment(CVector3D(4, 0, 0), CVector3D(1, 4, 0));
    const SPolySegment* pSegment = polygon.GetSegment();
    ASSERT_NE(pSegment, nullptr);
    EXPECT_EQ(pSegment->m_vStart, CVector3D(1, 4, 0));
    EXPECT_EQ(pSegment->m_vEnd, CVector3D(4, 0, 0));
    // From (1,4,0) to (4,0,0) the difference is (3,-4,0), so the length is 5 and the direction
    // (0.6,-0.8,0). The direction runs from the sorted start, not from the first argument.
    EXPECT_FLOAT_EQ(pSegment->m_fLength, 5.0f);
    EXPECT_FLOAT_EQ(pSegment->m_vDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(pSegment->m_vDirection.y, -0.8f);

    // Equal x: the second point is the start.
    polygon.SetSegment(CVector3D(2, 0, 0), CVector3D(2, 7, 0));
    EXPECT_EQ(polygon.GetSegment()->m_vStart, CVector3D(2, 7, 0));
}

TEST_F(ScenarioPolyTest, CopyOwnsItsSegmentAndStartsWithoutLinks) {
    CScenarioPoly original;
    original.InitTriangle(CVector3D(0, 0, 0), CVector3D(1, 0, 0), CVector3D(0, 1, 0));
    original.ApplyNameFlags(CRntString("MOVING_FLOOR#3"));
    original.ApplyNameKind();
    original.SetCollisionID(CRntString("Lift01"));
    original.SetSegment(CVector3D(0, 0, 0), CVector3D(1, 0, 0));
    CScenarioPoly neighbour;
    original.GetLinkedPolygons().PushBack(&neighbour);

    CScenarioPoly copy(original);
    EXPECT_STREQ(copy.GetName().CStr(), "MOVING_FLOOR#3");
    EXPECT_STREQ(copy.GetCollisionID().CStr(), "Lift01");
    EXPECT_EQ(copy.GetFloorSpeed(), 3.0f);
    EXPECT_EQ(copy.GetKind(), 1);
    EXPECT_EQ(copy.GetPlane().m_vNormal, original.GetPlane().m_vNormal);
    EXPECT_EQ(copy.GetBoundsMax(), original.GetBoundsMax());
    // Links are left behind on purpose of the copy rule: neighbours belong to the original's place
    // in the level, so a copy has to be linked anew.
    EXPECT_TRUE(copy.GetLinkedPolygons().IsEmpty());
    ASSERT_NE(copy.GetSegment(), nullptr);
    // Equal content at different addresses: setting or moving one polygon's segment cannot change
    // the other's.
    EXPECT_NE(copy.GetSegment(), original.GetSegment());
    EXPECT_EQ(copy.GetSegment()->m_vEnd, CVector3D(1, 0, 0));
}

TEST_F(ScenarioPolyTest, TransformMovesCornersPlaneAndSegment) {
    CScenarioPoly polygon;
    polygon.InitTriangle(CVector3D(0, 0, 0), CVector3D(1, 0, 0), CVector3D(0, 1, 0));
    polygon.SetSegment(CVector3D(0, 0, 0), CVector3D(0, 1, 0));  // equal x: start (0, 1, 0)
    base::math::CMatrix4x4 move;
    move.SetTranslation(10.0f, 0.0f, 2.0f);
    polygon.Transform(move);
    EXPECT_EQ(polygon.GetA(), CVector3D(10, 0, 2));
    EXPECT_EQ(polygon.GetBoundsMax(), CVector3D(11, 1, 2));
    EXPECT_FLOAT_EQ(polygon.GetPlane().m_fD, -2.0f);
    ASSERT_NE(polygon.GetSegment(), nullptr);
    // The ends keep their order through the move. Both still have x = 10, so handing start and end
    // to SetSegment again would have swapped them.
    EXPECT_EQ(polygon.GetSegment()->m_vStart, CVector3D(10, 1, 2));
    EXPECT_EQ(polygon.GetSegment()->m_vEnd, CVector3D(10, 0, 2));
}

}  // namespace
