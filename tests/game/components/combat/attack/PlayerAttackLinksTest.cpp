// The player attack's combo links: the attack-number bounds, the block, next
// and alternative branches of a link key, the floor limit, buffered presses
// offered when a link key begins, the hold links with their hold times and
// fail attacks, the end of a hold window (event 173) and the attack cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/life/reactions/ReactionRegistry.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;
using A = CPlayerAttackComponent;

namespace {

// Attacks of 30 frames with link, hold and cancel keys, and the actions they lead to.
const char* const kHeroClass = R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attack_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Direct Attack"
range 10 20
prop "Next Attack" s attack_dd
track "Direct Attack Hold"
range 3 8
prop "Next Attack" s hold_d
prop "Hold Time" f 0.4
prop "At End Of Track" b 1
prop "(OPTIONAL) Fail Attack" s fail_d
anim attack_w 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Wide Attack Hold"
range 3 8
prop "Next Attack" s hold_w
anim attack_air_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Direct Attack Hold"
range 3 8
prop "Next Attack" s hold_d
prop "At End Of Track" b 1
prop "Check Triggered" b 1
prop "(OPTIONAL) Fail Animation" s taunt
anim attack_air_w 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Attack Cancelable"
range 0 29
prop "Only Movement" b 0
anim counter_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Attack Cancelable"
range 0 29
prop "Only Movement" b 1
anim combo_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Direct Attack"
range 10 20
prop "Next Attack" s attack_dd
anim attack_dd 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim hold_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim hold_w 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim fail_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim block_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim alt_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim taunt 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim air_loop 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Direct and wide on the ground and in the air; a counter action to cancel from.
const char* const kActions[] = {"attack_d", "attack_air_d", "attack_w", "attack_air_w", "", "", "counter_d"};

// A floor at height 0.
const char* const kFloor = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

// One frame at 30 frames per second, the rate PlayFrame also uses to turn a frame number into a
// time.
constexpr float kFrame = 1.0f / 30.0f;

// Builds one hero with the components a player attack works with, and lets each test drive time by
// hand. A test appends records to the input component, sets the time of the running action and
// then calls the attack's Update, so no frame passes unless the test asks for it.
class PlayerAttackLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the first base::mem::New of the set-up, so that allocation and release go
        // through the same allocator.
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        base::global::PublishGameTime(100.0f);
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        CGameManager::GetInstance()->Init();

        m_pClass = test_support::LoadClassSource(kHeroClass);
        ASSERT_NE(m_pClass, nullptr);
        m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
        m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
        m_pAnim = Add<CAnimationComponent>("ANIMATION");
        Add<CModelUpdaterComponent>("MODELUPDATER");
        m_pMovement = Add<CMovementComponent>("MOVEMENT");
        Add<CFactionComponent>("FACTION")->SetFaction(CRntString("Players"));
        m_pInput = Add<CInputComponent>("INPUT");
        m_pReaction = Add<CPlayerReactionComponent>("REACTION");
        m_pAttack = Add<CPlayerAttackComponent>("ATTACK");
        // Add does not refresh the cache here, so this one call has to follow the last Add to
        // cover all seven components.
        m_pHero->UpdateComponentCache();
        m_pAnim->PopulateActions("DEFAULT");
        m_pAnim->SetDefaultLoop(CRntString("relax"));
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        // The attack reads its actions from the parameter texts by position, so the order of
        // kActions is what ties a direct or wide press, on the ground or in the air, to an action.
        // The two empty entries keep "counter_d" in its place.
        base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
        for (const char* szAction : kActions) params.WriteFormat("s", szAction);
        m_pAttack->SetParams(params);
    }
    void TearDown() override {
        // The hero goes first because it refers to the class and, after UseFloor, to the scenario.
        // In tests without a floor m_pScenario is still null here.
        base::mem::Delete(m_pHero);
        base::mem::Delete(m_pClass);
        base::mem::Delete(m_pScenario);
        // The singletons outlive a test unless they are destroyed, and all tests run in one
        // process; without this, factions, reactions or types of one test would carry over into
        // the next.
        CGameManager::DestroyInstance();
        CCharClassManager::DestroyInstance();
        CTeamManager::DestroyInstance();
        CFactionRegistry::DestroyInstance();
        CReactionRegistry::Clear();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        ShutdownTypeRegistry();
        base::global::PublishGameTime(0.0f);
    }

    template <class T>
    T* Add(const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        m_pHero->AddComponent(p);
        return p;
    }
    // Appends one input record. In these tests kind 1 is a press, 2 a button still held and 3 a
    // release. For a held button fFrameTime is what the record adds to the hold time; fValue and
    // bFromPad serve the stick records.
    void Record(EInputAction eAction, int32_t iKind, float fFrameTime = kFrame, float fValue = 0.0f,
                bool bFromPad = false) {
        m_pInput->GetAttackInput().Append({eAction, iKind, 0.0f, false, fFrameTime, bFromPad, fValue});
    }
    // The running action put in the middle of the frame, then the attack's frame.
    void PlayFrame(int32_t iFrame, float fElapsed = kFrame) {
        // Half a frame is added so that rounding can't tip the time into a neighbouring frame:
        // frame 4 becomes 4.5 / 30 = 0.15 s. The time is set before Update, which looks for link
        // keys at the current frame.
        m_pAnim->SetActionTime((float(iFrame) + 0.5f) / 30.0f, false);
        m_pAttack->Update(fElapsed);
    }
    // From relax: the action started as a press would start it.
    void Start(const char* szAction) {
        // Going through relax gives each case the same starting action, whatever the case before
        // it ended in.
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        ASSERT_TRUE(m_pAttack->PerformAttack(CRntString(szAction), false, A::E_INPUT_DIRECT, true));
    }
    // Back in relax with no attack running, so a press starts a fresh attack.
    void Idle() {
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        m_pAttack->EndAttack();
    }
    const CRntString& Action() const { return m_pAnim->GetCurrentActionName(); }
    bool Is(const char* szAction) const { return Action() == CRntString(szAction); }
    // Turns the floor text into a collision file in memory and reads it back into a new scenario,
    // the same format a level would use. A failed ASSERT in here leaves only this helper, not the
    // test that called it.
    void UseFloor() {
        tools::level::SCollisionSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::level::ParseCollisionSource(kFloor, &parsed, &error)) << error;
        ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        // Writing leaves the position at the end of the data, so it has to go back to 0 before
        // reading.
        file.Seek(0, 0);
        ASSERT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
        // The nodes are built from the polygons, so this follows the reading and precedes any
        // floor query by the hero.
        m_pScenario->BuildSpatialNodes();
        m_pHero->SetScenario(m_pScenario);
    }

    CCharClass* m_pClass = nullptr;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CMovementComponent* m_pMovement = nullptr;
    CInputComponent* m_pInput = nullptr;
    CPlayerReactionComponent* m_pReaction = nullptr;
    CPlayerAttackComponent* m_pAttack = nullptr;
};

// A link key's block, built in code.
struct SKey {
    const char* szName;
    // Chooses the property type and the field used: 's' takes szText, while 'i', 'f' and 'b' take
    // fValue. With any other letter Fill sets nothing.
    char cType;
    const char* szText;
    float fValue;
};
// Adds the keys to what the block already holds, so a test can call it twice on one block to
// extend it.
void Fill(CProps& props, std::initializer_list<SKey> keys) {
    for (const SKey& key : keys) {
        const CRntString sName(key.szName);
        if (key.cType == 's') props.SetString(sName, key.szText);
        if (key.cType == 'i') props.SetInt(sName, int32_t(key.fValue));
        if (key.cType == 'f') props.SetFloat(sName, key.fValue);
        if (key.cType == 'b') props.SetBool(sName, key.fValue != 0.0f);
    }
}

// ---- The link test

TEST_F(PlayerAttackLinksTest, TheAttackNumberBoundsHoldTheLowerAndNotTheUpper) {
    struct SCase {
        int32_t iMin, iMax, iNumber;
        bool bFires;
    };
    // A bound of -1 is switched off. With 2 and 4 the numbers 2 and 3 pass while 1 and 4 do not;
    // with -1 and 4 only the upper bound counts, with 2 and -1 only the lower.
    const SCase kCases[] = {{2, 4, 1, false},  {2, 4, 2, true},    {2, 4, 3, true},  {2, 4, 4, false},
                            {-1, -1, 0, true}, {-1, -1, 99, true}, {-1, 4, 3, true}, {2, -1, 50, true}};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.iMin << ".." << c.iMax << " at " << c.iNumber);
        m_pAttack->SetAttackNumber(c.iNumber);
        EXPECT_EQ(m_pAttack->IsAttackNumberInRange(c.iMin, c.iMax), c.bFires);
        CProps props;
        Fill(props, {{"Next Attack", 's', "attack_dd", 0},
                     {"Min Attack Number", 'i', "", float(c.iMin)},
                     {"Max Attack Number", 'i', "", float(c.iMax)}});
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        // The number is put back after the change to relax, so the link test begins with the
        // case's number whatever that change did to it.
        m_pAttack->SetAttackNumber(c.iNumber);
        EXPECT_EQ(m_pAttack->EvaluateLinkEvent(A::E_INPUT_DIRECT, props, true), c.bFires);
        EXPECT_EQ(Is("attack_dd"), c.bFires);
        // A link that fires counts one attack more: with bounds 2 and 4, number 3 ends at 4. A
        // refused link leaves the number alone.
        EXPECT_EQ(m_pAttack->GetAttackNumber(), c.iNumber + (c.bFires ? 1 : 0));
    }
}

// While the block is held and the key names a block attack, a refusal of that attack is final: the
// link does not fall back to "Next Attack". Without a block attack in the key, or with the block
// let go, "Next Attack" is used as usual.
TEST_F(PlayerAttackLinksTest, WithTheBlockHeldOnlyTheBlockAttackDecides) {
    struct SCase {
        const char* szName;
        bool bBlockHeld;
        std::initializer_list<SKey> keys;
        bool bFires;
        const char* szAction;
    };
    // In the first case no attack has run yet, so the attack number is below the block's minimum
    // of 5. In the second the block needs an item that the hero does not have. Both keys also
    // carry a "Next Attack" that would fire alone, which shows that it is passed over.
    const SCase kCases[] = {
        {"block out of range",
         true,
         {{"(OPTIONAL) Block Attack", 's', "block_d", 0},
          {"(OPTIONAL) Block Min Attack Number", 'i', "", 5},
          {"Next Attack", 's', "attack_dd", 0}},
         false,
         "relax"},
        {"block locked",
         true,
         {{"(OPTIONAL) Block Attack", 's', "block_d", 0},
          {"(OPTIONAL) Block Item", 's', "ITEM_BLOCK", 0},
          {"Next Attack", 's', "attack_dd", 0}},
         false,
         "relax"},
        {"block fires",
         true,
         {{"(OPTIONAL) Block Attack", 's', "block_d", 0}, {"Next Attack", 's', "attack_dd", 0}},
         true,
         "block_d"},
        {"block not held",
         false,
         {{"(OPTIONAL) Block Attack", 's', "block_d", 0}, {"Next Attack", 's', "attack_dd", 0}},
         true,
         "attack_dd"},
        {"held, no block attack", true, {{"Next Attack", 's', "attack_dd", 0}}, true, "attack_dd"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        // The attack asks the reaction component whether the block is held, so the state is set
        // there and no input record is needed.
        m_pReaction->SetBlockHeld(c.bBlockHeld);
        CProps props;
        Fill(props, c.keys);
        EXPECT_EQ(m_pAttack->EvaluateLinkEvent(A::E_INPUT_DIRECT, props, true), c.bFires);
        EXPECT_TRUE(Is(c.szAction)) << Action().CStr();
    }
}

// The alternative branch is reached when the attack number rules out "Next Attack". The third
// argument of EvaluateLinkEvent separates performing from testing: a test reports whether an
// attack would start without starting it.
TEST_F(PlayerAttackLinksTest, TheAlternativeBranchAndTheTestMode) {
    // Only an alternative animation: it plays (in test mode too) and is no link.
    for (bool bPerform : {true, false}) {
        SCOPED_TRACE(bPerform ? "perform" : "test");
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        m_pAttack->SetAttackNumber(0);
        CProps props;
        // A minimum of 9 against the number 0 closes "Next Attack" and leaves only the alternative
        // animation.
        Fill(props, {{"Next Attack", 's', "attack_dd", 0},
                     {"Min Attack Number", 'i', "", 9},
                     {"(OPTIONAL) Alternative Animation", 's', "taunt", 0}});
        // The return value tells of an attack link, not of a played action, so it is false
        // although "taunt" runs, and the attack number does not move.
        EXPECT_FALSE(m_pAttack->EvaluateLinkEvent(A::E_INPUT_DIRECT, props, bPerform));
        EXPECT_TRUE(Is("taunt"));
        EXPECT_EQ(m_pAttack->GetAttackNumber(), 0);
    }
    // An alternative attack: started when performing; in test mode only reported, and the
    // combat mode is entered all the same.
    CProps props;
    Fill(props, {{"Next Attack", 's', "attack_dd", 0},
                 {"Min Attack Number", 'i', "", 9},
                 {"(OPTIONAL) Alternative Attack", 's', "alt_d", 0},
                 {"Reset Attack Number", 'b', "", 1}});
    m_pAnim->SetAction(CRntString("relax"), true, false, false);
    // The two animations played above must not have entered the combat mode, otherwise the check
    // after the test call would prove nothing.
    ASSERT_FALSE(m_pAttack->IsInCombat());
    EXPECT_TRUE(m_pAttack->EvaluateLinkEvent(A::E_INPUT_DIRECT, props, false));
    EXPECT_TRUE(Is("relax"));
    EXPECT_TRUE(m_pAttack->IsInCombat()) << "a test that fires enters the combat mode";
    // Still below the minimum of 9, so the alternative is taken again. Without the reset the
    // number would go on from 3 instead of ending at 0.
    m_pAttack->SetAttackNumber(3);
    EXPECT_TRUE(m_pAttack->EvaluateLinkEvent(A::E_INPUT_DIRECT, props, true));
    EXPECT_TRUE(Is("alt_d"));
    EXPECT_EQ(m_pAttack->GetAttackNumber(), 0) << "\"Reset Attack Number\"";
    // A locked alternative item: nothing.
    Fill(props, {{"(OPTIONAL) Alternative Item", 's', "ITEM_ALT", 0}});
    // The block still holds "alt_d" from above and only the item was added, so the refusal that
    // follows comes from the item alone.
    m_pAnim->SetAction(CRntString("relax"), true, false, false);
    EXPECT_FALSE(m_pAttack->EvaluateLinkEvent(A::E_INPUT_DIRECT, props, true));
    EXPECT_TRUE(Is("relax"));
}

TEST_F(PlayerAttackLinksTest, TheFloorLimitRefusesTheLinkHighAboveTheFloor) {
    UseFloor();
    CProps props;
    // The same block is used at both heights, so only the distance to the floor can change the
    // answer.
    Fill(props, {{"Next Attack", 's', "attack_dd", 0}, {"Max Distance To Floor", 'f', "", 100.0f}});
    // The floor lies at 0: 150 is over the limit of 100 and is refused, 50 below is within it and
    // fires.
    m_pHero->StorePosition(CVector3D(0.0f, 150.0f, 0.0f));
    EXPECT_FALSE(m_pAttack->EvaluateLinkEvent(A::E_INPUT_DIRECT, props, true));
    EXPECT_TRUE(Is("relax"));
    m_pHero->StorePosition(CVector3D(0.0f, 50.0f, 0.0f));
    EXPECT_TRUE(m_pAttack->EvaluateLinkEvent(A::E_INPUT_DIRECT, props, true));
    EXPECT_TRUE(Is("attack_dd"));
}

// ---- Presses during an attack

// A press released at once t seconds before the "Direct Attack" key (frame 10) of an
// attack without hold keys begins,
// then frames of 0.05 s: the buffered press links when the key begins only within 0.2 s.
TEST_F(PlayerAttackLinksTest, ABufferedPressLinksWhenTheKeyBeginsWithinTheBufferTime) {
    struct SCase {
        float fBefore;
        bool bUseBuffer;
        bool bLinks;
    };
    for (const SCase& c : {SCase{0.15f, true, true}, SCase{0.25f, true, false}, SCase{0.15f, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.fBefore << " s before, buffer " << c.bUseBuffer);
        ASSERT_TRUE(m_pAttack->SetBoolVariable("bUseInputBuffer", c.bUseBuffer));
        Start("combo_d");
        // The middle of frame 10, the first frame of the key, at 0.35 s.
        const float fKey = 10.5f / 30.0f;
        // With 0.15 the press falls at 0.20 s and three steps of 0.05 s reach the key, so the
        // press is 0.15 s old. With 0.25 it falls at 0.10 s, takes five steps and is 0.25 s old,
        // past the limit of 0.2 s.
        float fTime = fKey - c.fBefore;
        m_pAnim->SetActionTime(fTime, false);
        // Press and release go into the same update, so the button is not held when the key begins
        // and only the buffer can make the link.
        Record(E_INPUT_DIRECT_ATTACK, 1);
        Record(E_INPUT_DIRECT_ATTACK, 3);
        m_pAttack->Update(0.05f);
        ASSERT_TRUE(Is("combo_d")) << "no key at the press: " << Action().CStr() << " frame "
                                   << m_pAnim->GetCurrentFrame();
        // Eight steps are enough to be well inside the key in each case: from 0.10 s they end at
        // 0.50 s, frame 15 of 10 to 20. A missing link is therefore a refusal, not a key that was
        // not reached. The loop stops at a link so that the new action's time is left alone.
        for (int32_t i = 0; i < 8 && Is("combo_d"); ++i) {
            fTime += 0.05f;
            m_pAnim->SetActionTime(fTime, false);
            m_pAttack->Update(0.05f);
        }
        EXPECT_EQ(Is("attack_dd"), c.bLinks) << Action().CStr();
    }
}

// A press needs no buffer when the key already covers the current frame, here frame 12 of 10 to
// 20.
TEST_F(PlayerAttackLinksTest, APressInsideTheKeyLinksAtOnce) {
    Start("attack_d");
    m_pAnim->SetActionTime(12.5f / 30.0f, false);
    Record(E_INPUT_DIRECT_ATTACK, 1);
    m_pAttack->Update(kFrame);
    EXPECT_TRUE(Is("attack_dd"));
    // Start counted the first attack and the link the second.
    EXPECT_EQ(m_pAttack->GetAttackNumber(), 2);
    EXPECT_TRUE(m_pAttack->IsAttackRunning());
}

TEST_F(PlayerAttackLinksTest, ACancelableAttackStartsTheNewAttackOrReturnsToTheDefaultAction) {
    // A wide press (no "Wide Attack" key) cancels into the wide attack.
    Start("attack_air_w");
    // The hero is on the ground, so the press picks the ground entry "attack_w", although the
    // running action is the air one.
    Record(E_INPUT_WIDE_ATTACK, 1);
    m_pAttack->Update(kFrame);
    EXPECT_TRUE(Is("attack_w"));
    // "Only Movement": the press cancels nothing; the stick on the ground returns to relax.
    Start("counter_d");
    Record(E_INPUT_WIDE_ATTACK, 1);
    m_pAttack->Update(kFrame);
    EXPECT_TRUE(Is("counter_d"));
    // A stick record: no attack action, a value of 1 and marked as coming from the pad. This is
    // the movement that an "Only Movement" key lets through.
    Record(E_INPUT_NONE, 1, kFrame, 1.0f, true);
    m_pAttack->Update(kFrame);
    EXPECT_TRUE(Is("relax"));
    // In the air the stick cancels nothing.
    Start("attack_air_w");
    // The same kind of stick record that returned the hero to relax is now refused, even though
    // this key is not limited to movement; being airborne decides.
    m_pMovement->SetAirborne(true);
    Record(E_INPUT_NONE, 1, kFrame, -1.0f, true);
    m_pAttack->Update(kFrame);
    EXPECT_TRUE(Is("attack_air_w"));
}

// ---- Hold links

// The direct button held from the press: "Hold Time" 0.4 on a stored key (frames 3 to 8)
// fires when the key ends, with more than 0.4 s held, not with exactly 0.4.
TEST_F(PlayerAttackLinksTest, AStoredHoldKeyFiresWhenItEndsAfterMoreThanItsHoldTime) {
    for (float fExtra : {0.0f, 0.0625f}) {
        SCOPED_TRACE(testing::Message() << "0.4 + " << fExtra);
        Idle();
        Record(E_INPUT_DIRECT_ATTACK, 1);
        // The whole 0.4 s is credited on the frame of the press, so the key is reached with the
        // hold time already at its limit.
        Record(E_INPUT_DIRECT_ATTACK, 2, 0.4f);
        PlayFrame(0);
        ASSERT_TRUE(Is("attack_d"));
        for (int32_t f = 1; f <= 9 && Is("attack_d"); ++f) {
            // A record of length 0 keeps the button held without adding time; leaving the record
            // out would count as letting go. The extra time comes on frame 5, in the middle of the
            // key, giving 0.4 or 0.4625 s in all.
            Record(E_INPUT_DIRECT_ATTACK, 2, f == 5 ? fExtra : 0.0f);
            PlayFrame(f);
            // In the longer case the time is sufficient from frame 5 on, yet the key stays in its
            // slot through frame 8. "At End Of Track" puts the decision off until frame 9, the
            // first one outside the key.
            if (f >= 3 && f <= 8) {
                EXPECT_NE(m_pAttack->GetHoldLinkSlot(A::E_INPUT_DIRECT).m_pKey, nullptr) << "stored at " << f;
            }
        }
        EXPECT_EQ(Is("hold_d"), fExtra > 0.0f) << Action().CStr();
        EXPECT_EQ(m_pAttack->GetHoldLinkSlot(A::E_INPUT_DIRECT).m_pKey, nullptr) << "the slot is emptied";
    }
}

// A stored key watches the button while it waits for its end. When a frame brings no held record
// before the hold time is reached, the key's fail attack or fail animation is taken at once, and
// the key must not act a second time.
TEST_F(PlayerAttackLinksTest, LettingGoDuringAStoredHoldKeyTakesTheFailPathOnce) {
    // The fail attack of "attack_d".
    Idle();
    Record(E_INPUT_DIRECT_ATTACK, 1);
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.1f);
    PlayFrame(0);
    ASSERT_TRUE(Is("attack_d"));
    // Frame 3 is the first of the key and stores it. The button has been held for 0.2 s by now,
    // too short for the 0.4 s it asks for.
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.1f);
    PlayFrame(3);
    ASSERT_TRUE(Is("attack_d"));
    // Read just before the release, so that the difference below counts the fail attack and
    // nothing else.
    const int32_t iNumber = m_pAttack->GetAttackNumber();
    PlayFrame(4);  // no record: let go
    EXPECT_TRUE(Is("fail_d"));
    EXPECT_EQ(m_pAttack->GetAttackNumber(), iNumber + 1);
    // These frames run past frame 8, where the stored key would have ended. A key left in its slot
    // would be tried again here and raise the number once more.
    for (int32_t f = 5; f <= 10; ++f) PlayFrame(f);
    EXPECT_EQ(m_pAttack->GetAttackNumber(), iNumber + 1) << "once";

    // The fail animation of "attack_air_d" (a fresh press needed): played once, then the
    // key is done and not tried when it ends.
    m_pMovement->SetAirborne(true);
    // Airborne was set first, so the press that follows picks "attack_air_d" and with it the hold
    // key that has a fail animation instead of a fail attack.
    Idle();
    Record(E_INPUT_DIRECT_ATTACK, 1);
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.1f);
    PlayFrame(0);
    ASSERT_TRUE(Is("attack_air_d"));
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.1f);
    PlayFrame(3);
    PlayFrame(4);
    EXPECT_TRUE(Is("taunt"));
    // A fail animation starts no new attack, so the key remains in its slot; this mark is what
    // keeps it from being tried again.
    EXPECT_TRUE(m_pAttack->GetHoldLinkSlot(A::E_INPUT_DIRECT).m_bDone);
}

// The hold key of "attack_w" gives neither a "Hold Time" nor "At End Of Track". It then asks for
// more than 0.5 s and is tested on each frame it covers instead of being put into a slot to wait
// for its end.
TEST_F(PlayerAttackLinksTest, AHoldKeyThatIsNotStoredNeedsHalfASecondAndIsTriedEveryFrame) {
    Idle();
    Record(E_INPUT_WIDE_ATTACK, 1);
    // Exactly 0.5 s. The limit itself is not enough, so frames 3 to 5 test the key and refuse it.
    Record(E_INPUT_WIDE_ATTACK, 2, 0.5f);
    PlayFrame(0);
    ASSERT_TRUE(Is("attack_w"));
    for (int32_t f = 1; f <= 5; ++f) {
        Record(E_INPUT_WIDE_ATTACK, 2, 0.0f);
        PlayFrame(f);
        EXPECT_TRUE(Is("attack_w")) << "0.5 s held at frame " << f;
        EXPECT_EQ(m_pAttack->GetHoldLinkSlot(A::E_INPUT_WIDE).m_pKey, nullptr) << "never stored";
    }
    // Brings the hold to 0.5625 s on frame 6. The earlier refusals did not use the key up, so it
    // fires right here, two frames before its last.
    Record(E_INPUT_WIDE_ATTACK, 2, 0.0625f);
    PlayFrame(6);
    EXPECT_TRUE(Is("hold_w")) << "tried again on the next frame it covers";
}

// The callback is an end of its own for a stored key: it tries the key without an Update, provided
// the current frame has left the key. If no link comes of it and the hero is airborne, the action
// named by "On Air" is played.
TEST_F(PlayerAttackLinksTest, TheEndOfAHoldWindowTriesTheStoredKeyOrPlaysTheOnAirAction) {
    CProps event;
    event.SetString(CRntString("On Air"), "air_loop");
    // Held long enough: the stored key fires when the window ends outside it.
    Idle();
    Record(E_INPUT_DIRECT_ATTACK, 1);
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.5f);
    PlayFrame(0);
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.0f);
    // Frame 4 lies within the key's 3 to 8, so this frame stores it for the callback to find.
    PlayFrame(4);
    ASSERT_NE(m_pAttack->GetHoldLinkSlot(A::E_INPUT_DIRECT).m_pKey, nullptr);
    m_pAttack->OnCallback(A::kEventHoldWindowEnd, event);
    EXPECT_NE(m_pAttack->GetHoldLinkSlot(A::E_INPUT_DIRECT).m_pKey, nullptr) << "the key still covers the frame";
    // Frame 12 is outside the key. The time is moved without an Update, because an Update would
    // see the key's end itself and fire the link before the callback could.
    m_pAnim->SetActionTime(12.5f / 30.0f, false);
    m_pAttack->OnCallback(A::kEventHoldWindowEnd, event);
    EXPECT_TRUE(Is("hold_d"));
    // Held too briefly, in the air: no link, the "On Air" action instead.
    Idle();
    Record(E_INPUT_DIRECT_ATTACK, 1);
    // 0.25 s is below the key's 0.4 s, so the attempt at the end of the window must fail.
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.25f);
    PlayFrame(0);
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.0f);
    PlayFrame(4);
    ASSERT_TRUE(Is("attack_d"));
    // Set only after the attack has started: an airborne press would have picked "attack_air_d",
    // whose key has other rules.
    m_pMovement->SetAirborne(true);
    m_pAnim->SetActionTime(12.5f / 30.0f, false);
    m_pAttack->OnCallback(A::kEventHoldWindowEnd, event);
    EXPECT_TRUE(Is("air_loop"));
    // The failed attempt empties the slot too, so the old key can't act on "air_loop" later.
    EXPECT_EQ(m_pAttack->GetHoldLinkSlot(A::E_INPUT_DIRECT).m_pKey, nullptr);
}

}  // namespace
