// The enemy movement: the walk phases with the definition's start and stop
// actions, the player push, facing the target from an extra lane, floating
// until the hidden model ends the entity, smart objects and the navigation's
// displacement.
#include <string>
#include <vector>

#include "tests/game/components/movement/enemies/EnemyTestWorld.h"

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementStartup.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using EnemyMovement = EnemyWorld;

// RunWalk passes kRight as the second direction of every call, so a move along kRight plays the
// forward actions and one along kLeft the "back" ones.
const CVector3D kRight(1.0f, 0.0f, 0.0f);
const CVector3D kLeft(-1.0f, 0.0f, 0.0f);

// One locomotion call and what follows it.
struct SWalkStep {
    // The move and speed are the input; the phase and action are what must hold right after the
    // call.
    CVector3D m_vMove;
    float m_fSpeed;
    int32_t m_iPhase;
    const char* m_pAction;
};

// The steps run in order on one enemy, and the phase carries over, so a row's expectation depends
// on the rows before it. Inserting or dropping a row changes what the later ones should expect.
// Failures name the call counted from 1.
void RunWalk(CEntity* pEnemy, const std::vector<SWalkStep>& steps, const char* szCase) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const SWalkStep& step = steps[i];
        EnemyWorld::Locomotion(pEnemy, step.m_vMove, kRight, step.m_fSpeed);
        EXPECT_EQ(EnemyWorld::Mover(pEnemy)->GetWalkPhase(), step.m_iPhase) << szCase << ", call " << i + 1;
        EXPECT_EQ(EnemyWorld::ActionOf(pEnemy), step.m_pAction) << szCase << ", call " << i + 1;
    }
}

// The phases met here are 0 for untouched, 1 for standing, 2 for walking forward and 4 for walking
// back.
TEST_F(EnemyMovement, WalkPhasesPlayTheStartAndStopActionsTheDefinitionAsksFor) {
    // Both switches: every start and stop action plays; the phase follows the started actions.
    CTestEntity* pBoth = MakeEnemy("Grunt01");
    CTestAIComponent* pAI = AddAI(pBoth);
    pAI->GetEnemyDefinition()->m_bPlayWalkInit = pAI->GetEnemyDefinition()->m_bPlayWalkEnd = true;
    // Starting from "back" proves that the "relax" expected after the first call was requested by
    // that call and was not simply still playing.
    Play(pBoth, "back");
    // The first call only goes from phase 0 to 1 and plays "relax", even at speed 1; the walk
    // starts on the second. A reversal is a stop first: in phase 4 a move to the right plays
    // "backend" and returns to phase 1 instead of going straight to "walkinit".
    RunWalk(pBoth,
            {{kRight, 1.0f, 1, "relax"},
             {kRight, 1.0f, 2, "walkinit"},
             {kRight, 1.0f, 2, "walk"},
             {kRight, 0.0f, 1, "walkend"},
             {kRight, 0.0f, 1, "relax"},
             {kLeft, 1.0f, 4, "backinit"},
             {kLeft, 1.0f, 4, "back"},
             {kRight, 1.0f, 1, "backend"},
             {kLeft, 0.0f, 1, "relax"}},
            "both switches");

    // Start actions asked for, but the class has no "walkinit": the request fails and
    // the phase stays; without stop actions a stop just goes back to phase 1.
    CTestEntity* pNoInit = MakeEnemy("Grunt02", "CEnemyMovement", kPlainGruntClass);
    AddAI(pNoInit)->GetEnemyDefinition()->m_bPlayWalkInit = true;
    // The last row moves left and stays in phase 1 too, so walking back is held up in the same way
    // as walking forward.
    RunWalk(pNoInit, {{kRight, 1.0f, 1, "relax"}, {kRight, 1.0f, 1, "relax"}, {kLeft, 1.0f, 1, "relax"}},
            "no walkinit");

    // Stop actions only: the walk starts at once, and the stop plays "walkend".
    CTestEntity* pStopOnly = MakeEnemy("Grunt03");
    AddAI(pStopOnly)->GetEnemyDefinition()->m_bPlayWalkEnd = true;
    // Without a start action, phase 2 is reached one call before "walk" plays, so call 2 still
    // shows "relax". The reversal in call 4 ends the walk with "walkend" and phase 1, not phase 4.
    RunWalk(pStopOnly,
            {{kRight, 1.0f, 1, "relax"},
             {kRight, 1.0f, 2, "relax"},
             {kRight, 1.0f, 2, "walk"},
             {kLeft, 1.0f, 1, "walkend"}},
            "stop actions only");

    // Neither switch (or no AI): the base locomotion, and the phase stays 0.
    CTestEntity* pPlain = MakeEnemy("Grunt04");
    // This enemy gets no AI, hence no definition to read. Each call picks its action directly from
    // direction and speed, with no standing step in between.
    RunWalk(pPlain, {{kRight, 1.0f, 0, "walk"}, {kLeft, 1.0f, 0, "back"}, {kRight, 0.0f, 0, "relax"}}, "no switches");
}

TEST_F(EnemyMovement, LocomotionKeepsTheSpeedWhileAirborneAndDoesNothingWhenDisabled) {
    CTestEntity* pEnemy = MakeEnemy("Grunt01");
    CTestAIComponent* pAI = AddAI(pEnemy);
    // Both switches are on, so a phase that stays 0 below is due to being airborne or disabled and
    // not to a definition that asks for no actions.
    pAI->GetEnemyDefinition()->m_bPlayWalkInit = pAI->GetEnemyDefinition()->m_bPlayWalkEnd = true;
    CEnemyMovement* pMove = Mover(pEnemy);
    pMove->SetAirborne(true);
    Locomotion(pEnemy, kLeft, kLeft, 1.0f);
    EXPECT_EQ(pMove->GetSpeed(), 0.0f);
    EXPECT_EQ(pMove->GetWalkPhase(), 0);
    EXPECT_EQ(pMove->GetMoveDirection(), kLeft);  // the directions are stored all the same
    EXPECT_TRUE(pMove->m_bTurnToFace);

    pMove->SetAirborne(false);
    pMove->SetEnabled(false);
    // The direction is the opposite of the stored one, so a disabled mover that still took it in
    // would show up in the next check.
    Locomotion(pEnemy, kRight, kRight, 1.0f);
    EXPECT_EQ(pMove->GetMoveDirection(), kLeft);
    EXPECT_EQ(pMove->GetWalkPhase(), 0);
}

// The push event: a class whose "shove" pushes with a scalar of 300, "nudge" with the default.
const char* const kShoverClass = R"(
class Shover
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim shove 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Push Player With Impulse"
range 0 59
prop "ImpulseScalar" f 300
anim nudge 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Push Player With Impulse"
range 0 59
)";

// The impulse is the event's scalar times the step, pointing from the enemy towards the player,
// and a push also sets the player's ghost time to 0.2. The event comes from the track of the
// action being played, so the action decides whether there is a push at all.
TEST_F(EnemyMovement, PushEventShovesThePlayerWithinRootTwoTimesTheRadii) {
    CTestEntity* pEnemy = MakeEnemy("Shover01", "CEnemyMovement", kShoverClass);
    CTestEntity* pPlayer = MakePlayer(CVector3D());
    CPlayerMovement* pPush = Mover<CPlayerMovement>(pPlayer);
    ASSERT_NE(pPush, nullptr);
    Play(pEnemy, "shove");
    // Radii 20 + 20: the reach is sqrt(2) x 40 = 56.57.
    struct SCase {
        CVector3D m_vPlayer;
        const char* m_pAction;
        float m_fStep;
        CVector3D m_vImpulse;
    };
    // With a scalar of 300, a step of 1/30 gives 10 and one of 1/15 gives 20. The player at -56
    // lies beyond the plain sum of the radii, 40, but within 56.57, so it is still pushed, to the
    // left; at 57 it is not. "nudge" sets no scalar and gets 1 x 1 = 1.
    const SCase cases[] = {
        {CVector3D(30.0f, 0.0f, 0.0f), "shove", 1.0f / 30.0f, CVector3D(10.0f, 0.0f, 0.0f)},
        {CVector3D(30.0f, 0.0f, 0.0f), "shove", 1.0f / 15.0f, CVector3D(20.0f, 0.0f, 0.0f)},  // scales with the step
        {CVector3D(-56.0f, 0.0f, 0.0f), "shove", 1.0f / 30.0f, CVector3D(-10.0f, 0.0f, 0.0f)},
        {CVector3D(0.0f, 30.0f, 500.0f), "shove", 1.0f / 30.0f, CVector3D()},        // depth counts: too far
        {CVector3D(57.0f, 0.0f, 0.0f), "shove", 1.0f / 30.0f, CVector3D()},          // just beyond the reach
        {CVector3D(30.0f, 0.0f, 0.0f), "nudge", 1.0f, CVector3D(1.0f, 0.0f, 0.0f)},  // scalar 1
        {CVector3D(30.0f, 0.0f, 0.0f), "relax", 1.0f / 30.0f, CVector3D()},          // no event
    };
    // All cases share one enemy and one player, so positions, impulse and ghost time are put back
    // first; otherwise a push from one case would be read as the result of the next.
    for (const SCase& c : cases) {
        pEnemy->StorePosition(CVector3D());
        pPlayer->StorePosition(c.m_vPlayer);
        pPush->SetImpulseVelocity(CVector3D());
        pPush->m_fGhostTime = 0.0f;
        Play(pEnemy, c.m_pAction);
        // Only the enemy's mover is updated. The player's own movement does not run, so the
        // impulse read below is just what the push left there.
        Mover(pEnemy)->Update(c.m_fStep);
        const bool bPushed = c.m_vImpulse != CVector3D();
        EXPECT_TRUE(pPush->GetImpulseVelocity().IsNearlyEqual(c.m_vImpulse, 1e-4f))
            << c.m_pAction << " at x " << c.m_vPlayer.x << ": " << pPush->GetImpulseVelocity().x;
        EXPECT_EQ(pPush->m_fGhostTime, bPushed ? 0.2f : 0.0f) << c.m_pAction << " at x " << c.m_vPlayer.x;
    }

    // Only a player movement is pushed.
    SParts parts;
    // The same radius and distance as in the pushed cases keep this entity within reach, which
    // leaves the class of its movement as the reason for no push.
    parts.m_fRadius = 20.0f;
    CTestEntity* pOther = MakeMover("Dummy01", "CTestMovement", parts);
    pOther->StorePosition(CVector3D(30.0f, 0.0f, 0.0f));
    // The enemy looks its player up in this world, so the dummy now stands in the player's place.
    m_Enemies.m_pPlayer = pOther;
    Play(pEnemy, "shove");
    Mover(pEnemy)->Update(1.0f / 30.0f);
    EXPECT_EQ(MovementOf(pOther)->GetImpulseVelocity(), CVector3D());
}

// Each condition is tested by leaving out one thing: first the player, then the animation. The
// sign of a skipped update is that an entity in the air does not fall.
TEST_F(EnemyMovement, UpdateNeedsAnAnimationAndAPlayer) {
    MakeScenario(kEnemyFloor);
    CTestEntity* pEnemy = MakeEnemy("Grunt01");
    pEnemy->StorePosition(CVector3D(0.0f, 100.0f, 0.0f));
    // No player: the enemy does not even fall.
    Mover(pEnemy)->Update(1.0f / 30.0f);
    EXPECT_EQ(pEnemy->GetPosition(), CVector3D(0.0f, 100.0f, 0.0f));
    EXPECT_FALSE(Mover(pEnemy)->IsAirborne());
    // With a player the base motion runs: it falls.
    MakePlayer(CVector3D(-500.0f, 0.0f, 0.0f));
    Mover(pEnemy)->Update(1.0f / 30.0f);
    Mover(pEnemy)->Update(1.0f / 30.0f);
    EXPECT_TRUE(Mover(pEnemy)->IsAirborne());
    EXPECT_LT(pEnemy->GetPosition().y, 100.0f);

    SParts parts;
    // The player made above is still there, so the missing animation alone keeps the statue at
    // height 100.
    parts.m_bAnimation = false;
    CTestEntity* pStatue = MakeMover("Statue01", "CEnemyMovement", parts);
    pStatue->StorePosition(CVector3D(100.0f, 100.0f, 0.0f));
    Mover(pStatue)->Update(1.0f / 30.0f);
    EXPECT_EQ(pStatue->GetPosition(), CVector3D(100.0f, 100.0f, 0.0f));
}

// The lane must be more than 10 off in either direction and the target near in x, unless the mover
// always orients. The go-to state, walking back (phase 4) and life state 2 each prevent the turn,
// while life state 4 does not.
TEST_F(EnemyMovement, FacesTheTargetFromAnExtraLaneOnlyWhenCloseInX) {
    struct SCase {
        const char* m_pWhat;
        float m_fExtraDepth;
        float m_fTargetX;  // in radii (20)
        bool m_bAlwaysOrient;
        const char* m_pState;
        int32_t m_iPhase;
        int32_t m_iLifeState;
        bool m_bFaces;
    };
    // Distances are in radii of 20, so 1.5 puts the target 30 away and 2.5 puts it 50 away. The
    // always-orient switch lifts the limit on x in the third case, but it does not override the
    // go-to state.
    const SCase cases[] = {
        {"1.5 radii off a lane of 12", 12.0f, 1.5f, false, "", 0, 0, true},
        {"2.5 radii", 12.0f, 2.5f, false, "", 0, 0, false},
        {"2.5 radii, always orient", 12.0f, 2.5f, true, "", 0, 0, true},
        {"behind, 1.5 radii", -12.0f, -1.5f, false, "", 2, 0, true},
        {"on the lane (10)", 10.0f, 1.5f, false, "", 0, 0, false},
        {"going somewhere", 12.0f, 1.5f, true, "CAIGoToState", 0, 0, false},
        {"idle state", 12.0f, 1.5f, false, "CAIIdleState", 1, 0, true},
        {"walking back", 12.0f, 1.5f, false, "", 4, 0, false},
        {"finishing", 12.0f, 1.5f, false, "", 0, 2, false},
        {"dead", 12.0f, 1.5f, false, "", 0, 4, true},
    };
    CTestEntity* pPlayer = MakePlayer(CVector3D());
    int iEnemy = 0;
    for (const SCase& c : cases) {
        const std::string sName = "Grunt" + std::to_string(++iEnemy);
        // A fresh enemy for each case keeps AI state, life state and walk phase from leaking into
        // the next one.
        CTestEntity* pEnemy = MakeEnemy(sName.c_str());
        CTestAIComponent* pAI = AddAI(pEnemy);
        pAI->UseState(c.m_pState);
        auto* pLife = static_cast<CTestLife*>(AddComponent(pEnemy, "CTestLife", "LIFE"));
        pLife->ForceState(c.m_iLifeState);
        CEnemyMovement* pMove = Mover(pEnemy);
        // The AI and the life component were added after the mover was made, so it binds its
        // siblings again before FaceTarget depends on them.
        pMove->BindSiblings();
        pMove->m_fExtraDepth = c.m_fExtraDepth;
        pMove->m_bAlwaysOrientOnExtraDepth = c.m_bAlwaysOrient;
        pMove->SetWalkPhase(c.m_iPhase);
        pEnemy->StorePosition(CVector3D(0.0f, 0.0f, c.m_fExtraDepth));
        pPlayer->StorePosition(CVector3D(c.m_fTargetX * 20.0f, 0.0f, 0.0f));
        // Straight along depth is a direction that no case expects from a turn, so finding it
        // unchanged means that FaceTarget declined.
        pMove->SetFacingDirection(CVector3D(0.0f, 0.0f, 1.0f));
        pMove->FaceTarget();
        // For the first case the enemy is at (0, 0, 12) and the player at (30, 0, 0), so the
        // expected facing is (30, 0, -12) normalized, about (0.93, 0, -0.37). The depth between
        // them counts in the direction.
        const CVector3D vExpected =
            c.m_bFaces ? (pPlayer->GetPosition() - pEnemy->GetPosition()).GetNormalized() : CVector3D(0.0f, 0.0f, 1.0f);
        EXPECT_TRUE(pMove->GetFacingDirection().IsNearlyEqual(vExpected, 1e-5f)) << c.m_pWhat;
    }
    // The locomotion turns it too, after its request.
    CTestEntity* pEnemy = MakeEnemy("Grunt99");
    Mover(pEnemy)->m_fExtraDepth = 12.0f;
    pEnemy->StorePosition(CVector3D(0.0f, 0.0f, 12.0f));
    pPlayer->StorePosition(CVector3D(30.0f, 0.0f, 0.0f));
    // The request asks to face kRight, yet the result points at the player, so the turn to the
    // target has the last word. It happens at speed 0 and without an AI or life component.
    Locomotion(pEnemy, kRight, kRight, 0.0f);
    EXPECT_TRUE(
        Mover(pEnemy)->GetFacingDirection().IsNearlyEqual(CVector3D(30.0f, 0.0f, -12.0f).GetNormalized(), 1e-5f));
}

// Adds a model file to the enemy world, for the test that needs a real model to show and hide.
class EnemyFloating : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        // The path must match the one later given to LoadModel.
        m_Files.Put("RoomA/rig.bcmdl", rmodel_test::BuildModelFile(rmodel_test::kRigSource));
    }
    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
};

// The lift is 100 on top of the current height, so 10 becomes 110. It belongs to the change from
// not using to using, not to each call.
TEST_F(EnemyFloating, UsingASmartObjectLiftsTheEnemyFloatingAndSwitchesItsAIOff) {
    CTestEntity* pEnemy = MakeEnemy("Grunt01", "CEnemyMovement",
                                    "class Grunt\nanim relax 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
                                    "anim float 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    CTestAIComponent* pAI = AddAI(pEnemy);
    CEnemyMovement* pMove = Mover(pEnemy);
    pEnemy->StorePosition(CVector3D(5.0f, 10.0f, 0.0f));
    pMove->SetUsingSmartObject(true);
    EXPECT_TRUE(pMove->IsUsingSmartObject());
    EXPECT_EQ(pEnemy->GetPosition(), CVector3D(5.0f, 110.0f, 0.0f));
    EXPECT_EQ(ActionOf(pEnemy), "float");
    EXPECT_FALSE(pAI->IsEnabled());
    // Unchanged: nothing more.
    pMove->SetUsingSmartObject(true);
    EXPECT_EQ(pEnemy->GetPosition(), CVector3D(5.0f, 110.0f, 0.0f));
    // Leaving: no lift, and the AI stays as it is.
    Play(pEnemy, "relax");
    // "relax" is played beforehand so that a request for "float" on leaving would be noticed. The
    // height gained is kept as well; nothing brings the enemy back down here.
    pMove->SetUsingSmartObject(false);
    EXPECT_FALSE(pMove->IsUsingSmartObject());
    EXPECT_EQ(pEnemy->GetPosition(), CVector3D(5.0f, 110.0f, 0.0f));
    EXPECT_EQ(ActionOf(pEnemy), "relax");
}

// The hidden time counts only once an update has found the model visible. Without that rule an
// enemy whose model starts out hidden would be removed before it was ever shown.
TEST_F(EnemyFloating, AFloatingEnemySeenAndThenHiddenGoesAfterMoreThanFiveSeconds) {
    CTestEntity* pEnemy = MakeEnemy("Grunt01");
    CEnemyMovement* pMove = Mover(pEnemy);
    auto* pUpdater = pEnemy->GetComponent<CModelUpdaterComponent>(CRntString("MODELUPDATER"));
    ASSERT_TRUE(pUpdater->LoadModel(CRntString("RoomA/rig.bcmdl"), CRntString()));
    engine::items::model::CSkeletalModel* pModel = pUpdater->GetModel();
    ASSERT_NE(pModel, nullptr);
    // Starts the floating during which the model's visibility is watched.
    pMove->SetUsingSmartObject(true);

    // Never seen visible: hidden for ever, never destroyed.
    pModel->SetHidden(true);
    ASSERT_TRUE(pModel->IsHidden());
    // 40 steps of 0.5 make 20 seconds, four times the limit, and still neither the timer nor the
    // destruction starts.
    for (int i = 0; i < 40; ++i) pMove->Update(0.5f);
    EXPECT_TRUE(m_Enemies.m_Destroyed.empty());
    EXPECT_FALSE(pMove->WasSeenVisible());
    EXPECT_EQ(pMove->GetModelHiddenTime(), 0.0f);

    // Seen once, then hidden: 5.0 s exactly stays, the next step goes.
    pModel->SetHidden(false);
    // The mover notices visibility only in its own update, so one step has to run between showing
    // the model and hiding it again.
    pMove->Update(0.5f);
    EXPECT_TRUE(pMove->WasSeenVisible());
    pModel->SetHidden(true);
    // Ten steps of 0.5 add up to exactly 5.0 in floating point, so the equality check is sound and
    // the limit is shown to be strict: the enemy goes above 5.0, not at it.
    for (int i = 0; i < 10; ++i) pMove->Update(0.5f);
    EXPECT_EQ(pMove->GetModelHiddenTime(), 5.0f);
    EXPECT_TRUE(m_Enemies.m_Destroyed.empty());
    pMove->Update(0.5f);
    // An assert, because the next line reads the first element. The list records the request, and
    // the enemy itself is still there for the reset below.
    ASSERT_EQ(m_Enemies.m_Destroyed.size(), 1u);
    EXPECT_EQ(m_Enemies.m_Destroyed[0], pEnemy);

    // A reset forgets both.
    pMove->Reset();
    EXPECT_FALSE(pMove->WasSeenVisible());
    EXPECT_EQ(pMove->GetModelHiddenTime(), 0.0f);
}

// The enemy's place, the starting point passed in and the end of the arc all differ, so each
// result shows which source the displacement used.
TEST_F(EnemyMovement, FollowingAPathTheNavigationGivesThePosition) {
    CTestEntity* pEnemy = MakeEnemy("Grunt01");
    CEnemyMovement* pMove = Mover(pEnemy);
    pEnemy->StorePosition(CVector3D(7.0f, 0.0f, 0.0f));
    pMove->SetMoveDirection(kRight);
    pMove->SetSpeed(30.0f);
    const CVector3D vFrom(1.0f, 2.0f, 3.0f);
    CVector3D vOut;
    // No navigation: the base (speed 30 for a second).
    pMove->ComputeDisplacement(vOut, vFrom, 1.0f);
    EXPECT_EQ(vOut, CVector3D(31.0f, 2.0f, 3.0f));

    MakePlayer(CVector3D(50.0f, -100.0f, -5.0f));
    CAINavigationComponent* pNavigation = AddNavigation(pEnemy);
    // Having a navigation component is not enough; until it follows an arc the base result stands.
    pMove->ComputeDisplacement(vOut, vFrom, 1.0f);
    EXPECT_EQ(vOut, CVector3D(31.0f, 2.0f, 3.0f));  // not following
    // The approach arc to 100 above the player, one curve parameter per second.
    CProps props;
    props.SetFloat(CRntString("Speed Multiplier"), 1.0f);
    pNavigation->OnCallback(CAINavigationComponent::E_EVENT_APPROACH, props);
    ASSERT_TRUE(pNavigation->IsFollowingArc());
    // Following now, the mover ignores both the starting point and its speed. With no arc point to
    // take, it falls back on the entity's own position.
    pMove->ComputeDisplacement(vOut, vFrom, 1.0f);
    EXPECT_EQ(vOut, CVector3D(7.0f, 0.0f, 0.0f));  // no arc point yet: where it stands
    // The arc starts from where the enemy stands. At a multiplier of 1, one second covers the
    // whole curve, and its end is 100 above the player: (50, -100 + 100, -5).
    pNavigation->GoTo(pEnemy->GetPosition());
    pNavigation->Update(1.0f);  // the arc's end
    pMove->ComputeDisplacement(vOut, vFrom, 1.0f);
    EXPECT_EQ(vOut, CVector3D(50.0f, 0.0f, -5.0f));
}

// The names can be resolved only after the start-up has run, so it comes before the loop and is
// paired with the stop at the end.
TEST_F(EnemyMovement, EveryEnemyMoverIsMadeByNameOnceTheMovementStarts) {
    StartMovementComponent();
    for (const char* szClass :
         {"CEnemyMovement", "CMorvaneMovement", "CFriendlyKnightMovement", "CHunchbackMovement", "CReaverMovement",
          "CStaticEnemyMovement", "CSuccubusMovement", "CZombieCrawlerMovement"}) {
        CComponent* pMover = CreateTypedObjectByName<CComponent>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
        ASSERT_NE(pMover, nullptr) << szClass;
        // The exact name shows that the class asked for was built and not a base class; the check
        // after it shows that it still counts as an enemy movement.
        EXPECT_STREQ(pMover->GetType()->GetName(), szClass);
        EXPECT_NE(CEnemyMovement::From(pMover), nullptr) << szClass;
        // The mover was never added to an entity, so the test owns it and has to delete it.
        base::mem::Delete(pMover);
    }
    StopMovementComponent();
}

}  // namespace
