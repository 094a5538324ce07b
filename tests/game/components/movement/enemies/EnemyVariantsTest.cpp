// The per-enemy movers: Morvane's arena, the reaver's boundary and queries,
// the succubus's hover and rail depth, the static enemy, the zombie crawler's
// run and taunt, the friendly knight's scare and the hunchback.
#include <string>

#include "tests/game/components/movement/enemies/EnemyTestWorld.h"

#include "base/file/RntFile.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/FriendlyKnightMovement.h"
#include "game/components/movement/enemies/HunchbackMovement.h"
#include "game/components/movement/enemies/MorvaneMovement.h"
#include "game/components/movement/enemies/ReaverMovement.h"
#include "game/components/movement/enemies/StaticEnemyMovement.h"
#include "game/components/movement/enemies/SuccubusMovement.h"
#include "game/components/movement/enemies/ZombieCrawlerMovement.h"
#include "game/core/entity/SComponentMessage.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using EnemyVariants = EnemyWorld;

const CVector3D kRight(1.0f, 0.0f, 0.0f);
const CVector3D kLeft(-1.0f, 0.0f, 0.0f);

// Sends a query with an optional float and reads the "b" answer; false when not handled.
bool Ask(CEntity* pEntity, const char* szName, const float* pValue, bool& bAnswer) {
    SComponentMessage message(CRntString("MOVEMENT"), CRntString(szName), E_MESSAGE_QUERY);
    if (pValue != nullptr) message.m_Parameters.WriteFormat("f", *pValue);
    // The handler reads from the start of the stream; without a value it finds the stream empty.
    message.m_Parameters.Seek(0, 0);
    // bAnswer keeps the caller's value here, so callers check the result first.
    if (EnemyWorld::Mover(pEntity)->OnMessage(message) != E_MESSAGE_HANDLED) return false;
    // The answer is read from the start of the same stream that carried the parameter.
    message.m_Parameters.Seek(0, 0);
    uint8_t u = 2;
    message.m_Parameters.ReadFormat("b", &u);
    bAnswer = u != 0;
    return true;
}

// Each bound is tried exactly on it and half a unit past it. At x -1350 he stays, at x -1350.5 he
// is put at (0, 0, 600) and plays "fall"; the bound itself still belongs to the arena.
TEST_F(EnemyVariants, MorvaneLeavingHisArenaFallsBackInAtItsCentre) {
    CTestEntity* pMorvane = MakeEnemy("Morvane01", "CMorvaneMovement",
                                      "class Morvane\nanim relax 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
                                      "anim fall 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    struct SCase {
        CVector3D m_vAt;
        bool m_bPutBack;
    };
    const SCase cases[] = {
        {CVector3D(-1350.0f, 0.0f, 40.0f), false}, {CVector3D(-1350.5f, 0.0f, 40.0f), true},
        {CVector3D(1375.0f, 0.0f, 40.0f), false},  {CVector3D(1375.5f, 0.0f, 40.0f), true},
        {CVector3D(0.0f, -400.0f, 40.0f), false},  {CVector3D(0.0f, -400.5f, 40.0f), true},
    };
    for (const SCase& c : cases) {
        // Puts back "relax" after a case that ended in "fall", so that the action seen below comes
        // from this case alone.
        Play(pMorvane, "relax");
        pMorvane->StorePosition(c.m_vAt);
        Mover(pMorvane)->Update(1.0f / 30.0f);
        // The whole position is compared, so an update inside the arena must also leave z at 40.
        EXPECT_EQ(pMorvane->GetPosition(), c.m_bPutBack ? CVector3D(0.0f, 0.0f, 600.0f) : c.m_vAt)
            << c.m_vAt.x << ", " << c.m_vAt.y;
        EXPECT_EQ(ActionOf(pMorvane), c.m_bPutBack ? "fall" : "relax") << c.m_vAt.x << ", " << c.m_vAt.y;
    }
}

TEST_F(EnemyVariants, ReaverIsHeldRightOfItsBoundaryAndStandsWithoutATarget) {
    CTestEntity* pReaver = MakeEnemy("Reaver01", "CReaverMovement");
    // No class "reaverhead" loaded: no head.
    Mover(pReaver)->PreBeginPlay();
    EXPECT_EQ(Mover<CReaverMovement>(pReaver)->GetHead(), nullptr);

    // Half a unit left of the boundary: x is raised to -1400, while z stays at 3.
    pReaver->StorePosition(CVector3D(-1400.5f, 0.0f, 3.0f));
    Mover(pReaver)->Update(1.0f / 30.0f);
    EXPECT_EQ(pReaver->GetPosition(), CVector3D(-1400.0f, 0.0f, 3.0f));

    // Without a target it does not move; with one the enemy's displacement applies.
    CEnemyMovement* pMove = Mover(pReaver);
    pMove->SetMoveDirection(kRight);
    pMove->SetSpeed(30.0f);
    CVector3D vOut;
    // The second argument is a displacement that is already there. Without a target it comes back
    // as it went in, despite the speed of 30.
    pMove->ComputeDisplacement(vOut, CVector3D(1.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(vOut, CVector3D(1.0f, 0.0f, 0.0f));
    // Making the player is enough to give the reaver a target, because the registry answers it
    // from now on.
    MakePlayer(CVector3D(500.0f, 0.0f, 0.0f));
    pMove->ComputeDisplacement(vOut, CVector3D(1.0f, 0.0f, 0.0f), 1.0f);
    // The 1 passed in plus 30 a second to the right for one second.
    EXPECT_EQ(vOut, CVector3D(31.0f, 0.0f, 0.0f));
}

TEST_F(EnemyVariants, ReaverAnswersItsAIsScenarioQueries) {
    MakeScenario(kEnemyFloor);  // a wall across the floor at x 1000
    CTestEntity* pReaver = MakeEnemy("Reaver01", "CReaverMovement");
    pReaver->StorePosition(CVector3D(500.0f, 50.0f, 0.0f));
    // Close to a quarter turn either way: a positive yaw looks along positive x, toward the wall,
    // and a negative one away from it.
    const float kFacingRight = 1.5f, kFacingLeft = -1.5f;
    struct SCase {
        const char* m_pQuery;
        bool m_bTarget;
        float m_fYaw;
        const float* m_pValue;
        bool m_bAnswer;
    };
    const float kNone = 0.0f, kToWall = 600.0f, kAway = -600.0f, kShort = 400.0f;
    // The reaver stands at x 500. Strafing 600 would end at 1100, past the wall at 1000, and 400
    // ends at 900, before it. The distance runs along the world's x and not along the facing: -600
    // while facing left leads to x -100 over open floor. "CanStrafe" needs no target, while the
    // other two answer false without one.
    const SCase cases[] = {
        {"ShouldStopRunning", true, kFacingRight, nullptr, true},    // the wall 500 ahead
        {"ShouldStopRunning", true, kFacingLeft, nullptr, false},    // open floor behind
        {"ShouldStopRunning", false, kFacingRight, nullptr, false},  // no target
        {"CanDoRunGrab", true, kFacingLeft, nullptr, true},          // the wall 500 behind, within 720
        {"CanDoRunGrab", true, kFacingRight, nullptr, false},
        {"CanDoRunGrab", false, kFacingLeft, nullptr, false},
        {"CanStrafe", false, kFacingRight, &kNone, true},
        {"CanStrafe", false, kFacingRight, &kShort, true},
        {"CanStrafe", false, kFacingRight, &kToWall, false},
        {"CanStrafe", true, kFacingLeft, &kAway, true},
    };
    for (const SCase& c : cases) {
        // Cleared for each case, so that a target from the case before does not carry over.
        m_Enemies.m_pPlayer = nullptr;
        // The player is made once and then found again by name. MakePlayer in each case would add
        // another entity called "Hero".
        if (c.m_bTarget && m_Registry.FindEntity(CRntString("Hero")) == nullptr)
            MakePlayer(CVector3D(-2000.0f, 0.0f, 0.0f));
        if (c.m_bTarget) m_Enemies.m_pPlayer = m_Registry.FindEntity(CRntString("Hero"));
        pReaver->SetDirection(CVector3D(0.0f, c.m_fYaw, 0.0f));
        // Starts as the opposite of the expected answer, so that a value left as it was cannot
        // pass.
        bool bAnswer = !c.m_bAnswer;
        ASSERT_TRUE(Ask(pReaver, c.m_pQuery, c.m_pValue, bAnswer)) << c.m_pQuery;
        EXPECT_EQ(bAnswer, c.m_bAnswer) << c.m_pQuery << " yaw " << c.m_fYaw << " target " << c.m_bTarget;
    }
    // "CanStrafe" without its distance fails; other messages go to the base.
    bool bAnswer = false;
    // The stream is empty here, so the query is not handled and Ask returns false.
    EXPECT_FALSE(Ask(pReaver, "CanStrafe", nullptr, bAnswer));
    // Only the handling is checked here, not the answer.
    EXPECT_TRUE(Ask(pReaver, "IsOnAir", nullptr, bAnswer));
}

// A track belongs to the action above it, so only "railfree" ignores the rail, and does so on all
// of its 60 frames.
const char* const kSuccubusClass = R"(
class Succubus
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim elevate 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attacksnake 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walkleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim runleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walkright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim runright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim railfree 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ignore Rail"
range 0 59
)";

TEST_F(EnemyVariants, ARealSuccubusHovers380AboveTheFloorOnceAndAFakeOneKeepsItsPlace) {
    MakeScenario(kEnemyFloor);
    MakePlayer(CVector3D(-2000.0f, 0.0f, 0.0f));
    // The two enemies share mover and class. Apart from where they stand, only the name, with
    // "fake" at its end, sets them apart.
    CTestEntity* pReal = MakeEnemy("Succubus01", "CSuccubusMovement", kSuccubusClass);
    CTestEntity* pFake = MakeEnemy("Succubus01fake", "CSuccubusMovement", kSuccubusClass);
    pReal->StorePosition(CVector3D(0.0f, 50.0f, 55.0f));
    pFake->StorePosition(CVector3D(100.0f, 50.0f, 55.0f));
    // Ten frames, because a single one would not show a fall that starts after the placing, nor a
    // second placing.
    for (int i = 0; i < 10; ++i) {
        Mover(pReal)->Update(1.0f / 30.0f);
        Mover(pFake)->Update(1.0f / 30.0f);
        // The real one: the floor (y 0) + 380, 170 nearer than the rail (z 0); no fall after.
        EXPECT_EQ(pReal->GetPosition(), CVector3D(0.0f, 380.0f, -170.0f)) << "frame " << i;
        // The fake one: its own height and depth, and no gravity either.
        EXPECT_EQ(pFake->GetPosition(), CVector3D(100.0f, 50.0f, 55.0f)) << "frame " << i;
    }
    // Placed once: put elsewhere, she stays there.
    pReal->StorePosition(CVector3D(0.0f, 900.0f, -170.0f));
    // Hovering is not enforced each frame: at y 900 she is neither pulled down to 380 nor made to
    // fall.
    Mover(pReal)->Update(1.0f / 30.0f);
    EXPECT_EQ(pReal->GetPosition(), CVector3D(0.0f, 900.0f, -170.0f));
    // "Ignore Rail": the rail's depth without the 170.
    CVector3D v(0.0f, 50.0f, 55.0f);
    Play(pReal, "railfree");
    // It works on the vector passed in and leaves the entity alone. The depth of 55 comes back
    // unchanged, where the updates above had brought her to -170.
    Mover(pReal)->ConstrainToRail(v);
    EXPECT_EQ(v.z, 55.0f);
    // Elevate: back at the hover height, rising.
    Mover<CSuccubusMovement>(pReal)->Elevate();
    // No update runs in between, so Elevate itself moves her from y 900 down to 380.
    EXPECT_EQ(pReal->GetPosition(), CVector3D(0.0f, 380.0f, -170.0f));
    EXPECT_EQ(ActionOf(pReal), "elevate");
}

TEST_F(EnemyVariants, ASuccubusWalksSidewaysFacingTheCameraAndClosesInDuringTheSnakeAttack) {
    CTestEntity* pSuccubus = MakeEnemy("Succubus01", "CSuccubusMovement", kSuccubusClass);
    CEnemyMovement* pMove = Mover(pSuccubus);
    // No target: nothing.
    Locomotion(pSuccubus, kRight, kRight, 1.0f);
    // The phase is still the initial 0, so without a target the request is dropped before it
    // reaches the walk logic.
    EXPECT_EQ(pMove->GetWalkPhase(), 0);
    CTestEntity* pPlayer = MakePlayer(CVector3D(1000.0f, 0.0f, 0.0f));
    struct SStep {
        CVector3D m_vMove;
        float m_fSpeed;
        int32_t m_iPhase;
        const char* m_pAction;
    };
    // A call that changes the phase leaves the action as it is; the next call with the same phase
    // picks the action. So the second step enters phase 2 still in "relax", and the third plays
    // "walkleft". Turning from right to left goes through phase 1 (2, 1, 4) with "runleft" playing
    // on until the phase has settled. Moving along positive x plays the left actions because she
    // faces the camera. Speeds 0.3 and 0.4 walk, and 1 runs.
    const SStep steps[] = {
        {kRight, 1.0f, 1, "relax"},    {CVector3D(2.0f, 0.0f, 5.0f), 0.4f, 2, "relax"},
        {kRight, 0.4f, 2, "walkleft"}, {kRight, 1.0f, 2, "runleft"},
        {kLeft, 1.0f, 1, "runleft"},   {kLeft, 1.0f, 4, "runleft"},
        {kLeft, 0.3f, 4, "walkright"}, {kLeft, 0.0f, 1, "walkright"},
        {kLeft, 0.0f, 1, "relax"},
    };
    for (const SStep& s : steps) {
        Locomotion(pSuccubus, s.m_vMove, kRight, s.m_fSpeed);
        EXPECT_EQ(pMove->GetWalkPhase(), s.m_iPhase) << s.m_pAction;
        EXPECT_EQ(ActionOf(pSuccubus), s.m_pAction);
        // The facing passed in is kRight each time, and is replaced by the direction to the
        // camera.
        EXPECT_EQ(pMove->GetFacingDirection(), CVector3D(0.0f, 0.0f, 1.0f));
        // The second step asks for (2, 0, 5); its depth part must be gone from the stored
        // direction.
        EXPECT_EQ(pMove->GetMoveDirection().y, 0.0f);
        EXPECT_EQ(pMove->GetMoveDirection().z, 0.0f);
    }

    // "attacksnake": 600 a second toward a target more than 400 away in X.
    Play(pSuccubus, "attacksnake");
    // With no walking speed, the displacement measured below comes from the attack alone.
    pMove->SetSpeed(0.0f);
    CVector3D vOut;
    pMove->ComputeDisplacement(vOut, CVector3D(), 0.5f);
    // The player is 1000 away: 600 a second for half a second gives 300.
    EXPECT_EQ(vOut, CVector3D(300.0f, 0.0f, 0.0f));
    pPlayer->StorePosition(CVector3D(-400.0f, 0.0f, 0.0f));
    // Exactly 400 away no longer counts as more than 400, so the limit itself belongs to the near
    // side.
    pMove->ComputeDisplacement(vOut, CVector3D(), 0.5f);
    EXPECT_EQ(vOut, CVector3D());  // within 400: the enemy's (no speed)
}

TEST_F(EnemyVariants, ASuccubusCanDodgeWhereNothingIsInTheWay) {
    MakeScenario(kEnemyFloor);
    CTestEntity* pSuccubus = MakeEnemy("Succubus01", "CSuccubusMovement", kSuccubusClass);
    pSuccubus->StorePosition(CVector3D(500.0f, 100.0f, 0.0f));
    const float kToWall = 600.0f, kAway = -600.0f;
    // Starts as true, so that the first expected answer, false, has to come from the mover. The
    // second expects the change back to true.
    bool bAnswer = true;
    // From x 500, dodging by 600 would end at 1100, behind the wall at 1000; by -600 it ends at
    // -100 on open floor.
    ASSERT_TRUE(Ask(pSuccubus, "CanDodge", &kToWall, bAnswer));
    EXPECT_FALSE(bAnswer);
    ASSERT_TRUE(Ask(pSuccubus, "CanDodge", &kAway, bAnswer));
    EXPECT_TRUE(bAnswer);
}

TEST_F(EnemyVariants, AStaticEnemyStaysInPlaceAtItsTargetsDepth) {
    MakeScenario(kEnemyFloor);
    CTestEntity* pStatic = MakeEnemy("Turret01", "CStaticEnemyMovement");
    CEnemyMovement* pMove = Mover(pStatic);
    pStatic->StorePosition(CVector3D(0.0f, 100.0f, 0.0f));
    pMove->m_fGhostTime = 1.0f;
    // A direction and a speed that would carry an ordinary enemy to the right. They stay set for
    // the whole test, so x remaining 0 shows that they are ignored.
    pMove->SetMoveDirection(kRight);
    pMove->SetSpeed(300.0f);
    // No target and no player: only the ghost time counts down.
    pMove->Update(0.25f);
    EXPECT_EQ(pMove->m_fGhostTime, 0.75f);
    // It still hangs at y 100, so without a target there is no gravity either.
    EXPECT_EQ(pStatic->GetPosition(), CVector3D(0.0f, 100.0f, 0.0f));

    // With the player as its target: it falls in place onto the floor, one player radius nearer.
    MakePlayer(CVector3D(-500.0f, 0.0f, 0.0f));
    pMove->m_bTurnToFace = true;
    pMove->SetFacingDirection(kLeft);
    // Two seconds, enough to fall the 100 units to the floor and to finish the turn. At speed 300
    // a moving enemy would have gone 600 to the right by then.
    for (int i = 0; i < 60; ++i) pMove->Update(1.0f / 30.0f);
    EXPECT_EQ(pStatic->GetPosition().x, 0.0f);
    EXPECT_EQ(pStatic->GetPosition().y, 0.0f);
    // The player stands at z 0 with a radius of 20, which gives 0 - 20.
    EXPECT_EQ(pStatic->GetPosition().z, -20.0f);
    EXPECT_FALSE(pMove->IsAirborne());
    // Facing left is a yaw of minus half pi.
    EXPECT_NEAR(pStatic->GetDirection().y, -1.5707963f, 1e-5f);
}

const char* const kCrawlerClass = R"(
class Crawler
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim run 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim back 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim taunt 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

TEST_F(EnemyVariants, AZombieCrawlerRunsWhenItCanAndTauntsAfterASecondIdle) {
    CTestEntity* pCrawler = MakeEnemy("Crawler01", "CZombieCrawlerMovement", kCrawlerClass);
    CTestAIComponent* pAI = AddAI(pCrawler);
    struct SCase {
        const char* m_pBefore;
        CVector3D m_vMove;
        float m_fSpeed;
        const char* m_pState;
        float m_fTime;
        const char* m_pAfter;
    };
    // The wait before a taunt must be exceeded: 1.0 second in the idle state keeps "relax", 1.01
    // starts "taunt". The time counts in the idle and the outside combat zone states but not in
    // the go-to state, where even 2 seconds do nothing. From "back" there is no taunt at all.
    const SCase cases[] = {
        {"relax", kRight, 1.0f, "", 0.0f, "run"},
        {"relax", kRight, 0.5f, "", 0.0f, "walk"},
        {"relax", kLeft, 1.0f, "", 0.0f, "relax"},  // moving away from its facing: no request
        {"relax", kRight, 0.0f, "CAIIdleState", 1.0f, "relax"},
        {"relax", kRight, 0.0f, "CAIIdleState", 1.01f, "taunt"},
        {"relax", kRight, 0.0f, "CAIOutsideCombatZoneState", 2.0f, "taunt"},
        {"back", kRight, 0.0f, "CAIIdleState", 2.0f, "back"},
        {"relax", kRight, 0.0f, "CAIGoToState", 2.0f, "relax"},
    };
    for (const SCase& c : cases) {
        // Each case starts from its own action, since the one before may have left "run" or
        // "taunt" playing.
        Play(pCrawler, c.m_pBefore);
        // The state and its time are set before the locomotion request, which is where the taunt
        // is decided. No update runs in between, so the time stays as given.
        pAI->UseState(c.m_pState, c.m_fTime);
        Locomotion(pCrawler, c.m_vMove, kRight, c.m_fSpeed);
        EXPECT_EQ(ActionOf(pCrawler), c.m_pAfter) << c.m_pState << " " << c.m_fTime << " speed " << c.m_fSpeed;
        // Holds in each case, also in those where no action was requested.
        EXPECT_TRUE(Mover(pCrawler)->m_bTurnToFace);
    }
    // Without "run" it walks at any speed.
    CTestEntity* pSlow = MakeEnemy("Crawler02", "CZombieCrawlerMovement", kPlainGruntClass);
    // This class has no start action either, so "walk" is there right after the first request.
    Locomotion(pSlow, kRight, kRight, 1.0f);
    EXPECT_EQ(ActionOf(pSlow), "walk");
}

TEST_F(EnemyVariants, TheFriendlyKnightTurnsScaredOnceWhenThePlayerComesClose) {
    CTestEntity* pKnight = MakeEnemy("Knight01", "CFriendlyKnightMovement",
                                     "class Knight\nanim relax 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
                                     "anim turnscared 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    auto* pMove = Mover<CFriendlyKnightMovement>(pKnight);
    pMove->m_fExtraDepth = 12.0f;
    pMove->m_bAlwaysOrientOnExtraDepth = true;  // plays no part for the knight
    // The knight stands at his extra depth while the player is at z 0, so the expected facing has
    // a part in z: from (0, 0, 12) to (30, 0, 0) it is (30, 0, -12) before normalizing.
    pKnight->StorePosition(CVector3D(0.0f, 0.0f, 12.0f));
    CTestEntity* pPlayer = MakePlayer(CVector3D(30.0f, 0.0f, 0.0f));

    // Called directly, without an update, so that only the facing step can change the action.
    pMove->FaceTarget();
    EXPECT_TRUE(pMove->IsTurnedScared());
    EXPECT_EQ(ActionOf(pKnight), "turnscared");
    EXPECT_TRUE(pMove->GetFacingDirection().IsNearlyEqual(CVector3D(30.0f, 0.0f, -12.0f).GetNormalized(), 1e-5f));
    // Still close: not again.
    Play(pKnight, "relax");
    // The flag from the first scare is still set, and it is what keeps the action from starting
    // again.
    pMove->FaceTarget();
    EXPECT_EQ(ActionOf(pKnight), "relax");
    // Far: it neither turns nor stays scared; close again, scared again.
    pPlayer->StorePosition(CVector3D(50.0f, 0.0f, 0.0f));
    // Turned away from the player on purpose: if he still turned to a far player, the facing would
    // not stay kLeft.
    pMove->SetFacingDirection(kLeft);
    pMove->FaceTarget();
    // The scare begins at 30 away in x and is over at 50, so the limit lies between the two.
    // Clearing the flag is what allows the next scare.
    EXPECT_FALSE(pMove->IsTurnedScared());
    EXPECT_EQ(pMove->GetFacingDirection(), kLeft);
    // Close again, this time on the other side, so the sign of the distance plays no part.
    pPlayer->StorePosition(CVector3D(-30.0f, 0.0f, 0.0f));
    pMove->FaceTarget();
    EXPECT_EQ(ActionOf(pKnight), "turnscared");
}

TEST_F(EnemyVariants, TheHunchbackNeverTurnsToItsTarget) {
    CTestEntity* pHunchback = MakeEnemy("Hunchback01", "CHunchbackMovement");
    CEnemyMovement* pMove = Mover(pHunchback);
    pMove->m_fExtraDepth = 12.0f;
    pMove->m_bAlwaysOrientOnExtraDepth = true;
    MakePlayer(CVector3D(30.0f, 0.0f, 0.0f));
    // The player is at x 30, to the right, while the request faces left. An enemy that turns to
    // its target would end up facing right; here the requested facing comes through, even with
    // both extra depth fields set.
    Locomotion(pHunchback, kLeft, kLeft, 1.0f);
    EXPECT_EQ(pMove->GetFacingDirection(), kLeft);
}

}  // namespace
