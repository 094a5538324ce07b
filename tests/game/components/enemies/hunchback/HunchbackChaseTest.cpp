// The hunchbacks' chase states: the rear lane behind the line and its depth
// speed, the lone hunchback that keeps to lane 0, the library's wait phases and
// waiting-spot search, and the blocking bunch that gives its slots back and
// keeps to mid-band. The player "Hero" stands at x 0.
#include <gtest/gtest.h>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/enemies/hunchback/AIHunchbackBunchChaseState.h"
#include "game/components/enemies/hunchback/AIHunchbackChaseState.h"
#include "game/components/life/reactions/AIReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/state/StateMachine.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/enemies/hunchback/HunchbackTestWorld.h"
#include "tests/support/ai/TestEnemyDefinition.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using CHunchChase = CAIHunchbackChaseState;

float Lane(CAIComponent* pAI) {
    return CMovementComponent::From(pAI->GetOwner()->GetCachedComponent(E_CACHED_MOVEMENT))->GetExtraDepth();
}

CAINavigationComponent* Navigation(CAIComponent* pAI) { return CAINavigationComponent::Of(pAI->GetOwner()); }

class HunchbackChase : public HunchbackWorld {};

TEST_F(HunchbackChase, TheFrontHunchbackStepsIntoTheRearLaneBehindTheLineAt300PerSecond) {
    CAIComponent* pHunch = Fighter("Hunch01", 300.0f, "Hunchback", "HunchDef");
    Fighter("Grunt01", 500.0f, "Grunt", "GruntDef");
    Fighter("Grunt02", 700.0f, "Grunt", "GruntDef");
    LineUp();
    CHunchChase* pChase = Chase<CHunchChase>(pHunch);
    EXPECT_TRUE(pChase->IsLaneMode()) << "not a library";
    const float afExpected[] = {-30.0f, -60.0f, -90.0f};
    for (float fExpected : afExpected) {
        pHunch->Update(0.1f);
        EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), fExpected);
        EXPECT_FLOAT_EQ(Lane(pHunch), fExpected);
    }
    // The goal lies 400 behind the last of the line, on the right side.
    EXPECT_FLOAT_EQ(pChase->GetLaneGoal().x, 1100.0f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetDestination().x, 1100.0f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedFacing().x, 1.0f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedSpeedFactor(), 1.0f);
    // Never below the rear lane.
    for (int i = 0; i < 20; ++i) pHunch->Update(0.1f);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), -300.0f);
    EXPECT_FLOAT_EQ(Lane(pHunch), -300.0f);

    // Still in the rear lane, with nobody behind it any more (it has passed the line), it
    // comes forward; back in lane 0 it stays there.
    MoveTo(pHunch->GetOwner(), 900.0f);
    LineUp();
    pHunch->Update(0.5f);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), -150.0f);
    for (int i = 0; i < 10; ++i) pHunch->Update(0.1f);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), 0.0f);
    EXPECT_FLOAT_EQ(Lane(pHunch), 0.0f);

    // Leaving the state puts it back in lane 0.
    pChase->m_fDepthOffset = -120.0f;
    pChase->Exit(nullptr);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), 0.0f);
    EXPECT_FLOAT_EQ(Lane(pHunch), 0.0f);
}

TEST_F(HunchbackChase, AHunchbackThatIsNotInFrontOrHasItsOwnKindBehindKeepsLaneZero) {
    struct SCase {
        const char* szName;
        float fHunchX;
        const char* szOtherClass;
        const char* szOtherDefinition;
    } const cases[] = {
        {"second of the line", 500.0f, "Grunt", "GruntDef"},
        {"another hunchback behind", 300.0f, "Hunchback", "HunchDef"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TearDown();
        SetUp();
        CAIComponent* pHunch = Fighter("Hunch01", c.fHunchX, "Hunchback", "HunchDef");
        Fighter("Other01", 400.0f, c.szOtherClass, c.szOtherDefinition);
        LineUp();
        for (int i = 0; i < 5; ++i) pHunch->Update(0.1f);
        EXPECT_FLOAT_EQ(Chase<CHunchChase>(pHunch)->GetDepthOffset(), 0.0f);
    }
}

TEST_F(HunchbackChase, ALoneHunchbackStaysInLaneZeroAndTurnsToRunAwayFromItsTarget) {
    CAIComponent* pHunch = Fighter("Hunch01", 300.0f, "Hunchback", "HunchDef");
    LineUp();
    CHunchChase* pChase = Chase<CHunchChase>(pHunch);
    pChase->m_fDepthOffset = -200.0f;
    pHunch->Update(0.1f);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), -170.0f) << "back toward lane 0";
    for (int i = 0; i < 10; ++i) pHunch->Update(0.1f);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), 0.0f);
    // Its band lies 2.5 times further: it backs away from the player at 300, running and
    // facing the way it goes.
    ASSERT_GT(pChase->GetBandNear(), 300.0f);
    EXPECT_GT(Navigation(pHunch)->GetDestination().x, 300.0f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedFacing().x, 1.0f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedSpeedFactor(), 1.0f);
}

class HunchbackLibrary : public HunchbackWorld {
protected:
    // The hunchback at x 500 behind a grunt at 300, in a library room with the wall at fWallX.
    CAIComponent* Library(std::initializer_list<float> walls, float fRadius = 50.0f) {
        UseRoom("library_RoomB", walls);
        CAIComponent* pHunch = Fighter("Hunch01", 500.0f, "Hunchback", "HunchDef", fRadius);
        Fighter("Grunt01", 300.0f, "Grunt", "GruntDef");
        LineUp();
        // Entered again now that the room is a library.
        pHunch->GetStateMachine()->ChangeState(Chase<CHunchChase>(pHunch));
        return pHunch;
    }
};

TEST_F(HunchbackLibrary, WithoutAWallOrWithOnlyASpotNearItselfItWaitsInPhaseZeroFacingItsTarget) {
    const float afWalls[] = {0.0f, 700.0f, 10600.0f};  // none, a spot 137.5 away, beyond 10000
    for (float fWall : afWalls) {
        SCOPED_TRACE(fWall);
        TearDown();
        SetUp();
        CAIComponent* pHunch = fWall != 0.0f ? Library({fWall}) : Library({});
        CHunchChase* pChase = Chase<CHunchChase>(pHunch);
        EXPECT_FALSE(pChase->IsLaneMode());
        for (int i = 0; i < 3; ++i) pHunch->Update(0.1f);
        EXPECT_EQ(pChase->GetWaitPhase(), CHunchChase::E_WAIT_SEARCH);
        EXPECT_FALSE(pChase->FindWaitingSpot());
        EXPECT_FLOAT_EQ(Navigation(pHunch)->GetDestination().x, 500.0f);
        EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedFacing().x, -1.0f);
        EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedSpeedFactor(), 0.0f);
        EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), 0.0f);
    }
}

TEST_F(HunchbackLibrary, ItGoesToTheWallBehindItStepsIntoLaneZeroThereAndWaitsUntilTheSpotIsTaken) {
    CAIComponent* pHunch = Library({990.0f});
    CHunchChase* pChase = Chase<CHunchChase>(pHunch);
    pHunch->Update(0.1f);
    ASSERT_EQ(pChase->GetWaitPhase(), CHunchChase::E_WAIT_GO);
    // 1.25 radii before the wall.
    EXPECT_FLOAT_EQ(pChase->GetWaitSpot().x, 927.5f);
    EXPECT_FLOAT_EQ(pChase->GetWaitSpot().y, -10.0f) << "on the floor";

    // On the way: running to the spot, easing toward lane -200.
    pHunch->Update(0.25f);
    EXPECT_EQ(pChase->GetWaitPhase(), CHunchChase::E_WAIT_GO);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetDestination().x, 927.5f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedFacing().x, 1.0f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedSpeedFactor(), 1.0f);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), -50.0f);
    EXPECT_FLOAT_EQ(Lane(pHunch), -50.0f);

    // Within 100 in x: arriving.
    MoveTo(pHunch->GetOwner(), 850.0f);
    pHunch->Update(0.1f);
    EXPECT_EQ(pChase->GetWaitPhase(), CHunchChase::E_WAIT_ARRIVE);
    pHunch->Update(0.25f);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), -25.0f) << "halfway back to lane 0";
    // Closer than its radius: waiting in lane 0.
    MoveTo(pHunch->GetOwner(), 910.0f);
    pHunch->Update(0.1f);
    EXPECT_EQ(pChase->GetWaitPhase(), CHunchChase::E_WAIT_HOLD);
    EXPECT_FLOAT_EQ(pChase->GetDepthOffset(), 0.0f);
    pHunch->Update(0.1f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetDestination().x, 910.0f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedFacing().x, -1.0f);
    EXPECT_FLOAT_EQ(Navigation(pHunch)->GetRequestedSpeedFactor(), 0.0f);
    EXPECT_FALSE(pChase->IsWaitSpotOccupied()) << "the owner does not take its own spot";

    // The player comes within 1.25 radii of the spot: the search starts again.
    MoveTo(m_pPlayer, 890.0f);
    EXPECT_TRUE(pChase->IsWaitSpotOccupied());
    pHunch->Update(0.1f);
    EXPECT_EQ(pChase->GetWaitPhase(), CHunchChase::E_WAIT_SEARCH);
}

TEST_F(HunchbackLibrary, TheSpotStepsBackFromFightersAtTheWall) {
    CAIComponent* pHunch = Library({990.0f});
    CHunchChase* pChase = Chase<CHunchChase>(pHunch);
    // A fighter at the wall: the spot steps back by two radii at a time until it is free.
    CAIComponent* pBlocker = Fighter("Grunt02", 940.0f, "Grunt", "GruntDef");
    ASSERT_TRUE(pChase->FindWaitingSpot());
    EXPECT_FLOAT_EQ(pChase->GetWaitSpot().x, 827.5f);
    // Stepping back until within 250 of the owner: no spot.
    pBlocker->GetOwner()->SetRadius(1300.0f);
    EXPECT_FALSE(pChase->FindWaitingSpot());
    // Without a radius the step back would never end: no spot.
    pBlocker->GetOwner()->SetRadius(50.0f);
    pHunch->GetOwner()->SetRadius(0.0f);
    MoveTo(pBlocker->GetOwner(), 990.0f);
    EXPECT_FALSE(pChase->FindWaitingSpot());
}

TEST_F(HunchbackLibrary, TheFirstOfItsLineWithAWallRightBehindItLooksTowardItsTarget) {
    UseRoom("library_RoomC", {800.0f, -1000.0f});
    CAIComponent* pHunch = Fighter("Hunch01", 500.0f, "Hunchback", "HunchDef");
    Fighter("Grunt01", -500.0f, "Grunt", "GruntDef");
    LineUp();
    CHunchChase* pChase = Chase<CHunchChase>(pHunch);
    ASSERT_TRUE(pChase->FindWaitingSpot());
    EXPECT_FLOAT_EQ(pChase->GetWaitSpot().x, -937.5f);
    // Second of the line, the wall 300 behind it gives the spot.
    MoveTo(pHunch->GetOwner(), 450.0f);
    Fighter("Grunt02", 300.0f, "Grunt", "GruntDef");
    LineUp();
    ASSERT_TRUE(pChase->FindWaitingSpot());
    EXPECT_FLOAT_EQ(pChase->GetWaitSpot().x, 737.5f);
}

class HunchbackBunch : public HunchbackWorld {};

TEST_F(HunchbackBunch, ABlockingBunchGivesItsSlotBackAndKeepsToMidBandWithin50) {
    CAIComponent* pBunch = Fighter("Bunch01", 600.0f, "Bunch", "BunchDef");
    LineUp();
    auto* pChase = Chase<CAIHunchbackBunchChaseState>(pBunch);
    Play(pBunch, "block");
    // An attack order it holds is given back.
    CAttackDefinition* pHalberd = m_pBunchDef->FindAttack(CRntString("HALBERD"));
    ASSERT_TRUE(CTeamManager::GetInstance()->AssignAttack(pHalberd, pBunch->GetOwner()));
    ASSERT_EQ(pBunch->GetAttackOrder(), pHalberd);
    pBunch->Update(0.1f);
    EXPECT_EQ(pBunch->GetAttackOrder(), nullptr);
    EXPECT_EQ(CTeamManager::GetInstance()->GetSlotList(0).GetCount(), 0u);

    // Rank 1 of the ground line: the band is the front row, two radii wide.
    const float fNear = pChase->GetBandNear();
    const float fFar = pChase->GetBandFar();
    EXPECT_FLOAT_EQ(fFar - fNear, 100.0f);
    const float fMiddle = (fNear + fFar) * 0.5f;
    EXPECT_FLOAT_EQ(Navigation(pBunch)->GetDestination().x, fMiddle) << "mid-band from the player";
    EXPECT_FLOAT_EQ(Navigation(pBunch)->GetRequestedFacing().x, -1.0f);

    struct SStep {
        float fX;
        int32_t iMode;
        float fMoveX;
        float fSpeed;
    } const steps[] = {
        {fMiddle + 120.0f, CAIChaseState::E_MODE_APPROACH, -1.0f, 0.5f},  // far: walks in
        {fMiddle + 40.0f, CAIChaseState::E_MODE_HOLD, -1.0f, 0.5f},       // within 50: holds next
        {fMiddle + 40.0f, CAIChaseState::E_MODE_HOLD, 0.0f, 0.0f},        // inside the band: stands
        {fMiddle - 70.0f, CAIChaseState::E_MODE_APPROACH, 0.0f, 0.0f},    // below the band: approach
        {fMiddle - 70.0f, CAIChaseState::E_MODE_APPROACH, 1.0f, 0.5f},    // backs away
    };
    pChase->SetMode(CAIChaseState::E_MODE_APPROACH);
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.fX);
        MoveTo(pBunch->GetOwner(), step.fX);
        pBunch->Update(0.1f);
        EXPECT_EQ(pChase->GetMode(), step.iMode);
        EXPECT_FLOAT_EQ(pChase->GetMoveDirection().x, step.fMoveX);
        EXPECT_FLOAT_EQ(pChase->GetSpeedFactor(), step.fSpeed);
        EXPECT_FLOAT_EQ(Navigation(pBunch)->GetDestination().x, fMiddle);
    }

    // Not blocking: the chase's own moves, whose modes include launching.
    Play(pBunch, "relax");
    pChase->SetMode(CAIChaseState::E_MODE_ATTACKING);
    pBunch->Update(0.1f);
    EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD) << "the chase ends an attack that does not run";
}

TEST_F(HunchbackBunch, BlockingLeavesAnyOtherModeForHold) {
    CAIComponent* pBunch = Fighter("Bunch01", 350.0f, "Bunch", "BunchDef");
    LineUp();
    auto* pChase = Chase<CAIHunchbackBunchChaseState>(pBunch);
    Play(pBunch, "block");
    pChase->SetMode(CAIChaseState::E_MODE_DEFENDING);
    pBunch->Update(0.1f);
    EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD);
}

TEST_F(HunchbackBunch, ABlockingBunchWhosePlaceInTheLineChangesEndsItsBlock) {
    CAIComponent* pBunch = Fighter("Bunch01", 350.0f, "Bunch", "BunchDef");
    Add<CAIReactionComponent>(pBunch->GetOwner(), "REACTION")->BindSiblings();
    pBunch->BindSiblings();
    LineUp();
    pBunch->Update(0.1f);  // the chase keeps its place in the line
    Play(pBunch, "block");
    pBunch->Update(0.1f);
    EXPECT_EQ(Chase<CAIHunchbackBunchChaseState>(pBunch)->GetRank(), 1);
    EXPECT_STREQ(pBunch->GetAnimation()->GetCurrentActionName().CStr(), "block");
    // Another fighter steps in front of it: second of the line, it ends its block.
    Fighter("Grunt01", 200.0f, "Grunt", "GruntDef");
    LineUp();
    pBunch->Update(0.1f);
    EXPECT_EQ(Chase<CAIHunchbackBunchChaseState>(pBunch)->GetRank(), 2);
    EXPECT_STREQ(pBunch->GetAnimation()->GetCurrentActionName().CStr(), "blockend");
}

}  // namespace
