// The boss sequence mover: the lane draw, the shot angles, the launch rhythm
// near and far from the player, the scrolling scenery, and what a switch of the
// enabled flag does to the shots.
#include <gtest/gtest.h>

#include "base/math/Random.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/movers/AwkwardMorvanePastMovement.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Checks two static helpers against value tables, then drives the boss by calling its Update frame
// by frame. The test registry answers for the player and the scenery, while the game manager makes
// the shots from a class registered by name. A launch raises a count and, if the shot can be made,
// adds it to a list. Near the player the boss also remembers the shot and holds the next launch
// until it is gone.
const char* const kBossClass = R"(
class BossA
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim finalshot 60 "" 0 0 0 0 0.1 0 0 relax DEFAULT
)";

// The shot's class: a plain dummy movement and the two launch actions.
const char* const kShotClass = R"(
class morvaneturd
component MOVEMENT CDummyMovement 0 0
component ANIMATION CAnimationComponent 0 0
anim looprightinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim loopleftinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

TEST(AwkwardMorvanePastLanes, PickLaneAvoidsTheIntervalOfTheCurrentLane) {
    struct SCase {
        float m_fLane;
        float m_fDraw;
        float m_fExpected;
    };
    // A draw outside the current lane's interval is kept; one inside it becomes the middle of the
    // next interval, and the last one wraps to 0.5. Lane 0.3 and draw 0.9 share 0 to 1, so the
    // result is 1.5. A lower bound belongs to its interval, so lane 2.5 keeps draw 3.0. The last
    // interval includes 4.0, and lane -1 lies in none.
    const SCase cases[] = {
        {4.0f, 3.2f, 0.5f}, {4.0f, 2.1f, 2.1f}, {0.3f, 0.9f, 1.5f}, {1.0f, 1.99f, 2.5f},
        {2.5f, 2.0f, 3.5f}, {3.0f, 4.0f, 0.5f}, {2.5f, 3.0f, 3.0f}, {-1.0f, 3.7f, 3.7f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_fLane << " " << c.m_fDraw);
        EXPECT_EQ(CAwkwardMorvanePastMovement::PickLaneFrom(c.m_fLane, c.m_fDraw), c.m_fExpected);
    }
}

TEST(AwkwardMorvanePastLanes, ShotAnglesBySideAndSlot) {
    struct SCase {
        const char* m_pAction;
        int32_t m_iSlot;
        float m_fDegrees;
    };
    // Neighbouring slots are 90 degrees apart. The right side's 250 is the same heading as -110,
    // which leads on to -20 in slot 1. Slot -1 on the right does not wrap to slot 3's 160 but gets
    // slot 1's angle.
    const SCase cases[] = {
        {"loopleftinit", 0, 20.0f},    {"loopleftinit", 1, 110.0f}, {"loopleftinit", 2, 200.0f},
        {"loopleftinit", 3, 290.0f},   {"loopleftinit", 4, 20.0f},  {"looprightinit", 0, 250.0f},
        {"looprightinit", 1, -20.0f},  {"looprightinit", 2, 70.0f}, {"looprightinit", 3, 160.0f},
        {"looprightinit", -1, -20.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_pAction << " " << c.m_iSlot);
        // The factor is pi / 180: the table is in degrees, ShotAngle answers in radians.
        EXPECT_NEAR(CAwkwardMorvanePastMovement::ShotAngle(c.m_pAction, c.m_iSlot), c.m_fDegrees * 0.017453292f, 1e-5f);
    }
}

class AwkwardMorvanePast : public MoversWorld {
protected:
    void SetUp() override {
        MoversWorld::SetUp();
        m_pManager = CGameManager::GetInstance();
        // The test's registry answers the player and the names; the manager makes the shots.
        IEntityRegistry::Install(&m_Registry);
        CCharClass* pShotClass = test_support::LoadClassSource(kShotClass);
        ASSERT_NE(pShotClass, nullptr);
        CCharClassManager::GetInstance()->RegisterCharClass(CRntString("morvaneturd"), pShotClass);
        SParts parts;
        parts.m_pClassSource = kBossClass;
        parts.m_bModel = false;
        CTestEntity* pBoss = MakeMover("BossA", "CAwkwardMorvanePastMovement", parts);
        m_pBoss = CAwkwardMorvanePastMovement::From(pBoss->GetComponent<CComponent>(CRntString("MOVEMENT")));
        ASSERT_NE(m_pBoss, nullptr);
        SParts hero;
        hero.m_bAnimation = false;
        hero.m_bModel = false;
        m_pHero = MakeEntity("Hero", hero);
        m_Registry.m_pPlayer = m_pHero;
        // A fixed seed repeats the same random draws in each run.
        base::math::SRand(1);
    }
    void TearDown() override {
        // The shots were made by the game manager from the registered class, so the manager goes
        // before the class manager.
        CGameManager::DestroyInstance();
        CCharClassManager::DestroyInstance();
        MoversWorld::TearDown();
    }
    // Updates the boss for the frames; the number of shots launched.
    int32_t Run(int iFrames) {
        // This counts launches, not living shots. Clearing the launch state sets the count to 0,
        // so no reset may fall inside a run.
        const int32_t iBefore = m_pBoss->GetLaunchCount();
        for (int i = 0; i < iFrames; ++i) m_pBoss->Update(kFrame);
        return m_pBoss->GetLaunchCount() - iBefore;
    }
    // Deletes the shot now, as the manager does at the end of the frame.
    void Kill(CEntity* pShot) {
        // The first call only queues the shot; the second deletes it, after which GetLastShot
        // answers null.
        m_pManager->DestroyEntity(pShot);
        m_pManager->DestroyPendingEntities();
    }

    CGameManager* m_pManager = nullptr;
    CAwkwardMorvanePastMovement* m_pBoss = nullptr;
    CTestEntity* m_pHero = nullptr;
};

TEST_F(AwkwardMorvanePast, FarFromThePlayerOneShotEveryTwoSecondsFromAlternatingSides) {
    m_pHero->StorePosition(CVector3D(700, 0, 0));
    EXPECT_EQ(Run(1), 1);
    const CEntity* pFirst = m_pBoss->GetShots().GetHead()->m_value.Get();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetName(), CRntString("turdy"));
    EXPECT_EQ(pFirst->GetPosition(), CVector3D(100, 0, 0));
    EXPECT_EQ(m_pBoss->GetSide(), -1.0f);
    EXPECT_EQ(CAnimationComponent::Of(pFirst)->GetCurrentActionName(), CRntString("looprightinit"));
    EXPECT_EQ(CAnimationComponent::Of(m_pBoss->GetOwner())->GetCurrentActionName(), CRntString("finalshot"));
    // Far shots are not remembered.
    EXPECT_EQ(m_pBoss->GetLastShot(), nullptr);

    // 2 s later (60 frames, give or take the float sum) the second, from the other side.
    EXPECT_EQ(Run(58), 0);
    EXPECT_EQ(Run(3), 1);
    EXPECT_EQ(m_pBoss->GetSide(), 1.0f);
    // New shots join the end of the list, so the second one follows the head.
    EXPECT_EQ(CAnimationComponent::Of(m_pBoss->GetShots().GetHead()->m_pNext->m_value.Get())->GetCurrentActionName(),
              CRntString("loopleftinit"));
    EXPECT_EQ(Run(62), 1);
    EXPECT_EQ(m_pBoss->GetSide(), -1.0f);
    EXPECT_EQ(m_pBoss->GetShots().GetCount(), 3);
}

TEST_F(AwkwardMorvanePast, NearThePlayerOnlyOneShotFliesAtATime) {
    m_pHero->StorePosition(CVector3D(599, 0, 0));
    EXPECT_EQ(Run(1), 1);
    CEntity* pShot = m_pBoss->GetLastShot();
    ASSERT_NE(pShot, nullptr);
    // While it lives nothing happens, not even the timer.
    EXPECT_EQ(Run(150), 0);
    // 150 frames are 5 s, more than two intervals, yet the timer still holds its full 2.0. It runs
    // only once the shot is gone, so the next launch comes a whole 2 s after Kill.
    EXPECT_EQ(m_pBoss->GetLaunchTimer(), 2.0f);
    Kill(pShot);
    EXPECT_EQ(m_pBoss->GetLastShot(), nullptr);
    EXPECT_EQ(Run(58), 0);
    EXPECT_EQ(Run(3), 1);
    EXPECT_NE(m_pBoss->GetLastShot(), nullptr);
}

TEST_F(AwkwardMorvanePast, HoldsTheBossAndScrollsTheScenery) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pScenery = MakeEntity("LE_WholeScenario", parts);
    pScenery->StorePosition(CVector3D(1000, 0, 0));
    m_pBoss->GetOwner()->StoreTransform(CVector3D(5, 6, 7), CVector3D(0.5f, 3.0f, 0.2f));
    m_pBoss->SetVelocity(CVector3D(100, 0, 0));
    m_pBoss->Update(0.5f);
    EXPECT_EQ(m_pBoss->GetOwner()->GetPosition(), CVector3D(5, 6, 7));
    EXPECT_EQ(m_pBoss->GetOwner()->GetDirection(), CVector3D(0.0f, 1.57f, 0.0f));
    // From 1000 to 875 in 0.5 s is 250 units per second towards -X. The boss itself stays put in
    // spite of its velocity.
    EXPECT_EQ(pScenery->GetPosition(), CVector3D(875, 0, 0));
}

TEST_F(AwkwardMorvanePast, WithoutAPlayerOrTheShotClassNothingIsLaunched) {
    m_Registry.m_pPlayer = nullptr;
    // 90 frames are 3 s, longer than a launch interval, so a missing player stops the launches
    // altogether.
    EXPECT_EQ(Run(90), 0);
    m_Registry.m_pPlayer = m_pHero;
    m_pHero->StorePosition(CVector3D(700, 0, 0));
    CCharClassManager::GetInstance()->ReleaseCharClass(CRntString("morvaneturd"));
    // The launch is counted, but no shot is made.
    EXPECT_EQ(Run(1), 1);
    EXPECT_EQ(m_pBoss->GetShots().GetCount(), 0);
}

TEST_F(AwkwardMorvanePast, ASwitchOfTheEnabledFlagDestroysTheShotsAndClearsTheLaunchState) {
    m_pHero->StorePosition(CVector3D(100, 0, 0));
    Run(1);
    CEntity* pShot = m_pBoss->GetLastShot();
    ASSERT_NE(pShot, nullptr);
    // No change: nothing happens.
    m_pBoss->SetEnabled(true);
    EXPECT_FALSE(pShot->IsFrozen());
    EXPECT_EQ(m_pBoss->GetLaunchCount(), 1);

    m_pBoss->SetEnabled(false);
    // The shot is only queued for deletion, so the pointer can still be read here; after
    // DestroyPendingEntities it would dangle.
    EXPECT_TRUE(pShot->IsFrozen());
    EXPECT_EQ(m_pBoss->GetShots().GetCount(), 0);
    EXPECT_EQ(m_pBoss->GetLaunchCount(), 0);
    EXPECT_EQ(m_pBoss->GetSide(), 0.0f);
    EXPECT_EQ(m_pBoss->GetLaneValue(), 4.0f);
    EXPECT_EQ(m_pBoss->GetLastShot(), nullptr);

    // ResetLaunches keeps the shots.
    m_pBoss->SetEnabled(true);
    // The first update after the switch launches at once, because clearing the state also ends the
    // 2 s wait.
    Run(1);
    ASSERT_EQ(m_pBoss->GetShots().GetCount(), 1);
    m_pBoss->ResetLaunches();
    EXPECT_EQ(m_pBoss->GetShots().GetCount(), 1);
    EXPECT_EQ(m_pBoss->GetLaunchCount(), 0);
    EXPECT_EQ(m_pBoss->GetLastShot(), nullptr);
}

}  // namespace
