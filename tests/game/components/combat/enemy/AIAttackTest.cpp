// The AI attack component: launching attacks by animation or by script
// function, closing them, a failed attack and its recovery, rage and the
// countdowns. The enemy "Grunt01" stands at x -200 facing the player "Hero".
#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim slash 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim stagger 30 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim fall 30 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim slowfalljumpleftfar 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim slowfalljumpleft 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim slowfalljumpfront 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim slowfalljumpright 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim slowfalljumprightfar 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

class AIAttackTest : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        m_pClass = test_support::LoadClassSource(kGruntClass);
        ASSERT_NE(m_pClass, nullptr);
        m_pDefinition = test_support::RegisterTestDefinition("GruntDef");
        m_pAI = Enemy("Grunt01", -200.0f, "GruntDef");
        m_pOwner = m_pAI->GetOwner();
        m_pOwner->SetCharClass(m_pClass, CRntString("Grunt"));
        auto* pAnimation = Add<CAnimationComponent>(m_pOwner, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetDefaultLoop(CRntString("relax"));
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        m_pAttack = Add<CAIAttackComponent>(m_pOwner, "ATTACK");
        m_pOwner->UpdateComponentCache();
        m_pAI->BindSiblings();
    }
    void TearDown() override {
        AiWorld::TearDown();
        base::mem::Delete(m_pClass);
    }
    std::string Action() const { return CAnimationComponent::Of(m_pOwner)->GetCurrentActionName().CStr(); }

    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pDefinition = nullptr;
    CAIComponent* m_pAI = nullptr;
    CEntity* m_pOwner = nullptr;
    CAIAttackComponent* m_pAttack = nullptr;
};

TEST_F(AIAttackTest, AttacksLaunchByAnimationAndCloseWithTheirEnd) {
    CAttackDefinition* pNothing = test_support::AddTestAttack(m_pDefinition, "NOTHING", "", 1.0f);
    EXPECT_FALSE(m_pAttack->LaunchAttack(pNothing, true));
    EXPECT_FALSE(m_pAttack->LaunchAttack(nullptr, true));
    EXPECT_EQ(m_pAttack->GetCurrentAttackDefinition(), nullptr);

    CAttackDefinition* pSlash = test_support::AddTestAttack(m_pDefinition, "SLASH", "slash", 1.0f);
    pSlash->m_sBlackboardSection = "INVOKE";
    m_pAI->GetBlackboard().SetString(CRntString("INVOKE"), CRntString("attack_name"), "Summon");
    EXPECT_FALSE(m_pAttack->LaunchAttackForAnimation(CRntString("kick")));
    ASSERT_TRUE(m_pAttack->LaunchAttackForAnimation(CRntString("slash")));
    EXPECT_EQ(Action(), "slash");
    EXPECT_EQ(m_pAttack->GetCurrentAttackDefinition(), pSlash);
    EXPECT_TRUE(m_pAttack->IsAttackRunning());
    EXPECT_TRUE(m_pAI->GetBlackboard().ExistsProp(CRntString("INVOKE"), CRntString("Summon")));  // OnLaunched ran

    m_pAttack->EndAttack();
    EXPECT_EQ(m_pAttack->GetCurrentAttackDefinition(), nullptr);
    EXPECT_FALSE(m_pAttack->IsAttackRunning());

    // A refused animation launches nothing.
    CAttackDefinition* pMissing = test_support::AddTestAttack(m_pDefinition, "MISSING", "absent", 1.0f);
    EXPECT_FALSE(m_pAttack->LaunchAttack(pMissing, true));
    EXPECT_EQ(m_pAttack->GetCurrentAttackDefinition(), nullptr);
}

TEST_F(AIAttackTest, AHardFailureStartsTheRecoveryAndPlaysItsAnimation) {
    SComponentMessage message(CRntString("ATTACK"), CRntString("SetAttackFailParams"), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("ssf", "stagger", "fall", 2.0f);
    EXPECT_EQ(m_pAttack->OnMessage(message), E_MESSAGE_HANDLED);
    float fSince = -1.0f;
    EXPECT_FALSE(m_pAttack->GetTimeSinceAttackBlocked(fSince));

    m_pAttack->OnAttackFailed(false);
    EXPECT_EQ(Action(), "stagger");
    EXPECT_FALSE(m_pAttack->IsRecoveringFromFail());
    EXPECT_EQ(m_pAttack->GetFailedAttackCount(), 0);

    m_pAttack->OnAttackFailed(true);
    EXPECT_EQ(Action(), "fall");
    EXPECT_TRUE(m_pAttack->IsRecoveringFromFail());
    EXPECT_EQ(m_pAttack->GetFailedAttackCount(), 1);
    m_pAttack->Update(0.5f);
    ASSERT_TRUE(m_pAttack->GetTimeSinceAttackBlocked(fSince));
    EXPECT_FLOAT_EQ(fSince, 0.5f);
    m_pAttack->Update(1.6f);
    EXPECT_FALSE(m_pAttack->IsRecoveringFromFail());

    // A message with fewer values keeps the rest.
    SComponentMessage shorter(CRntString("ATTACK"), CRntString("SetAttackFailParams"), E_MESSAGE_SET);
    shorter.m_Parameters.WriteFormat("s", "relax");
    EXPECT_EQ(m_pAttack->OnMessage(shorter), E_MESSAGE_HANDLED);
    m_pAttack->OnAttackFailed(true);
    EXPECT_EQ(Action(), "fall");
    EXPECT_EQ(m_pAttack->GetFailedAttackCount(), 2);
}

TEST_F(AIAttackTest, RageDoublesTheDamageUntilItRunsOut) {
    CTestLife* pTargetLife = m_pPlayerLife;
    pTargetLife->ForceLife(100.0f, 100.0f);
    CAttackComponent::SActiveDamageEvent state;
    CAttackComponent::SDamageInfo info;
    info.m_fDamage = 12.0f;
    m_pAttack->m_fRageTime = 1.0f;
    m_pAttack->m_bRaging = true;
    m_pAttack->ApplyDamageTo(m_pPlayer, info, state);
    ASSERT_EQ(pTargetLife->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(pTargetLife->m_Hits.back().m_fDamage, 24.0f);
    m_pAttack->Update(1.5f);
    EXPECT_FLOAT_EQ(m_pAttack->m_fRageTime, 0.0f);
    EXPECT_FALSE(m_pAttack->m_bRaging);
    CAttackComponent::SDamageInfo calm;
    calm.m_fDamage = 12.0f;
    m_pAttack->ApplyDamageTo(m_pPlayer, calm, state);
    ASSERT_EQ(pTargetLife->m_Hits.size(), 2u);
    EXPECT_FLOAT_EQ(pTargetLife->m_Hits.back().m_fDamage, 12.0f);
}

TEST_F(AIAttackTest, TheAIComponentsNotificationsReachTheAttackComponent) {
    m_pAI->OnBumped();
    m_pAI->OnContact();
    m_pAI->OnEntityCollision(m_pPlayer);
    m_pAI->OnWallBumped(nullptr);
    EXPECT_TRUE(m_pAttack->m_bBumped);
    EXPECT_TRUE(m_pAttack->m_bContact);
    EXPECT_TRUE(m_pAttack->m_bEntityCollision);
    EXPECT_TRUE(m_pAttack->m_bWallHit);
    m_pAttack->Update(0.1f);
    EXPECT_FALSE(m_pAttack->m_bBumped);  // cleared each frame
    EXPECT_TRUE(m_pAttack->m_bContact);
}

TEST_F(AIAttackTest, TheSlowFallJumpGoesTowardThePlayersSide) {
    const struct {
        float fDx;
        const char* szJump;
    } cases[] = {{-751.0f, "slowfalljumpleftfar"}, {-750.0f, "slowfalljumpleft"},   {-250.5f, "slowfalljumpleft"},
                 {-250.0f, "slowfalljumpfront"},   {250.0f, "slowfalljumpfront"},   {250.5f, "slowfalljumpright"},
                 {750.0f, "slowfalljumpright"},    {750.5f, "slowfalljumprightfar"}};
    CProps props;
    for (const auto& c : cases) {
        CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("relax"), true, false, false);
        m_pPlayer->StorePosition(CVector3D(-200.0f + c.fDx, 0.0f, 0.0f));
        m_pAttack->OnCallback(CAIAttackComponent::kEventSlowFallJump, props);
        EXPECT_EQ(Action(), c.szJump) << c.fDx;
    }
    // Event 194 remembers where the player stands.
    m_pPlayer->StorePosition(CVector3D(5.0f, 6.0f, 7.0f));
    m_pAttack->OnCallback(CAIAttackComponent::kEventRememberPlayer, props);
    EXPECT_EQ(m_pAttack->GetRememberedPosition(), CVector3D(5.0f, 6.0f, 7.0f));
}

}  // namespace
