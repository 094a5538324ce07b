// The chase state: its place in the standard state set, the distance band
// (the default, the definition's band per rank, the order's narrowing and
// widening), the approach window of an enemy without an order, the withdrawal
// of a waiting order when the line changes, the modes the animation flags
// give, and the attack slot handed out through the team manager. The enemies
// stand right of the player "Hero" at x 0, inside zone A.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A per-enemy chase state, named by a definition's chase class.
class CTestChaseState : public CAIChaseState {
    DECLARE_TYPE(CTestChaseState, CAIChaseState)
};
// The string is the name a definition's m_sChaseStateClass refers to and the key the state is
// found under, so the test below must spell it the same.
DEFINE_TYPE_AS(CTestChaseState, "CTestChaseState") {}

// The flagged animations carry their property over the whole length (0 to 29 of 30, 0 to 59 of
// 60), so the flag holds whichever frame an update lands on. "relax" and "swing" carry none, which
// makes "relax" the neutral state.
const char* const kGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim swing 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim impact 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
track "Logic Info"
range 0 29
prop "Is Impacted" b 1
anim turn 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
track "Logic Info"
range 0 29
prop "Is Turning" b 1
anim block 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
track "Logic Info"
range 0 29
prop "Is Blocking" b 1
anim fly 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
)";

class ChaseTest : public AiWorld {
protected:
    // The world comes up first, then the class and the definition that Chaser uses. Tests that
    // loop over cases call TearDown and SetUp themselves for a fresh world, so both must bear
    // being run repeatedly in one test.
    void SetUp() override {
        AiWorld::SetUp();
        m_pClass = test_support::LoadClassSource(kGruntClass);
        ASSERT_NE(m_pClass, nullptr);
        m_pDefinition = test_support::RegisterTestDefinition("GruntDef");
        m_pSwing = test_support::AddTestAttack(m_pDefinition, "SWING", "swing", 1.0f);
        m_pSwing->m_iKind = 0;
        m_pSwing->m_iRangeClass = 0;
    }
    void TearDown() override {
        // The world goes first: its entities were given the class pointer in Chaser, so the class
        // may be deleted only after them.
        AiWorld::TearDown();
        base::mem::Delete(m_pClass);
    }

    // A chasing enemy of radius 50 at x: animation, AI attack, enemy movement, model updater
    // and navigation, in zone A, its CHASE state current.
    CAIComponent* Chaser(const char* szName, float fX, float fRadius = 50.0f) {
        CAIComponent* pAI = Enemy(szName, fX, "GruntDef");
        CEntity* pOwner = pAI->GetOwner();
        pOwner->SetRadius(fRadius);
        // The class must be set before the animation component is filled, since the action names
        // played below are defined by it.
        pOwner->SetCharClass(m_pClass, CRntString("Grunt"));
        auto* pAnimation = Add<CAnimationComponent>(pOwner, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetDefaultLoop(CRntString("relax"));
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        Add<CAIAttackComponent>(pOwner, "ATTACK");
        Add<CEnemyMovement>(pOwner, "MOVEMENT");
        Add<CModelUpdaterComponent>(pOwner, "MODELUPDATER");
        Add<CAINavigationComponent>(pOwner, "AINAVIGATION");
        pAI->BindCombatZone(m_pZoneComponent);
        // Runs after the last component is added, so that the AI finds its animation, movement and
        // the others on the entity.
        pAI->BindSiblings();
        // Enters the chase directly instead of waiting for another state to lead there. This suits
        // definitions that use the standard chase class, as Chase looks for that one.
        pAI->GetStateMachine()->ChangeState(Chase(pAI));
        return pAI;
    }
    static CAIChaseState* Chase(CAIComponent* pAI) {
        // States are keyed by their class name here, not by the state name "CHASE". An enemy whose
        // definition names a chase class of its own therefore gives null.
        auto* pElement = pAI->GetStateMachine()->GetStates().Find(CRntString("CAIChaseState"));
        return pElement != nullptr ? static_cast<CAIChaseState*>(pElement->GetValue()) : nullptr;
    }
    // This changes the animation alone; the chase state reacts to its flags in the next Update.
    static void Play(CAIComponent* pAI, const char* szAction) {
        pAI->GetAnimation()->SetAction(CRntString(szAction), true, false, false);
    }
    // The position is stored directly, without any movement. With the player at x 0, the size of
    // fX is also the distance to the target, and its sign is the side.
    static void MoveTo(CAIComponent* pAI, float fX) { pAI->GetOwner()->StorePosition(CVector3D(fX, 0.0f, 0.0f)); }
    // Ranks come from these lists, so call this after placing or moving enemies and before the
    // update that should see the new rank.
    void LineUp() { CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone); }
    static CTestAttackPreset* Preset(CAttackDefinition* pAttack) {
        // The cast is unchecked. It relies on the attack having been made by AddTestAttack, with
        // its test preset at index 0.
        return static_cast<CTestAttackPreset*>(pAttack->GetPreset(0));
    }

    // Owned by the fixture and deleted in TearDown, unlike the two pointers below, which it does
    // not free.
    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pDefinition = nullptr;
    CAttackDefinition* m_pSwing = nullptr;
};

TEST_F(ChaseTest, TheStandardSetMakesTheChaseStateOrTheDefinitionsOwnChaseClass) {
    CAIComponent* pAI = Chaser("Grunt01", 300.0f);
    CAIChaseState* pChase = Chase(pAI);
    ASSERT_NE(pChase, nullptr);
    EXPECT_STREQ(pChase->GetName().CStr(), "CHASE");
    EXPECT_TRUE(pChase->IsCombatState());
    EXPECT_EQ(pAI->GetCurrentState(), pChase);
    // Every common link is the chase state's own.
    for (const char* szLink : {"m_OutCombatZoneState", "m_BumpedState", "m_DeadState", "m_IgnoredState",
                               "m_PlayerDeadState", "m_CrazyState", "m_GoToState"})
        EXPECT_TRUE(pChase->SetStateLink(szLink, nullptr)) << szLink;

    // The class name has to be in the definition before the enemy is created, because the enemy's
    // states are made from it.
    test_support::RegisterTestDefinition("ChiefDef")->m_sChaseStateClass = "CTestChaseState";
    CAIComponent* pChief = Enemy("Chief01", 500.0f, "ChiefDef");
    auto* pElement = pChief->GetStateMachine()->GetStates().Find(CRntString("CTestChaseState"));
    ASSERT_NE(pElement, nullptr);
    // The replacement is stored under its own class name but keeps the state name "CHASE".
    EXPECT_STREQ(pElement->GetValue()->GetName().CStr(), "CHASE");
}

TEST_F(ChaseTest, TheBandIs400To600UntilAnUpdateWithARank) {
    CAIComponent* pAI = Chaser("Grunt01", 350.0f);
    CAIChaseState* pChase = Chase(pAI);
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), 400.0f);
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), 600.0f);
    // No LineUp has run yet, so this update finds no rank and must leave the default band alone.
    pAI->Update(0.1f);
    EXPECT_EQ(pChase->GetRank(), -1) << "not lined up";
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), 400.0f);
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), 600.0f);
    // In line, first of the ground list: the front-row distance, two radii wide.
    LineUp();
    pAI->Update(0.1f);
    EXPECT_EQ(pChase->GetRank(), 1);
    EXPECT_EQ(pChase->GetListIndex(), 0);
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), m_pDefinition->m_fFrontRowDistance);
    // The width is twice the radius of 50, hence the 100 added to the near edge.
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), m_pDefinition->m_fFrontRowDistance + 100.0f);
    // The attack component's override: no near edge, 400 far.
    CAIAttackComponent::Of(pAI->GetOwner())->m_bBandOverride = true;
    // The rank is still valid here, so the override is shown to win over the band by rank. A near
    // edge of -1 stands for none.
    pAI->Update(0.1f);
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), -1.0f);
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), 400.0f);
}

TEST_F(ChaseTest, TheOrdersBandIsNarrowedToItsPresetAndWidenedToTheMinimumWidth) {
    struct SCase {
        const char* szName;
        // The radius counts twice: it is added to the preset's distances, and it takes part in the
        // minimum width. With radius 50, a preset of 200 to 210 becomes 250 to 260.
        float fRadius;
        float fMinAttackDistance;
        float fAttackDistance;
        float fPresetMin;
        float fPresetMax;
        // In the first case 160 around 305 is 225 to 385. The end lies 65 past the attack distance
        // of 320, so the whole band moves down by 65 to 160 and 320 and keeps its width.
        float fNear;
        float fFar;
    } const cases[] = {
        // [300, 310] widened to 160 around 305, then moved down to end at the attack distance.
        {"widened and moved down", 100.0f, 50.0f, 320.0f, 200.0f, 210.0f, 160.0f, 320.0f},
        // [250, 260] with a radius of 50: 100 wide around its middle.
        {"widened to twice the radius", 50.0f, 50.0f, 1000.0f, 200.0f, 210.0f, 205.0f, 305.0f},
        // The far edge is the definition's attack distance (300 + two radii) when that is nearer.
        {"wide enough", 50.0f, 0.0f, 1000.0f, 100.0f, 400.0f, 150.0f, 400.0f},
        {"no near edge", 50.0f, 0.0f, 1000.0f, -1.0f, 200.0f, -1.0f, 250.0f},
        {"no preset distances: no band", 50.0f, 0.0f, 1000.0f, -1.0f, -1.0f, -1.0f, -1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // A fresh world per case, because the enemy's name is used again and the preset is
        // changed. The calls stay paired: this one ends the test framework's own SetUp, and its
        // final TearDown ends the last one here.
        TearDown();
        SetUp();
        CAIComponent* pAI = Chaser("Grunt01", 300.0f, c.fRadius);
        pAI->m_fMinAttackDistance = c.fMinAttackDistance;
        pAI->m_fAttackDistance = c.fAttackDistance;
        // The preset is read when the band is computed, so both distances are written before the
        // call below.
        Preset(m_pSwing)->m_fMinDistance = c.fPresetMin;
        Preset(m_pSwing)->m_fMaxDistance = c.fPresetMax;
        CAIChaseState* pChase = Chase(pAI);
        // Called directly with a rank of 1, so the case needs neither a line-up nor an update.
        EXPECT_TRUE(pChase->UpdateDistanceBand(m_pSwing, 1, 1, 0, 0));
        EXPECT_FLOAT_EQ(pChase->GetBandNear(), c.fNear);
        EXPECT_FLOAT_EQ(pChase->GetBandFar(), c.fFar);
    }
    // No rank: the band stays.
    CAIChaseState* pChase = Chase(Chaser("Grunt02", 500.0f));
    const float fNear = pChase->GetBandNear();
    // The second argument, the rank, is 0: the call answers false and the band from before stands.
    EXPECT_FALSE(pChase->UpdateDistanceBand(m_pSwing, 0, 1, 0, 0));
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), fNear);
}

TEST_F(ChaseTest, WithoutAnOrderAnEnemyStopsWithin50OfItsDesiredDistance) {
    // Radius 100: the band is [300, 500] and the desired distance its middle, 400.
    CAIComponent* pAI = Chaser("Grunt01", 560.0f, 100.0f);
    // Both cases run on the same enemy. The second one therefore also shows that a holding enemy
    // approaches again once it is too far off: at 260 it is 140 short of 400.
    CAIChaseState* pChase = Chase(pAI);
    CAINavigationComponent* pNavigation = CAINavigationComponent::Of(pAI->GetOwner());
    struct SCase {
        const char* szName;
        float fStart;
        float fStep;
        // Closing in passes 460, which is 60 off, and stops at 440, 40 off. Backing away passes
        // 340 and stops at 360 for the same reason.
        float fStop;  // the first distance found in the window
    } const cases[] = {{"closing in", 560.0f, -20.0f, 440.0f}, {"backing away", 260.0f, 20.0f, 360.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        float fX = c.fStart;
        MoveTo(pAI, fX);
        // The line is rebuilt after the move, so the update works with the new distance.
        LineUp();
        pAI->Update(0.1f);
        ASSERT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_APPROACH);
        EXPECT_FLOAT_EQ(pChase->GetDesiredDistance(), 400.0f);
        EXPECT_FLOAT_EQ(pNavigation->GetDestination().x, 400.0f) << "the goal is h from the target";
        EXPECT_GE(pNavigation->GetRequestedSpeedFactor(), 0.5f);
        // The enemy stands right of the player, so closing in means moving left (-1) and backing
        // away means moving right (1).
        EXPECT_FLOAT_EQ(pChase->GetMoveDirection().x, c.fStep < 0.0f ? -1.0f : 1.0f);
        // The enemy is moved by hand in steps of 20. The limit of 1000 ends the loop if the mode
        // never changes, and the checks below then fail instead of the test hanging.
        while (pChase->GetMode() == CAIChaseState::E_MODE_APPROACH && std::fabs(fX - c.fStart) < 1000.0f) {
            fX += c.fStep;
            MoveTo(pAI, fX);
            LineUp();
            pAI->Update(0.1f);
        }
        EXPECT_FLOAT_EQ(fX, c.fStop);
        EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD);
        // The update before switched the mode; speed and direction are checked after one more
        // update that runs in the hold mode.
        pAI->Update(0.1f);
        EXPECT_FLOAT_EQ(pChase->GetSpeedFactor(), 0.0f) << "it holds";
        EXPECT_FLOAT_EQ(pChase->GetMoveDirection().x, 0.0f);
    }
}

TEST_F(ChaseTest, ARankOrSideChangeWithdrawsAWaitingOrder) {
    CAIComponent* pFront = Chaser("Grunt01", 300.0f);
    CAIComponent* pBack = Chaser("Grunt02", 900.0f);
    // The order's band: [50, 150] behind the first row.
    Preset(m_pSwing)->m_fMinDistance = 0.0f;
    // With the radius of 50 added, the far edge lies well short of 900, so the back enemy has to
    // close in and its order is left waiting.
    Preset(m_pSwing)->m_fMaxDistance = 100.0f;
    CTeamManager& team = *CTeamManager::GetInstance();
    LineUp();
    // The back enemy takes its rank before it gets the order, so the updates that follow see no
    // change until the front one moves.
    pBack->Update(0.1f);
    EXPECT_EQ(Chase(pBack)->GetRank(), 2);
    ASSERT_TRUE(team.AssignAttack(m_pSwing, pBack->GetOwner()));
    pBack->Update(0.1f);
    EXPECT_EQ(Chase(pBack)->GetMode(), CAIChaseState::E_MODE_APPROACH) << "closing in with its order";
    EXPECT_EQ(pBack->GetAttackOrder(), m_pSwing);
    pBack->Update(0.1f);
    EXPECT_EQ(pBack->GetAttackOrder(), m_pSwing) << "same rank and side: kept";

    // The one in front leaves for the other side: the waiting order goes with its slot.
    MoveTo(pFront, -300.0f);
    // With the front enemy at -300, the back one is alone on its side and moves up from rank 2 to
    // 1.
    LineUp();
    pBack->Update(0.1f);
    EXPECT_EQ(Chase(pBack)->GetRank(), 1);
    EXPECT_EQ(pBack->GetAttackOrder(), nullptr);
    // Withdrawing must also free the team manager's slot; clearing the enemy's order alone would
    // keep others from attacking.
    EXPECT_TRUE(team.GetSlotList(0).IsEmpty());
    EXPECT_FLOAT_EQ(pBack->m_fNextAttackDelay, 0.5f) << "ended as interrupted";

    // An order it can no longer perform goes too.
    ASSERT_TRUE(team.AssignAttack(m_pSwing, pBack->GetOwner()));
    // This is the attack's name in the definition, not its animation "swing". Nobody has moved
    // since the last update, so the ban is what makes the next one drop the order.
    pBack->AddForbidenAttack(CRntString("SWING"));
    pBack->Update(0.1f);
    EXPECT_EQ(pBack->GetAttackOrder(), nullptr);
}

TEST_F(ChaseTest, TheAnimationsFlagsPauseTheChaseAndLaunchOnlyThroughTheLaunchMode) {
    struct SCase {
        const char* szAction;
        // The lock decides only some cases: a block holds back an unlocked order but lets a locked
        // one launch, while a turn holds back even a locked order.
        bool bLocked;
        int32_t iMode;
        bool bLaunched;
    } const cases[] = {
        {"impact", false, CAIChaseState::E_MODE_IMPACTED, false},
        {"turn", true, CAIChaseState::E_MODE_TURNING, false},
        {"block", false, CAIChaseState::E_MODE_DEFENDING, false},
        {"block", true, CAIChaseState::E_MODE_ATTACKING, true},
        {"relax", false, CAIChaseState::E_MODE_ATTACKING, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.szAction) + (c.bLocked ? " locked" : ""));
        TearDown();
        SetUp();
        // In its band with an order and a free attack component.
        CAIComponent* pAI = Chaser("Grunt01", 350.0f);
        LineUp();
        // The rank is taken before the order is assigned. Otherwise the update under test would
        // also see a change of rank, which withdraws a waiting order.
        pAI->Update(0.1f);  // its place in the line
        ASSERT_TRUE(CTeamManager::GetInstance()->AssignAttack(m_pSwing, pAI->GetOwner()));
        pAI->m_bOrderLocked = c.bLocked;
        Play(pAI, c.szAction);
        pAI->Update(0.1f);
        CAIChaseState* pChase = Chase(pAI);
        EXPECT_EQ(pChase->GetMode(), c.iMode);
        const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pAI->GetOwner());
        // Both checks compare with the flag, so the paused cases also prove that no attack has
        // started.
        EXPECT_EQ(pAttack->GetCurrentAttackDefinition() == m_pSwing, c.bLaunched);
        EXPECT_EQ(pAttack->IsAttackRunning(), c.bLaunched);
        if (c.iMode == CAIChaseState::E_MODE_IMPACTED) {
            // The impact over: straight to the launch.
            Play(pAI, "relax");
            // No new order is given here: the one assigned before the impact must have survived
            // the pause.
            pAI->Update(0.1f);
            EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_ATTACKING);
            EXPECT_EQ(pAttack->GetCurrentAttackDefinition(), m_pSwing);
        }
    }
}

TEST_F(ChaseTest, AnAttackIsNotScheduledWhileAnOrderWaitsAndTheEnemyHoldsOrClosesIn) {
    CAIComponent* pAI = Chaser("Grunt01", 800.0f);
    LineUp();
    pAI->Update(0.1f);
    CAIChaseState* pChase = Chase(pAI);
    ASSERT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_APPROACH);
    // The mode is already approach, so approaching alone does not block scheduling; it takes an
    // order as well.
    EXPECT_TRUE(pChase->TryScheduleAttack()) << "no order";
    ASSERT_TRUE(CTeamManager::GetInstance()->AssignAttack(m_pSwing, pAI->GetOwner()));
    EXPECT_FALSE(pChase->TryScheduleAttack()) << "closing in on the target with an order";
    // The mode is set by hand and no update runs, so the mode and the order are all that the next
    // check depends on.
    pChase->SetMode(CAIChaseState::E_MODE_HOLD);
    EXPECT_FALSE(pChase->TryScheduleAttack()) << "holding with an order";
    // Not in the game instant an attack ended.
    pAI->SetAttackOrder(nullptr);
    CAIAttackComponent* pAttack = CAIAttackComponent::Of(pAI->GetOwner());
    // Played without an order, so that the running attack is the one reason left to refuse.
    ASSERT_TRUE(pAttack->PlayAttackAnimation(CRntString("swing"), true, false));
    EXPECT_FALSE(pChase->TryScheduleAttack()) << "attacking";
    pAttack->EndAttack();
    EXPECT_FALSE(pChase->TryScheduleAttack()) << "ended this instant";
    // The clock is all that changes between the refusal above and the acceptance below.
    base::global::PublishGameTime(100.1f);
    EXPECT_TRUE(pChase->TryScheduleAttack());
}

TEST_F(ChaseTest, AChangeOfDirectionWaitsForTheDefinitionsTime) {
    // Set before the enemy is made, and larger than two of the 0.2 steps used below.
    m_pDefinition->m_fTimeToChangeDirection = 0.5f;
    CAIComponent* pAI = Chaser("Grunt01", 350.0f);
    LineUp();
    // Facing away from the player, who stands to its left.
    pAI->GetMovement()->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    const CAINavigationComponent* pNavigation = CAINavigationComponent::Of(pAI->GetOwner());
    // The wait adds up over the updates: 0.2 and 0.4 are below 0.5 and keep the old facing, 0.6 is
    // past it and turns the enemy left toward the player.
    for (float fExpected : {1.0f, 1.0f, -1.0f}) {
        pAI->Update(0.2f);
        EXPECT_FLOAT_EQ(pNavigation->GetRequestedFacing().x, fExpected);
    }
}

TEST_F(ChaseTest, AFlyerHolds400AboveTheFloorAndMovesWhileItsHeightIsOff) {
    m_pDefinition->m_fFlightHeightOffset = 10.0f;
    CAIComponent* pAI = Chaser("Grunt01", 300.0f);
    Play(pAI, "fly");
    CAIChaseState* pChase = Chase(pAI);
    // The definition's offset and the state's own extra height add up: 400 + 10 + 25 = 435, the
    // goal height checked below.
    pChase->m_fExtraFlightHeight = 25.0f;
    const CAINavigationComponent* pNavigation = CAINavigationComponent::Of(pAI->GetOwner());
    ASSERT_TRUE(pNavigation->IsFlying());
    // No floor under the player: the goal's own height is the floor.
    struct SCase {
        float fY;
        // The mode is hold in both cases, so the height alone makes the difference: at 0 the enemy
        // still asks for speed 0.5 to climb, at 435 it asks for none.
        float fSpeed;
    } const cases[] = {{0.0f, 0.5f}, {435.0f, 0.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fY);
        pAI->GetOwner()->StorePosition(CVector3D(300.0f, c.fY, 0.0f));
        LineUp();
        pAI->Update(0.1f);
        // A second update, so that the values are read from a state that has settled.
        pAI->Update(0.1f);
        EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD);
        EXPECT_FLOAT_EQ(pNavigation->GetDestination().y, 435.0f);
        EXPECT_FLOAT_EQ(pNavigation->GetRequestedSpeedFactor(), c.fSpeed);
    }
}

TEST_F(ChaseTest, OnlyTheHighestPriorityChaserGetsTheZonesSlotAndItsEndFreesIt) {
    // With one attack allowed in the zone, the second enemy has to wait, and freeing the slot can
    // be seen by who attacks next.
    m_pZoneComponent->SetLimit(CCombatZoneComponent::E_LIMIT_TOTAL_ATTACKS, 1);
    CAIComponent* pFirst = Chaser("Grunt01", 300.0f);
    CAIComponent* pSecond = Chaser("Grunt02", 600.0f);
    CTeamManager& team = *CTeamManager::GetInstance();
    // No slot in the update of entering.
    EXPECT_EQ(Chase(pFirst)->ChooseAttackForSlot(0), nullptr);
    LineUp();
    // Both enemies update once, so the state is past its entry and both have a rank before the
    // slot is given out.
    pFirst->Update(0.1f);
    pSecond->Update(0.1f);

    team.DistributeAttackers();
    EXPECT_EQ(pFirst->GetAttackOrder(), m_pSwing) << "10000 over 9000";
    EXPECT_FALSE(pFirst->m_bOrderLocked);
    EXPECT_EQ(pSecond->GetAttackOrder(), nullptr);
    ASSERT_EQ(team.GetSlotList(0).GetCount(), 1);
    EXPECT_EQ(team.GetSlotList(0).GetHead()->m_value.Get(), pFirst->GetOwner());

    // In its band, the order becomes its current attack.
    pFirst->Update(0.1f);
    CAIAttackComponent* pAttack = CAIAttackComponent::Of(pFirst->GetOwner());
    EXPECT_EQ(Chase(pFirst)->GetMode(), CAIChaseState::E_MODE_ATTACKING);
    EXPECT_EQ(pAttack->GetCurrentAttackDefinition(), m_pSwing);
    // The launch is not marked in the update that starts the attack but in the next one, so a
    // second update is needed.
    pFirst->Update(0.1f);
    EXPECT_TRUE(pFirst->m_bOrderLaunched);

    // The attack ends: the order is closed and recorded, and the slot goes to the next.
    base::global::PublishGameTime(101.0f);
    // No update follows: ending the attack must itself clear the order, free the slot, write the
    // history and set the delay.
    pAttack->EndAttack();
    EXPECT_EQ(pFirst->GetAttackOrder(), nullptr);
    EXPECT_TRUE(team.GetSlotList(0).IsEmpty());
    EXPECT_EQ(pFirst->GetAttackHistory().GetHead()->m_value.m_pAttack, m_pSwing);
    EXPECT_GE(pFirst->m_fNextAttackDelay, Preset(m_pSwing)->m_fMinNextAttackTime);
    // The first enemy is still nearer, but its delay keeps it out of this round, so the slot
    // passes to the second.
    team.DistributeAttackers();
    EXPECT_EQ(pSecond->GetAttackOrder(), m_pSwing);
    EXPECT_EQ(pFirst->GetAttackOrder(), nullptr) << "its delay runs";
}

}  // namespace
