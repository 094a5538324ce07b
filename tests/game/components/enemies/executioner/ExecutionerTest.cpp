// The executioner: a saved angry stage is resumed with its idle action, hook
// and the combat camera; the avalanche comes with anger and the deafening roar
// only in the last stage; its distances are twice the base's. The boss stands
// at x -300 facing right, the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/executioner/ExecutionerAIComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"
#include "tests/game/flow/GameCameraSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The boss's yaw in radians, pi / 2, matching the +x movement direction given in SetUp.
constexpr float kFacingRight = 1.5707964f;

class Executioner : public DefinitionWorld {
protected:
    // Builds the boss step by step because it needs its own AI class. The camera, the entity and
    // its life come before the AI, and BindSiblings closes the sequence once the attack and
    // movement components exist. BeginPlay is left to the tests, so that they can write the saved
    // stage first.
    void SetUp() override {
        DefinitionWorld::SetUp();
        m_pDefinition = Register("CEnemyDef_Executioner");
        ASSERT_NE(m_pDefinition, nullptr);
        // The controller type is registered before the camera is added and before any BeginPlay,
        // after which the tests ask whether "COMBAT" is active.
        test::RegisterByName(CCombatCameraCtrl::GetStaticType());
        m_pCamera =
            test::AddCamera(Make("CameraMan", 0.0f), CVector3D(0.0f, 0.0f, -1000.0f), CVector3D(0.0f, 0.0f, 1.0f));
        CEntity* pBoss = Make("Boss01", -300.0f);
        CTestLife* pLife = Add<CTestLife>(pBoss, "LIFE");
        pLife->ForceLife(100.0f, 100.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        // The AI is created as CExecutionerAIComponent and handed to the helper ready made, so
        // BeginPlay in the tests runs on the executioner's own class.
        auto* pAI = static_cast<CAIComponent*>(CExecutionerAIComponent::Create(base::mem::E_ALLOC_LOGIC));
        m_pAI = test_support::AddTestAI(pBoss, "CEnemyDef_Executioner", pAI);
        ASSERT_NE(m_pAI, nullptr);
        m_pAI->BindCombatZone(m_pZoneComponent);
        Add<CAIAttackComponent>(pBoss, "ATTACK");
        Add<CMovementComponent>(pBoss, "MOVEMENT")->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
        pBoss->StoreTransform(pBoss->GetPosition(), CVector3D(0.0f, kFacingRight, 0.0f));
        m_pAI->BindSiblings();
    }
    // The world is torn down before the string manager is destroyed, because the world's objects
    // hold CRntString names. Keep this order.
    void TearDown() override {
        DefinitionWorld::TearDown();
        base::global::CGlobalRntStringsMng::DestroyInstance();
    }
    // Asks for the candidates at one exact distance by using it for both ends of the span. The
    // preset index is passed in, so one test can compare stages without replaying the fight.
    std::string At(float fDistance, int32_t iPreset) {
        return Candidates(m_pAI, {.m_fNear = fDistance, .m_fFar = fDistance, .m_iPreset = iPreset});
    }

    CEnemyDefinition* m_pDefinition = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CAIComponent* m_pAI = nullptr;
};

TEST_F(Executioner, AFreshFightStartsNormalWithTheUsualCamera) {
    // Nothing has been written to the blackboard by this test yet, so this first call covers a
    // fight without a saved stage.
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 0);
    EXPECT_FALSE(m_pCamera->IsCtrlActive(CRntString("COMBAT")));
    // A stage the fight does not have changes nothing either.
    CGameManager::Get().GetGameBlackboard().SetInt(CRntString("EXECUTIONER"), CRntString("stage"), 3);
    // BeginPlay is run again on the same AI so that it meets the new value. The definition has
    // three presets, 0 to 2, which makes 3 the first index out of range.
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 0);
    EXPECT_FALSE(m_pCamera->IsCtrlActive(CRntString("COMBAT")));
}

TEST_F(Executioner, ASavedStageIsResumedWithItsActionsAndTheCombatCamera) {
    // The stage must be written before BeginPlay, with this same pair of keys, for the fight to
    // resume in it.
    CGameManager::Get().GetGameBlackboard().SetInt(CRntString("EXECUTIONER"), CRntString("stage"), 2);
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 2);
    // The idle action and the hook are read as pending values straight after BeginPlay, with no
    // update in between.
    EXPECT_STREQ(m_pAI->GetPendingIdleAction().CStr(), "angry2");
    EXPECT_STREQ(m_pAI->GetPendingPresetHook().CStr(), "OnExecutionerAngry2");
    EXPECT_TRUE(m_pCamera->IsCtrlActive(CRntString("COMBAT")));
}

TEST_F(Executioner, AngerBringsTheAvalancheAndOnlyTheLastStageTheRoar) {
    struct SCase {
        float m_fDistance;
        int32_t m_iPreset;
        const char* m_pExpected;
    };
    // The rows work in pairs. At 900 the stages 0 and 1 differ by AVALANCHE, and at 500 the stages
    // 1 and 2 differ by DEAFENING. SCase is spelled out in each row because the loop deduces the
    // list's type from its elements. The distance and preset are streamed to show which row
    // failed.
    for (const SCase& c :
         {SCase{300.0f, 0, "LIFE_CUTTER,GUILLOTINE,GRAB"}, SCase{900.0f, 0, ""}, SCase{900.0f, 1, "AVALANCHE"},
          SCase{500.0f, 1, "LIFE_CUTTER"}, SCase{500.0f, 2, "LIFE_CUTTER,DEAFENING"}, SCase{900.0f, 2, "AVALANCHE"}})
        EXPECT_EQ(At(c.m_fDistance, c.m_iPreset), c.m_pExpected) << c.m_fDistance << " " << c.m_iPreset;
}

TEST_F(Executioner, TheStagesTakeOverWithTheirIdleActionsAndHooks) {
    ASSERT_EQ(m_pDefinition->GetPresetCount(), 3);
    const CEnemyPreset& normal = *m_pDefinition->GetPreset(0);
    ASSERT_EQ(normal.m_BlockCounterAttacks.GetCount(), 2u);
    std::string sCounters;
    // std::to_string writes six decimals, so 0.55 becomes "0.550000" and the first four characters
    // give "0.55". This cuts and does not round: 0.559 would also read "0.55". The two expected
    // weights add up to 1.
    for (const SBlockCounterAttack& counter : normal.m_BlockCounterAttacks)
        sCounters += std::string(counter.m_sAttack.CStr()) + ":" + std::to_string(counter.m_fWeight).substr(0, 4) + ",";
    EXPECT_EQ(sCounters, "LIFE_CUTTER:0.55,GUILLOTINE:0.45,");
    EXPECT_FLOAT_EQ(m_pDefinition->GetPreset(1)->m_fLifeRatio, 0.79f);
    EXPECT_STREQ(m_pDefinition->GetPreset(1)->m_sApplyFunction.CStr(), "OnExecutionerAngry");
    // The hook and idle action of this last preset are covered by the resumed stage test above.
    EXPECT_FLOAT_EQ(m_pDefinition->GetPreset(2)->m_fLifeRatio, 0.51f);
}

TEST_F(Executioner, ItsDistancesAreTwiceTheBase) {
    CEntity* pBoss = m_pAI->GetOwner();
    // The base version is called by its qualified name with the same arguments, so only the factor
    // can make the results differ.
    const float fBase = m_pDefinition->CEnemyDefinition::GetAttackDistance(1, 0, 0, 150.0f, pBoss);
    EXPECT_FLOAT_EQ(m_pDefinition->GetAttackDistance(1, 0, 0, 150.0f, pBoss), 2.0f * fBase);
    float fNear = 0.0f, fFar = 0.0f, fBaseNear = 0.0f, fBaseFar = 0.0f;
    // The range comes back through the last two arguments. Both ends are compared, so doubling
    // just one of them would fail.
    m_pDefinition->CEnemyDefinition::GetDistanceRange(1, 0, 0, 150.0f, pBoss, fBaseNear, fBaseFar);
    m_pDefinition->GetDistanceRange(1, 0, 0, 150.0f, pBoss, fNear, fFar);
    EXPECT_FLOAT_EQ(fNear, 2.0f * fBaseNear);
    EXPECT_FLOAT_EQ(fFar, 2.0f * fBaseFar);
    // A base distance of 0 would satisfy the doubling check with any factor, so it has to be above
    // 0 for that check to mean something.
    EXPECT_GT(fBase, 0.0f);
}

}  // namespace
