// The AI navigation component in the enemy movement tests' world: straight
// ways on the ground, waypoints over navigation points while flying, flight
// arcs and the wall part of the blocking test.
#include <gtest/gtest.h>

#include <vector>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/enemies/EnemyTestWorld.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A flyer: its one action flies.
const char* const kBatClass = R"(
class Bat
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
anim hurt 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// A floor at y 0 from x -3000 to 3000, and a wall at x 750 up to y 1000.
const char* const kWallRoom = R"(
vertex -3000 0 -1000
vertex -3000 0 1000
vertex 3000 0 -1000
vertex 3000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
vertex 750 0 -1000
vertex 750 0 1000
vertex 750 1000 -1000
vertex 750 1000 1000
polygon 4 5 6 Wall ""
polygon 6 5 7 Wall ""
)";

// The floor alone.
const char* const kOpenRoom = R"(
vertex -3000 0 -1000
vertex -3000 0 1000
vertex 3000 0 -1000
vertex 3000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

// The way over the wall: P0 (0, 500) up to P1 (0, 1300), across P2 (750, 1300) and
// P3 (1500, 1300), down to P4 (1500, 500), linked both ways along the chain.
const std::vector<CVector3D> kOverTheWall = {{0.0f, 500.0f, 0.0f},
                                             {0.0f, 1300.0f, 0.0f},
                                             {750.0f, 1300.0f, 0.0f},
                                             {1500.0f, 1300.0f, 0.0f},
                                             {1500.0f, 500.0f, 0.0f}};
// At height 500 the straight way here from the left meets the wall, which reaches up to 1000. The
// point lies 100 beyond P4, so it differs from the chain's last point and shows up as a waypoint
// of its own.
const CVector3D kBeyondTheWall(1600.0f, 500.0f, 0.0f);

// A test first makes the scenario, then loads the chain into it if it needs one, and then creates
// the enemy with Navigator. Destinations come through GoTo and arcs through Event; Update turns
// either into a direction, a facing and a speed factor.
class AINavigation : public EnemyWorld {
protected:
    // Navigation points read by the scenario's reader, each linked to its chain neighbours.
    void LoadChain(const std::vector<CVector3D>& points) {
        // The data is a point count, the coordinates of every point, and then for each point a
        // link count followed by the indices it links to. The points come first as one block, so a
        // link can name a point with a higher index.
        base::file::CRntFile file;
        file.WriteFormat("i", int32_t(points.size()));
        for (const CVector3D& v : points) file.WriteFormat("fff", v.x, v.y, v.z);
        for (int32_t i = 0; i < int32_t(points.size()); ++i) {
            std::vector<int32_t> links;
            // The two ends get one link and the points between get two. For five points, point 0
            // links to 1, point 2 to 1 and 3, and point 4 to 3.
            if (i > 0) links.push_back(i - 1);
            if (i + 1 < int32_t(points.size())) links.push_back(i + 1);
            file.WriteFormat("i", int32_t(links.size()));
            for (int32_t iLink : links) file.WriteFormat("i", iLink);
        }
        // An ASSERT macro returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_TRUE(m_pScenario->LoadNavigationData(file));
    }
    // An enemy of the class at the position with its navigation component (its current action played).
    CAINavigationComponent* Navigator(const char* szClass, const CVector3D& vAt) {
        m_pEnemy = MakeEnemy("Bat01", "CEnemyMovement", szClass);
        m_pEnemy->StorePosition(vAt);
        // Whether the navigation counts as flying depends on the action being played: the bat's
        // "relax" carries the "Is Flying" property, so it has to run before a test asks.
        Play(m_pEnemy, "relax");
        return AddNavigation(m_pEnemy);
    }
    // Copies the component's list into a vector, which the tests can compare as a whole and index.
    static std::vector<CVector3D> Waypoints(const CAINavigationComponent* pNavigation) {
        std::vector<CVector3D> out;
        for (const CVector3D& v : pNavigation->GetWaypoints()) out.push_back(v);
        return out;
    }
    // Hands the event straight to the component with the two properties the arc events use, so no
    // animation has to reach a certain frame first.
    static void Event(CAINavigationComponent* pNavigation, int32_t iEvent, float fSpeed, const char* szFail = "") {
        CProps props;
        props.SetFloat(CRntString("Speed Multiplier"), fSpeed);
        props.SetString(CRntString("Fail Action"), szFail);
        pNavigation->OnCallback(iEvent, props);
    }

    // The enemy of the latest Navigator call. Tests that loop over cases replace it on each round,
    // and it stays null until the first call.
    CTestEntity* m_pEnemy = nullptr;
};

// The wall at x 750 stands between start and destination and a chain over it is loaded, yet a
// walking enemy uses neither: it gets no waypoints and heads straight on.
TEST_F(AINavigation, AGroundEnemyHeadsStraightForItsDestination) {
    MakeScenario(kWallRoom);
    LoadChain(kOverTheWall);
    CAINavigationComponent* pNavigation = Navigator(kPlainGruntClass, CVector3D(-100.0f, 0.0f, 0.0f));
    ASSERT_FALSE(pNavigation->IsFlying());
    const CVector3D vFacing(1.0f, 0.0f, 0.0f);
    const float fSpeed = 0.5f;
    pNavigation->GoTo(CVector3D(1500.0f, 0.0f, 300.0f), &vFacing, &fSpeed);
    EXPECT_TRUE(pNavigation->GetWaypoints().IsEmpty()) << "no search on the ground";
    pNavigation->Update(kFrame);
    // The difference is (1600, 0, 300) with a length of about 1628, so the direction is about
    // (0.983, 0, 0.184).
    const CVector3D vExpected = (CVector3D(1500.0f, 0.0f, 300.0f) - CVector3D(-100.0f, 0.0f, 0.0f)).GetNormalized();
    EXPECT_NEAR(pNavigation->GetMoveDirection().x, vExpected.x, 1e-5f);
    EXPECT_NEAR(pNavigation->GetMoveDirection().z, vExpected.z, 1e-5f);
    EXPECT_EQ(pNavigation->GetFacing(), vFacing);
    EXPECT_FLOAT_EQ(pNavigation->GetSpeedFactor(), 0.5f);
    // The movement got the same three.
    EXPECT_EQ(Mover(m_pEnemy)->GetMoveDirection(), pNavigation->GetMoveDirection());

    // Closer than half a step of the movement's speed: speed 0.
    Mover(m_pEnemy)->SetSpeed(300.0f);
    // The destination is 4 away. A step at speed 300 is 10, so 4 lies under the half step of 5 and
    // the speed drops to 0, while the direction still points at the destination.
    pNavigation->GoTo(CVector3D(-100.0f + 4.0f, 0.0f, 0.0f));
    pNavigation->Update(kFrame);  // half a step is 5
    EXPECT_FLOAT_EQ(pNavigation->GetSpeedFactor(), 0.0f);
    EXPECT_FLOAT_EQ(pNavigation->GetMoveDirection().x, 1.0f);
}

TEST_F(AINavigation, AFlyerSearchesTheNavigationPointsOnceForEachNewDestination) {
    MakeScenario(kWallRoom);
    LoadChain(kOverTheWall);
    CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(-100.0f, 500.0f, 0.0f));
    ASSERT_TRUE(pNavigation->IsFlying());
    // The search runs inside GoTo, so the whole list, five chain points and the destination
    // itself, is there before any update.
    pNavigation->GoTo(kBeyondTheWall);
    std::vector<CVector3D> expected = kOverTheWall;
    expected.push_back(kBeyondTheWall);
    EXPECT_EQ(Waypoints(pNavigation), expected);

    // The update shortens the list from 6 to 5, which makes a second search visible: it would
    // bring the count back to 6.
    pNavigation->Update(kFrame);  // one waypoint pruned
    ASSERT_EQ(pNavigation->GetWaypoints().GetCount(), 5);
    pNavigation->GoTo(kBeyondTheWall);
    EXPECT_EQ(pNavigation->GetWaypoints().GetCount(), 5) << "the same destination searches nothing";
    // Moving the destination down by 100 makes it a new one, so the full list of 6 returns.
    pNavigation->GoTo(CVector3D(1600.0f, 400.0f, 0.0f));
    EXPECT_EQ(pNavigation->GetWaypoints().GetCount(), 6);
}

TEST_F(AINavigation, AFlyerPrunesOneWaypointAndDropsTheOneItReached) {
    // With A, B, C and a clear way from C to A, B goes; a waypoint within the radius (20)
    // over x and y goes too, but is still the point headed for.
    struct SCase {
        float fOwnerX;
        CVector3D vFirst;
        int32_t iCount;
    };
    // From x -100 the first point is 100 away and stays, leaving 5 of 6 after the pruning. From x
    // -10 it is 10 away, inside the radius, so it goes as well and 4 are left.
    for (const SCase& c : {SCase{-100.0f, kOverTheWall[0], 5}, SCase{-10.0f, kOverTheWall[2], 4}}) {
        MakeScenario(kWallRoom);
        LoadChain(kOverTheWall);
        CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(c.fOwnerX, 500.0f, 0.0f));
        pNavigation->GoTo(kBeyondTheWall);
        pNavigation->Update(kFrame);
        const std::vector<CVector3D> waypoints = Waypoints(pNavigation);
        // The count is asserted before the list is indexed, because a shorter list would make the
        // lines below read outside the vector.
        ASSERT_EQ(int32_t(waypoints.size()), c.iCount) << c.fOwnerX;
        EXPECT_EQ(waypoints[0], c.vFirst) << c.fOwnerX;
        // The index is 1 in the first case and 0 in the second, since the dropped first point
        // moves everything up by one. Finding P2 there proves that P1 is gone.
        EXPECT_EQ(waypoints[c.iCount - 4], kOverTheWall[2]) << "B (0, 1300) pruned";
        // Both cases expect the same direction. In the second the first point has left the list,
        // but this update still steers toward it.
        EXPECT_EQ(pNavigation->GetMoveDirection(), CVector3D(1.0f, 0.0f, 0.0f)) << "toward A";
    }
}

TEST_F(AINavigation, AFlyerWithAClearWayDropsEveryIntermediateWaypoint) {
    MakeScenario(kOpenRoom);
    LoadChain(kOverTheWall);
    CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(-100.0f, 500.0f, 0.0f));
    pNavigation->GoTo(kBeyondTheWall);
    // GoTo lists the chain even where nothing stands in the way. The shortcut is found by the
    // update, which checks the line from the flyer to the destination.
    ASSERT_EQ(pNavigation->GetWaypoints().GetCount(), 6);
    pNavigation->Update(kFrame);
    EXPECT_EQ(Waypoints(pNavigation), std::vector<CVector3D>{kBeyondTheWall});
    EXPECT_NEAR(pNavigation->GetMoveDirection().x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pNavigation->GetMoveDirection().y, 0.0f);
}

// No chain is loaded here, so the flyer deals with its destination alone.
TEST_F(AINavigation, AFlyerAtItsDestinationStands) {
    MakeScenario(kOpenRoom);
    CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(100.0f, 500.0f, 0.0f));
    const float fSpeed = 1.0f;
    // Within radius 20 x 0.16 = 3.2 over x and y; depth does not count.
    pNavigation->GoTo(CVector3D(102.0f, 502.0f, 400.0f), nullptr, &fSpeed);
    pNavigation->Update(kFrame);
    EXPECT_FLOAT_EQ(pNavigation->GetSpeedFactor(), 0.0f);
    EXPECT_EQ(pNavigation->GetMoveDirection(), CVector3D(0.0f, 0.0f, 0.0f));
    // Just outside: on its way.
    pNavigation->GoTo(CVector3D(103.0f, 502.0f, 0.0f), nullptr, &fSpeed);
    pNavigation->Update(kFrame);
    EXPECT_FLOAT_EQ(pNavigation->GetSpeedFactor(), 1.0f);
}

// The crate has a navigation component but no enemy movement beside it. It must accept a
// destination and an update without one, and leave its direction at zero.
TEST_F(AINavigation, WithoutAnEnemyMovementADestinationMovesNothing) {
    SParts parts;
    CTestEntity* pCrate = MakeEntity("Crate", parts);
    auto* pNavigation =
        static_cast<CAINavigationComponent*>(AddComponent(pCrate, "CAINavigationComponent", "AINAVIGATION"));
    pNavigation->GoTo(CVector3D(500.0f, 0.0f, 0.0f));
    pNavigation->Update(kFrame);
    EXPECT_EQ(pNavigation->GetMoveDirection(), CVector3D(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(pNavigation->IsFlying());
}

TEST_F(AINavigation, AnArcOfSpeedTwoEndsAfterTheSecondUpdateOfThreeTenths) {
    MakeScenario(kOpenRoom);
    MakePlayer(CVector3D(600.0f, 300.0f, 0.0f));
    CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(0.0f, 500.0f, 0.0f));
    // The player stands at (600, 300). The arc ends 100 above that, and its first inner point
    // (300, 450) lies midway between the start (0, 500) and the end (600, 400).
    Event(pNavigation, CAINavigationComponent::E_EVENT_APPROACH, 2.0f);
    ASSERT_TRUE(pNavigation->IsFollowingArc());
    const SNavigationArc arc = pNavigation->GetArc();
    EXPECT_EQ(arc.m_vP3, CVector3D(600.0f, 400.0f, 0.0f));
    EXPECT_EQ(arc.m_vP1, CVector3D(300.0f, 450.0f, 0.0f));
    // A flyer whose destination is its own position would stand still, so the speed factor of 1
    // checked below has to come from the arc.
    pNavigation->GoTo(m_pEnemy->GetPosition());
    // The arc's time grows by the speed multiplier times the frame time, 2 x 0.3 = 0.6. The second
    // update would reach 1.2 and is held at 1, the end of the arc.
    pNavigation->Update(0.3f);
    EXPECT_FLOAT_EQ(pNavigation->GetArc().m_fT, 0.6f);
    EXPECT_TRUE(pNavigation->IsArcPointValid());
    EXPECT_FLOAT_EQ(pNavigation->GetSpeedFactor(), 1.0f);
    // The player moves: the arc keeps its plan.
    m_Enemies.m_pPlayer->StorePosition(CVector3D(-600.0f, 300.0f, 0.0f));
    pNavigation->Update(0.3f);
    // The last point can still be read after the arc has ended, though it no longer counts as
    // valid, so a caller has to ask IsArcPointValid first.
    EXPECT_EQ(pNavigation->GetArcPoint(), CVector3D(600.0f, 400.0f, 0.0f)) << "taken at t = 1";
    EXPECT_FALSE(pNavigation->IsFollowingArc());
    EXPECT_FALSE(pNavigation->IsArcPointValid());
}

TEST_F(AINavigation, ASwoopTriesTheLongestClearArcTowardThePlayer) {
    // The wall stands 750 to the right of the first bat: the 1,200 to 800 arcs cross it.
    struct SCase {
        float fOwnerX;
        const char* szFail;
        bool bRuns;
        float fEndX;
        const char* szAction;
    };
    // From x 0 the arc of 700 ends before the wall at 750. From x 600 the wall is 150 away, so
    // even the shortest arc of 300 would end beyond it at 900.
    const SCase cases[] = {
        {0.0f, "hurt", true, 700.0f, "relax"},
        {600.0f, "", false, 0.0f, "relax"},  // nothing clear down to 300: nothing else happens
        {600.0f, "hurt", false, 0.0f, "hurt"},
    };
    for (const SCase& c : cases) {
        MakeScenario(kWallRoom);
        // The player stands 400 to the right in each case, so every swoop goes toward the wall.
        MakePlayer(CVector3D(c.fOwnerX + 400.0f, 300.0f, 0.0f));
        CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(c.fOwnerX, 500.0f, 0.0f));
        Event(pNavigation, CAINavigationComponent::E_EVENT_SWOOP, 1.0f, c.szFail);
        EXPECT_EQ(pNavigation->IsFollowingArc(), c.bRuns) << c.fOwnerX;
        if (c.bRuns) {
            const SNavigationArc& arc = pNavigation->GetArc();
            EXPECT_EQ(arc.m_vP3, CVector3D(c.fOwnerX + c.fEndX, 500.0f, 0.0f));
            // Both inner points share one place halfway along, for the first case (350, 200): 300
            // below the two ends and 100 below the player.
            EXPECT_EQ(arc.m_vP1, CVector3D(c.fOwnerX + c.fEndX * 0.5f, 200.0f, 0.0f));
            EXPECT_EQ(arc.m_vP2, arc.m_vP1);
        } else {
            // A time of -1 marks that no arc is running.
            EXPECT_FLOAT_EQ(pNavigation->GetArc().m_fT, -1.0f);
        }
        // The fail action belongs to a failed search alone. The first case names "hurt" too, but
        // its arc is found and the bat stays in "relax".
        EXPECT_EQ(ActionOf(m_pEnemy), c.szAction) << c.fOwnerX << " " << c.szFail;
    }
}

TEST_F(AINavigation, ThePlansOfTheDiveAndTheLoop) {
    MakeScenario(kOpenRoom);
    MakePlayer(CVector3D(-400.0f, 300.0f, 0.0f));  // to the left
    CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(0.0f, 1000.0f, 0.0f));
    Event(pNavigation, CAINavigationComponent::E_EVENT_DIVE, 1.0f);
    ASSERT_TRUE(pNavigation->IsFollowingArc());
    SNavigationArc arc = pNavigation->GetArc();
    // The end lies 1200 to the left at the bat's own height, since the player is on that side.
    // Both inner points are halfway, at x -600.
    EXPECT_EQ(arc.m_vP3, CVector3D(-1200.0f, 1000.0f, 0.0f));
    EXPECT_EQ(arc.m_vP1, CVector3D(-600.0f, 1100.0f, 0.0f));
    EXPECT_EQ(arc.m_vP2, CVector3D(-600.0f, -100.0f, 0.0f)) << "400 below the player";

    // The dive is still running, and the new event replaces its plan at once. Measured from the
    // player at (-400, 300), the loop's points lie at (-100, -200), (-200, 200) and (0, 400).
    Event(pNavigation, CAINavigationComponent::E_EVENT_LOOP, 1.0f);
    arc = pNavigation->GetArc();
    EXPECT_EQ(arc.m_vP1, CVector3D(-500.0f, 100.0f, 0.0f));
    EXPECT_EQ(arc.m_vP2, CVector3D(-600.0f, 500.0f, 0.0f));
    EXPECT_EQ(arc.m_vP3, CVector3D(-400.0f, 700.0f, 0.0f));

    // Ending an arc takes no speed and no fail action, so the properties stay empty.
    CProps props;
    pNavigation->OnCallback(CAINavigationComponent::E_EVENT_END_ARC, props);
    EXPECT_FALSE(pNavigation->IsFollowingArc());
}

TEST_F(AINavigation, ADeadOrCrazyOwnerLeavesItsArcAtOnce) {
    for (int32_t iState : {CLifeComponent::E_LIFE_DEAD, CLifeComponent::E_LIFE_CRAZY}) {
        MakeScenario(kOpenRoom);
        MakePlayer(CVector3D(600.0f, 300.0f, 0.0f));
        CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(0.0f, 500.0f, 0.0f));
        auto* pLife = static_cast<CTestLife*>(AddComponent(m_pEnemy, "CTestLife", "LIFE"));
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        // The life was added after the navigation component, so the siblings are bound here to let
        // the navigation find it.
        pNavigation->BindSiblings();
        Event(pNavigation, CAINavigationComponent::E_EVENT_APPROACH, 1.0f);
        pNavigation->GoTo(m_pEnemy->GetPosition());
        pNavigation->Update(0.1f);
        // The arc has to be running with a valid point before the state changes, or the two checks
        // below would pass without proving anything.
        ASSERT_TRUE(pNavigation->IsArcPointValid());
        // No update follows the change, so both answers have to look at the life's state at the
        // moment they are asked.
        pLife->ForceState(iState);
        EXPECT_FALSE(pNavigation->IsFollowingArc()) << iState;
        EXPECT_FALSE(pNavigation->IsArcPointValid()) << iState;
    }
}

// The swoop names a fail action on purpose. A search that finds no clear arc plays it, but without
// a player there is no search and the action stays as it was.
TEST_F(AINavigation, AnArcPlanNeedsThePlayer) {
    MakeScenario(kOpenRoom);
    CAINavigationComponent* pNavigation = Navigator(kBatClass, CVector3D(0.0f, 500.0f, 0.0f));
    Event(pNavigation, CAINavigationComponent::E_EVENT_SWOOP, 1.0f, "hurt");
    EXPECT_FALSE(pNavigation->IsFollowingArc());
    EXPECT_EQ(ActionOf(m_pEnemy), "relax") << "no plan, no fail action";
}

TEST_F(AINavigation, AWallAheadWithinTheLookAheadBlocks) {
    // The wall at x 1000; the enemy at 900 with radius 20; L = max(2r, v t + r, r + extra).
    struct SCase {
        float fSpeed;
        float fLookAhead;
        float fExtra;
        bool bBlocked;
    };
    // With a radius of 20, L is worked out from the three terms: max(40, 20, 70) = 70 and max(40,
    // 20, 110) = 110, then max(40, 120, 20) = 120 and max(40, 60, 20) = 60. The wall is 100 away,
    // so the middle two are blocked.
    const SCase cases[] = {
        {0.0f, 0.0f, 50.0f, false},   // 70
        {0.0f, 0.0f, 90.0f, true},    // 110
        {200.0f, 0.5f, 0.0f, true},   // 120
        {200.0f, 0.2f, 0.0f, false},  // 60
    };
    MakeScenario(kEnemyFloor);
    CAINavigationComponent* pNavigation = Navigator(kPlainGruntClass, CVector3D(900.0f, 0.0f, 0.0f));
    for (const SCase& c : cases) {
        Mover(m_pEnemy)->SetSpeed(c.fSpeed);
        // Cleared for each case, so that a wall found in an earlier one cannot pass for the answer
        // of this one.
        CScenarioPoly* pWall = nullptr;
        EXPECT_EQ(pNavigation->IsEntityBlockedInDirection(m_pEnemy, CVector3D(1.0f, 0.0f, 0.0f), c.fLookAhead, c.fExtra,
                                                          &pWall),
                  c.bBlocked)
            << c.fSpeed << " " << c.fLookAhead << " " << c.fExtra;
        EXPECT_EQ(pWall != nullptr, c.bBlocked);
    }
    // The other way is open; an entity without a model is never blocked.
    EXPECT_FALSE(pNavigation->IsEntityBlockedInDirection(m_pEnemy, CVector3D(-1.0f, 0.0f, 0.0f), 0.0f, 500.0f));
    // The entity to test is an argument and need not be the component's owner. The ghost stands
    // where the enemy does, and its extra reach of 500 goes well past the wall, so the absent
    // model is what makes the answer false.
    SParts parts;
    parts.m_bModel = false;
    CTestEntity* pGhost = MakeEntity("Ghost", parts);
    pGhost->StorePosition(CVector3D(900.0f, 0.0f, 0.0f));
    EXPECT_FALSE(pNavigation->IsEntityBlockedInDirection(pGhost, CVector3D(1.0f, 0.0f, 0.0f), 0.0f, 500.0f));
}

}  // namespace
