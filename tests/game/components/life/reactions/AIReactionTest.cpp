// The enemies' reactions: blocks from the animation's flag and from
// announcements, counters, the facing rule, the reaction in progress, and
// the reaver's bats. The player "Hero" stands at x 0; the enemy "Grunt01" at
// x -200 faces it, with an AI whose behaviour preset the test sets.
#include <gtest/gtest.h>

#include <string>

#include "base/global/GameTime.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/reactions/AIReactionComponent.h"
#include "game/components/life/reactions/AISuccubusReaction.h"
#include "game/components/life/reactions/ReaverReaction.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The reaction values of the enemy's current behaviour preset.
CEnemyPreset* g_pPreset = nullptr;
// The attack a block counter should launch. SetUp registers it anew, and Launched compares the
// AI's order with this pointer.
CAttackDefinition* g_pCounter = nullptr;
// Lives outside the fixture, so SetUp has to set it back to 0 for each test.
int32_t g_iLaunched = 0;

// The Block property covers frames 0 to 199 of the 200 in "block", and the "Hard To Blend" range
// covers the whole of "heavy", so it doesn't matter at which frame a test looks. The dodges and
// "blockend" name "relax" as their following action.
const char* const kGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim block 200 "" 1 1 0 0 0.1 0 0 "" DEFAULT
track Reactionability
range 0 199
prop Block b 1
anim blockend 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim dodge 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim eatbats 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeright 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeleft 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeback 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim heavy 30 "" 1 1 0 0 0.1 0 0 "" DEFAULT
track "Hard To Blend"
range 0 29
)";

// Each test gets a fresh preset, one player and one grunt. The usual course is to play an action,
// run a short Update so the reaction sees the animation's flags, announce an attack, and then read
// the state or the launched counters.
class AIReactionTest : public ::testing::Test {
protected:
    // The counters the AI component took as its order so far (each taken order is cleared again).
    int32_t Launched() {
        CAIComponent* pAI = CAIComponent::Of(m_pGrunt);
        // One call counts one order at most, and clearing it lets the next counter show up as a
        // new one. Two counters launched between two calls would count once, so tests that count
        // ask after each announcement.
        if (pAI != nullptr && pAI->GetAttackOrder() == g_pCounter) {
            ++g_iLaunched;
            pAI->SetAttackOrder(nullptr);
        }
        return g_iLaunched;
    }
    // A member, so it is set up before SetUp runs and goes away after TearDown is done.
    test::CScopedEntityWorld m_EntityWorld;

    // The types are registered before components are made. The definition, preset and attack come
    // before the grunt, because its AI is added under the name "GruntDef".
    void SetUp() override {
        RegisterAllTypes();
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        m_pClass = test_support::LoadClassSource(kGruntClass);
        ASSERT_NE(m_pClass, nullptr);
        CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("GruntDef");
        ASSERT_NE(pDefinition, nullptr);
        g_pPreset = test_support::AddTestPreset(pDefinition, -1.0f);
        // The definitions name a block counter by its attack, whose animation is named otherwise.
        g_pCounter = test_support::AddTestAttack(pDefinition, "COUNTER", "counterslash", 1.0f);
        ASSERT_NE(g_pCounter, nullptr);
        // Done after the ASSERTs above, together with the new attack that the count belongs to.
        g_iLaunched = 0;
        SBlockCounterAttack counter;
        counter.m_sAttack = "COUNTER";
        counter.m_fWeight = 1.0f;
        g_pPreset->m_BlockCounterAttacks.PushBack(counter);
        m_pHero = m_pManager->CreateEntity("Hero", true);
        Add<CInputComponent>(m_pHero, "INPUT");
        m_pGrunt = m_pManager->CreateEntity("Grunt01", true);
        m_pReaction = MakeEnemy<CAIReactionComponent>(m_pGrunt);
    }
    // The manager with its entities goes before the class, since the enemies were given that
    // class. The game time returns to 0 because it is shared beyond this test.
    void TearDown() override {
        CGameManager::DestroyInstance();
        base::mem::Delete(m_pClass);
        base::global::PublishGameTime(0.0f);
    }

    // Creates, sets up and attaches a component, then refreshes the entity's component cache, so
    // the new component can be found by those added after it. The key is the name that messages
    // address, such as "REACTION".
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // Dresses an entity as an enemy at x -200 facing right, that is, towards the hero at x 0. The
    // reaction is added last, when animation, movement, AI and life are already in place. Succubus
    // and reaver use the same steps with their own reaction type.
    template <class TReaction>
    TReaction* MakeEnemy(CEntity* pEnemy) {
        pEnemy->SetCharClass(m_pClass, CRntString("Grunt"));
        pEnemy->StorePosition(CVector3D(-200.0f, 0.0f, 0.0f));
        // The direction and the movement's facing below must agree; the facing rule would
        // otherwise reject the announcements most tests rely on.
        pEnemy->SetDirection(CVector3D(0.0f, CCharacterLifeComponent::kFacingRight, 0.0f));
        CAnimationComponent* pAnimation = Add<CAnimationComponent>(pEnemy, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetDefaultLoop(CRntString("relax"));
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        Add<CMovementComponent>(pEnemy, "MOVEMENT")->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        test_support::AddTestAI(pEnemy, "GruntDef")->SetUpdatePeriod(-1.0f);
        Add<CEnemyLifeComponent>(pEnemy, "LIFE")->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
        TReaction* pReaction = Add<TReaction>(pEnemy, "REACTION");
        base::file::CRntFile params;
        // The first string is the dodge name and the second the block name; the order matters.
        params.WriteFormat("s", "dodge");
        params.WriteFormat("s", "block");
        pReaction->SetParams(params);
        pEnemy->UpdateComponentCache();
        return pReaction;
    }
    // Reads the grunt; tests with another enemy ask that enemy's animation themselves.
    std::string Action() const { return CAnimationComponent::Of(m_pGrunt)->GetCurrentActionName().CStr(); }
    void Play(const char* szAction) const {
        CAnimationComponent::Of(m_pGrunt)->SetAction(CRntString(szAction), true, false, false);
    }
    // An attack of the player announced to the enemy.
    void Announce(bool bUnbreakable = false, bool bReset = false) {
        // The flags vary whether the attack is unbreakable and whether it resets the counter; the
        // other arguments stay the same, so differences between tests come from these two and the
        // enemy's state.
        m_pReaction->React(m_pHero, 1, true, 100.0f, bUnbreakable, bReset, false);
    }

    CGameManager* m_pManager = nullptr;
    CCharClass* m_pClass = nullptr;
    CEntity* m_pHero = nullptr;
    CEntity* m_pGrunt = nullptr;
    CAIReactionComponent* m_pReaction = nullptr;
};

}  // namespace

// Dodge and block are both certain here, yet nothing happens: the react chance is asked first and
// stops the announcement. Blocking through the animation's flag does not pass through that chance.
TEST_F(AIReactionTest, WithoutAReactChanceAnnouncementsChangeNothingButTheAnimationStillBlocks) {
    g_pPreset->m_fDodgeProbability = 1.0f;
    g_pPreset->m_fBlockProbability = 1.0f;
    // Repeated, because a single quiet announcement could also be luck.
    for (int32_t i = 0; i < 20; ++i) Announce();
    EXPECT_EQ(Action(), "relax");
    EXPECT_FALSE(m_pReaction->IsBlocking());
    EXPECT_EQ(m_pReaction->GetTimeSinceAttackNotice(), 0.0f) << "the notice counts all the same";
    // The duration is drawn anew for each block, so ten rounds test the range from 1 to 1.5 s
    // rather than one value.
    for (int32_t i = 0; i < 10; ++i) {
        Play("block");
        // The block starts here, when the component reads the flag of the playing action, and not
        // in Play.
        m_pReaction->Update(1.0f / 30.0f);
        ASSERT_TRUE(m_pReaction->IsBlocking());
        EXPECT_GE(m_pReaction->GetBlockDuration(), 1.0f);
        EXPECT_LE(m_pReaction->GetBlockDuration(), 1.5f);
        m_pReaction->EndBlock();
        EXPECT_EQ(Action(), "blockend");
    }
    // The block ends when its time is up.
    Play("block");
    m_pReaction->Update(1.0f / 30.0f);
    // Longer than the greatest duration of 1.5 s, so the block is over whatever was drawn.
    m_pReaction->Update(1.6f);
    EXPECT_FALSE(m_pReaction->IsBlocking());
    EXPECT_EQ(Action(), "blockend");
}

// Walks through three kinds of announcement during one block: a normal one marks a counter as
// pending and launches nothing, one with the reset flag never launches, and an unbreakable one
// launches by chance.
TEST_F(AIReactionTest, ABlockToldOfAnAttackLastsLongerAndCountersOnlyUnbreakableAttacks) {
    Play("block");
    m_pReaction->Update(1.0f / 30.0f);
    ASSERT_TRUE(m_pReaction->IsBlocking());
    Announce();
    // The announcement replaces the 1 to 1.5 s of an untold block with 2 to 3.5 s.
    EXPECT_GE(m_pReaction->GetBlockDuration(), 2.0f);
    EXPECT_LE(m_pReaction->GetBlockDuration(), 3.5f);
    EXPECT_TRUE(m_pReaction->IsCounterPending());
    EXPECT_EQ(Launched(), 0);
    EXPECT_TRUE(m_pReaction->GetDebugText().IsEmpty());
    // "Reset Counter Attack" never counters.
    for (int32_t i = 0; i < 20; ++i) Announce(true, true);
    EXPECT_EQ(Launched(), 0);
    // An unbreakable attack counters with the counter probability (0.7).
    base::math::SRand(7);
    // With a chance of 0.7, 200 tries give about 140 counters, with a standard deviation of about
    // 6.5. The limits lie 30 to either side, and the fixed seed makes the run repeatable.
    int32_t iCounters = 0;
    for (int32_t i = 0; i < 200; ++i) {
        // Also clears an order left over from before, so the comparison below sees this
        // announcement's result alone.
        const int32_t iBefore = Launched();
        Announce(true, false);
        if (Launched() > iBefore) ++iCounters;
    }
    EXPECT_GT(iCounters, 110);
    EXPECT_LT(iCounters, 170);
    // The probability is printed as the fraction 0.70 followed by a percent sign; the text is not
    // scaled to 70.
    EXPECT_STREQ(m_pReaction->GetDebugText().CStr(), "Counter by probability 0.70%");
}

// The limit is 1 s after the notice. At 0.5 s EndBlock returns false and a counter takes the place
// of "blockend"; at 1.1 s it returns true and "blockend" plays.
TEST_F(AIReactionTest, EndingABlockSoonAfterANoticeWithACounterPendingCounters) {
    Play("block");
    m_pReaction->Update(1.0f / 30.0f);
    Announce();
    ASSERT_TRUE(m_pReaction->IsCounterPending());
    m_pReaction->Update(0.5f);
    EXPECT_FALSE(m_pReaction->EndBlock());
    EXPECT_EQ(Launched(), 1);
    EXPECT_STREQ(m_pReaction->GetDebugText().CStr(), "Counter by end block!");
    // The action is still "block" although the component no longer blocks: the counter attack is
    // to take over from here.
    EXPECT_EQ(Action(), "block") << "no blockend";
    EXPECT_FALSE(m_pReaction->IsBlocking());
    // Later than 1 s after the notice: the block just ends.
    Play("relax");
    // A step in "relax", without the Block flag, so that the next "block" starts a new block.
    m_pReaction->Update(1.0f / 30.0f);
    Play("block");
    m_pReaction->Update(1.0f / 30.0f);
    Announce();
    // Past the 1 s for a counter, but short of the 2 s that the announced block lasts at least, so
    // it is EndBlock that ends it and not the time.
    m_pReaction->Update(1.1f);
    EXPECT_TRUE(m_pReaction->EndBlock());
    // Still the one from the first half; nothing was added.
    EXPECT_EQ(Launched(), 1);
    EXPECT_EQ(Action(), "blockend");
}

// The entry matches by attack name, here also in other letter case, or by the name of the attack's
// animation. Every name in the list must lead to the same attack, which Launched checks by
// pointer.
TEST_F(AIReactionTest, ABlockCounterEntryIsFoundByItsAttackNameThenByItsAnimation) {
    const char* const aszNames[] = {"COUNTER", "counter", "counterslash"};
    int32_t iExpected = 0;
    for (const char* szName : aszNames) {
        SCOPED_TRACE(szName);
        // Changes the entry that SetUp put into the preset, so the same enemy can be used for all
        // names.
        g_pPreset->m_BlockCounterAttacks.GetHead()->m_value.m_sAttack = szName;
        Play("relax");
        m_pReaction->Update(1.0f / 30.0f);
        Play("block");
        m_pReaction->Update(1.0f / 30.0f);
        Announce();
        ASSERT_TRUE(m_pReaction->IsCounterPending());
        m_pReaction->Update(0.5f);
        EXPECT_FALSE(m_pReaction->EndBlock());
        // Raised inside the check: each name has to add exactly one counter.
        EXPECT_EQ(Launched(), ++iExpected);
    }
    // A name that is neither launches nothing.
    g_pPreset->m_BlockCounterAttacks.GetHead()->m_value.m_sAttack = "slash";
    Play("relax");
    m_pReaction->Update(1.0f / 30.0f);
    Play("block");
    m_pReaction->Update(1.0f / 30.0f);
    Announce();
    m_pReaction->Update(0.5f);
    m_pReaction->EndBlock();
    // EndBlock's own answer is left open here; what counts is that no attack was ordered.
    EXPECT_EQ(Launched(), iExpected);
}

// A notice that is heard sets the time since it to 0. Here the timer shows its start value plus
// the one step, so the announcement was dropped before it touched anything.
TEST_F(AIReactionTest, AnEnemyFacingAwayIgnoresTheAnnouncement) {
    m_pGrunt->SetDirection(CVector3D(0.0f, -CCharacterLifeComponent::kFacingRight, 0.0f));
    Play("block");
    m_pReaction->Update(1.0f / 30.0f);
    Announce();
    EXPECT_EQ(m_pReaction->GetTimeSinceAttackNotice(), CAIReactionComponent::kTimerStart + 1.0f / 30.0f);
    EXPECT_FALSE(m_pReaction->IsCounterPending());
    // A crazy enemy hears nothing either.
    m_pGrunt->SetDirection(CVector3D(0.0f, CCharacterLifeComponent::kFacingRight, 0.0f));
    // The enemy was turned back towards the hero first, so the crazy state is the one thing left
    // that can stop the announcement.
    CLifeComponent::Of(m_pGrunt)->SetLifeState(CLifeComponent::E_LIFE_CRAZY, nullptr);
    Announce();
    EXPECT_FALSE(m_pReaction->IsCounterPending());
}

// The lock holds for the event's "Time" and runs down in Update, and while it lasts the react
// check fails.
TEST_F(AIReactionTest, TheReactionLockAndTheSpecificDodgeDistanceComeByEventAndMessage) {
    CProps lock;
    lock.SetFloat(CRntString("Time"), 2.0f);
    m_pReaction->OnCallback(126, lock);
    EXPECT_EQ(m_pReaction->GetReactionLock(), 2.0f);
    EXPECT_FALSE(m_pReaction->PassesReactCheck());
    m_pReaction->Update(2.5f);
    // 2 - 2.5 would be -0.5; the lock stops at 0.
    EXPECT_EQ(m_pReaction->GetReactionLock(), 0.0f);
    EXPECT_TRUE(m_pReaction->PassesReactCheck());
    SComponentMessage message(CRntString("REACTION"), CRntString("SetSpecificDodgeDistance"), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("f", 250.0f);
    EXPECT_EQ(m_pReaction->OnMessage(message), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pReaction->GetSpecificDodgeDistance(), 250.0f);
    SComponentMessage empty(CRntString("REACTION"), CRntString("SetSpecificDodgeDistance"), E_MESSAGE_SET);
    // The message is known, but its parameters are empty, so it fails rather than setting a
    // distance of 0.
    EXPECT_EQ(m_pReaction->OnMessage(empty), E_MESSAGE_FAILED);
}

// "dodgeback" counts as well, because it contains the dodge name "dodge"; an exact comparison
// would miss the directional dodges.
TEST_F(AIReactionTest, ItReactsWhileAnActionHoldingItsDodgeNamePlays) {
    for (const char* pAction : {"dodge", "dodgeback"}) {
        Play(pAction);
        EXPECT_TRUE(m_pReaction->IsReacting()) << pAction;
    }
    Play("relax");
    EXPECT_FALSE(m_pReaction->IsReacting());
    // Without a dodge name nothing counts.
    base::file::CRntFile params;
    // An empty name is contained in any text, so without a rule of its own it would make every
    // action count as a reaction.
    params.WriteFormat("s", "");
    auto* pNameless = Add<CAIReactionComponent>(m_pGrunt, "REACTION2");
    pNameless->SetParams(params);
    pNameless->BindSiblings();
    Play("dodge");
    EXPECT_FALSE(pNameless->IsReacting());
}

// While "heavy" plays, its range covers each frame and the hit leaves the action alone. From
// "relax" the same call switches to "eatbats".
TEST_F(AIReactionTest, TheReaverEatsBatsOutsideAHardToBlendRange) {
    CEntity* pReaver = m_pManager->CreateEntity("Reaver01", true);
    CReaverReaction* pReaction = MakeEnemy<CReaverReaction>(pReaver);
    CEntity* pBats = m_pManager->CreateEntity("Bats01", true);
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pReaver);
    pAnimation->SetAction(CRntString("heavy"), true, false, false);
    pReaction->OnBatsHit(pBats);
    EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), "heavy");
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    pReaction->OnBatsHit(pBats);
    EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), "eatbats");
}

// Covers the side of the dodge and the shield in one go, as both need the succubus with its attack
// component.
TEST_F(AIReactionTest, TheSuccubusDodgesAwayFromItsTargetAndWaitsBehindItsShield) {
    CCharClass* pShieldClass = test_support::LoadClassSource("class succubusshield\n");
    ASSERT_NE(pShieldClass, nullptr);
    // Registered under the name the shield goes by before it is shown. The test does not delete
    // this class itself, unlike the grunt's; it leaves that to the class manager destroyed at the
    // end.
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("succubusshield"), pShieldClass));
    CEntity* pSuccubus = m_pManager->CreateEntity("Succubus01", true);
    CAISuccubusReaction* pReaction = MakeEnemy<CAISuccubusReaction>(pSuccubus);
    CAISuccubusAttack* pAttack = Add<CAISuccubusAttack>(pSuccubus, "ATTACK");
    // Bound once the attack component is there, since the reaction depends on whether that
    // component's shield shows.
    pReaction->BindSiblings();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pSuccubus);
    // Between levels nothing blocks the way: the target is on the right, so away is right.
    EXPECT_TRUE(pReaction->Dodge(false, true));
    EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), "dodgeright");
    EXPECT_TRUE(pReaction->IsDodging());
    EXPECT_EQ(pReaction->GetTimeSinceDodge(), CAIReactionComponent::kTimerStart) << "the time stays";
    // The target now stands at -400, 200 to the left of the succubus at -200, where before it was
    // 200 to the right. She is turned round as well, so she still faces it.
    m_pHero->StorePosition(CVector3D(-400.0f, 0.0f, 0.0f));
    pSuccubus->SetDirection(CVector3D(0.0f, -CCharacterLifeComponent::kFacingRight, 0.0f));
    EXPECT_TRUE(pReaction->Dodge(false, true));
    EXPECT_STREQ(pAnimation->GetCurrentActionName().CStr(), "dodgeleft");
    // While the shield shows, announcements go unheard.
    pAttack->ShowShield(true, 100.0f);
    // She is made to block first, because an announcement heard during a block leaves a counter
    // pending, which makes it visible whether she heard.
    pAnimation->SetAction(CRntString("block"), true, false, false);
    pReaction->Update(1.0f / 30.0f);
    pReaction->React(m_pHero, 1, true, 100.0f, false, false, false);
    EXPECT_FALSE(pReaction->IsCounterPending());
    pAttack->DestroyShield();
    // The same call as before with the shield gone, so the shield alone accounts for the different
    // result.
    pReaction->React(m_pHero, 1, true, 100.0f, false, false, false);
    EXPECT_TRUE(pReaction->IsCounterPending());
    // Entities waiting to be destroyed go first, while the class manager that holds the shield's
    // class still exists.
    m_pManager->DestroyPendingEntities();
    CCharClassManager::DestroyInstance();
}
