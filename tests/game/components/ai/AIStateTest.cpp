// The AI state base: the common transitions and their precedence, the time in
// state and the substate machine.
#include <gtest/gtest.h>

#include <vector>

#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/states/AISubstate.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Runs one test state as the enemy's current state and gives it stand-alone target states to link
// to, so the target reached tells which transition was chosen. Tests set the conditions through
// the AI, its life component and the player, then update.
class AIStateTest : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        test_support::RegisterTestDefinition("Grunt");
        m_pAI = Enemy("Grunt01", 100.0f, "Grunt", &m_pLife);
        // The state has to be the machine's current one, because the AI's update is what drives
        // its transitions in most cases.
        m_pState = test_support::MakeTestStateCurrent(m_pAI);
        // The targets: states outside the machine, each standing for one of the seven.
        for (int32_t i = 0; i < kTargets; ++i) {
            m_apTargets[i] = static_cast<CTestAIState*>(CTestAIState::Create(base::mem::E_ALLOC_AI));
            m_apTargets[i]->Init(m_pAI->GetOwner());
        }
        m_pAI->Update(0.1f);  // binds the zone; the entity is inside
    }
    void TearDown() override {
        // The targets were created by the fixture and never added to the machine, so they are
        // deleted here.
        for (CTestAIState* pState : m_apTargets) base::mem::Delete(pState);
        AiWorld::TearDown();
    }
    // Wires the state's links to the targets, leaving out the one named (null: none).
    void Wire(const char* szLeftOut) {
        for (int32_t i = 0; i < kTargets; ++i) {
            // Compared as strings, because equal literals in two tables need not share an address.
            if (szLeftOut != nullptr && CRntString(kLinks[i]) == CRntString(szLeftOut)) continue;
            // A failed assertion returns from Wire only, not from the test that called it.
            ASSERT_TRUE(m_pState->SetStateLink(kLinks[i], m_apTargets[i]));
        }
    }
    CBaseState* Target(const char* szLink) const {
        for (int32_t i = 0; i < kTargets; ++i)
            if (CRntString(kLinks[i]) == CRntString(szLink)) return m_apTargets[i];
        // A name outside kLinks gives null, the same value the cases use for no transition, so a
        // misspelt link must be avoided.
        return nullptr;
    }

    static constexpr int32_t kTargets = 7;
    // The position in this list is also the index into m_apTargets; Wire and Target both rely on
    // that pairing.
    static constexpr const char* kLinks[kTargets] = {"m_GoToState",    "m_OutCombatZoneState", "m_BumpedState",
                                                     "m_IgnoredState", "m_PlayerDeadState",    "m_CrazyState",
                                                     "m_DeadState"};
    CAIComponent* m_pAI = nullptr;
    CTestLife* m_pLife = nullptr;
    CTestAIState* m_pState = nullptr;
    CTestAIState* m_apTargets[kTargets] = {};
};

TEST_F(AIStateTest, TheLastCommonTransitionThatHoldsWins) {
    // Several conditions hold at once in most rows, and the expected link is the one checked last.
    // With target dead and ignored both true, m_PlayerDeadState wins.
    struct SCase {
        const char* szName;
        bool bGoTo;
        bool bOutOfZone;
        bool bIgnored;
        bool bTargetDead;
        int32_t iLifeState;
        const char* szLeftOut;   // the link not wired
        const char* szExpected;  // null: no common transition
    } const cases[] = {
        {"nothing holds", false, false, false, false, CLifeComponent::E_LIFE_ALIVE, nullptr, nullptr},
        {"go to", true, false, false, false, CLifeComponent::E_LIFE_ALIVE, nullptr, "m_GoToState"},
        {"out of zone over go to", true, true, false, false, CLifeComponent::E_LIFE_ALIVE, nullptr,
         "m_OutCombatZoneState"},
        {"ignored over out of zone", true, true, true, false, CLifeComponent::E_LIFE_ALIVE, nullptr, "m_IgnoredState"},
        {"target dead over ignored", false, true, true, true, CLifeComponent::E_LIFE_ALIVE, nullptr,
         "m_PlayerDeadState"},
        {"crazy over target dead", false, true, true, true, CLifeComponent::E_LIFE_CRAZY, nullptr, "m_CrazyState"},
        {"dead over all", true, true, true, true, CLifeComponent::E_LIFE_DEAD, nullptr, "m_DeadState"},
        {"an unwired target clears the earlier choice", false, false, true, true, CLifeComponent::E_LIFE_ALIVE,
         "m_PlayerDeadState", nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // Life states, timers and the current state would carry over between rows, so each row
        // gets a new world.
        TearDown();
        SetUp();
        Wire(c.szLeftOut);
        // The same section and flag that a go-to request sets on the blackboard.
        m_pAI->GetBlackboard().SetBool(CRntString("GOTO"), CRntString("wantsgoto"), c.bGoTo);
        if (c.bOutOfZone) m_pAI->SetMustLeaveCombatZone();
        if (c.bIgnored) m_pAI->IgnoreFor(1.0f);
        m_pPlayerLife->ForceState(c.bTargetDead ? CLifeComponent::E_LIFE_DEAD : CLifeComponent::E_LIFE_ALIVE);
        m_pLife->ForceState(c.iLifeState);
        if (c.bOutOfZone) {
            // The request to leave holds for one update only: check the transitions directly.
            m_pAI->Update(0.0f);  // the ignore timer and the frame's flags
            // Requested again because the update just above used up the first request.
            m_pAI->SetMustLeaveCombatZone();
            m_pState->CheckTransitions();
            // The choice is read from the state itself, without going through the machine.
            CBaseState* pNext = m_pState->TakeNextState();
            EXPECT_EQ(pNext, c.szExpected != nullptr ? Target(c.szExpected) : nullptr);
            continue;
        }
        m_pAI->Update(0.1f);
        CBaseState* pCurrent = m_pAI->GetStateMachine()->GetCurrentState();
        // With no transition the original state stays current. In the last row ignored holds and
        // is wired, but the dead target is checked later and its link is null, so the earlier
        // choice is lost and m_pState remains.
        EXPECT_EQ(pCurrent, c.szExpected != nullptr ? Target(c.szExpected) : m_pState);
    }
}

TEST_F(AIStateTest, ATargetInAnotherZoneSendsTheEntityOutOfItsZone) {
    Wire(nullptr);
    // Far from the enemy at 100 and outside its zone. No leave request is made here, so the
    // target's position alone must cause the transition.
    m_pPlayer->StorePosition(CVector3D(8000.0f, 0.0f, 0.0f));
    m_pAI->Update(0.1f);
    EXPECT_EQ(m_pAI->GetStateMachine()->GetCurrentState(), Target("m_OutCombatZoneState"));
}

TEST_F(AIStateTest, TimeInStateAndTheCurrentSubstate) {
    // The fixture's update has already run, so Exit must bring the time back to zero before the
    // count is checked.
    m_pState->Exit(nullptr);
    EXPECT_FLOAT_EQ(m_pState->GetTimeInState(), 0.0f);
    m_pState->Update(0.25f);
    EXPECT_FLOAT_EQ(m_pState->GetTimeInState(), 0.25f);
    // Enter resets as well: the 0.25 gathered above must be gone.
    m_pState->Enter(nullptr);
    EXPECT_FLOAT_EQ(m_pState->GetTimeInState(), 0.0f);

    // A substate machine: its current AI state answers for the state; its name is its own.
    EXPECT_EQ(m_pState->GetCurrentSubstate(), nullptr);
    auto* pMachine = base::mem::New<CStateMachine>(base::mem::E_ALLOC_AI);
    auto* pSubstate = static_cast<CAISubstate*>(CAISubstate::Create(base::mem::E_ALLOC_AI));
    pSubstate->Init(m_pAI->GetOwner());
    EXPECT_STREQ(pSubstate->GetName().CStr(), "AISUBSTATE");
    ASSERT_TRUE(pMachine->AddState(pSubstate));
    m_pState->SetSubstateMachine(pMachine);
    // The substate has to be added to the machine and made current before the state can report it.
    pMachine->ChangeState(pSubstate);
    EXPECT_EQ(m_pState->GetCurrentSubstate(), pSubstate);
    // The free function accepts a null machine and answers null.
    EXPECT_EQ(GetCurrentAIState(nullptr), nullptr);

    // Without an attack component no attack can be scheduled.
    EXPECT_FALSE(m_pState->TryScheduleAttack());
}

}  // namespace
