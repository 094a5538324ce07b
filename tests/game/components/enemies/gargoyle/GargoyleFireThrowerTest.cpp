// The fire-throwing statue: its reach, its bursts and rests, its landing on a
// pedestal, and the scripts' orders (refused after a last flight, the unknown
// pedestal, the arrival call and the destruction at the end of a flight).
#include <gtest/gtest.h>

#include <cstdio>

#include <lua.hpp>

#include "game/components/enemies/gargoyle/AIGargoyleFireThrowerState.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/gargoyle/StatueTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;
using EPhase = CAIGargoyleFireThrowerState::EPhase;

namespace {

class GargoyleFireThrower : public StatueWorld {
protected:
    void SetUp() override {
        StatueWorld::SetUp();
        Register("CEnemyDef_GargoyleFireThrower", "ThrowerDef");
        m_pState = static_cast<CAIGargoyleFireThrowerState*>(Statue("Statue01", 0.0f, 0.0f, "ThrowerDef", false));
        ASSERT_TRUE(CTypedObject::IsA(m_pState, CAIGargoyleFireThrowerState::GetStaticType()));
        m_pPedestal = Make("PedestalA", 500.0f);
        m_pPedestal->StoreTransform(CVector3D(500.0f, 50.0f, 0.0f), CVector3D(0.0f, -1.57f, 0.0f));
        m_pPlayer->StorePosition(CVector3D(2000.0f, 0.0f, 0.0f));
    }
    // Calls the script method with the letters and fields; whether it was handled.
    template <class... Args>
    bool Method(const char* szName, const char* szLetters, Args... values) {
        SScriptCallArgs args;
        std::snprintf(args.m_szLetters, sizeof(args.m_szLetters), "%s", szLetters);
        if (sizeof...(Args) > 0) args.m_values.WriteFormatUnchecked(szLetters, values...);
        args.m_values.Seek(0, 0);
        CScriptMethodResults results(L);
        const int iTop = lua_gettop(L);
        const bool bHandled = m_pState->CallScriptMethod(CRntString(szName), &args, results);
        if (bHandled) EXPECT_EQ(results.GetCount(), 1) << szName;
        lua_settop(L, iTop);
        return bHandled;
    }

    CAIGargoyleFireThrowerState* m_pState = nullptr;
    CEntity* m_pPedestal = nullptr;
};

TEST_F(GargoyleFireThrower, ReachIsInFrontBelow100AboveAndAnyDepthBelow) {
    struct SCase {
        float m_fX;
        float m_fY;
        bool m_bInReach;
    };
    const SCase cases[] = {
        {0.0f, 99.0f, true},   {0.0f, 100.0f, false}, {699.0f, -5000.0f, true},
        {-699.0f, 0.0f, true}, {700.0f, 0.0f, false}, {-700.0f, -10.0f, false},
    };
    for (const SCase& c : cases) {
        m_pPlayer->StorePosition(CVector3D(c.m_fX, c.m_fY, 0.0f));
        EXPECT_EQ(m_pState->IsTargetInReach(), c.m_bInReach) << c.m_fX << ", " << c.m_fY;
    }
}

TEST_F(GargoyleFireThrower, LandsOnThePedestalAndFiresInBurstsWhileTheTargetStays) {
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_IDLE);
    EXPECT_TRUE(Method("Land", "s", "PedestalA"));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_WATCH);
    EXPECT_EQ(m_pStatue->GetPosition(), CVector3D(500.0f, 50.0f, 0.0f));
    EXPECT_EQ(m_pStatue->GetDirection(), CVector3D(0.0f, -1.57f, 0.0f));
    EXPECT_EQ(m_pStatueMovement->GetFacingDirection(), CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Action(), "statueland");

    // Out of reach it watches; in reach a burst of 4 s begins.
    Step(m_pState, 0.5f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_WATCH);
    m_pPlayer->StorePosition(CVector3D(200.0f, 0.0f, 0.0f));
    Step(m_pState, 0.5f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_FIRE);
    EXPECT_EQ(Action(), "statuethrowfireinit");
    EXPECT_FLOAT_EQ(m_pState->GetFireTimer(), 4.0f);
    Step(m_pState, 0.5f, 7);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_FIRE);
    Step(m_pState, 0.5f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_REST);
    EXPECT_EQ(Action(), "statuethrowfireend");
    // The rest has no length: the next burst begins at the following update.
    Step(m_pState, 0.5f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_FIRE);
    EXPECT_EQ(Action(), "statuethrowfireinit");

    // The target leaves: the fire stops and the statue is put back on its pedestal.
    m_pStatue->StorePosition(CVector3D(480.0f, 60.0f, 0.0f));
    m_pPlayer->StorePosition(CVector3D(2000.0f, 0.0f, 0.0f));
    Step(m_pState, 0.5f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_WATCH);
    EXPECT_EQ(Action(), "statuethrowfireend");
    EXPECT_EQ(m_pStatue->GetPosition(), CVector3D(500.0f, 50.0f, 0.0f));
}

TEST_F(GargoyleFireThrower, FliesToAPedestalAndReportsEachUpdateThere) {
    Play("statuerelax");
    EXPECT_TRUE(Method("GoToStartPoint", "sb", "PedestalA", 0));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_GO_TO_START_POINT);
    EXPECT_EQ(Action(), "statuetakeoff");
    EXPECT_FALSE(m_pState->IsGoingAway());
    Step(m_pState, 0.1f);
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetMoveDirection().x, CVector3D(500.0f, 50.0f, 0.0f).GetNormalized().x);
    EXPECT_EQ(Calls(), "");
    m_pStatue->StorePosition(CVector3D(470.0f, 30.0f, 0.0f));
    Step(m_pState, 0.1f, 2);
    EXPECT_EQ(Calls(), "OnStartPointReached:Statue01:PedestalA;OnStartPointReached:Statue01:PedestalA");
    // The pedestal is destroyed: the statue goes idle.
    m_pManager->DestroyEntity(m_pPedestal);
    m_pManager->DestroyPendingEntities();
    Step(m_pState, 0.1f);
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_IDLE);
}

TEST_F(GargoyleFireThrower, AfterALastFlightLandAndFlightsAreRefusedButGoAwayIsObeyed) {
    m_pPlayer->StorePosition(CVector3D(200.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Method("Land", "s", "PedestalA"));
    Step(m_pState, 0.1f);
    ASSERT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_FIRE);
    CEntity* pOther = Make("PedestalB", -500.0f);
    EXPECT_TRUE(Method("GoToStartPoint", "sb", "PedestalA", 1));
    EXPECT_TRUE(m_pState->IsGoingAway());
    // The burst ends, and the statue takes off from its pedestal.
    EXPECT_EQ(Action(), "statuetakeoff");
    EXPECT_TRUE(Method("Land", "s", "PedestalB"));
    EXPECT_TRUE(Method("GoToStartPoint", "sb", "PedestalB", 0));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_GO_TO_START_POINT);
    EXPECT_EQ(m_pState->GetStartPoint(), m_pPedestal);
    EXPECT_TRUE(m_pState->IsGoingAway());
    EXPECT_NE(pOther, nullptr);

    // At the pedestal of a last flight the statue is destroyed.
    m_pStatue->StorePosition(CVector3D(495.0f, 50.0f, 0.0f));
    Step(m_pState, 0.1f);
    EXPECT_TRUE(m_pStatue->IsFrozen());

    EXPECT_TRUE(Method("GoAway", ""));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_GONE);
}

TEST_F(GargoyleFireThrower, UnknownNamesAndOtherLettersAreHandledAsTheyShouldBe) {
    EXPECT_TRUE(Method("Land", "s", "Nobody"));
    EXPECT_TRUE(Method("GoToStartPoint", "sb", "Nobody", 1));
    EXPECT_EQ(m_pState->GetPhase(), EPhase::E_PHASE_IDLE);
    EXPECT_FALSE(m_pState->IsGoingAway());
    EXPECT_EQ(m_pState->GetStartPoint(), nullptr);
    // Other letters are not these methods; no record only asks whether they exist.
    EXPECT_FALSE(Method("Land", "f", 1.0));
    EXPECT_FALSE(Method("Fly", ""));
    CScriptMethodResults results(L);
    EXPECT_TRUE(m_pState->CallScriptMethod(CRntString("GoToStartPoint"), nullptr, results));
    EXPECT_EQ(results.GetCount(), 0);
}

}  // namespace
