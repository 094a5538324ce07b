// Ossivar's states: the chase's hand-over to the call and the dance, the call
// (out of the team, waiting on the creatures and the player, the blend, the
// grab launched on leaving), the dance (mode table, the 20 s limit, its end)
// and the grab (the pull budget while halted, the walk otherwise).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/file/RntFile.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/ossivar/AIOssivarCallState.h"
#include "game/components/enemies/ossivar/AIOssivarChaseState.h"
#include "game/components/enemies/ossivar/AIOssivarDancingLightState.h"
#include "game/components/enemies/ossivar/AIOssivarGrabState.h"
#include "game/components/enemies/ossivar/EnemyDef_Ossivar.h"
#include "game/components/enemies/ossivar/OssivarAIComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/enemies/ossivar/OssivarTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The states are switched by class name with Use, fed with Update steps or script methods, and
// judged by what they leave behind: the next state, the current action, the position, the running
// attack and the script's call record. Call and dance follow the same path: entering withdraws the
// boss from normal fighting, and leaving it for the grab ends the attack, restores him and
// launches the grab for his side. The grab then returns to the initial state. Most tests launch
// the matching attack before they enter the state.
class OssivarStatesTest : public OssivarWorld {
protected:
    void TearDown() override {
        // The world goes first, because the player in it may still use the class deleted on the
        // next line.
        OssivarWorld::TearDown();
        base::mem::Delete(m_pHeroClass);
    }
    bool IsMember() const {
        // Members are held through handles, so the boss is sought by the entity behind each.
        for (const auto& member : CTeamManager::GetInstance()->GetMembers()) {
            if (member.Get() == m_pBoss) return true;
        }
        return false;
    }
    CEntityCollisionComponent* Collision() const {
        return CEntityCollisionComponent::From(m_pBoss->GetComponentByName("ENTITYCOLLISION"));
    }
    // The script method on the AI component with empty letters (null: no record).
    bool Notify(const char* szName, bool bWithRecord) {
        CScriptMethodResults results(L);
        SScriptCallArgs args;
        return m_pAI->CallScriptMethod(CRntString(szName), bWithRecord ? &args : nullptr, results);
    }
    // A creature reported by the level script, alive.
    CTestLife* Creature(const char* szName) {
        // Boss has to run before this, as the creature is reported to m_pAI. It is made alive
        // first, so it counts as a live creature from the start.
        CEntity* pCreature = Make(szName, 800.0f);
        CTestLife* pLife = Add<CTestLife>(pCreature, "LIFE");
        pLife->ForceLife(10.0f, 10.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        CScriptMethodResults results(L);
        SScriptCallArgs args;
        // One "s" announces the one string value that follows, the creature's name.
        args.m_szLetters[0] = 's';
        args.m_values.WriteFormat("s", szName);
        EXPECT_TRUE(m_pAI->CallScriptMethod(CRntString("OnOssivarSpawn"), &args, results));
        return pLife;
    }
    std::string PreviousAttack() const {
        const auto& history = m_pAI->GetAttackHistory();
        // The head of the history is the latest attack that is over; the running one is read with
        // CurrentAttack.
        return history.IsEmpty() ? "" : history.GetHead()->m_value.m_pAttack->m_sName.CStr();
    }
    std::string CurrentAttack() const {
        // No definition means that no attack runs, which is given as "".
        const CAttackDefinition* pAttack = m_pAttack->GetCurrentAttackDefinition();
        return pAttack != nullptr ? pAttack->m_sName.CStr() : "";
    }

    CCharClass* m_pHeroClass = nullptr;
};

TEST_F(OssivarStatesTest, TheChaseHandsOverWhileACallOrADanceRuns) {
    Boss(300.0f);
    auto* pChase = static_cast<CAIOssivarChaseState*>(Use("CAIOssivarChaseState"));
    CBaseState* pCall = StateOf("CAIOssivarCallState");
    CBaseState* pDance = StateOf("CAIOssivarDancingLightState");
    struct SCase {
        const char* m_pAttack;  // null: none runs
        CBaseState* m_pNext;
    };
    const SCase kCases[] = {{nullptr, nullptr},
                            {"LANTERN", nullptr},
                            {"CALL", pCall},
                            {"CALL_INTRO", pCall},
                            {"CALL_CUTSCENE", pCall},
                            {"DANCING_LIGHT", pDance},
                            {"DANCING_LIGHT_INTRO", pDance}};
    for (const SCase& test : kCases) {
        // Stops the attack of the row before, so that the first row really has none running.
        m_pAttack->EndAttack();
        // Takes away the state requested by the previous row. A call state left over from CALL
        // would let the rows CALL_INTRO and CALL_CUTSCENE pass without proving anything.
        pChase->TakeNextState();
        if (test.m_pAttack != nullptr) {
            ASSERT_TRUE(Launch(test.m_pAttack)) << test.m_pAttack;
        }
        pChase->CheckTransitions();
        EXPECT_EQ(pChase->GetNextState(), test.m_pNext) << (test.m_pAttack ? test.m_pAttack : "none");
    }
}

TEST_F(OssivarStatesTest, CallEnterLeavesTheTeamAndSetsTheForcedFlag) {
    Boss(300.0f);
    // 0.5 is below the 0.55 at which stage 1 forces the call.
    SetLifeRatio(0.5f);
    SAttackQuery query(&m_pAI->GetAttackHistory(), m_pBoss);
    // The decision has to run before the state is entered, since it records which once-flag
    // belongs to this call.
    ASSERT_TRUE(m_pDefinition->CollectAttacks(query, 1));
    ASSERT_EQ(Names(query), "CALL");
    // Establishes that he was in the team, so that his absence below is the work of the call's
    // entry.
    ASSERT_TRUE(IsMember());
    ASSERT_TRUE(Launch("CALL"));
    auto* pCall = static_cast<CAIOssivarCallState*>(Use("CAIOssivarCallState"));
    EXPECT_FALSE(pCall->m_bJoinsTeam);
    EXPECT_FALSE(IsMember());
    EXPECT_FALSE(Collision()->IsEnabled());
    EXPECT_STREQ(CAnimationComponent::Of(m_pBoss)->m_sPrefix.CStr(), "attackcall");
    EXPECT_EQ(Calls(), "CallEnter:Boss01");
    // The CALL state began: the forced call is not offered again.
    m_pBoss->SetDirection(CVector3D(0.0f, -1.57f, 0.0f));
    CMovementComponent::From(m_pBoss->GetComponentByName("MOVEMENT"))->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    // The life is still 0.5 and he faces the hero, so the melee attacks qualify and only the flag
    // can explain why CALL is missing.
    SAttackQuery again(&m_pAI->GetAttackHistory(), m_pBoss);
    m_pDefinition->CollectAttacks(again, 1);
    EXPECT_EQ(Names(again), "LANTERN,SWEEP");
}

TEST_F(OssivarStatesTest, TheCallFollowsTheTargetWalkingWhileHeIsFar) {
    Boss(600.0f);
    // The depth of 20 makes the destination's z differ from the boss's own, so the test shows that
    // he follows in depth too.
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 20.0f));
    auto* pCall = static_cast<CAIOssivarCallState*>(Use("CAIOssivarCallState"));
    auto* pNavigation = CAINavigationComponent::From(m_pBoss->GetComponentByName("AINAVIGATION"));
    pCall->Update(0.1f);
    EXPECT_TRUE(pNavigation->HasDestination());
    EXPECT_FLOAT_EQ(pNavigation->GetDestination().x, 0.0f);
    EXPECT_FLOAT_EQ(pNavigation->GetDestination().z, 20.0f);
    // He is 600 away, so he walks at half speed; the facing below points to -x, toward the player.
    EXPECT_FLOAT_EQ(pNavigation->GetRequestedSpeedFactor(), 0.5f);
    EXPECT_LT(pNavigation->GetRequestedFacing().x, 0.0f);
    // The gap is now 250 along x. With the 20 of depth it would be about 250.8, and he is still
    // expected to stand.
    m_pBoss->StorePosition(CVector3D(250.0f, 0.0f, 0.0f));
    pCall->Update(0.1f);
    EXPECT_FLOAT_EQ(pNavigation->GetRequestedSpeedFactor(), 0.0f) << "within 250 he stands";
}

TEST_F(OssivarStatesTest, ACallWithoutCreaturesNeverEnds) {
    Boss(300.0f);
    auto* pCall = static_cast<CAIOssivarCallState*>(Use("CAIOssivarCallState"));
    // 200 steps of 0.1 are 20 s. With no creature reported, neither the wait nor the blend begins:
    // an empty list does not count as "all dead".
    for (int i = 0; i < 200; ++i) pCall->Update(0.1f);
    EXPECT_FALSE(pCall->IsDone());
    EXPECT_FLOAT_EQ(pCall->GetBlendTime(), 0.0f);
    EXPECT_FLOAT_EQ(pCall->GetWaitTime(), 0.0f);
}

TEST_F(OssivarStatesTest, AFarPlayerOnTheGroundIsWaitedForThreeSeconds) {
    // 1300 counts as far here, while the 600 of the next test counts as near.
    Boss(1300.0f);
    CTestLife* pCreature = Creature("Creature01");
    auto* pCall = static_cast<CAIOssivarCallState*>(Use("CAIOssivarCallState"));
    // A full second passes with the creature alive, and none of it is counted as waiting.
    for (int i = 0; i < 10; ++i) pCall->Update(0.1f);
    EXPECT_FLOAT_EQ(pCall->GetWaitTime(), 0.0f) << "the creature lives";
    pCreature->ForceState(CLifeComponent::E_LIFE_DEAD);
    // 0.25 s steps: 3.0 exactly is not past the wait.
    for (int i = 0; i < 12; ++i) pCall->Update(0.25f);
    // 12 steps of 0.25 give 3.0 without rounding, which steps of 0.1 would not. The limit is
    // strict, so the blend has not begun.
    EXPECT_FLOAT_EQ(pCall->GetWaitTime(), 3.0f);
    EXPECT_FLOAT_EQ(pCall->GetBlendTime(), 0.0f);
    pCall->Update(0.25f);
    // The thirteenth step brings the wait to 3.25 and starts the blend with its full 0.2 s; that
    // step takes nothing off it.
    EXPECT_FLOAT_EQ(pCall->GetBlendTime(), 0.2f);
    EXPECT_FALSE(pCall->IsDone());
    // Half of the blend is used up: the action has changed, but the state is not done until the
    // next 0.1.
    pCall->Update(0.1f);
    EXPECT_EQ(Action(), "blendcalltograb");
    EXPECT_FALSE(pCall->IsDone());
    pCall->Update(0.1f);
    EXPECT_TRUE(pCall->IsDone());
    pCall->CheckTransitions();
    EXPECT_EQ(pCall->GetNextState(), StateOf("CAIOssivarGrabState"));
}

TEST_F(OssivarStatesTest, ANearPlayerInTheAirIsWaitedForUntilHeLands) {
    Boss(600.0f);
    CTestLife* pCreature = Creature("Creature01");
    auto* pCall = static_cast<CAIOssivarCallState*>(Use("CAIOssivarCallState"));
    pCreature->ForceState(CLifeComponent::E_LIFE_DEAD);
    // Only the jump holds the call back here, since the creature is dead and the player is near.
    m_pHeroMovement->SetAirborne(true);
    // 50 steps of 0.1 are 5 s, well past the limit of 3 that ends the wait for a far player on the
    // ground.
    for (int i = 0; i < 50; ++i) pCall->Update(0.1f);
    EXPECT_GT(pCall->GetWaitTime(), 3.0f);
    EXPECT_FLOAT_EQ(pCall->GetBlendTime(), 0.0f);
    m_pHeroMovement->SetAirborne(false);
    // The first update after he lands starts the blend; no further wait is added.
    pCall->Update(0.1f);
    EXPECT_FLOAT_EQ(pCall->GetBlendTime(), 0.2f);
}

TEST_F(OssivarStatesTest, CallExitRejoinsAndLaunchesTheGrabOfHisSide) {
    struct SCase {
        float m_fX;
        const char* m_pGrab;
    };
    for (const SCase& test : {SCase{300.0f, "GRABRIGHT"}, SCase{-300.0f, "GRABLEFT"}}) {
        // The second pass reuses the boss and puts him left of the player, with his depth back at
        // 0 after the first pass moved it to 40.
        if (m_pBoss != nullptr) m_pBoss->StorePosition(CVector3D(test.m_fX, 0.0f, 0.0f));
        if (m_pBoss == nullptr) Boss(test.m_fX);
        m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 40.0f));
        // Each pass needs a name of its own, because the creature is looked up by name and the
        // first one still exists.
        Creature(test.m_fX > 0.0f ? "Creature01" : "Creature02");
        ASSERT_TRUE(Launch("CALL"));
        auto* pCall = static_cast<CAIOssivarCallState*>(Use("CAIOssivarCallState"));
        // Entering the grab state makes the machine leave the call, and the checks below look at
        // what that exit did.
        Use("CAIOssivarGrabState");
        EXPECT_TRUE(pCall->m_bJoinsTeam);
        EXPECT_TRUE(IsMember());
        EXPECT_TRUE(Collision()->IsEnabled());
        EXPECT_TRUE(CAnimationComponent::Of(m_pBoss)->m_sPrefix.IsEmpty());
        // The list is emptied on leaving, so creatures of this call cannot hold up or end a later
        // one.
        EXPECT_TRUE(m_pAI->GetCalledCreatures().IsEmpty());
        EXPECT_EQ(PreviousAttack(), "CALL");
        // Right of the player he grabs with GRABRIGHT, left of him with GRABLEFT.
        EXPECT_EQ(CurrentAttack(), test.m_pGrab) << test.m_fX;
        EXPECT_TRUE(m_pAttack->IsAttackRunning());
        EXPECT_FLOAT_EQ(m_pBoss->GetPosition().z, 40.0f) << "he moves to the target's depth";
        EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, test.m_fX);
    }
    // Both passes share one record, hence two pairs of enter and exit in order.
    EXPECT_EQ(Calls(), "CallEnter:Boss01;CallExit:Boss01;CallEnter:Boss01;CallExit:Boss01");
}

TEST_F(OssivarStatesTest, TheDanceTakesItsModeAndStopsChoosingAfterTwentySeconds) {
    Boss(300.0f);
    SetLifeRatio(0.1f);
    // With the first dance marked as done and the life at 0.1, below 0.2, the decision picks the
    // second one, whose mode is 2.
    m_pAI->GetBlackboard().SetBool(CRntString("DancingLight"), CRntString("attack_u"), true);
    SAttackQuery query(&m_pAI->GetAttackHistory(), m_pBoss);
    // Has to precede Enter, which reads the mode and the flag name the decision leaves in the
    // blackboard.
    ASSERT_TRUE(m_pDefinition->CollectAttacks(query, 2));
    ASSERT_TRUE(Launch("DANCING_LIGHT"));
    auto* pDance = static_cast<CAIOssivarDancingLightState*>(Use("CAIOssivarDancingLightState"));
    EXPECT_EQ(pDance->GetMode(), 2);
    EXPECT_FALSE(Collision()->IsEnabled());
    bool bSecond = false;
    m_pAI->GetBlackboard().GetSection(CRntString("DancingLight"))->GetBool(CRntString("attack_infinite"), bSecond);
    // Entering the dance set the flag, so this dance is not forced a second time.
    EXPECT_TRUE(bSecond);
    // The boss stands right of the player: the left mini-attacks.
    EXPECT_TRUE(Notify("OnEndDancingLightMiniAttack", true));
    EXPECT_EQ(Action(), "attackdancinglightdleft");
    EXPECT_FLOAT_EQ(m_pBoss->GetDirection().y, 1.57f);
    // Brings the dance to exactly 20 s, the last moment at which a mini-attack may still be
    // chosen.
    pDance->Update(20.0f);
    // A neutral action is set first; otherwise the mini-attack left from before would satisfy the
    // next check.
    CAnimationComponent::Of(m_pBoss)->SetAction(CRntString("relax"), true, false, false);
    EXPECT_TRUE(Notify("OnEndDancingLightMiniAttack", true));
    EXPECT_EQ(Action(), "attackdancinglightdleft") << "at exactly 20 s a mini-attack is still chosen";
    // At 20.1 s the limit is passed, and the next notification picks the closing action.
    pDance->Update(0.1f);
    EXPECT_TRUE(Notify("OnEndDancingLightMiniAttack", true));
    EXPECT_EQ(Action(), "attackdancinglightend");
    // Without a record nothing happens, handled.
    CAnimationComponent::Of(m_pBoss)->SetAction(CRntString("relax"), true, false, false);
    EXPECT_TRUE(Notify("OnEndDancingLightMiniAttack", false));
    EXPECT_EQ(Action(), "relax");
    // Out of the dance actions he relaxes in the dance.
    pDance->Update(0.1f);
    EXPECT_EQ(Action(), "attackdancinglightrelax");
}

TEST_F(OssivarStatesTest, TheMiniAttackTable) {
    struct SCase {
        int32_t m_iMode;
        float m_fX;
        const char* m_pAction;  // null: nothing requested
    };
    // The mode picks the letter (0 gives a, 1 gives e, 2 gives d) and the boss's side picks the
    // ending: left of the player "right", right of him "left". Mode 3 has no mini-attack, so the
    // action stays as it was.
    const SCase kCases[] = {{0, -300.0f, "attackdancinglightaright"},
                            {0, 300.0f, "attackdancinglightaleft"},
                            {1, -300.0f, "attackdancinglighteright"},
                            {1, 300.0f, "attackdancinglighteleft"},
                            {2, -300.0f, "attackdancinglightdright"},
                            {2, 300.0f, "attackdancinglightdleft"},
                            {3, 300.0f, nullptr}};
    Boss(300.0f);
    auto* pDance = static_cast<CAIOssivarDancingLightState*>(Use("CAIOssivarDancingLightState"));
    for (const SCase& test : kCases) {
        // Written before Enter, which is where the dance takes over its mode.
        m_pAI->GetBlackboard().SetInt(CRntString("DancingLight"), CRntString("dancinglight_mode"), test.m_iMode);
        // Enter is called directly, because the dance is already the current state and each row
        // needs its mode read again.
        pDance->Enter(nullptr);
        m_pBoss->StorePosition(CVector3D(test.m_fX, 0.0f, 0.0f));
        // The marker action shows whether the notification requested anything.
        CAnimationComponent::Of(m_pBoss)->SetAction(CRntString("relax"), true, false, false);
        EXPECT_TRUE(Notify("OnEndDancingLightMiniAttack", true));
        EXPECT_EQ(Action(), test.m_pAction != nullptr ? test.m_pAction : "relax") << test.m_iMode << test.m_fX;
    }
}

TEST_F(OssivarStatesTest, APlayerDodgeNearbyTurnsTheDance) {
    // The player faces +x; his front dodge is "dodgefront", his back dodge "dodgeback".
    m_pHeroClass = test_support::LoadClassSource(R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim dodgefront 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeback 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
)");
    ASSERT_NE(m_pHeroClass, nullptr);
    m_pPlayer->SetCharClass(m_pHeroClass, CRntString("Hero"));
    // The yaw of 1.57 turns the player to +x, so a boss at 300 is in front of him and one at -300
    // behind him.
    m_pPlayer->StoreTransform(m_pPlayer->GetPosition(), CVector3D(0.0f, 1.57f, 0.0f));
    auto* pHeroAnimation = Add<CAnimationComponent>(m_pPlayer, "ANIMATION");
    pHeroAnimation->PopulateActions("DEFAULT");
    auto* pReaction = Add<CPlayerReactionComponent>(m_pPlayer, "REACTION");
    base::file::CRntFile params;
    // The parameters are, in order, the block, the front dodge and the back dodge; the dance can
    // recognise the dodges only with these set.
    params.WriteFormat("sss", "block", "dodgefront", "dodgeback");
    pReaction->SetParams(params);
    pReaction->BindSiblings();
    Boss(300.0f);
    auto* pDance = static_cast<CAIOssivarDancingLightState*>(Use("CAIOssivarDancingLightState"));
    struct SCase {
        float m_fX;
        const char* m_pHeroAction;
        const char* m_pAction;
    };
    // At 300 only the back dodge changes the choice, from "aleft" to "aright". At -300 either
    // dodge changes "aright" to "aleft". At 500 the back dodge changes nothing, as the player is
    // too far away. No mode was written, and the letter is that of mode 0.
    const SCase kCases[] = {
        {300.0f, "relax", "attackdancinglightaleft"},       {300.0f, "dodgeback", "attackdancinglightaright"},
        {300.0f, "dodgefront", "attackdancinglightaleft"},  {-300.0f, "relax", "attackdancinglightaright"},
        {-300.0f, "dodgefront", "attackdancinglightaleft"}, {-300.0f, "dodgeback", "attackdancinglightaleft"},
        {500.0f, "dodgeback", "attackdancinglightaleft"},
    };
    for (const SCase& test : kCases) {
        m_pBoss->StorePosition(CVector3D(test.m_fX, 0.0f, 0.0f));
        // The hero's action must be running before the choice is made, since the choice looks at
        // it.
        pHeroAnimation->SetAction(CRntString(test.m_pHeroAction), true, false, false);
        CAnimationComponent::Of(m_pBoss)->SetAction(CRntString("relax"), true, false, false);
        pDance->ChooseNextDanceAction();
        EXPECT_EQ(Action(), test.m_pAction) << test.m_fX << " " << test.m_pHeroAction;
    }
}

TEST_F(OssivarStatesTest, TheDanceEndsInTheGrab) {
    Boss(300.0f);
    // The depth of -30 lets the last position check show that leaving the dance aligns him with
    // the target.
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, -30.0f));
    ASSERT_TRUE(Launch("DANCING_LIGHT"));
    auto* pDance = static_cast<CAIOssivarDancingLightState*>(Use("CAIOssivarDancingLightState"));
    // Without a record the call counts as handled but does not end the dance.
    EXPECT_TRUE(Notify("OnDancingLightEnd", false));
    EXPECT_FALSE(pDance->IsDone());
    EXPECT_TRUE(Notify("OnDancingLightEnd", true));
    EXPECT_TRUE(pDance->IsDone());
    EXPECT_EQ(Action(), "blenddancingtograb");
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, 300.0f) << "without a model root he stays";
    pDance->CheckTransitions();
    EXPECT_EQ(pDance->GetNextState(), StateOf("CAIOssivarGrabState"));
    // A name that neither the state nor the component knows is reported as not handled.
    EXPECT_FALSE(Notify("OnSomethingElse", true));
    // The exit of the dance closes its attack and launches the grab; he stands right of the
    // player, hence GRABRIGHT.
    Use("CAIOssivarGrabState");
    EXPECT_EQ(PreviousAttack(), "DANCING_LIGHT");
    EXPECT_EQ(CurrentAttack(), "GRABRIGHT");
    EXPECT_TRUE(Collision()->IsEnabled());
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().z, -30.0f);
    EXPECT_EQ(Calls(), "DanceEnter:Boss01;DanceExit:Boss01");
}

TEST_F(OssivarStatesTest, AHaltedGrabPullsWithinItsBudget) {
    // R = 45 + 45 + 10 = 100.
    struct SCase {
        float m_fDistance;
        float m_fMoved;
        float m_fPulled;
    };
    // The pull closes the gap down to R: 300 - 100 = 200 and 500 - 100 = 400, each in a single
    // update whatever its length.
    for (const SCase& test : {SCase{300.0f, 200.0f, 200.0f}, SCase{500.0f, 400.0f, 400.0f}}) {
        if (m_pBoss == nullptr) Boss(0.0f);
        m_pBoss->StorePosition(CVector3D(-test.m_fDistance, 0.0f, 0.0f));
        auto* pGrab = static_cast<CAIOssivarGrabState*>(Use("CAIOssivarGrabState"));
        // A fresh Enter sets the pulled distance back to 0. Without it the second case would start
        // with the 200 of the first.
        pGrab->Enter(nullptr);
        // Freezing halts the movement, and that selects the pull instead of the walk.
        m_pBoss->Freeze();
        ASSERT_TRUE(CMovementComponent::From(m_pBoss->GetComponentByName("MOVEMENT"))->IsHalted());
        pGrab->Update(0.1f);
        EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -test.m_fDistance + test.m_fMoved) << test.m_fDistance;
        EXPECT_FLOAT_EQ(pGrab->GetPulled(), test.m_fPulled) << test.m_fDistance;
    }
    // The budget is spent: no further pull.
    auto* pGrab = static_cast<CAIOssivarGrabState*>(StateOf("CAIOssivarGrabState"));
    // Enter is not called again, so the 400 already pulled still count. The same gap of 300 that
    // gave 200 before now gives nothing.
    m_pBoss->StorePosition(CVector3D(-300.0f, 0.0f, 0.0f));
    pGrab->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -300.0f);
}

TEST_F(OssivarStatesTest, AGrabThatIsNotHaltedWalksTowardTheTarget) {
    Boss(-300.0f);
    auto* pGrab = static_cast<CAIOssivarGrabState*>(Use("CAIOssivarGrabState"));
    // Half a second moves him by 100, from -300 to -200, which is 200 per second.
    pGrab->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -200.0f);
    m_pBoss->StorePosition(CVector3D(-100.0f, 0.0f, 0.0f));
    pGrab->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -100.0f) << "exactly R ahead: no step";
    // A target behind him within R still draws him back (both sides compare with +R).
    m_pBoss->StorePosition(CVector3D(-50.0f, 0.0f, 0.0f));
    pGrab->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -150.0f);
    // An "Ignore Movement" key holds him.
    CAnimationComponent::Of(m_pBoss)->SetAction(CRntString("grabhold"), true, false, false);
    pGrab->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -150.0f);
}

TEST_F(OssivarStatesTest, TheGrabReturnsOnceItsAttackIsOver) {
    Boss(300.0f);
    // Launched before the state is entered, so that the first check finds an attack running.
    ASSERT_TRUE(Launch("GRABRIGHT"));
    auto* pGrab = static_cast<CAIOssivarGrabState*>(Use("CAIOssivarGrabState"));
    pGrab->CheckTransitions();
    // While the attack runs no state is requested.
    EXPECT_EQ(pGrab->TakeNextState(), nullptr);
    m_pAttack->EndAttack();
    pGrab->CheckTransitions();
    // With the attack ended he goes to the initial state, from which the chase is reached again.
    EXPECT_EQ(pGrab->TakeNextState(), StateOf("CInitialState"));
}

}  // namespace
