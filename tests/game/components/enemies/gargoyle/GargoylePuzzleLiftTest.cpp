// The lift statue: it wakes when the player uses a lift, flies to the chain,
// drags it while wearing its life down, keeps at it 0.5 s after the use ends,
// returns to its pedestal, and leaves for good at a hit of the offensive spirit.
#include <gtest/gtest.h>

#include "game/components/enemies/gargoyle/AIGargoylePuzzleLiftState.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "tests/game/components/enemies/gargoyle/StatueTestWorld.h"

using base::math::CVector3D;
using EPhase = CAIGargoylePuzzleLiftState::EPhase;

namespace {

class GargoylePuzzleLift : public StatueWorld {
protected:
    void SetUp() override {
        StatueWorld::SetUp();
        Register("CEnemyDef_GargoylePuzzleLift", "LiftDef");
        m_pPlayer->StorePosition(CVector3D(1000.0f, 0.0f, 0.0f));
        m_pUser = Add<CSmartObjectUserComponent>(m_pPlayer, "SMARTOBJECTUSER");
        m_pLift = Make("LiftA", 1200.0f);
        m_pLift->StorePosition(CVector3D(1200.0f, 300.0f, 0.0f));
        m_pSmart = Add<CSmartObjectComponent>(m_pLift, "SMARTOBJECT");
        Add<CElevatorMovement>(m_pLift, "MOVEMENT");
        Add<CModelUpdaterComponent>(m_pLift, "MODELUPDATER");
        m_pLiftLife = Add<CTestLife>(m_pLift, "LIFE");
        m_pLiftLife->ForceLife(10.0f, 10.0f);
        m_pLiftLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    }
    CAIGargoylePuzzleLiftState* Gargoyle(bool bEffects = true) {
        auto* pState = static_cast<CAIGargoylePuzzleLiftState*>(Statue("Statue01", 0.0f, 0.0f, "LiftDef", bEffects));
        EXPECT_TRUE(CTypedObject::IsA(pState, CAIGargoylePuzzleLiftState::GetStaticType()));
        return pState;
    }
    // The player starts or stops using the lift.
    void UseLift(bool bUse) {
        m_pUser->Hold(bUse ? m_pLift : nullptr);
        m_pSmart->SetUseStageValue(bUse ? E_USE_STAGE_USE : E_USE_STAGE_IDLE);
    }
    // A use condition makes the lift take damage.
    void MakeLiftBreakable() {
        base::file::CRntFile params;
        params.WriteFormat("bsssssfsss", true, "", "", "", "", "HasKey", 0.0f, "", "", "");
        params.Seek(0, 0);
        m_pSmart->SetScenarioParams(params);
    }
    static CLifeComponent::SDamageInfo Hit(int32_t iType) {
        CLifeComponent::SDamageInfo info;
        info.m_iDamageType = iType;
        info.m_fDamage = 5.0f;
        return info;
    }
    // The chain's hold point of the lift (the lift has no model: its position).
    static constexpr float kHoldX = 1200.0f - 250.0f;
    static constexpr float kHoldY = 300.0f + 250.0f;

    CSmartObjectUserComponent* m_pUser = nullptr;
    CEntity* m_pLift = nullptr;
    CSmartObjectComponent* m_pSmart = nullptr;
    CTestLife* m_pLiftLife = nullptr;
};

TEST_F(GargoylePuzzleLift, ASpiritHitWhileRestingSendsItAwayAtOnce) {
    CAIGargoylePuzzleLiftState* pState = Gargoyle(false);
    ASSERT_NE(pState, nullptr);
    EXPECT_TRUE(m_pStatueLife->IsKeepLife());
    EXPECT_TRUE(m_pStatueLife->AreHitsIgnored());
    CLifeComponent::SDamageInfo sword = Hit(CLifeComponent::SDamageInfo::E_DAMAGE_BLADE);
    pState->OnDamage(sword);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_REST);
    EXPECT_EQ(pState->GetHits(), 0);
    CLifeComponent::SDamageInfo spirit = Hit(CLifeComponent::SDamageInfo::E_DAMAGE_OFENSIVE_SPIRIT);
    pState->OnDamage(spirit);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_LEAVE);
    EXPECT_EQ(Action(), "statuetakeoff");
    // Leaving ignores the lift: it flies up and away while the player is near...
    UseLift(true);
    Step(pState, 0.1f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_LEAVE);
    const CVector3D vAway = CVector3D(-1.0f, 1.0f, -0.5f).GetNormalized();
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetMoveDirection().y, vAway.y);
    EXPECT_FALSE(m_pStatue->IsFrozen());
    // ...and is gone once he is 3000 away.
    m_pPlayer->StorePosition(CVector3D(3000.0f, 0.0f, 0.0f));
    Step(pState, 0.1f);
    EXPECT_TRUE(m_pStatue->IsFrozen());
}

TEST_F(GargoylePuzzleLift, WakesForTheLiftApproachesCarriesAndReturns) {
    CAIGargoylePuzzleLiftState* pState = Gargoyle();
    ASSERT_NE(pState, nullptr);
    Step(pState, 0.1f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_REST);
    // A lift without life left is no lift.
    UseLift(true);
    m_pLiftLife->ForceLife(0.0f, 10.0f);
    Step(pState, 0.1f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_REST);
    m_pLiftLife->ForceLife(10.0f, 10.0f);
    Step(pState, 0.1f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_APPROACH);
    EXPECT_EQ(Action(), "statuetakeoff");
    EXPECT_EQ(pState->GetRestPosition(), CVector3D(0.0f, 0.0f, 0.0f));
    Step(pState, 0.1f);
    const CVector3D vToHold = CVector3D(kHoldX, kHoldY, 0.0f).GetNormalized();
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetMoveDirection().x, vToHold.x);
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetFacingDirection().x, 1.0f);

    // Within 100 of the hold point it carries: hits are taken, the fire burns, the lift wears.
    MakeLiftBreakable();
    m_pStatue->StorePosition(CVector3D(kHoldX - 50.0f, kHoldY, 0.0f));
    Step(pState, 0.1f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_CARRY);
    EXPECT_FALSE(m_pStatueLife->AreHitsIgnored());
    EXPECT_TRUE(m_pStatueLife->IsKeepLife());
    Step(pState, 0.5f);
    EXPECT_EQ(Action(), "throwfireflying");
    EXPECT_TRUE(Effect("fire")->m_bEmitting);
    EXPECT_EQ(Effect("fire")->m_iRestarts, 1);
    EXPECT_FLOAT_EQ(m_pLiftLife->GetCurrentLife(), 9.0f);
    // Toward the hold point, at its distance over the step and the flying speed (50 / 0.5 / 400).
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(m_pStatueMovement->GetMoveDirection().x, 1.0f);
    Step(pState, 0.5f);
    EXPECT_EQ(Effect("fire")->m_iRestarts, 1);

    // The player lets go: it keeps carrying for 0.5 s, then returns.
    UseLift(false);
    Step(pState, 0.2f, 2);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_CARRY);
    Step(pState, 0.2f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_RETURN);
    EXPECT_TRUE(m_pStatueLife->AreHitsIgnored());
    EXPECT_FALSE(Effect("fire")->m_bEmitting);
    EXPECT_FALSE(Effect("fire")->m_bVisible);
    Step(pState, 0.1f);
    EXPECT_LT(m_pStatueMovement->GetMoveDirection().x, 0.0f);
    m_pStatue->StorePosition(CVector3D(50.0f, 50.0f, 0.0f));
    Step(pState, 0.1f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_REST);
    EXPECT_EQ(m_pStatue->GetPosition(), CVector3D(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_pStatueMovement->GetFacingDirection(), CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Action(), "statueland");
}

TEST_F(GargoylePuzzleLift, AStillFrameGivesNoSpeedAndABrokenLiftEndsTheCarry) {
    CAIGargoylePuzzleLiftState* pState = Gargoyle();
    ASSERT_NE(pState, nullptr);
    UseLift(true);
    MakeLiftBreakable();
    Step(pState, 0.1f, 2);
    EXPECT_EQ(m_pStatueMovement->GetSpeed(), 2.5f);
    m_pStatue->StorePosition(CVector3D(kHoldX - 50.0f, kHoldY, 0.0f));
    Step(pState, 0.1f);
    ASSERT_EQ(pState->GetPhase(), EPhase::E_PHASE_CARRY);
    Step(pState, 0.0f);
    EXPECT_EQ(m_pStatueMovement->GetSpeed(), 0.0f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_CARRY);
    // 2 a second wears the lift's 10 out in 5 s.
    Step(pState, 1.0f, 4);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_CARRY);
    Step(pState, 1.0f);
    EXPECT_EQ(pState->GetPhase(), EPhase::E_PHASE_RETURN);
    EXPECT_LE(m_pLiftLife->GetCurrentLife(), 0.0f);
}

}  // namespace
