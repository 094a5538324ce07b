// Corvaleth's chain in the bell tower: above 80 % life it strikes towards
// its view-point markers and jumps with its tail, from 80 % on it only fires
// its plasma ray, and the switch runs no script hook. The chain stands at
// x -300 facing and moving right, the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByPlayerState.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr float kFacingRight = 1.5707964f;

class CorvalethChain : public DefinitionWorld {
protected:
    void SetUp() override {
        DefinitionWorld::SetUp();
        Register("CEnemyDef_CorvalethBellfryChain");
        m_pAI = Enemy("Chain01", -300.0f, "CEnemyDef_CorvalethBellfryChain", &m_pLife);
        m_pAI->BindCombatZone(m_pZoneComponent);
        CEntity* pChain = m_pAI->GetOwner();
        Add<CAIAttackComponent>(pChain, "ATTACK");
        Add<CMovementComponent>(pChain, "MOVEMENT")->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
        pChain->StoreTransform(pChain->GetPosition(), CVector3D(0.0f, kFacingRight, 0.0f));
        m_pAI->BindSiblings();
    }
    void Marker(const char* szName, float fX) {
        auto* pMarker = base::mem::New<SLandmark>(base::mem::E_ALLOC_LOGIC);
        pMarker->m_sName = szName;
        pMarker->m_vPosition = CVector3D(fX, 0.0f, 0.0f);
        ASSERT_TRUE(m_pScenario->AddLandmark(pMarker));
    }
    std::string At(float fDistance) {
        return Candidates(m_pAI,
                          {.m_fNear = fDistance, .m_fFar = fDistance, .m_iPreset = m_pAI->GetBehaviorPresetIndex()});
    }
    // The chain's life set to the share of 100, then one AI update.
    void LifeAt(float fLife) {
        m_pLife->ForceLife(fLife, 100.0f);
        m_pAI->Update(0.1f);
    }

    CAIComponent* m_pAI = nullptr;
    CTestLife* m_pLife = nullptr;
};

TEST_F(CorvalethChain, AboveEightyPercentItStrikesTowardsAViewPointAndJumpsWithItsTail) {
    Marker("LM_AttackViewPointLeft", -1500.0f);
    Marker("LM_AttackViewPointRight", 500.0f);
    LifeAt(81.0f);
    ASSERT_EQ(m_pAI->GetBehaviorPresetIndex(), 0);
    EXPECT_EQ(At(500.0f), "ATTACK,TAIL_JUMP");
    EXPECT_EQ(At(651.0f), "ATTACK");
    EXPECT_EQ(At(1001.0f), "");
    // Facing away from the right marker, with the left one behind it: no strike.
    m_pScenario->FindLandmark(CRntString("LM_AttackViewPointRight"))->m_vPosition.x = -400.0f;
    EXPECT_EQ(At(500.0f), "TAIL_JUMP");
}

TEST_F(CorvalethChain, WithoutEitherViewPointItNeverStrikes) {
    Marker("LM_SomewhereElse", 500.0f);
    for (float fDistance : {0.0f, 300.0f, 650.0f, 1000.0f})
        EXPECT_EQ(At(fDistance).find("ATTACK"), std::string::npos) << fDistance;
    EXPECT_EQ(At(300.0f), "TAIL_JUMP");
}

TEST_F(CorvalethChain, FromEightyPercentOnOnlyThePlasmaRayIsLeftAndNoHookRuns) {
    Marker("LM_AttackViewPointRight", 500.0f);
    LifeAt(80.0f);
    ASSERT_EQ(m_pAI->GetBehaviorPresetIndex(), 1);
    EXPECT_TRUE(m_pAI->GetPendingPresetHook().IsEmpty());
    const CEnemyPreset& second = *m_pAI->GetCurrentPreset();
    EXPECT_TRUE(second.m_sActivateFunction.IsEmpty());
    EXPECT_TRUE(second.m_sIdleAction.IsEmpty());
    EXPECT_FLOAT_EQ(second.m_fReactProbability, 0.4f);
    for (float fDistance : {0.0f, 300.0f, 650.0f, 1000.0f, 1500.0f})
        EXPECT_EQ(At(fDistance), "PLASMA_RAY_90_DEGREES") << fDistance;
    EXPECT_EQ(At(1501.0f), "");
    // No state animation is set: the ray plays its own.
    CAttackDefinition* pRay = m_pAI->GetEnemyDefinition()->FindAttack(CRntString("PLASMA_RAY_90_DEGREES"));
    ASSERT_TRUE(CTypedObject::IsA(pRay, CAttackDef_AnimSelectByPlayerState::GetStaticType()));
    EXPECT_STREQ(pRay->GetAnimation(m_pAI->GetOwner())->CStr(), "attackplasmarayinit");
    // Facing away from every view point, the ray is held back too.
    m_pScenario->FindLandmark(CRntString("LM_AttackViewPointRight"))->m_vPosition.x = -400.0f;
    EXPECT_EQ(At(500.0f), "");
}

}  // namespace
