// The mine wagon: the switch from "trackloop" to "track2", the halts where its
// riders can attack (with and without a friend), a halt held by the first
// rider's throw, the resume off screen, and the end of the ride.
#include <gtest/gtest.h>

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/movers/WagonMinesMovement.h"
#include "game/core/entity/EntityPathTests.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kWagonClass = R"(
class WagonA
anim trackloop 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Wagon Hunchback Can Attack"
range 0 59
anim track2 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim leave 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Wagon Hunchback Can Be Deleted"
range 0 59
)";

const char* const kRiderClass = R"(
class RiderA
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attackmolotov 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Projects a point inside the screen while its X lies in [-1000, 1000].
class CScreenWorld : public CTestMovementEntityWorld {
public:
    void WorldToScreen(const CVector3D& vPoint, int& iX, int& iY) override {
        if (vPoint.x < -1000.0f || vPoint.x > 1000.0f) return;
        iX = static_cast<int>(vPoint.x) + 1000;
        iY = 100;
    }
};

class WagonMines : public MoversWorld {
protected:
    void SetUp() override {
        MoversWorld::SetUp();
        IEntityWorld::Install(&m_Screen);
        SetScreenSizeSource(&m_iWidth, &m_iHeight);
        SParts parts;
        parts.m_pClassSource = kWagonClass;
        parts.m_bModel = false;
        CTestEntity* pWagon = MakeMover("WagonA", "CWagonMinesMovement", parts);
        m_pWagon = CWagonMinesMovement::From(pWagon->GetComponent<CComponent>(CRntString("MOVEMENT")));
        ASSERT_NE(m_pWagon, nullptr);
        m_pAnim = AnimationOf(pWagon);
        Play(pWagon, "trackloop");
        SParts hero;
        hero.m_bAnimation = false;
        hero.m_bModel = false;
        m_pHero = MakeEntity("Hero", hero);
        m_Registry.m_pPlayer = m_pHero;
    }
    void TearDown() override {
        SetScreenSizeSource(nullptr, nullptr);
        IEntityWorld::Install(&m_EntityWorld.Get());
        MoversWorld::TearDown();
    }
    CTestEntity* MakeRider(const char* szName) {
        SParts parts;
        parts.m_pClassSource = kRiderClass;
        parts.m_bModel = false;
        CTestEntity* pRider = MakeEntity(szName, parts);
        Play(pRider, "relax");
        return pRider;
    }
    // Updates for the frames; the number of them in which the animation was frozen at the end.
    int Run(int iFrames) {
        int iFrozen = 0;
        for (int i = 0; i < iFrames; ++i) {
            m_pWagon->Update(kFrame);
            if (m_pAnim->IsFrozen()) ++iFrozen;
        }
        return iFrozen;
    }

    CScreenWorld m_Screen;
    int32_t m_iWidth = 2000;
    int32_t m_iHeight = 200;
    CWagonMinesMovement* m_pWagon = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CTestEntity* m_pHero = nullptr;
};

TEST_F(WagonMines, TrackLoopGivesWayToTrack2AfterItsIntervalOrOffScreen) {
    // Far from the player, so that the wagon never halts.
    m_pHero->StorePosition(CVector3D(900, 0, 0));
    m_pWagon->m_fTrackInterval = 1.0f;
    Run(28);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("trackloop"));
    Run(4);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("track2"));
    EXPECT_EQ(m_pWagon->m_fTrackTime, 0.0f);

    Play(m_pWagon->GetOwner(), "trackloop");
    m_pWagon->GetOwner()->StorePosition(CVector3D(1500, 0, 0));
    Run(1);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("track2"));
}

TEST_F(WagonMines, HaltsNearThePlayerOrBetweenTheFriendAndTheMiddle) {
    struct SCase {
        float m_fPlayerX;
        bool m_bFriend;
        float m_fFriendX;
        bool m_bHalts;
    };
    // The wagon stands at x 0.
    const SCase cases[] = {
        {150.0f, false, 0.0f, true},    {-199.0f, false, 0.0f, true},  {250.0f, false, 0.0f, false},
        {-100.0f, true, 100.0f, true},  {300.0f, true, 100.0f, false}, {50.0f, true, 100.0f, false},
        {-300.0f, true, -20.0f, false}, {-300.0f, true, 20.0f, true},
    };
    CTestEntity* pFriend = MakeRider("FriendA");
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_fPlayerX << " " << c.m_bFriend << " " << c.m_fFriendX);
        m_pAnim->m_bFrozen = false;
        m_pWagon->m_fAttackTime = 2.0f;
        m_pHero->StorePosition(CVector3D(c.m_fPlayerX, 0, 0));
        pFriend->StorePosition(CVector3D(c.m_fFriendX, 0, 0));
        m_pWagon->SetFriend(c.m_bFriend ? pFriend : nullptr);
        EXPECT_EQ(Run(1), c.m_bHalts ? 1 : 0);
        if (c.m_bHalts) {
            EXPECT_EQ(m_pWagon->m_fHaltTime, 0.0f);
        }
    }
}

TEST_F(WagonMines, NoHaltBeforeTheAttackDelayNorWithoutTheAttackEvent) {
    m_pHero->StorePosition(CVector3D(50, 0, 0));
    m_pWagon->m_fAttackTime = 0.0f;
    // The delay must be exceeded: 60 frames make about 2 s.
    EXPECT_EQ(Run(59), 0);
    EXPECT_EQ(Run(3), 2);
    m_pAnim->m_bFrozen = false;
    m_pWagon->m_fAttackTime = 10.0f;
    Play(m_pWagon->GetOwner(), "track2");
    EXPECT_EQ(Run(5), 0);
}

TEST_F(WagonMines, AHaltLastsItsDurationUnlessTheFirstRiderThrowsOrTheWagonLeavesTheScreen) {
    CTestEntity* pThrower = MakeRider("RiderA");
    m_pWagon->SetRider(0, pThrower);
    m_pHero->StorePosition(CVector3D(50, 0, 0));
    m_pWagon->m_fTrackInterval = 100.0f;

    // Halted for 4 s (120 frames, give or take the float sum), then running: attack time starts again.
    EXPECT_EQ(Run(1), 1);
    EXPECT_EQ(Run(118), 118);
    EXPECT_EQ(m_pWagon->m_fAttackTime, 0.0f);
    EXPECT_LT(Run(3), 3);
    EXPECT_FALSE(m_pAnim->IsFrozen());

    // The throw holds the halt past its duration, until it ends.
    m_pWagon->m_fAttackTime = 3.0f;
    EXPECT_EQ(Run(1), 1);
    Play(pThrower, "attackmolotov");
    EXPECT_EQ(Run(200), 200);
    Play(pThrower, "relax");
    Run(1);
    EXPECT_FALSE(m_pAnim->IsFrozen());

    // Off screen the halt ends at once.
    m_pWagon->m_fAttackTime = 3.0f;
    EXPECT_EQ(Run(1), 1);
    m_pWagon->GetOwner()->StorePosition(CVector3D(-1200, 0, 0));
    m_pHero->StorePosition(CVector3D(-1200, 0, 0));
    Run(1);
    EXPECT_FALSE(m_pAnim->IsFrozen());
}

TEST_F(WagonMines, AfterTheCombatTheWagonRunsOnAndGoesWithItsRidersAtTheDeletionEvent) {
    CTestEntity* pA = MakeRider("RiderA");
    CTestEntity* pB = MakeRider("RiderB");
    m_pWagon->SetRider(0, pA);
    m_pWagon->SetRider(1, pB);
    m_pHero->StorePosition(CVector3D(50, 0, 0));
    EXPECT_EQ(Run(1), 1);
    m_pWagon->SetCombatEnded(true);
    // No halt any more, and no deletion before the event.
    EXPECT_EQ(Run(10), 0);
    EXPECT_FALSE(m_pWagon->GetOwner()->IsFrozen());
    Play(m_pWagon->GetOwner(), "leave");
    Run(1);
    EXPECT_TRUE(m_pWagon->GetOwner()->IsFrozen());
    EXPECT_TRUE(pA->IsFrozen());
    EXPECT_TRUE(pB->IsFrozen());
}

TEST_F(WagonMines, WithoutAnAnimationTheWagonOnlyDrifts) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pWagon = MakeMover("WagonB", "CWagonMinesMovement", parts);
    auto* p = CWagonMinesMovement::From(pWagon->GetComponent<CComponent>(CRntString("MOVEMENT")));
    ASSERT_NE(p, nullptr);
    m_pHero->StorePosition(CVector3D(0, 0, 0));
    p->SetVelocity(CVector3D(30, 0, 0));
    for (int i = 0; i < 30; ++i) p->Update(kFrame);
    EXPECT_NEAR(pWagon->GetPosition().x, 30.0f, 1e-3f);
    EXPECT_GT(p->m_fAttackTime, 2.9f);
}

}  // namespace
