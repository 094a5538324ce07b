// The tramp arm: its definition and state set, the warning and its script
// call, the turn towards the target, the grab try only at a target that faces
// it, and the rest after a caught grab.
#include <gtest/gtest.h>

#include <string>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/states/AIIgnoredState.h"
#include "game/components/enemies/tramparm/AITrampArmState.h"
#include "game/components/enemies/tramparm/EnemyDef_TrampArm.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/state/StateMachine.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/enemies/gargoyle/StatueTestWorld.h"
#include "tests/support/ai/TestTarget.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

class TrampArm : public StatueWorld {
protected:
    void SetUp() override {
        StatueWorld::SetUp();
        Register("CEnemyDef_TrampArm", "ArmDef");
    }
    // The arm at (x, y); its state.
    CAITrampArmState* Arm(float fX = 0.0f, float fY = 100.0f) {
        auto* pState = static_cast<CAITrampArmState*>(Statue("Arm01", fX, fY, "ArmDef"));
        EXPECT_TRUE(CTypedObject::IsA(pState, CAITrampArmState::GetStaticType()));
        return pState;
    }
    void HeroAt(float fX, float fY, float fFacing) {
        m_pPlayer->StorePosition(CVector3D(fX, fY, 0.0f));
        m_pHeroMovement->SetFacingDirection(CVector3D(fFacing, 0.0f, 0.0f));
    }
};

TEST_F(TrampArm, DefinitionStaysOutOfTheTeamWithOneGrabAndTwoStates) {
    CAITrampArmState* pArm = Arm();
    ASSERT_NE(pArm, nullptr);
    const CEnemyDefinition* pDefinition = m_pStatueAI->GetEnemyDefinition();
    EXPECT_FALSE(pDefinition->m_bJoinsTeam);
    EXPECT_EQ(pDefinition->GetPresetCount(), 1);
    EXPECT_EQ(pDefinition->m_fShortDistance, -1.0f);
    ASSERT_EQ(pDefinition->GetAttacks().GetCount(), 1u);
    const CAttackDefinition* pGrab = pDefinition->FindAttack(CRntString("GRAB"));
    ASSERT_NE(pGrab, nullptr);
    EXPECT_EQ(pGrab->m_sAnimation, CRntString("grabtry"));
    EXPECT_EQ(pGrab->m_iKind, 0);
    EXPECT_EQ(pGrab->m_iRangeClass, 0);
    ASSERT_EQ(pGrab->GetPresetCount(), 1);
    EXPECT_TRUE(CTypedObject::IsA(pGrab->GetPreset(0), CAttackPreset_Default::GetStaticType()));

    CStateMachine* pMachine = m_pStatueAI->GetStateMachine();
    EXPECT_EQ(pMachine->GetStates().GetCount(), 2u);
    EXPECT_EQ(pMachine->GetInitialState(), pArm);
    EXPECT_EQ(pMachine->GetDefaultState(), pArm);
    EXPECT_EQ(pArm->GetName(), CRntString("TRAMP_ARM"));
    EXPECT_FALSE(pArm->IsCombatState());
    auto* pIgnored = static_cast<CAIIgnoredState*>(CBaseState::FromPtr(pArm->m_IgnoredState));
    ASSERT_NE(pIgnored, nullptr);
    EXPECT_EQ(CBaseState::FromPtr(pIgnored->m_ReturnState), pArm);
    EXPECT_EQ(pArm->m_DeadState.GetTarget(), nullptr);
    EXPECT_FALSE(m_pStatueAI->GetEnemyDefinition()->CreateStates(nullptr, m_pStatue));
}

TEST_F(TrampArm, ATargetExactly600AwayOrAboveIsFar) {
    CAITrampArmState* pArm = Arm(0.0f, 100.0f);
    ASSERT_NE(pArm, nullptr);
    CStatueTestEffect* pAlert = Effect("alert");
    for (const CVector3D& vHero : {CVector3D(600.0f, 100.0f, 0.0f), CVector3D(0.0f, 101.0f, 0.0f)}) {
        m_pPlayer->StorePosition(vHero);
        Step(pArm, 0.25f, 3);
        EXPECT_EQ(Calls(), "");
        EXPECT_FALSE(pArm->IsAlertEffectOn());
        EXPECT_FALSE(pAlert->m_bVisible);
        EXPECT_EQ(pArm->GetAlertTime(), 0.0f);
    }
    // The state starts recorded as on: the first switch-off reached the effect, once.
    EXPECT_EQ(pAlert->m_iVisibleCalls, 1);
}

TEST_F(TrampArm, NearCallsAtOnceWarnsFor08sAndCallsAgain15sLater) {
    CAITrampArmState* pArm = Arm(0.0f, 100.0f);
    ASSERT_NE(pArm, nullptr);
    HeroAt(599.0f, 100.0f, 1.0f);
    CStatueTestEffect* pAlert = Effect("alert");
    Step(pArm, 0.25f);
    EXPECT_EQ(Calls(), "OnPlayerNear:Arm01");
    EXPECT_FLOAT_EQ(pArm->GetAlertTime(), 0.8f);
    EXPECT_FLOAT_EQ(pArm->GetNearCallCooldown(), 1.5f);
    EXPECT_TRUE(pAlert->m_bVisible);
    // The warning holds while the alert time runs out (0.8 s)...
    Step(pArm, 0.25f, 4);
    EXPECT_TRUE(pAlert->m_bVisible);
    EXPECT_EQ(pArm->GetAlertTime(), 0.0f);
    // ...then goes off, and the cooldown of 1.5 s runs.
    Step(pArm, 0.25f);
    EXPECT_FALSE(pAlert->m_bVisible);
    Step(pArm, 0.25f, 4);
    EXPECT_EQ(Calls(), "");
    Step(pArm, 0.25f);
    EXPECT_EQ(Calls(), "OnPlayerNear:Arm01");
    EXPECT_TRUE(pAlert->m_bVisible);

    // Leaving cuts the warning at once.
    HeroAt(2000.0f, 100.0f, 1.0f);
    Step(pArm, 0.25f);
    EXPECT_FALSE(pAlert->m_bVisible);
    EXPECT_EQ(pArm->GetAlertTime(), 0.0f);
}

TEST_F(TrampArm, TurnsToTheTargetAndTriesOnlyATargetFacingIt) {
    struct SCase {
        float m_fHeroX;
        float m_fFacing;
        bool m_bMovement;
        float m_fSide;
        bool m_bTries;
    };
    // The arm stands at (0, 100): its reach point is (100 s, 0).
    const SCase cases[] = {
        {100.0f, -1.0f, true, 1.0f, true},    // right of it, facing it
        {100.0f, 1.0f, true, 1.0f, false},    // facing away
        {100.0f, 0.0f, true, 1.0f, false},    // the answer 0
        {100.0f, -1.0f, false, 1.0f, false},  // no answer at all
        {-100.0f, 1.0f, true, -1.0f, true},   // left of it, facing it
        {0.0f, 1.0f, true, -1.0f, true},      // the same x: it faces and reaches towards -x
        {220.0f, -1.0f, true, 1.0f, false},   // 120 from the reach point: out of it
    };
    int iCase = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero x " << c.m_fHeroX << " facing " << c.m_fFacing);
        const std::string sName = "Arm" + std::to_string(iCase++);
        auto* pArm = static_cast<CAITrampArmState*>(Statue(sName.c_str(), 0.0f, 100.0f, "ArmDef"));
        ASSERT_NE(pArm, nullptr);
        HeroAt(c.m_fHeroX, 0.0f, c.m_fFacing);
        if (!c.m_bMovement) {
            // The target is an entity without a movement at the hero's place.
            CEntity* pBare = Make((sName + "Bare").c_str(), c.m_fHeroX);
            auto* pTarget = Add<CTestTargetComponent>(m_pStatue, "TARGETCOMP");
            pTarget->ForceTarget(pBare);
            pArm->BindComponents();
        }
        Play("statuerelax");
        Step(pArm, 0.1f);
        EXPECT_EQ(Action(), c.m_bTries ? "grabtry" : "statuerelax");
        EXPECT_FLOAT_EQ(m_pStatue->GetDirection().y, 1.57f * c.m_fSide);
        EXPECT_EQ(m_pStatueMovement->GetFacingDirection().x, c.m_fSide);
    }
}

TEST_F(TrampArm, RelaxIsHeldAndAGrabTryKeepsTheFacing) {
    CAITrampArmState* pArm = Arm(0.0f, 100.0f);
    ASSERT_NE(pArm, nullptr);
    HeroAt(100.0f, 0.0f, 1.0f);
    Step(pArm, 0.1f);
    EXPECT_EQ(Action(), "relax");
    EXPECT_FLOAT_EQ(CAnimationComponent::Of(m_pStatue)->m_fFreezeTime, 0.5f);
    Play("grabtry");
    HeroAt(-100.0f, 0.0f, 1.0f);
    Step(pArm, 0.1f);
    EXPECT_FLOAT_EQ(CAnimationComponent::Of(m_pStatue)->m_fFreezeTime, 0.0f);
    EXPECT_FLOAT_EQ(m_pStatue->GetDirection().y, 1.57f);
    EXPECT_EQ(m_pStatueMovement->GetFacingDirection().x, 1.0f);
    EXPECT_EQ(Calls(), "OnPlayerNear:Arm01");
}

TEST_F(TrampArm, AfterACaughtGrabItRestsTenSecondsWithTheWarningOff) {
    CAITrampArmState* pArm = Arm(0.0f, 100.0f);
    ASSERT_NE(pArm, nullptr);
    HeroAt(300.0f, 100.0f, 1.0f);
    Step(pArm, 0.5f);
    EXPECT_EQ(Calls(), "OnPlayerNear:Arm01");
    Play("grabtramparmdorwin");
    Step(pArm, 0.5f);
    EXPECT_FLOAT_EQ(pArm->GetGrabWaitTime(), 10.0f);
    EXPECT_EQ(pArm->GetAlertTime(), 0.0f);
    EXPECT_FALSE(Effect("alert")->m_bVisible);
    Play("statuerelax");
    HeroAt(-300.0f, 100.0f, 1.0f);
    Step(pArm, 0.5f, 20);
    EXPECT_EQ(Calls(), "");
    EXPECT_FLOAT_EQ(m_pStatue->GetDirection().y, 1.57f);
    EXPECT_EQ(pArm->GetGrabWaitTime(), 0.0f);
    // Awake again: it turns at once; the cooldown of the last call (1.5 s) runs out first.
    Step(pArm, 0.5f, 2);
    EXPECT_FLOAT_EQ(m_pStatue->GetDirection().y, -1.57f);
    EXPECT_EQ(Calls(), "");
    Step(pArm, 0.5f);
    EXPECT_EQ(Calls(), "OnPlayerNear:Arm01");
}

}  // namespace
