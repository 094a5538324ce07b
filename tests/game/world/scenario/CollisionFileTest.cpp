// The collision file and the Wavefront fallback, read from files the level
// writer makes: records, special lists, segments and damaged data.
#include "game/world/scenario/CollisionFile.h"

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/SPolySegment.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Four vertices, five polygons (a hang-off, a magnetic and a disabled one) and
// two segments, one of them naming no polygon.
constexpr const char* kRoomSource = R"(# RoomA
vertex 0 0 0
vertex 10 0 0
vertex 0 10 0
vertex 0 0 10
polygon 0 1 2 Ground ""
polygon 0 1 3 HANGOFF Rope01
polygon 0 2 3 MAGNETIC_LETFALL ""
polygon 1 2 3 "NOHANG" Door01 0
polygon 2 1 0 aicollide ""
segment 5 0 0  1 0 0  1
segment 0 0 0  1 1 1  9
)";

// The cases turn small text sources into collision bytes, or write raw bytes and Wavefront text,
// and read them back by two routes. CScenario::LoadCollision replaces the polygons the scenario
// held, while ReadCollisionFile adds to the list it is given. Both routes resolve the bare file
// names in the scratch folder, and ReadCollisionData takes bytes already in memory.
class CollisionFileTest : public ::testing::Test {
protected:
    // Reading hang-off and magnetic polygons adds animation sets to the game manager. Without a
    // fresh manager for each case, the exact count of two sets would depend on which cases ran
    // before.
    void TearDown() override { CGameManager::DestroyInstance(); }

    // Lives as long as the fixture, so a case can read the same file more than once.
    scenario_test::CScratchFiles m_files;
};

TEST_F(CollisionFileTest, ReadsRecordsSpecialListsAndSegments) {
    m_files.Put("RoomA.bqvcd", scenario_test::CollisionBytes(kRoomSource));
    CScenario scenario(CRntString("LevelA"), CRntString("RoomA"));
    ASSERT_TRUE(scenario.LoadCollision("RoomA.bqvcd"));

    // Has to be fatal: the loop below fills an array of five slots without checking the index.
    ASSERT_EQ(scenario.GetPolygons().GetCount(), 5);
    const CScenarioPoly* apPolygons[5];
    int32_t i = 0;
    for (CScenarioPoly* pPolygon : scenario.GetPolygons()) apPolygons[i++] = pPolygon;
    EXPECT_EQ(apPolygons[0]->GetB(), CVector3D(10, 0, 0));
    // The kind tells the plain polygon from the hang-off one: "Ground" gives 1, "HANGOFF" gives 0.
    EXPECT_EQ(apPolygons[0]->GetKind(), 1);
    EXPECT_EQ(apPolygons[1]->GetKind(), 0);
    EXPECT_STREQ(apPolygons[1]->GetCollisionID().CStr(), "Rope01");
    EXPECT_EQ(apPolygons[2]->GetMagneticMode(), 1);
    // The trailing 0 on this polygon's source line disables it. Lines without that value give
    // enabled polygons.
    EXPECT_FALSE(apPolygons[3]->IsEnabled());
    EXPECT_EQ(apPolygons[3]->GetFlags(), 2);
    // The corners keep the order of the source line: "2 1 0" makes vertex 2, at (0, 10, 0), the
    // polygon's A.
    EXPECT_EQ(apPolygons[4]->GetA(), CVector3D(0, 10, 0));

    // The special lists hold the same objects as the main list, not copies, so the pointers must
    // be equal.
    ASSERT_EQ(scenario.GetHangOffPolygons().GetCount(), 1);
    EXPECT_EQ(scenario.GetHangOffPolygons().GetHead()->m_value, apPolygons[1]);
    ASSERT_EQ(scenario.GetMagneticPolygons().GetCount(), 1);
    EXPECT_EQ(scenario.GetMagneticPolygons().GetHead()->m_value, apPolygons[2]);

    // The last number of a segment line is a polygon index. The first segment names 1 and is
    // attached to that polygon; the second names 9, which none of the five has, and is dropped
    // without failing the load.
    ASSERT_NE(apPolygons[1]->GetSegment(), nullptr);
    // The start is the second point of the source line "5 0 0  1 0 0", not the first.
    EXPECT_EQ(apPolygons[1]->GetSegment()->m_vStart, CVector3D(1, 0, 0));
    for (int32_t k : {0, 2, 3, 4}) EXPECT_EQ(apPolygons[k]->GetSegment(), nullptr) << k;

    // Both player animation sets are asked for, once each, however often the file is read.
    ASSERT_TRUE(scenario.LoadCollision("RoomA.bqvcd"));
    const auto& sets = CGameManager::GetInstance()->GetAnimSetsToLoad();
    ASSERT_EQ(sets.GetCount(), 2);
    EXPECT_STREQ(sets.GetHead()->m_value.CStr(), "ROPE");
    EXPECT_STREQ(sets.GetTail()->m_value.CStr(), "MAGNETIC");
    // Still five and not ten: a second load replaces the polygons, and the hang-off list is
    // rebuilt with them.
    EXPECT_EQ(scenario.GetPolygons().GetCount(), 5);
    EXPECT_EQ(scenario.GetHangOffPolygons().GetCount(), 1);
}

TEST_F(CollisionFileTest, SegmentIndexCountsWhatTheTargetHeld) {
    m_files.Put("Piece.bqvcd", scenario_test::CollisionBytes(R"(
vertex 0 0 0
vertex 1 0 0
vertex 0 1 0
polygon 0 1 2 Crate ""
segment 0 0 0 2 0 0 1
)"));
    CScenario::TPolyList target;
    // Made without a scenario, so the test has to delete it itself.
    CScenarioPoly* pHeld =
        scenario_test::AddPolygon(nullptr, CVector3D(0, 0, 0), CVector3D(1, 0, 0), CVector3D(0, 1, 0));
    target.PushBack(pHeld);
    ASSERT_TRUE(ReadCollisionFile("Piece.bqvcd", target, nullptr));
    // The held polygon has index 0 and the crate from the file gets index 1, so the segment's 1
    // means the crate. Counting from the file's own first polygon would leave the crate without
    // its segment.
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(pHeld->GetSegment(), nullptr);
    EXPECT_NE(target.GetTail()->m_value->GetSegment(), nullptr);
    // With no scenario to own them, both the held polygon and the one read from the file belong to
    // the test.
    for (CScenarioPoly* pPolygon : target) base::mem::Delete(pPolygon);
}

TEST_F(CollisionFileTest, ShortMissingAndBadIndexFiles) {
    CScenario scenario(CRntString("LevelA"), CRntString("RoomA"));
    // A header alone is an empty file; one without the collision tag is refused.
    m_files.Put("Header.bqvcd", std::vector<uint8_t>{'B', 'Q', 'V', 'C', 'D', '0', '0', '1'});
    EXPECT_TRUE(scenario.LoadCollision("Header.bqvcd"));
    EXPECT_TRUE(scenario.GetPolygons().IsEmpty());
    m_files.Put("Untagged.bqvcd", std::vector<uint8_t>(8, 'x'));
    // The data is eight bytes long, just like the valid header above, so the tag alone decides the
    // refusal.
    EXPECT_FALSE(scenario.LoadCollision("Untagged.bqvcd"));
    EXPECT_TRUE(scenario.GetPolygons().IsEmpty());

    // A missing file adds nothing and reports nothing.
    CScenario::TPolyList target;
    {
        base::log::CLogCapture capture;
        EXPECT_FALSE(ReadCollisionFile("Missing.bqvcd", target, &scenario));
        EXPECT_TRUE(capture.Lines().empty());
    }
    EXPECT_TRUE(target.IsEmpty());

    // A polygon naming a vertex that does not exist, or one not a finite point, is skipped.
    m_files.Put("BadIndex.bqvcd", scenario_test::CollisionBytes(R"(
vertex 0 0 0
vertex 1 0 0
vertex 0 1 0
vertex inf 0 0
vertex 0 nan 0
polygon 0 1 5 Ground ""
polygon 0 -1 2 Ground ""
polygon 0 1 3 Ground ""
polygon 4 1 2 Ground ""
polygon 2 1 0 Kept ""
)"));
    // The valid vertex indices are 0 to 4. The first two polygons name 5 and -1, the next two use
    // vertices 3 and 4 with their infinite and NaN coordinates, and the last is good. Bad polygons
    // are skipped one by one, so the load still succeeds.
    ASSERT_TRUE(scenario.LoadCollision("BadIndex.bqvcd"));
    ASSERT_EQ(scenario.GetPolygons().GetCount(), 1);
    EXPECT_STREQ(scenario.GetPolygons().GetHead()->m_value->GetName().CStr(), "Kept");
}

TEST_F(CollisionFileTest, DamagedDataAddsNothing) {
    const std::vector<uint8_t> whole = scenario_test::CollisionBytes(kRoomSource);
    base::log::CLogCapture capture("world");
    // Every cut inside the data after the header.
    for (size_t size = 9; size < whole.size(); ++size) {
        base::file::CRntFile file;
        ASSERT_TRUE(file.Allocate(uint32_t(size)));
        std::copy(whole.begin(), whole.begin() + ptrdiff_t(size), file.GetData());
        CScenario scenario(CRntString("LevelA"), CRntString("RoomA"));
        // The loop starts at 9 because the 8 header bytes alone are a valid empty file, and it
        // ends one byte short of the whole. Late cuts fall after the hang-off polygon's record, so
        // both lists must be empty even when good polygons came before the damage.
        EXPECT_FALSE(ReadCollisionData(file, scenario.GetPolygons(), &scenario)) << size;
        EXPECT_TRUE(scenario.GetPolygons().IsEmpty()) << size;
        EXPECT_TRUE(scenario.GetHangOffPolygons().IsEmpty()) << size;
    }
    // Damaged data is reported to the log, unlike a missing file.
    EXPECT_FALSE(capture.Lines().empty());

    // Counts that the data cannot hold.
    for (uint32_t uCount : {0x7FFFFFFFu, 0xFFFFFFFFu, 1000u}) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + 8);
        // Appends the count with its lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uCount >> (8 * k)));
        // Forty zero bytes follow the count. A count of 1000 is plausible in itself, but far more
        // than these bytes can hold, so it has to be checked against the data left and not just
        // against a fixed maximum.
        bytes.resize(bytes.size() + 40, 0);
        base::file::CRntFile file;
        ASSERT_TRUE(file.Allocate(uint32_t(bytes.size())));
        std::copy(bytes.begin(), bytes.end(), file.GetData());
        CScenario::TPolyList target;
        EXPECT_FALSE(ReadCollisionData(file, target, nullptr)) << uCount;
        EXPECT_TRUE(target.IsEmpty());
    }
}

TEST_F(CollisionFileTest, WavefrontFacesOfThreeBecomeSlowFallPolygons) {
    m_files.Put("Cave.obj", std::string("# a cave\n"
                                        "v 0 0 0\n"
                                        "V 4 0 0 1.0\n"
                                        "vn 0 0 1\n"
                                        "v\t0  4 0\r\n"
                                        "v 4 4 0\n"
                                        "f 1/1/1 2/2/2 3/3/3\n"
                                        "f 1 2 3 4\n"
                                        "f 2 4 9\n"
                                        "F  4   3 2\n"
                                        "v inf 0 0\n"
                                        "f 1 2 5\n"));
    CScenario scenario(CRntString("LevelA"), CRntString("Cave"));
    ASSERT_TRUE(scenario.LoadCollision("Cave.obj"));
    // Vertices are numbered from 1, and the "vn" line does not count as one. "f 1/1/1 2/2/2 3/3/3"
    // and "F  4   3 2" give the two polygons. The others are skipped: one has four corners, one
    // names the absent vertex 9 and one uses the infinite vertex 5. Upper-case letters, tabs,
    // repeated spaces and a carriage return are accepted.
    ASSERT_EQ(scenario.GetPolygons().GetCount(), 2);
    const CScenarioPoly* pFirst = scenario.GetPolygons().GetHead()->m_value;
    const CScenarioPoly* pSecond = scenario.GetPolygons().GetTail()->m_value;
    EXPECT_EQ(pFirst->GetB(), CVector3D(4, 0, 0));
    EXPECT_EQ(pFirst->GetC(), CVector3D(0, 4, 0));
    // The second face starts with index 4, so its A is the fourth vertex, (4, 4, 0).
    EXPECT_EQ(pSecond->GetA(), CVector3D(4, 4, 0));
    for (const CScenarioPoly* pPolygon : {pFirst, pSecond}) {
        EXPECT_EQ(pPolygon->GetKind(), 1);
        // The source names no material, so each face gets the same name, flags and empty collision
        // ID.
        EXPECT_STREQ(pPolygon->GetName().CStr(), "SLOWFALL");
        EXPECT_EQ(pPolygon->GetFlags(), 65);
        EXPECT_STREQ(pPolygon->GetCollisionID().CStr(), "");
        EXPECT_TRUE(pPolygon->IsEnabled());
    }
    EXPECT_TRUE(scenario.GetHangOffPolygons().IsEmpty());

    // One four-number face: no polygon.
    m_files.Put("Quad.obj", std::string("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"));
    ASSERT_TRUE(scenario.LoadCollision("Quad.obj"));
    // A file without a usable face still loads, and it replaces the two polygons left from the
    // cave.
    EXPECT_TRUE(scenario.GetPolygons().IsEmpty());
}

}  // namespace
