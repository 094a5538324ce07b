// The rappel gargoyle: its flight slowing inside 300 of its goal and stopping
// inside 100, its fire at most every 3 s near the target, and the flight to a
// start point where it waits or is destroyed.
#include <gtest/gtest.h>

#include <cstdio>

#include <lua.hpp>

#include "base/global/GameTime.h"
#include "game/components/enemies/gargoyle/AIGargoyleRappelState.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/script/SScriptCallArgs.h"
#include "tests/game/components/enemies/gargoyle/StatueTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;
using EPhase = CAIGargoyleRappelState::EPhase;

namespace {

// Each test starts with one statue at the origin whose initial state is already entered, so the
// attack clock runs from game time 100.
class GargoyleRappel : public StatueWorld {
protected:
    // The definition has to be registered before Statue names it. The cast to the rappel state is
    // unchecked, so the IsA assertion is what catches a definition that starts in some other
    // state.
    void SetUp() override {
        StatueWorld::SetUp();
        Register("CEnemyDef_GargoyleRappel", "RappelDef");
        m_pState = static_cast<CAIGargoyleRappelState*>(Statue("Statue01", 0.0f, 0.0f, "RappelDef", false));
        ASSERT_TRUE(CTypedObject::IsA(m_pState, CAIGargoyleRappelState::GetStaticType()));
    }
    // Calls a script method on the state directly, without going through Lua code. szLetters is
    // the signature the method sees, while the values, a string and then a bool, are packed only
    // when an entity name is given. The result tells whether the call was handled, not whether the
    // order was obeyed.
    bool Method(const char* szName, const char* szLetters, const char* szEntity = nullptr, bool bFlag = false) {
        SScriptCallArgs args;
        std::snprintf(args.m_szLetters, sizeof(args.m_szLetters), "%s", szLetters);
        if (szEntity != nullptr) args.m_values.WriteFormat("sb", szEntity, bFlag);
        // Rewinds the values so that the method reads them from the first one.
        args.m_values.Seek(0, 0);
        CScriptMethodResults results(L);
        const int iTop = lua_gettop(L);
        const bool bHandled = m_pState->CallScriptMethod(CRntString(szName), &args, results);
        // Drops whatever results the method pushed, so repeated calls leave the Lua stack as they
        // found it.
        lua_settop(L, iTop);
        return bHandled;
    }

    CAIGargoyleRappelState* m_pState = nullptr;
};

// The expected factor is (distance - 100) / 200, held between 0 and 1: 200 away gives 0.5 and 150
// away gives 0.25. The statue stays at the origin, so the goal's x is the whole distance.
TEST_F(GargoyleRappel, FlightSlowsInside300OfItsGoalAndStopsInside100) {
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_IDLE);
    EXPECT_FLOAT_EQ(m_pState->GetLastAttackTime(), base::global::GetGameTime());
    struct SCase {
        float m_fGoalX;
        float m_fSpeed;
        float m_fFacing;
    };
    // The order of the cases matters for the facing: -150 turns the statue left, 100 turns it
    // right again, and 5 is too near to turn it, so it keeps the 1 from the case before.
    const SCase cases[] = {
        {400.0f, 1.0f, 1.0f},    {300.0f, 1.0f, 1.0f}, {200.0f, 0.5f, 1.0f},
        {-150.0f, 0.25f, -1.0f}, {100.0f, 0.0f, 1.0f}, {5.0f, 0.0f, 1.0f},
    };
    CEntity* pGoal = Make("GoalA", 0.0f);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fGoalX);
        pGoal->StorePosition(CVector3D(c.m_fGoalX, 0.0f, 0.0f));
        m_pState->FlyToward(2.0f, *pGoal, CVector3D());
        EXPECT_FLOAT_EQ(m_pStatueMovement->GetSpeed(), 2.0f * c.m_fSpeed);
        // Facing the goal beyond 10 across; within it the facing stays.
        EXPECT_EQ(m_pStatueMovement->GetFacingDirection().x, c.m_fFacing);
        const float fMove = c.m_fSpeed > 0.0f ? (c.m_fGoalX > 0.0f ? 1.0f : -1.0f) : 0.0f;
        EXPECT_FLOAT_EQ(m_pStatueMovement->GetMoveDirection().x, fMove);
    }
}

// Steps of 0.5 add up exactly, so the clock can be followed: the order comes at 101, four steps
// reach 103, which is exactly 3 s after Enter and still too early, and the attack begins at 103.5.
TEST_F(GargoyleRappel, AttacksOnlyOnOrderAndAtMostEveryThreeSeconds) {
    m_pPlayer->StorePosition(CVector3D(500.0f, -400.0f, 0.0f));
    Step(m_pState, 0.5f, 2);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_IDLE);
    EXPECT_TRUE(Method("Attack", ""));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_CHASE);
    // 3 s after Enter, not sooner.
    Step(m_pState, 0.5f, 4);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_CHASE);
    Step(m_pState, 0.5f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_ATTACK);
    EXPECT_EQ(Action(), "attackfire");
    // Hovering at 0.6 toward (target - 800, target + 600).
    const CVector3D vGoal(-300.0f, 200.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetMoveDirection().x, vGoal.GetNormalized().x);
    Step(m_pState, 0.5f);
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetSpeed(), 0.6f);
    // Replacing the attack action is what ends the attack; the next step finds it gone and chases
    // again.
    Play("statuerelax");
    Step(m_pState, 0.5f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_CHASE);
    // The wait counts from the start of the last attack at 103.5, not from its end: these steps
    // stop at 106.5, exactly 3 s later, and the next one, at 107, attacks.
    Step(m_pState, 0.5f, 4);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_CHASE);
    Step(m_pState, 0.5f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_ATTACK);

    // A target 1200 away or more is not attacked.
    Play("statuerelax");
    Step(m_pState, 0.5f);
    m_pPlayer->StorePosition(CVector3D(1200.0f, 0.0f, 0.0f));
    // Five more seconds pass, well over the 3 s wait, so only the distance can be holding the
    // attack back.
    Step(m_pState, 0.5f, 10);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_CHASE);
}

TEST_F(GargoyleRappel, GoesToItsStartPointToWaitOrToBeDestroyed) {
    CEntity* pStart = Make("PerchA", 1000.0f);
    // An unknown entity still counts as a handled call but starts no flight. Its true flag leaves
    // no mark either, since the next order is obeyed.
    EXPECT_TRUE(Method("GoToStartPoint", "sb", "Nobody", true));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_IDLE);
    EXPECT_TRUE(Method("GoToStartPoint", "sb", "PerchA", false));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_GO_TO_START_POINT);
    Step(m_pState, 0.1f);
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetMoveDirection().x, 1.0f);
    // 50 short of the perch is inside the 100 that counts as arrival.
    m_pStatue->StorePosition(CVector3D(950.0f, 0.0f, 0.0f));
    Step(m_pState, 0.1f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_IDLE);
    EXPECT_FALSE(m_pStatue->IsFrozen());

    // The last flight: further orders are refused and the gargoyle goes at its end.
    EXPECT_TRUE(Method("GoToStartPoint", "sb", "PerchA", true));
    EXPECT_TRUE(m_pState->IsGoingAway());
    // Handled, yet without effect: the phase checked next has not changed.
    EXPECT_TRUE(Method("Attack", ""));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_GO_TO_START_POINT);
    // The statue still stands 50 from the perch, so a single step completes the flight.
    Step(m_pState, 0.1f);
    EXPECT_TRUE(m_pStatue->IsFrozen());
    EXPECT_NE(pStart, nullptr);
    // The signature is part of the match: Attack takes no arguments, so the letter "s" leaves the
    // call unhandled.
    EXPECT_FALSE(Method("Attack", "s", "PerchA"));
}

}  // namespace
