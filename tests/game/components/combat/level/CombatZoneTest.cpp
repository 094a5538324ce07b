// Combat zones: the record's three boxes and the move to the combat box, the
// walls in the scenario's collision and their switch, the box tests, the
// limits, and the zone as the scenario and the camera queries find it.
#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "base/math/Box.h"
#include "game/components/camera/CameraEntityQueries.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/components/combat/level/CombatLevelWorld.h"

using base::file::CRntFile;
using base::math::CBox;
using base::math::CVector3D;

namespace {

// Checks a combat zone from its record to the queries that find it. MakeZone attaches the
// component, registers the entity, initializes the zone and feeds it a record written in memory,
// and the tests then read boxes, walls and limits from the result. The wall tests go through the
// scenario's polygons and segment tests, so they also show that the zone puts its walls there. The
// box and camera tests move an entity about and compare the zone's own answer with that of the
// scenario or the camera query.
class CombatZoneTest : public combat_level_test::CombatLevelWorld {
protected:
    // A zone at the point with the record: the nine sizes, then as many of the optional parts as
    // iTail says (1 the unused flags, 2 the offsets, 3 the collision flag).
    CCombatZoneComponent* MakeZone(const CVector3D& vAt, const float (&afSizes)[9], int iTail = 0,
                                   const CVector3D& vCombatOffset = CVector3D(),
                                   const CVector3D& vWaitingOffset = CVector3D(), bool bCollision = false) {
        // Not registered yet: the component must be on the entity before AddEntity, so that it can
        // join the scenario's lists.
        CEntity* pEntity = MakeEntity("ZoneA", vAt, false);
        auto* pZone = Add<CCombatZoneComponent>(pEntity, "COMBATZONE");
        m_pScenario->AddEntity(pEntity);
        pZone->Initialize();
        CRntFile record;
        const float* f = afSizes;
        // Three triples of width, depth and height, for the zone, combat and waiting box in that
        // order.
        record.WriteFormat("fffffffff", f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
        // The optional parts build on each other: a tail of 3 writes the flags, the offsets and
        // the collision flag, since a later part can only be reached past the earlier ones.
        if (iTail > 0) record.WriteFormat("bbb", true, true, true);
        if (iTail > 1)
            record.WriteFormat("ffffff", vCombatOffset.x, vCombatOffset.y, vCombatOffset.z, vWaitingOffset.x,
                               vWaitingOffset.y, vWaitingOffset.z);
        if (iTail > 2) record.WriteFormat("b", bCollision);
        pZone->SetScenarioParams(record);
        return pZone;
    }
};

void ExpectBox(const CBox& box, const CVector3D& vMin, const CVector3D& vMax) {
    EXPECT_EQ(box.m_vMin, vMin);
    EXPECT_EQ(box.m_vMax, vMax);
}

TEST_F(CombatZoneTest, NineFloatsGiveBoxesAroundTheEntityAtLeast1600DeepAndWallsOfKind2) {
    // Counted before the zone exists, so that the walls show up as the difference.
    const int32_t iFloor = m_pScenario->GetPolygons().GetCount();
    // Sizes are width, depth, height; the combat box asks for depth 2000, the others for 0.
    CCombatZoneComponent* pZone = MakeZone(CVector3D(100, 50, 10), {1000, 0, 500, 600, 2000, 400, 2000, 0, 300});
    // Around (100, 50, 10), width 1000 gives x 100 - 500 = -400 to 600 and height 500 gives y 50 -
    // 250 = -200 to 300. Depth 0 is raised to 1600, so z runs from 10 - 800 = -790 to 810.
    ExpectBox(pZone->GetZoneBox(), CVector3D(-400, -200, -790), CVector3D(600, 300, 810));
    // Depth 2000 is above the minimum and is kept: z 10 - 1000 = -990 to 1010.
    ExpectBox(pZone->GetCombatBox(), CVector3D(-200, -150, -990), CVector3D(400, 250, 1010));
    ExpectBox(pZone->GetWaitingBox(), CVector3D(-900, -100, -790), CVector3D(1100, 200, 810));
    // With no offsets in the record the combat box is centred on the entity, which therefore stays
    // put.
    EXPECT_EQ(pZone->GetOwner()->GetPosition(), CVector3D(100, 50, 10));

    // An ASSERT, as the loop below would pass without checking anything on an empty list.
    ASSERT_EQ(pZone->GetWalls().GetCount(), 6);
    EXPECT_EQ(m_pScenario->GetPolygons().GetCount(), iFloor + 6);
    for (const CScenarioPoly* pWall : pZone->GetWalls()) {
        // A record without the collision flag leaves the walls switched off, though they are
        // already in the scenario.
        EXPECT_EQ(pWall->GetKind(), CCombatZoneComponent::kWallKindOff);
        // Two faces at the x ends and the top; nothing below or in depth.
        const bool bSide = pWall->GetBoundsMin().x == pWall->GetBoundsMax().x;
        // 300 is the top of the zone box; the combat box ends at 250 and the waiting box at 200,
        // so this ties the walls to the zone box.
        const bool bTop = pWall->GetBoundsMin().y == 300.0f && pWall->GetBoundsMax().y == 300.0f;
        EXPECT_TRUE(bSide || bTop);
    }
}

// Offsets count from the entity's original point. The combat box gets x 200 - 300 = -100 to 500,
// the waiting box x -300 - 1000 = -1300 to 700, and the zone box stays around the origin. The
// entity's move to (200, 100, 0) does not shift the boxes again.
TEST_F(CombatZoneTest, OffsetsPlaceTheBoxesAndTheEntityMovesToTheCombatBoxCentre) {
    CCombatZoneComponent* pZone = MakeZone(CVector3D(0, 0, 0), {1000, 1600, 500, 600, 1600, 400, 2000, 1600, 300}, 3,
                                           CVector3D(200, 100, 0), CVector3D(-300, 10, 0), true);
    ExpectBox(pZone->GetZoneBox(), CVector3D(-500, -250, -800), CVector3D(500, 250, 800));
    ExpectBox(pZone->GetCombatBox(), CVector3D(-100, -100, -800), CVector3D(500, 300, 800));
    ExpectBox(pZone->GetWaitingBox(), CVector3D(-1300, -140, -800), CVector3D(700, 160, 800));
    EXPECT_EQ(pZone->GetOwner()->GetPosition(), CVector3D(200, 100, 0));
    for (const CScenarioPoly* pWall : pZone->GetWalls()) EXPECT_EQ(pWall->GetKind(), 10);
}

// The scenario is replaced before the zone is made, so that the walls go into the new one. The
// slab's indices start at 4 because the floor uses vertices 0 to 3. The last segment, down to y
// 600, passes the zone's bottom at 750 and stops well above the floor, so neither may be hit.
TEST_F(CombatZoneTest, TheWallsStandInTheScenariosCollisionWhileSwitchedOn) {
    // The floor and a far slab at y 2000: the room's box reaches above the zone.
    MakeScenario(std::string(combat_level_test::kFloor) +
                 "vertex 2900 2000 0\nvertex 2950 2000 0\nvertex 2900 2000 50\npolygon 4 5 6 Ground \"\"\n");
    // The zone spans x -500..500 and y 750..1250.
    CCombatZoneComponent* pZone =
        MakeZone(CVector3D(0, 1000, 0), {1000, 0, 500, 1000, 0, 500, 1000, 0, 500}, 3, CVector3D(), CVector3D(), true);
    // A segment leaving the zone through its right face, one leaving through its top.
    const CVector3D vInside(0, 1000, 0);
    // The first segment crosses the right face at x 500, the second the top at y 1250, where its z
    // is 50.
    for (const CVector3D& vOut : {CVector3D(900, 1000, 0), CVector3D(0, 1500, 100)}) {
        SCOPED_TRACE(vOut.x);
        CVector3D vHit;
        EXPECT_NE(m_pScenario->SegmentTest(vInside, vOut, CScenarioPoly::E_KIND_PLAYER, true, &vHit, nullptr), nullptr);
        pZone->SetCollisionEnabled(false);
        EXPECT_EQ(m_pScenario->SegmentTest(vInside, vOut, CScenarioPoly::E_KIND_PLAYER, true, &vHit, nullptr), nullptr)
            << "off: the AI kind only";
        // Switched off, the walls still stop a segment that asks for the AI kind.
        EXPECT_NE(m_pScenario->SegmentTest(vInside, vOut, CScenarioPoly::E_KIND_AICOLLIDE, true, &vHit, nullptr),
                  nullptr);
        // Switched on again for the next segment, which starts by expecting a hit.
        pZone->SetCollisionEnabled(true);
    }
    // No floor: the way down stays open.
    EXPECT_EQ(m_pScenario->SegmentTest(vInside, CVector3D(0, 600, 0), CScenarioPoly::E_KIND_PLAYER | 2, true, nullptr,
                                       nullptr),
              nullptr);
}

TEST_F(CombatZoneTest, TheBoxTestsMeetTheEntitysSphere) {
    // Zone box x -500..500, combat box x -100..100 (y -250..250 and -100..100).
    CCombatZoneComponent* pZone = MakeZone(CVector3D(), {1000, 0, 500, 200, 0, 200, 200, 0, 200});
    CEntity* pEnemy = MakeEntity("Grunt01", CVector3D());
    struct SCase {
        float fX;
        float fRadius;
        bool bCombat;
        bool bZone;
    };
    // The sphere only has to reach the box, and the edge counts as inside: at radius 0, x 100 is
    // in and 101 is out. With radius 50, x 140 reaches back to 90 and meets the combat box, while
    // 160 reaches only 110. For the zone box, 540 reaches 490 and is in, 560 reaches 510 and is
    // out.
    for (const SCase& c :
         {SCase{0, 0, true, true}, SCase{100, 0, true, true}, SCase{101, 0, false, true}, SCase{140, 50, true, true},
          SCase{160, 50, false, true}, SCase{540, 50, false, true}, SCase{560, 50, false, false}}) {
        SCOPED_TRACE(c.fX);
        pEnemy->StorePosition(CVector3D(c.fX, 0, 0));
        pEnemy->SetRadius(c.fRadius);
        EXPECT_EQ(pZone->IsInCombatBox(pEnemy), c.bCombat);
        EXPECT_EQ(pZone->IsInZoneBox(pEnemy), c.bZone);
        // The scenario goes by the zone box, not the combat box: at x 101 the zone is still found.
        // The answer is the zone's entity, not its component.
        EXPECT_EQ(m_pScenario->FindCombatZoneAt(pEnemy), c.bZone ? pZone->GetOwner() : nullptr);
    }
    // No entity counts as outside both boxes.
    EXPECT_FALSE(pZone->IsInZoneBox(nullptr));
    EXPECT_FALSE(pZone->IsInCombatBox(nullptr));
}

TEST_F(CombatZoneTest, AZoneWithoutTheCombatCameraSwitchesItOffForThePlayerInside) {
    CCombatZoneComponent* pZone = MakeZone(CVector3D(), {1000, 0, 500, 200, 0, 200, 200, 0, 200});
    MakeHero(CVector3D(100, 0, 0));
    // The hero stands inside, but a fresh zone keeps the combat camera.
    EXPECT_FALSE(camera::IsInZoneWithoutCombatCamera(m_pHero));
    EXPECT_TRUE(pZone->SetBoolVariable("bUseCombatCamera", false));
    EXPECT_TRUE(camera::IsInZoneWithoutCombatCamera(m_pHero));
    // Even with the hero's radius of 50, x 900 is far beyond the zone's edge at 500.
    m_pHero->StorePosition(CVector3D(900, 0, 0));
    EXPECT_FALSE(camera::IsInZoneWithoutCombatCamera(m_pHero)) << "outside the zone";
    // The hero goes back inside afterwards and the switch is still off, so only the zone's leaving
    // can change the answer.
    pZone->OnLeaveScenario(m_pScenario);
    m_pHero->StorePosition(CVector3D(100, 0, 0));
    EXPECT_FALSE(camera::IsInZoneWithoutCombatCamera(m_pHero)) << "the zone left the scenario";
}

TEST_F(CombatZoneTest, AFreshZoneAllowsOneOfEachUntilConfigured) {
    CCombatZoneComponent* pZone = MakeZone(CVector3D(), {1000, 0, 500, 200, 0, 200, 200, 0, 200});
    for (int32_t i = 0; i < CCombatZoneComponent::E_LIMIT_COUNT; ++i) EXPECT_EQ(pZone->GetLimit(i), 1) << i;
    // Fractions are cut off, not rounded: 3.9 gives 3 and 1.5 gives 1. A limit of 0 is kept and
    // not raised to 1.
    pZone->Configure(3.9f, 2.0f, 0.0f, 1.5f, 7.0f);
    // In the order of Configure's arguments, which is also the order of the limit indices. A new
    // limit needs an entry here, as the loop indexes this array up to E_LIMIT_COUNT.
    const int32_t aiExpected[] = {3, 2, 0, 1, 7};
    for (int32_t i = 0; i < CCombatZoneComponent::E_LIMIT_COUNT; ++i) EXPECT_EQ(pZone->GetLimit(i), aiExpected[i]);
    // Goes back to 1 for each limit, not to the configured values.
    pZone->ResetLimits();
    for (int32_t i = 0; i < CCombatZoneComponent::E_LIMIT_COUNT; ++i) EXPECT_EQ(pZone->GetLimit(i), 1) << i;
}

// No hero is made here. The enemy stands at x 300, so an answer of (0, 40, 0) comes from the
// waiting box's offset and not from the enemy's own place.
TEST_F(CombatZoneTest, WithoutAPlayerEnemiesWaitAtTheWaitingBoxsCentre) {
    CCombatZoneComponent* pZone =
        MakeZone(CVector3D(), {1000, 0, 500, 200, 0, 200, 2000, 0, 300}, 2, CVector3D(), CVector3D(0, 40, 0));
    CEntity* pEnemy = MakeEntity("Grunt01", CVector3D(300, 0, 0));
    EXPECT_EQ(pZone->GetWaitingPoint(pEnemy), CVector3D(0, 40, 0));
}

}  // namespace
