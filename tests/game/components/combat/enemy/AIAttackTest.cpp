// The AI attack component: launching attacks by animation or by script
// function, closing them, a failed attack and its recovery, rage and the
// countdowns. The enemy "Grunt01" stands at x -200 facing the player "Hero".
#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Drives an AI attack component through its direct calls, messages, event callbacks and per-frame
// Update, and reads the outcome mostly from the name of the action playing on the owner. The
// fixture gives the enemy this class, an animation component resting in "relax", and the attack
// component, then binds the AI to them. Most tests set up a state, trigger one event and look at
// the action, the flags or the hits stored by the player's test life. The actions named here are
// the ones the tests expect to see, so renaming one breaks them.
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
anim attackbite 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim charge 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
track "Damage On Bump"
range 0 29
prop Damage f 10
prop "On Success" s chargehit
prop "On Dodged" s chargedodged
anim chargehit 30 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim chargedodged 30 "" 2 0 0 0 0.1 0 0 relax DEFAULT
)";

// Builds on the AI world, which supplies the player, his life and the entity manager. m_pClass is
// the fixture's own and is deleted by hand; the other pointers are borrowed and end with the
// world.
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
        // Needs the class set above, as the actions come from it. Starting in "relax" gives the
        // tests a known action to compare against.
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetDefaultLoop(CRntString("relax"));
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        m_pAttack = Add<CAIAttackComponent>(m_pOwner, "ATTACK");
        m_pOwner->UpdateComponentCache();
        // Comes last: the attack component has to be on the owner and in its cache before the AI
        // looks for its siblings. Without this the AI's notifications would have no attack
        // component to reach.
        m_pAI->BindSiblings();
    }
    void TearDown() override {
        // The world goes first, taking the entities that still refer to m_pClass; the class itself
        // can be deleted only after that.
        AiWorld::TearDown();
        CCharClassManager::DestroyInstance();
        base::mem::Delete(m_pClass);
    }
    // Registers a class of that name whose entities have a plain movement.
    static void RegisterClass(const char* szName) {
        // For "imp" the source reads "class imp" and a component line on the next row. The
        // registered name is the one the spawning code must find, so it has to match what the
        // tests expect.
        CCharClass* pClass = test_support::LoadClassSource(std::string("class ") + szName +
                                                           "\ncomponent MOVEMENT CMovementComponent 10 0\n");
        ASSERT_NE(pClass, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szName), pClass));
    }
    // The owner charges with the volumes' siblings (faction, model updater) and the player as its foe.
    void ReadyToCharge() {
        // The two sides get different factions, so that the player counts as a foe for the
        // charge's damage.
        Add<CFactionComponent>(m_pOwner, "FACTION")->SetFaction(CRntString("Enemies"));
        Add<CModelUpdaterComponent>(m_pOwner, "MODELUPDATER");
        Add<CFactionComponent>(m_pPlayer, "FACTION")->SetFaction(CRntString("Players"));
        // The cache was filled in SetUp, before these components existed, so it is refreshed for
        // siblings to be found.
        m_pOwner->UpdateComponentCache();
    }
    // Returns a std::string so that the expectations compare the text and not two pointers.
    std::string Action() const { return CAnimationComponent::Of(m_pOwner)->GetCurrentActionName().CStr(); }

    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pDefinition = nullptr;
    CAIComponent* m_pAI = nullptr;
    CEntity* m_pOwner = nullptr;
    CAIAttackComponent* m_pAttack = nullptr;
};

TEST_F(AIAttackTest, AttacksLaunchByAnimationAndCloseWithTheirEnd) {
    // An attack with neither an animation nor a script function has nothing to start, so it is
    // refused just as a null definition is.
    CAttackDefinition* pNothing = test_support::AddTestAttack(m_pDefinition, "NOTHING", "", 1.0f);
    EXPECT_FALSE(m_pAttack->LaunchAttack(pNothing, true));
    EXPECT_FALSE(m_pAttack->LaunchAttack(nullptr, true));
    EXPECT_EQ(m_pAttack->GetCurrentAttackDefinition(), nullptr);

    CAttackDefinition* pSlash = test_support::AddTestAttack(m_pDefinition, "SLASH", "slash", 1.0f);
    pSlash->m_sBlackboardSection = "INVOKE";
    // Launching reads this name from the attack's section and leaves a property called "Summon"
    // there, which is checked below as proof that the launch callback ran.
    m_pAI->GetBlackboard().SetString(CRntString("INVOKE"), CRntString("attack_name"), "Summon");
    // No attack of the definition uses "kick", so the search by animation finds nothing; "slash"
    // leads to pSlash.
    EXPECT_FALSE(m_pAttack->LaunchAttackForAnimation(CRntString("kick")));
    ASSERT_TRUE(m_pAttack->LaunchAttackForAnimation(CRntString("slash")));
    EXPECT_EQ(Action(), "slash");
    EXPECT_EQ(m_pAttack->GetCurrentAttackDefinition(), pSlash);
    EXPECT_TRUE(m_pAttack->IsAttackRunning());
    EXPECT_TRUE(m_pAI->GetBlackboard().ExistsProp(CRntString("INVOKE"), CRntString("Summon")));  // OnLaunched ran

    // Ended by hand rather than by playing the animation out. Both the definition and the running
    // flag must be cleared.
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
    // The fields are the animation for a soft failure, the one for a hard failure, and the
    // recovery time in seconds.
    message.m_Parameters.WriteFormat("ssf", "stagger", "fall", 2.0f);
    EXPECT_EQ(m_pAttack->OnMessage(message), E_MESSAGE_HANDLED);
    float fSince = -1.0f;
    // Before a hard failure there is no time to report, so the call returns false.
    EXPECT_FALSE(m_pAttack->GetTimeSinceAttackBlocked(fSince));

    // A soft failure plays its animation but starts no recovery and is not counted.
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
    // 0.5 + 1.6 = 2.1 s, just past the 2 s recovery. Going clearly over the limit keeps float
    // rounding from deciding the result.
    m_pAttack->Update(1.6f);
    EXPECT_FALSE(m_pAttack->IsRecoveringFromFail());

    // A message with fewer values keeps the rest.
    SComponentMessage shorter(CRntString("ATTACK"), CRntString("SetAttackFailParams"), E_MESSAGE_SET);
    shorter.m_Parameters.WriteFormat("s", "relax");
    EXPECT_EQ(m_pAttack->OnMessage(shorter), E_MESSAGE_HANDLED);
    m_pAttack->OnAttackFailed(true);
    // The shorter message replaced the first animation alone, so a hard failure still plays
    // "fall". The count goes on to 2, which shows that the end of a recovery does not reset it.
    EXPECT_EQ(Action(), "fall");
    EXPECT_EQ(m_pAttack->GetFailedAttackCount(), 2);
}

TEST_F(AIAttackTest, RageDoublesTheDamageUntilItRunsOut) {
    CTestLife* pTargetLife = m_pPlayerLife;
    // 100 points outlast both hits, 24 + 12 = 36, so the player survives the whole test.
    pTargetLife->ForceLife(100.0f, 100.0f);
    CAttackComponent::SActiveDamageEvent state;
    CAttackComponent::SDamageInfo info;
    info.m_fDamage = 12.0f;
    // Rage is set directly on the fields, both the time left and the flag, without an attack that
    // would start it.
    m_pAttack->m_fRageTime = 1.0f;
    m_pAttack->m_bRaging = true;
    EXPECT_FALSE(m_pAI->m_bOrderImpacted);
    m_pAttack->ApplyDamageTo(m_pPlayer, info, state);
    ASSERT_EQ(pTargetLife->m_Hits.size(), 1u);
    // The landed hit marks the AI's attack order as impacted.
    EXPECT_TRUE(m_pAI->m_bOrderImpacted);
    // 12 doubled by rage.
    EXPECT_FLOAT_EQ(pTargetLife->m_Hits.back().m_fDamage, 24.0f);
    m_pAttack->Update(1.5f);
    // 1.0 - 1.5 would be -0.5; the time stops at zero and the flag falls with it.
    EXPECT_FLOAT_EQ(m_pAttack->m_fRageTime, 0.0f);
    EXPECT_FALSE(m_pAttack->m_bRaging);
    // A fresh info, so that the second result cannot depend on anything the first call wrote into
    // the old one.
    CAttackComponent::SDamageInfo calm;
    calm.m_fDamage = 12.0f;
    m_pAttack->ApplyDamageTo(m_pPlayer, calm, state);
    ASSERT_EQ(pTargetLife->m_Hits.size(), 2u);
    EXPECT_FLOAT_EQ(pTargetLife->m_Hits.back().m_fDamage, 12.0f);
}

// Calls the AI and checks the attack component, so it covers the forwarding between the two. A
// wall bump counts even with a null wall.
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
    // Contact outlasts the frame, unlike a bump, which is gone after one Update.
    EXPECT_TRUE(m_pAttack->m_bContact);
}

TEST_F(AIAttackTest, TheSlowFallJumpGoesTowardThePlayersSide) {
    // Offsets of the player from the owner along x. Up to 250 either way, the limit included, is a
    // jump to the front; beyond that to the side, with 750 still included; further out is the far
    // jump. The pairs sit right on and just past the limits, and these values are exact in a
    // float.
    const struct {
        float fDx;
        const char* szJump;
    } cases[] = {{-751.0f, "slowfalljumpleftfar"}, {-750.0f, "slowfalljumpleft"},   {-250.5f, "slowfalljumpleft"},
                 {-250.0f, "slowfalljumpfront"},   {250.0f, "slowfalljumpfront"},   {250.5f, "slowfalljumpright"},
                 {750.0f, "slowfalljumpright"},    {750.5f, "slowfalljumprightfar"}};
    CProps props;
    for (const auto& c : cases) {
        // Back to "relax" before each case, since neighbouring cases can expect the same jump and
        // a leftover action would hide a jump that never started.
        CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("relax"), true, false, false);
        // The owner stands at -200, so an offset of -751 puts the player at x -951.
        m_pPlayer->StorePosition(CVector3D(-200.0f + c.fDx, 0.0f, 0.0f));
        m_pAttack->OnCallback(CAIAttackComponent::kEventSlowFallJump, props);
        EXPECT_EQ(Action(), c.szJump) << c.fDx;
    }
    // Event 194 remembers where the player stands.
    m_pPlayer->StorePosition(CVector3D(5.0f, 6.0f, 7.0f));
    m_pAttack->OnCallback(CAIAttackComponent::kEventRememberPlayer, props);
    EXPECT_EQ(m_pAttack->GetRememberedPosition(), CVector3D(5.0f, 6.0f, 7.0f));
}

TEST_F(AIAttackTest, ABumpLandsOrIsDodgedAndADodgeDuringRecoveryPlaysNothing) {
    ReadyToCharge();
    // The forced result of the hit decides the case: a taken hit plays the "On Success" action, a
    // blocked one the "On Dodged" action. During recovery the blocked hit leaves the charge
    // playing and reports "NONE".
    const struct {
        int32_t iResult;
        bool bRecovering;
        const char* szAction;
        const char* szBump;
    } cases[] = {{CLifeComponent::E_HIT_TAKEN, false, "chargehit", "BUMP"},
                 {CLifeComponent::E_HIT_BLOCKED, false, "chargedodged", "BUMP_DODGED"},
                 {CLifeComponent::E_HIT_BLOCKED, true, "charge", "NONE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szAction);
        if (c.bRecovering) {
            SComponentMessage message(CRntString("ATTACK"), CRntString("SetAttackFailParams"), E_MESSAGE_SET);
            // Empty animation names make the failure itself play nothing. The 2 s recovery easily
            // outlasts the two updates of 0.01 s that follow.
            message.m_Parameters.WriteFormat("ssf", "", "", 2.0f);
            m_pAttack->OnMessage(message);
            m_pAttack->OnAttackFailed(true);
            ASSERT_TRUE(m_pAttack->IsRecoveringFromFail());
        }
        CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("relax"), true, false, false);
        // Leaves the previous charge's range, so the next charge opens a new one and an old bump
        // result cannot carry over.
        m_pAttack->Update(0.01f);  // out of any bump range
        m_pPlayerLife->m_iForcedResult = c.iResult;
        CAnimationComponent::Of(m_pOwner)->SetAction(CRntString("charge"), true, false, false);
        // The flag is raised by hand after the action is set, because the Update above would have
        // cleared an earlier one.
        m_pAttack->m_bBumped = true;
        m_pAttack->Update(0.01f);
        EXPECT_EQ(Action(), c.szAction);
        EXPECT_STREQ(m_pAttack->GetBumpResult().CStr(), c.szBump);
        EXPECT_FALSE(m_pAttack->m_bBumped);
    }
    // One hit for each charge: recovery suppresses the reaction to a dodge, not the blow itself.
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 3u);
    // The fixture's TearDown leaves this registry alone, so the test that added the factions
    // destroys it.
    CFactionRegistry::DestroyInstance();
}

TEST_F(AIAttackTest, NoFurryScavenIsThrownWhileTheTeamHasThreeMembers) {
    RegisterClass("furryscaven");
    CTeamManager* pTeam = CTeamManager::GetInstance();
    // Fills the team to one below the limit, whatever its size at the start. The current count
    // goes into the name, so no two members share one.
    while (pTeam->GetMembers().GetCount() < CAIAttackComponent::kMaxFurryTeam - 1)
        pTeam->AddMember(Make(("Member" + std::to_string(pTeam->GetMembers().GetCount())).c_str(), 500.0f));
    CProps props;
    m_pAttack->OnCallback(CAIAttackComponent::kEventFurryScaven, props);
    CEntity* pFurry = m_pManager->FindEntity(CRntString("furry"));
    ASSERT_NE(pFurry, nullptr);
    m_pManager->DestroyEntity(pFurry);
    // DestroyEntity only marks the entity. Without this step the first furry would still be found
    // at the end and look like a second throw.
    m_pManager->DestroyPendingEntities();
    pTeam->AddMember(Make("MemberLast", 500.0f));
    // The limit must be met exactly for the refusal below to be caused by the team's size.
    ASSERT_EQ(pTeam->GetMembers().GetCount(), CAIAttackComponent::kMaxFurryTeam);
    m_pAttack->OnCallback(CAIAttackComponent::kEventFurryScaven, props);
    EXPECT_EQ(m_pManager->FindEntity(CRntString("furry")), nullptr);
}

TEST_F(AIAttackTest, ASecondSlimeWhileOneExistsMakesTheOwnerBite) {
    RegisterClass("slime");
    CProps props;
    m_pAttack->OnCallback(CAIAttackComponent::kEventSlime, props);
    CEntity* pSlime = m_pManager->FindEntity(CRntString("slime"));
    ASSERT_NE(pSlime, nullptr);
    // The slime exists in the manager, but the owner no longer holds it.
    EXPECT_EQ(m_pAttack->GetHeldWeapon(), nullptr);  // released after its launch
    EXPECT_EQ(Action(), "relax");
    // The first slime is still there, so the same event now starts the bite instead of another
    // throw.
    m_pAttack->OnCallback(CAIAttackComponent::kEventSlime, props);
    EXPECT_EQ(Action(), "attackbite");
}

TEST_F(AIAttackTest, AnAllyOfASummonableClassJoinsBesideTheAttacker) {
    // The refusal must be tested before the class is added to the list below.
    EXPECT_EQ(m_pAttack->SpawnAlly(CVector3D(0.0f, -50.0f, 0.0f)), nullptr);  // no summonable class
    RegisterClass("imp");
    m_pManager->AddRandomSpawneableCharClass(CRntString("imp"));
    // Given to the owner so that the ally can be seen to take it over.
    m_pOwner->SetSpawnPointId(CRntString("SpawnA"));
    CEntity* pAlly = m_pAttack->SpawnAlly(CVector3D(100.0f, -50.0f, 0.0f));
    ASSERT_NE(pAlly, nullptr);
    // The offset is added to the owner's position: -200 + 100 = -100.
    EXPECT_FLOAT_EQ(pAlly->GetPosition().x, -100.0f);
    EXPECT_STREQ(pAlly->GetSpawnPointId().CStr(), "SpawnA");
    // Empties the list filled above, so "imp" is no longer open for summoning.
    m_pManager->ResetRandomSpawneableCharClasses();
}

}  // namespace
