// The necromancer's chase, seal-ring and dead-finger states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/necromancer/AINecromancerDeadFingerState.h"
#include "game/components/enemies/necromancer/AINecromancerSealRingState.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/enemies/necromancer/NecromancerTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Each test starts with one boss at x -500 and picks the state to examine with Use. The tests then
// drive that state by hand, through Next or Update, so no running game loop can change it between
// two checks.
class NecromancerStatesTest : public NecromancerWorld {
protected:
    void SetUp() override {
        NecromancerWorld::SetUp();
        Boss(-500.0f);
    }
    // The state the current one asks for, by name ("" for none).
    std::string Next() {
        // Only the state's own transition check runs here and the state machine is left as it is,
        // so a test can ask several times from the same state. pNext is fetched before
        // TakeNextState is called, because the name is read from it afterwards.
        CBaseState* pState = m_pAI->GetStateMachine()->GetCurrentState();
        pState->CheckTransitions();
        const CBaseState* pNext = pState->GetNextState();
        pState->TakeNextState();
        return pNext != nullptr ? pNext->GetName().CStr() : "";
    }
    void SetRing(const char* szName, bool bValue) {
        m_pAI->GetBlackboard().SetBool(CRntString("SEALRING"), CRntString(szName), bValue);
    }
    // Gives false both for a key that holds false and for a read that reports false. The SEALRING
    // section has to exist by then, since its pointer is used at once.
    bool Ring(const char* szName) {
        bool bValue = true;
        return m_pAI->GetBlackboard().GetSection(CRntString("SEALRING"))->GetBool(CRntString(szName), bValue) && bValue;
    }
};

// Phases 0 and 1 ask for nothing and phase 2 asks for SEAL_RING, all from the same chase state
// without leaving it.
TEST_F(NecromancerStatesTest, TheChaseHandsOverToTheSealRingInTheLastPhaseOnly) {
    Use("CAINecromancerChaseState");
    for (int32_t iPhase : {0, 1}) {
        m_pAI->SetBehaviorPreset(iPhase, false, false);
        EXPECT_EQ(Next(), "") << iPhase;
    }
    m_pAI->SetBehaviorPreset(2, false, false);
    EXPECT_EQ(Next(), "SEAL_RING");
    // The seal ring wins over a common transition of the same frame.
    m_pAI->GetBlackboard().SetBool(CRntString("GOTO"), CRntString("wantsgoto"), true);
    EXPECT_EQ(Next(), "SEAL_RING");
}

TEST_F(NecromancerStatesTest, TheSealRingEndsOnItsOutcomeAndForgetsItOnExit) {
    // The outcome is written before the state is entered, and the DEAD_FINGER answer below shows
    // that entry keeps a success that is already there.
    SetRing("success", true);
    SetRing("fail", false);
    Use("CAINecromancerChaseState");
    Use("CAINecromancerSealRingState");
    EXPECT_EQ(Next(), "DEAD_FINGER");
    // Going back to the chase runs the seal ring's exit, which is where the outcome is cleared.
    Use("CAINecromancerChaseState");
    EXPECT_FALSE(Ring("success")) << "exit clears the outcome";
    Use("CAINecromancerSealRingState");
    EXPECT_FALSE(Ring("fail")) << "made at entry";
    // Entered while not crazy: only success or fail leave, not the life state.
    m_pLife->ForceState(CLifeComponent::E_LIFE_CRAZY);
    EXPECT_EQ(Next(), "");
    m_pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    EXPECT_EQ(Next(), "");
    SetRing("fail", true);
    EXPECT_EQ(Next(), "INITIAL");
    // Both outcomes are now true, and fail still decides because the later check overrides the
    // earlier one.
    SetRing("success", true);
    EXPECT_EQ(Next(), "INITIAL") << "fail is checked after success";
    // Two entries have happened by now, both while alive, and neither called the script.
    EXPECT_EQ(Calls(), "");

    // Entered crazy: "OnSealRing", and the end of the crazy state leads to the dead fingers.
    Use("CAINecromancerChaseState");
    // The life state has to be set before the seal ring is entered, because the value at entry
    // decides whether the end of the crazy state counts later.
    m_pLife->ForceState(CLifeComponent::E_LIFE_CRAZY);
    Use("CAINecromancerSealRingState");
    EXPECT_EQ(Calls(), "OnSealRing:Boss01");
    // Both outcomes were true when the seal ring was last left. The empty answer shows that
    // neither reaches this entry.
    EXPECT_EQ(Next(), "");
    m_pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    SetRing("fail", true);
    EXPECT_EQ(Next(), "DEAD_FINGER") << "the crazy end is checked last";
}

// The distance is measured from the boss at x -500, so a player at -100 is exactly 400 away and
// one at -99 is 401 away.
TEST_F(NecromancerStatesTest, TheDeadFingersAreThrownOnlyBeyondFourHundred) {
    m_pAI->SetBehaviorPreset(2, false, false);
    auto* pState = static_cast<CAINecromancerDeadFingerState*>(Use("CAINecromancerDeadFingerState"));
    EXPECT_EQ(Calls(), "OnDeadFingerStateEnter:Boss01");
    pState->Update(0.1f);
    EXPECT_EQ(Action(), "attackdeadfingerteleportinit") << "a teleport first";
    pState->Update(0.1f);
    EXPECT_EQ(Action(), "attackdeadfingerrelax");
    // Exactly 400 away: no throw; after more than two seconds a teleport.
    m_pPlayer->StorePosition(CVector3D(-100.0f, 0.0f, 0.0f));
    // Eight steps of 0.25 make 2.0 seconds, which is not yet more than two. The ninth step below
    // makes 2.25 and brings the teleport. Quarters add up without rounding, so the limit is met
    // exactly.
    for (int32_t i = 0; i < 8; ++i) pState->Update(0.25f);
    EXPECT_EQ(Action(), "attackdeadfingerrelax");
    EXPECT_FALSE(CAIAttackComponent::Of(m_pBoss)->IsAttackRunning());
    pState->Update(0.25f);
    EXPECT_EQ(Action(), "attackdeadfingerteleportinit");
    // Beyond 400 while relaxing: a dead finger, up or down.
    Play("attackdeadfingerrelax");
    m_pPlayer->StorePosition(CVector3D(-99.0f, 0.0f, 0.0f));
    pState->Update(0.1f);
    EXPECT_NE(Action().find("attackdeadfinger"), std::string::npos);
    EXPECT_TRUE(Action() == "attackdeadfingerup" || Action() == "attackdeadfingerdown") << Action();
    // The throw has set the timer back to zero.
    EXPECT_EQ(pState->GetAttackTimer(), 0.0f);
    // The phase changes: back to INITIAL; crazy: the seal ring.
    EXPECT_EQ(Next(), "");
    m_pLife->ForceState(CLifeComponent::E_LIFE_CRAZY);
    EXPECT_EQ(Next(), "SEAL_RING");
    // The life state goes back to alive first, so that the phase change alone accounts for the
    // INITIAL answer.
    m_pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pAI->SetBehaviorPreset(1, false, false);
    EXPECT_EQ(Next(), "INITIAL");
    // Drops the entry call from the log, so that the exit call stands there alone.
    ClearCalls();
    Use("CAINecromancerChaseState");
    EXPECT_EQ(Calls(), "OnDeadFingerStateExit:Boss01");
}

TEST_F(NecromancerStatesTest, AnImpactMakesTheNextRelaxTeleportAndNeedsTheEmptyFormat) {
    m_pAI->SetBehaviorPreset(2, false, false);
    auto* pState = static_cast<CAINecromancerDeadFingerState*>(Use("CAINecromancerDeadFingerState"));
    CScriptMethodResults results(L);
    SScriptCallArgs args;
    SScriptCallArgs withFloat;
    // The letters describe the arguments, so "f" announces one float, while args keeps its letters
    // as constructed.
    std::strcpy(withFloat.m_szLetters, "f");
    for (const char* pName : {"OnImpactLow", "OnImpactMedium", "OnImpactHard", "OnImpactTeleport"}) {
        EXPECT_TRUE(m_pAI->CallScriptMethod(CRntString(pName), nullptr, results)) << pName;
        EXPECT_FALSE(pState->IsImpacted()) << "no format changes nothing";
        // Asked of the state itself and not through the AI component, so the refusal is the
        // state's own answer.
        EXPECT_FALSE(pState->CallScriptMethod(CRntString(pName), &withFloat, results)) << pName;
    }
    Play("attackdeadfingerrelax");
    EXPECT_TRUE(m_pAI->CallScriptMethod(CRntString("OnImpactMedium"), &args, results));
    EXPECT_TRUE(pState->IsImpacted());
    // A hit reaction plays; the relax that follows ends at once in a teleport, without a throw.
    Play("impactlow");
    pState->Update(0.1f);
    EXPECT_EQ(Action(), "attackdeadfingerteleportinit") << "not a dead-finger action: the teleport";
    EXPECT_FALSE(pState->IsImpacted());
    Play("attackdeadfingerrelax");
    // This time no hit reaction plays in between: the impact arrives during the relax, and the
    // next update already teleports.
    EXPECT_TRUE(m_pAI->CallScriptMethod(CRntString("OnImpactHard"), &args, results));
    pState->Update(0.1f);
    EXPECT_EQ(Action(), "attackdeadfingerteleportinit");
    EXPECT_FALSE(CAIAttackComponent::Of(m_pBoss)->IsAttackRunning());
    Play("attackdeadfingerrelax");
    // No Update follows here, so the teleport action is started by the call itself.
    EXPECT_TRUE(m_pAI->CallScriptMethod(CRntString("OnImpactTeleport"), &args, results));
    EXPECT_EQ(Action(), "attackdeadfingerteleportinit");
}

}  // namespace
