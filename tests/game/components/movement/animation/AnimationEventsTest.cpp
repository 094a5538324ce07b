// The animation component's messages, its own animation events (conditional
// actions, turns, frame jumps, freezing) and its script rows.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <string>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/AnimationScriptRows.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "tests/game/components/movement/animation/AnimationTestWorld.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// A player life told whom it waits for.
class CWaitingPlayerLife : public CPlayerLifeComponent {
    DECLARE_TYPE(CWaitingPlayerLife, CPlayerLifeComponent)

public:
    // pEntity must not be null. Only its weak reference target is kept, so the test still owns the
    // entity and deletes it itself.
    void WaitFor(CEntity* pEntity) { m_WaitedEntity.Assign(pEntity->GetWeakRefTarget()); }
};
DEFINE_TYPE(CWaitingPlayerLife) {}

namespace {

// One step of a 30 frames per second clock: the tests expect frame n at n / 30 seconds, so frame
// 12 is 0.4 s.
constexpr float kFrame = 1.0f / 30.0f;

// "relax" carries a death request (event 208) on its frame 1.
const char* const kClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
event 1 Dying
prop ID i 208
prop Dead b 1
prop Action s die
anim duckrelax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim die 40 "" 3 0 0 0 0.1 0 0 "" DEFAULT
anim wave 45 "" 1 0 0 0 0.1 0 0 "" DEFAULT
anim duckwave 45 "" 1 0 0 0 0.1 0 0 "" DEFAULT
)";

// The player and the game blackboard of the turn and once-only events.
class CTestRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity*) override {}
    CEntity* FindEntity(const CRntString&) const override { return nullptr; }
    CBlackboard* GetCurrentGameBlackboard() override { return &m_Blackboard; }
    CEntity* GetPlayer() override { return m_pPlayer; }
    CBlackboard m_Blackboard;
    CEntity* m_pPlayer = nullptr;
};

class AnimationEventsTest : public AnimationWorld {
protected:
    // MakeHero must come first, as it creates m_pAnim. Each test then starts from a running
    // "relax", so a start of "wave" or "die" shows up as a change of the current action.
    void SetUp() override {
        AnimationWorld::SetUp();
        MakeHero(kClass);
        m_pAnim->SetAction(CRntString("relax"), true, true, true);
        IEntityRegistry::Install(&m_Registry);
    }
    // The registry is a member of the fixture, so the global pointer to it is cleared before the
    // fixture goes away. The player is freed while the engine and the type registry of the base
    // world are still up.
    void TearDown() override {
        IEntityRegistry::Install(nullptr);
        base::mem::Delete(m_Registry.m_pPlayer);
        AnimationWorld::TearDown();
    }

    // A message with its parameters written by the letters.
    template <class... Args>
    int32_t Send(const char* pName, uint8_t uDirection, const char* pLetters = "", Args... values) {
        // The message stays in the fixture after the call so that Answer can read what a query
        // wrote into it. The next Send replaces it, so read the answer first.
        m_pMessage = std::make_unique<SComponentMessage>(CRntString("ANIMATION"), CRntString(pName), uDirection);
        // Nothing here compares the letters with the values, so each call must match them by hand:
        // one value per letter, in order. With no letters the record stays empty, which is how
        // queries are sent and how CreateAction is tried without a name.
        if (*pLetters != '\0') m_pMessage->m_Parameters.WriteFormatUnchecked(pLetters, values...);
        return m_pAnim->OnMessage(*m_pMessage);
    }
    // The text a query wrote.
    std::string Answer() {
        // The query was sent with an empty record, so the first text in it is the answer. Reading
        // restarts at the beginning, which lets a test ask for the same answer twice.
        char acText[CRntFile::kTextFieldSize] = {};
        m_pMessage->m_Parameters.ReadFormatFromStart("s", acText);
        return acText;
    }
    std::string Current() const { return m_pAnim->GetCurrentActionName().CStr(); }
    // Runs the event of the id on the block.
    void Fire(int32_t iId, CProps& block) { m_pAnim->OnCallback(iId, block); }
    // The registry hands this entity out through GetPlayer and TearDown deletes it. A test that
    // deletes it earlier must also set the pointer to null.
    void MakePlayer(const CVector3D& vAt) {
        m_Registry.m_pPlayer = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Player"));
        m_Registry.m_pPlayer->SetPosition(false, vAt);
    }

    CTestRegistry m_Registry;
    std::unique_ptr<SComponentMessage> m_pMessage;
};

// A block with "Action" and the given extra properties set by the callback.
template <class TFill>
void Fill(CProps& block, const char* pAction, TFill fill) {
    block.SetString(CRntString("Action"), pAction);
    fill(block);
}

// The letters stand for name, file, next action, group, priority, loop, root control, a flag,
// blend time, no blend out and a last flag. In the first message the empty fourth text becomes the
// group "DEFAULT".
TEST_F(AnimationEventsTest, CreateActionMessageFillsTheActionAndDefaultsItsGroup) {
    // Letter case of the name does not matter.
    ASSERT_EQ(Send("createACTION", E_MESSAGE_SET, "ssssibbbfbb", "scripted", "anims/s.anim", "wave", "", 4, 1, 1, 0,
                   0.25, 1, 0),
              E_MESSAGE_HANDLED);
    // Here the third and the last flag are the ones set, and they show up as m_bExtraFlag and
    // m_bModelUpdate. Both are 1, so the test does not tell which flag fills which field.
    ASSERT_EQ(Send("CreateAction", E_MESSAGE_SET, "ssssibbbfbb", "extra", "anims/e.anim", "", "Combat", 2, 0, 0, 1, 0.5,
                   0, 1),
              E_MESSAGE_HANDLED);
    CAction* pScripted = m_pAnim->GetAction(CRntString("scripted"));
    ASSERT_NE(pScripted, nullptr);
    EXPECT_STREQ(pScripted->m_sGroups.CStr(), "DEFAULT");
    EXPECT_STREQ(pScripted->m_sNextAction.CStr(), "wave");
    EXPECT_EQ(pScripted->m_iPriority, 4);
    EXPECT_TRUE(pScripted->m_bLoop);
    EXPECT_TRUE(pScripted->m_bRootControlled);
    EXPECT_FLOAT_EQ(pScripted->m_fBlendTime, 0.25f);
    EXPECT_TRUE(pScripted->m_bNoBlendOut);
    CAction* pExtra = m_pAnim->GetAction(CRntString("extra"));
    ASSERT_NE(pExtra, nullptr);
    EXPECT_TRUE(pExtra->m_bExtraFlag);
    EXPECT_TRUE(pExtra->m_bModelUpdate);
    // Only the group decides: "scripted" fell back to "DEFAULT" and stays, "extra" is in "Combat"
    // and goes. The checks look both up by name again, as pExtra must not be used after this.
    m_pAnim->RemoveNonDefaultActions();
    EXPECT_NE(m_pAnim->GetAction(CRntString("scripted")), nullptr);
    EXPECT_EQ(m_pAnim->GetAction(CRntString("extra")), nullptr);
    // No name: nothing is made.
    EXPECT_EQ(Send("CreateAction", E_MESSAGE_SET), E_MESSAGE_FAILED);
}

TEST_F(AnimationEventsTest, MessagesSetAndQueryTheAnimation) {
    EXPECT_EQ(Send("setaction", E_MESSAGE_SET, "sb", "wave", 1), E_MESSAGE_HANDLED);
    EXPECT_EQ(Current(), "wave");
    EXPECT_EQ(Send("ANIM", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_EQ(Answer(), "wave");
    // A new prefix restarts the current action in its variant.
    EXPECT_EQ(Send("SetCurrentPrefix", E_MESSAGE_SET, "s", "duck"), E_MESSAGE_HANDLED);
    // The variant's name is the prefix put before the action's name: "duck" and "wave" give
    // "duckwave", which the class defines.
    EXPECT_EQ(Current(), "duckwave");
    EXPECT_EQ(Send("CurrentPrefix", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_EQ(Answer(), "duck");
    // The restart in the variant counts as a change of action, so the previous one is the plain
    // "wave" and not "relax".
    EXPECT_EQ(Send("PreviousActionName", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_EQ(Answer(), "wave");
    // By message the temporary default loop keeps its timer.
    m_pAnim->SetDefaultLoopForTime(CRntString("wave"), 3.0f);
    // The timer is read before the message and compared after it, so the check holds whatever
    // value the 3 seconds were stored as.
    const float fTimer = m_pAnim->m_fDefaultLoopTime;
    EXPECT_EQ(Send("SetDefaultLoop", E_MESSAGE_SET, "s", "relax"), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(m_pAnim->m_fDefaultLoopTime, fTimer);
    EXPECT_EQ(Send("GetDefaultLoop", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_EQ(Answer(), "relax");
    // A query named like a setter only, and an unknown name, reach the base.
    EXPECT_EQ(Send("ControlsDisplacement", E_MESSAGE_QUERY), E_MESSAGE_NOT_HANDLED);
    EXPECT_EQ(Send("NoSuchMessage", E_MESSAGE_SET), E_MESSAGE_NOT_HANDLED);
}

TEST_F(AnimationEventsTest, ProbabilityDrawsOnlyBelowOne) {
    base::math::SRand(11);
    // The first number of seed 11 is learned here, then the seed is set again. If the event draws
    // nothing, the next Rand returns this same number; a single draw would move the sequence on.
    const int iFirst = base::math::Rand();
    base::math::SRand(11);
    CProps sure;
    Fill(sure, "wave", [](CProps& b) { b.SetFloat(CRntString("Probability"), 1.0f); });
    Fire(20, sure);
    EXPECT_EQ(Current(), "wave");
    EXPECT_EQ(base::math::Rand(), iFirst);  // nothing was drawn
    // Probability 0 only passes on a draw of 0, which the seed does not give.
    m_pAnim->SetAction(CRntString("relax"), true, true, true);
    // The check above has used up a draw, so the seed is set once more. The event then draws
    // iFirst, and the assertion makes sure that this is not the 0 that would pass.
    base::math::SRand(11);
    ASSERT_NE(iFirst, 0);
    CProps never;
    Fill(never, "wave", [](CProps& b) { b.SetFloat(CRntString("Probability"), 0.0f); });
    Fire(20, never);
    EXPECT_EQ(Current(), "relax");
}

// Each row puts the hero back into "relax", fires one event id with "wave" as its action and
// checks whether it started. The hero has no life, movement or input component here, so the rows
// also show what a missing sibling means.
TEST_F(AnimationEventsTest, ConditionsOfTheConditionalAction) {
    struct SCase {
        const char* pName;
        int32_t iId;
        const char* pPrefix;
        // A plain function pointer, so the lambdas of the table cannot capture anything.
        void (*fill)(CProps&);
        bool bStarts;
    };
    // An empty fill tests the defaults. Event 206 compares with "less" when "Comparison" is
    // absent, so 0 < 0 fails, while 1 means "equal" and 9 lets anything pass. Event 207 defaults
    // to "greater", so 0 > 0.5 fails, and "Comparison" 0 turns it into 0 < 0.5, which holds.
    // Events 208 and 211 to 213 pass when the part they ask about is missing.
    const SCase cases[] = {
        {"203 not ducking", 203, "", [](CProps& b) { b.SetBool(CRntString("Ducking"), false); }, true},
        {"203 ducking asked", 203, "", [](CProps&) {}, false},
        {"203 ducking prefix", 203, "DUCK", [](CProps&) {}, true},
        {"204 on air, no movement", 204, "", [](CProps&) {}, false},
        {"204 on floor, no movement", 204, "", [](CProps& b) { b.SetBool(CRntString("On Air"), false); }, true},
        {"205 zero thresholds", 205, "", [](CProps&) {}, true},
        {"205 above the stick", 205, "", [](CProps& b) { b.SetFloat(CRntString("AnalogX Greater Than"), 0.1f); },
         false},
        {"206 0 < 0", 206, "", [](CProps&) {}, false},
        {"206 0 == 0", 206, "", [](CProps& b) { b.SetInt(CRntString("Comparison"), 1); }, true},
        {"206 any", 206, "", [](CProps& b) { b.SetInt(CRntString("Comparison"), 9); }, true},
        {"207 0 > 0.5", 207, "", [](CProps&) {}, false},
        {"207 0 < 0.5", 207, "", [](CProps& b) { b.SetInt(CRntString("Comparison"), 0); }, true},
        {"208 without life", 208, "", [](CProps&) {}, true},
        {"211 without user", 211, "", [](CProps&) {}, true},
        {"212 without push", 212, "", [](CProps&) {}, true},
        {"213 without input", 213, "", [](CProps&) {}, true},
        {"other id", 52, "", [](CProps&) {}, false},
    };
    for (const SCase& c : cases) {
        // The prefix is emptied before "relax" starts, or the "DUCK" of an earlier row could
        // select the variant. The row's own prefix is then written straight into the field, which
        // changes the condition without restarting the action.
        m_pAnim->m_sPrefix = "";
        m_pAnim->SetAction(CRntString("relax"), true, true, true);
        m_pAnim->m_sPrefix = c.pPrefix;
        CProps block;
        Fill(block, "wave", c.fill);
        Fire(c.iId, block);
        // Searching for "wave" inside the name accepts both "wave" and "duckwave", since a row
        // with a prefix may start the variant. Neither "relax" nor "duckrelax" contains it.
        const bool bStarted = m_pAnim->GetCurrentAction() != nullptr &&
                              std::strstr(m_pAnim->GetCurrentActionName().CStr(), "wave") != nullptr;
        EXPECT_EQ(bStarted, c.bStarts) << c.pName;
    }
}

TEST_F(AnimationEventsTest, LifeStateConditionAndFrameOfTheStartedAction) {
    auto* pLife = static_cast<CTestLifeComponent*>(AddComponent("CTestLifeComponent", "LIFE"));
    // The animation component finds its siblings through the entity's cache, so a life added after
    // MakeHero counts only once the cache is refreshed.
    Rebind();
    // Alive: relax's frame 1 asks for the death action in vain.
    m_pAnim->Update(kFrame * 1.5f);
    EXPECT_EQ(Current(), "relax");
    // Dead: the next pass over frame 1 starts it.
    pLife->ForceState(CAnimationComponent::kLifeStateDead);
    m_pAnim->SetActionTime(0.0f, false);
    // Going back to time 0 is not enough: the record of fired events is cleared too, so that the
    // event on frame 1 can fire a second time in the same action.
    m_pAnim->ResetFiredEvents();
    m_pAnim->Update(kFrame * 1.5f);
    EXPECT_EQ(Current(), "die");
    // "Frame" places the started action, clamped to its last frame (39).
    m_pAnim->SetAction(CRntString("relax"), true, true, true);
    CProps block;
    Fill(block, "die", [](CProps& b) { b.SetInt(CRntString("Frame"), 500); });
    // The life is still dead, so the condition of 208 holds without a "Dead" property in the
    // block.
    Fire(208, block);
    EXPECT_EQ(Current(), "die");
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 39.0f / 30.0f);
    // Being placed on frame 39 marks none of the action's events as fired.
    EXPECT_EQ(m_pAnim->GetLastFiredEventIndex(), -1);
}

// 209 starts on death or on the linked state, 210 on both; the player waits while the waited
// entity is busy (here frozen, as it has no movement).
TEST_F(AnimationEventsTest, LinkedStateConditionsFollowTheWaitedEntity) {
    auto* pLife = static_cast<CWaitingPlayerLife*>(AddComponent("CWaitingPlayerLife", "LIFE"));
    Rebind();
    CEntity* pWaited = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Boss01"));
    pLife->WaitFor(pWaited);
    struct SCase {
        const char* pName;
        int32_t iId;
        bool bBusy;
        bool bDeadAsked;
        bool bStarts;
    };
    // The life is alive in every row. "209 busy" asks for dead, which fails, but the linked state
    // alone is enough. "210 busy, alive" has the linked state but the wrong life state, so it
    // fails; asking for alive satisfies both. "210 idle, alive asked" has only the life state and
    // fails.
    const SCase cases[] = {
        {"209 idle", 209, false, true, false},
        {"209 busy", 209, true, true, true},
        {"210 busy, alive", 210, true, true, false},
        {"210 busy, alive asked", 210, true, false, true},
        {"210 idle, alive asked", 210, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        if (c.bBusy) pWaited->Freeze();
        EXPECT_EQ(pLife->CheckLinkedState(), c.bBusy);
        m_pAnim->SetAction(CRntString("relax"), true, true, true);
        CProps block;
        // The lambda below captures nothing and reads this static instead, so it has to be set in
        // each round before Fill runs.
        static bool s_bDeadAsked;
        s_bDeadAsked = c.bDeadAsked;
        Fill(block, "wave", [](CProps& b) { b.SetBool(CRntString("Dead"), s_bDeadAsked); });
        Fire(c.iId, block);
        EXPECT_EQ(Current() == "wave", c.bStarts);
        // A frozen entity would make the next row busy as well, so each round ends with a fresh
        // one. WaitFor must then be called again, because the life still refers to the deleted
        // entity.
        base::mem::Delete(pWaited);
        pWaited = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Boss01"));
        pLife->WaitFor(pWaited);
    }
    base::mem::Delete(pWaited);
}

TEST_F(AnimationEventsTest, BlackboardActionStartsOnce) {
    const auto fill = [](CProps& b) {
        b.SetString(CRntString("Category"), "Doors");
        b.SetString(CRntString("PropName"), "WaveSeen");
    };
    CProps block;
    Fill(block, "wave", fill);
    // "WaveSeen" does not exist yet, so the action starts and the event creates the property. The
    // same block fired again finds it set and leaves "relax" running.
    Fire(216, block);
    EXPECT_EQ(Current(), "wave");
    bool bSeen = false;
    ASSERT_TRUE(m_Registry.m_Blackboard.ExistsProp(CRntString("Doors"), CRntString("WaveSeen")));
    m_pAnim->SetAction(CRntString("relax"), true, true, true);
    Fire(216, block);
    EXPECT_EQ(Current(), "relax");
    // Without WriteProp a false value lets it run each time.
    m_Registry.m_Blackboard.SetBool(CRntString("Doors"), CRntString("WaveSeen"), false);
    CProps again;
    Fill(again, "wave", [&](CProps& b) {
        fill(b);
        b.SetBool(CRntString("WriteProp"), false);
    });
    // With "WriteProp" false the start leaves "WaveSeen" at false, so the same block passes again
    // after the return to "relax".
    Fire(216, again);
    EXPECT_EQ(Current(), "wave");
    m_pAnim->SetAction(CRntString("relax"), true, true, true);
    Fire(216, again);
    EXPECT_EQ(Current(), "wave");
    (void)bSeen;
}

TEST_F(AnimationEventsTest, TurnInAnimationTurnsNowAndBackAtTheNextStart) {
    // The player stands on the -x side of the hero. A yaw of 1.57 faces +x and -1.57 faces -x, so
    // turning toward the player flips the sign.
    MakePlayer(CVector3D(-10.0f, 0.0f, 0.0f));
    m_pHero->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
    CProps turn;
    turn.SetBool(CRntString("Rotate Over Y"), true);
    turn.SetBool(CRntString("In Animation"), true);
    Fire(30, turn);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, -1.57f);
    // The next start of an action undoes the "In Animation" turn, which brings the yaw back from
    // -1.57 to 1.57.
    m_pAnim->SetAction(CRntString("wave"), true, true, true);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, 1.57f);
    // "Apply on Animation End" waits for the next start.
    CProps later;
    later.SetBool(CRntString("Rotate Over Y"), true);
    later.SetBool(CRntString("Apply on Animation End"), true);
    Fire(30, later);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, 1.57f);
    // The stored turn is applied by this start, so -1.57 appears only now, although event 30 was
    // fired while "wave" was running.
    m_pAnim->SetAction(CRntString("relax"), true, true, true);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, -1.57f);
}

TEST_F(AnimationEventsTest, StoredPlayerPositionAndRollTowardIt) {
    MakePlayer(CVector3D(5.0f, 5.0f, 0.0f));
    m_pHero->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
    CProps aim;
    aim.SetBool(CRntString("Rotate Over Y"), true);
    // Before any event 50 the stored position is the origin: the hero at x 2 turns to -x.
    m_pHero->SetPosition(false, CVector3D(2.0f, 0.0f, 0.0f));
    // Event 51 aims at the stored position and not at the player: from x 2 the origin lies toward
    // -x, although the player stands at x 5.
    Fire(51, aim);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, -1.57f);
    CProps none;
    // Event 50 copies the player's current position. Seen from x 2 the stored x is now 5, a
    // difference of +3, so the next event 51 turns the hero back to 1.57.
    Fire(50, none);
    EXPECT_EQ(m_pAnim->m_vPlayerPosition.x, 5.0f);
    Fire(51, aim);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, 1.57f);
    // The roll toward the player, clamped by "Max Angle Z".
    CProps roll;
    roll.SetBool(CRntString("Rotate Over Z"), true);
    Fire(30, roll);
    // The roll is the angle of the line to the player: 5 up and 5 - 2 = 3 across give atan2(5, 3),
    // about 1.03. The limit of 0.25 below cuts it.
    EXPECT_NEAR(m_pHero->GetDirection().z, std::atan2(5.0f, 3.0f), 1e-5f);
    roll.SetFloat(CRntString("Max Angle Z"), 0.25f);
    Fire(30, roll);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().z, 0.25f);
    // Without a player nothing turns.
    base::mem::Delete(m_Registry.m_pPlayer);
    // GetPlayer returns this pointer and TearDown deletes it, so it must not keep the address of
    // the freed player.
    m_Registry.m_pPlayer = nullptr;
    Fire(30, aim);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, 1.57f);
}

TEST_F(AnimationEventsTest, PrefixJumpFreezeAndRotationEvents) {
    CProps prefix;
    prefix.SetString(CRntString("Prefix"), "duck");
    prefix.SetBool(CRntString("Force"), true);
    // "Force" restarts the current action at once, so "relax" becomes "duckrelax" without a
    // separate SetAction.
    Fire(24, prefix);
    EXPECT_EQ(Current(), "duckrelax");
    CProps jump;
    jump.SetInt(CRntString("Frame"), 12);
    Fire(63, jump);
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 12.0f / 30.0f);
    // 64 jumps only when the block's condition holds.
    CProps guarded;
    guarded.SetInt(CRntString("Frame"), 3);
    guarded.SetString(CRntString("Condition"), "Exists['Ghost']==true");
    // Nothing named "Ghost" exists in this world, so the condition is false and the time stays at
    // frame 12. The opposite condition below holds and moves it to frame 3, which is 0.1 s.
    Fire(64, guarded);
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 12.0f / 30.0f);
    guarded.SetString(CRntString("Condition"), "Exists['Ghost']==false");
    Fire(64, guarded);
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 3.0f / 30.0f);
    CProps freeze;
    Fire(183, freeze);
    EXPECT_TRUE(m_pAnim->m_bFrozen);
    CProps freezeFor;
    freezeFor.SetFloat(CRntString("Time"), 0.5f);
    // Event 183 freezes through a flag and carries no duration, while 164 stores the seconds of
    // "Time" in m_fFreezeTime.
    Fire(164, freezeFor);
    EXPECT_FLOAT_EQ(m_pAnim->m_fFreezeTime, 0.5f);
    // Offset rotation wraps; event 147 negates every angle.
    m_pHero->SetDirection(CVector3D(0.0f, 3.0f, 0.0f));
    CProps rotate;
    rotate.SetBool(CRntString("Offset"), true);
    rotate.SetFloat(CRntString("Rotation Y"), 1.0f);
    // 3 + 1 = 4 lies above pi, so the sum is brought back by a full turn to about -2.28. Event 147
    // then makes it about 2.28.
    Fire(48, rotate);
    EXPECT_NEAR(m_pHero->GetDirection().y, 4.0f - 2.0f * 3.14159265f, 1e-5f);
    CProps negate;
    Fire(147, negate);
    EXPECT_NEAR(m_pHero->GetDirection().y, 2.0f * 3.14159265f - 4.0f, 1e-5f);
}

// ---- Script rows

// A record of the letters and values (b as int, f as double, s as text).
SScriptCallArgs* Args(const char* pLetters, ...) {
    // The caller owns the record; in the test below the call helper deletes it after use.
    auto* pArgs = base::mem::New<SScriptCallArgs>(base::mem::E_ALLOC_LUA);
    std::strncpy(pArgs->m_szLetters, pLetters, SScriptCallArgs::kMaxLetters);
    va_list values;
    va_start(values, pLetters);
    // Only f, b and s take a value from the argument list. Any other letter would write nothing
    // and leave its value to be read by the next letter, so a new letter needs its own line here.
    for (const char* p = pLetters; *p != '\0'; ++p) {
        const char acOne[2] = {*p, '\0'};
        // Variable arguments arrive promoted, a float as double and a bool as int, so va_arg has
        // to name the promoted types.
        if (*p == 'f') pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(values, double));
        if (*p == 'b') pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(values, int));
        if (*p == 's') pArgs->m_values.WriteFormatUnchecked(acOne, va_arg(values, const char*));
    }
    va_end(values);
    return pArgs;
}

TEST_F(AnimationEventsTest, ScriptRowsDriveTheAnimation) {
    // The rows are registered for the whole process, so the end of the test takes them out again.
    RegisterAnimationScriptRows();
    auto* pScript =
        static_cast<CWalkingEntityScriptComponent*>(AddComponent("CWalkingEntityScriptComponent", "SCRIPT"));
    ASSERT_NE(pScript, nullptr);
    Rebind();
    lua_State* L = luaL_newstate();
    // Returns the number of values the row pushed on the Lua stack: 0 for SetAction, 1 for a
    // getter, whose result is then read at index -1. The record is freed here, so each call needs
    // a new one.
    const auto call = [&](const char* pName, SScriptCallArgs* pArgs) {
        const int iResults = pScript->CallMethod(pName, pArgs, L);
        base::mem::Delete(pArgs);
        return iResults;
    };
    EXPECT_EQ(call("SetAction", Args("sb", "wave", 1)), 0);
    EXPECT_EQ(Current(), "wave");
    CRntString sAnim;
    EXPECT_TRUE(pScript->AccessStringProperty("Anim", sAnim, false));
    EXPECT_STREQ(sAnim.CStr(), "wave");
    call("SetCurrentAnimFrame", Args("f", 15.7));
    // The frame is cut to a whole number: 15.7 becomes 15, and 15 / 30 is 0.5 s.
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 0.5f);
    call("FreezeAnimationFor", Args("f", 2.0));
    EXPECT_FLOAT_EQ(m_pAnim->m_fFreezeTime, 2.0f);
    call("UnfreezeAnimation", Args(""));
    EXPECT_FLOAT_EQ(m_pAnim->m_fFreezeTime, 0.0f);
    call("SetPrefix", Args("sb", "duck", 1));
    EXPECT_EQ(Current(), "duckwave");
    EXPECT_EQ(call("GetPrefix", Args("")), 1);
    EXPECT_STREQ(lua_tostring(L, -1), "duck");
    // "kwa" spans the end of "duck" and the start of "wave", so it is found only if the full name
    // with its prefix is searched.
    EXPECT_EQ(call("CurrentAnimIsLike", Args("s", "kwa")), 1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    // The class has no "duckdie", so the prefix is removed before "die" becomes the default loop.
    call("SetPrefix", Args("sb", "", 0));
    call("SetDefaultLoop", Args("s", "die"));
    EXPECT_STREQ(m_pAnim->GetDefaultLoop().CStr(), "die");
    EXPECT_EQ(Current(), "die");
    // "RotateTo" with the third flag waits for the next action start.
    m_pHero->SetDirection(CVector3D(0.0f, 1.0f, 0.0f));
    call("RotateTo", Args("fffbbb", 0.0, -1.0, 0.0, 1, 0, 1));
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, 1.0f);
    m_pAnim->SetAction(CRntString("wave"), true, true, true);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, -1.0f);
    // Unloading the set takes its actions out of the component, so "wave" is no longer found until
    // LoadAnimSet fills the set again.
    call("UnloadAnimSet", Args("s", "DEFAULT"));
    EXPECT_EQ(m_pAnim->GetAction(CRntString("wave")), nullptr);
    call("LoadAnimSet", Args("s", "DEFAULT"));
    EXPECT_NE(m_pAnim->GetAction(CRntString("wave")), nullptr);
    lua_close(L);
    UnregisterAnimationScriptRows();
}

}  // namespace

namespace {

TEST_F(AnimationEventsTest, HandBackSetsThePoseFlagsUntilTheyAreCleared) {
    ASSERT_TRUE(m_pAnim->StartHandBackAction(CRntString("wave"), 12.0f / 30.0f));
    EXPECT_EQ(Current(), "wave");
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 12.0f / 30.0f);
    EXPECT_TRUE(m_pAnim->GetCurrentAction()->m_bAlwaysRefreshPose);
    // Driven from outside, its own clock leaves the time alone.
    m_pAnim->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 12.0f / 30.0f);
    m_pAnim->SetPoseFlags(false);
    EXPECT_FALSE(m_pAnim->GetCurrentAction()->m_bAlwaysRefreshPose);
    // With the pose flags cleared the component's own clock runs again, and one frame moves it
    // from 12 / 30 to 13 / 30.
    m_pAnim->Update(kFrame);
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 13.0f / 30.0f);
    // An action the class lacks is not started.
    EXPECT_FALSE(m_pAnim->StartHandBackAction(CRntString("missing"), 0.0f));
}

}  // namespace
