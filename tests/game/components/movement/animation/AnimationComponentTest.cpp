// Actions, requests, the clock and its frame events, and the track queries of
// the animation component, on a small class written by the class tool.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/log/LogCapture.h"
#include "base/math/Random.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/GameEntityModel.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "tests/game/components/movement/animation/AnimationTestWorld.h"

using base::global::CRntString;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Events carry "N" = their frame (100 + frame for the next action's), ID 52 (does nothing).
const char* const kClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
event 0 Mark
prop ID i 52
prop N i 900
anim duckrelax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim jump 63 "" 5 0 0 0 0.1 0 0 land DEFAULT
track "Ignore Default Loop"
range 0 10
track "Tweak Animation Priority"
range 20 30
prop Priority i 1
track "Anim Control"
range 61 61
prop "Is Flying" b 1
range 0 60
prop "Is Hanging" b 1
event 3 Mark
prop N i 3
event 4 Mark
prop N i 4
prop Discardable b 0
event 5 Mark
prop N i 5
prop Discardable b 1
event 61 Mark
prop N i 61
event 61 End
prop N i 610
prop "Launch On End Animation" b 1
anim land 30 "" 5 0 0 0 0.1 0 0 "" DEFAULT
event 0 Start
prop N i 1000
prop "Launch On Start Animation" b 1
event 0 Mark
prop N i 100
event 1 Mark
prop N i 101
anim spin 45 "" 2 1 0 0 0.1 0 0 "" DEFAULT
event 0 Mark
prop N i 0
event 2 Mark
prop N i 2
event 40 Mark
prop N i 40
event 41 Mark
prop N i 41
event 43 Mark
prop N i 43
event 44 Mark
prop N i 44
anim hurt 30 "" 3 0 0 0 0.1 0 0 "" DEFAULT
track "Ignore Action Change"
range 0 5
anim still 0 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim other 30 "" 0 0 0 0 0.1 0 0 "" EXTRA
)";

class AnimationComponentTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        MakeHero(kClass);
    }
    CAction* Start(const char* szName) { return m_pAnim->SetAction(CRntString(szName), true, true, true); }
};

TEST_F(AnimationComponentTest, LastFramesAndDurationsInSinglePrecision) {
    struct {
        const char* szAction;
        int32_t iLastFrame;
        float fDuration;
    } const cases[] = {{"jump", 61, 63.0f / 30.0f}, {"relax", 59, 2.0f}, {"spin", 44, 1.5f}, {"still", -1, 0.0f}};
    for (const auto& c : cases) {
        CAction* pAction = m_pAnim->GetAction(CRntString(c.szAction));
        ASSERT_NE(pAction, nullptr) << c.szAction;
        EXPECT_EQ(GetActionLastFrame(pAction), c.iLastFrame) << c.szAction;
        EXPECT_FLOAT_EQ(GetActionDuration(pAction), c.fDuration) << c.szAction;
    }
    // An action without a definition: duration 0 and last frame -1.
    CAction* pBare = m_pAnim->CreateAction(CRntString("bare"), nullptr, false, 0);
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(GetActionDuration(pBare), 0.0f);
    EXPECT_EQ(GetActionLastFrame(pBare), -1);
    EXPECT_EQ(GetActionLastFrame(nullptr), -1);
    // Creating an existing name hands back the same action.
    EXPECT_EQ(m_pAnim->CreateAction(CRntString("bare"), "x", true, 9), pBare);
    EXPECT_FALSE(pBare->m_bLoop);
}

TEST_F(AnimationComponentTest, PopulateCopiesTheDefinitionAndGroupsRemoveWholeTexts) {
    CAction* pJump = m_pAnim->GetAction(CRntString("jump"));
    ASSERT_NE(pJump, nullptr);
    EXPECT_EQ(pJump->m_iPriority, 5);
    EXPECT_FALSE(pJump->m_bLoop);
    EXPECT_STREQ(pJump->m_sNextAction.CStr(), "land");
    EXPECT_STREQ(pJump->m_sGroups.CStr(), "DEFAULT");
    EXPECT_FLOAT_EQ(pJump->m_fBlendTime, 0.1f);
    // Class files give every animation the group "DEFAULT"; a pattern token matches ignoring case.
    EXPECT_NE(m_pAnim->GetAction(CRntString("other")), nullptr);
    m_pAnim->PopulateActions("nothing");
    const uint32_t uCount = m_pAnim->GetActions().GetCount();
    m_pAnim->PopulateActions("x,default");
    EXPECT_EQ(m_pAnim->GetActions().GetCount(), uCount);
    // Script-made actions of a level group; removing it while one plays falls back to the
    // default loop with no prefix.
    CAction* pA = m_pAnim->CreateAction(CRntString("levelwave"), nullptr, true, 0);
    CAction* pB = m_pAnim->CreateAction(CRntString("levelbow"), nullptr, true, 0);
    ASSERT_TRUE(pA != nullptr && pB != nullptr);
    pA->m_sGroups = "LevelA";
    pB->m_sGroups = "LevelA,LevelB";
    EXPECT_EQ(m_pAnim->GetActions().GetElementAt(m_pAnim->GetActions().GetCount() - 1)->GetValue(), pB);
    Start("levelwave");
    m_pAnim->m_sPrefix = "duck";
    m_pAnim->RemoveActionsOfGroup("levela");
    EXPECT_EQ(m_pAnim->GetAction(CRntString("levelwave")), nullptr);
    EXPECT_NE(m_pAnim->GetAction(CRntString("levelbow")), nullptr);  // the whole text must match
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "relax");
    EXPECT_TRUE(m_pAnim->m_sPrefix.IsEmpty());
    m_pAnim->RemoveNonDefaultActions();
    EXPECT_EQ(m_pAnim->GetAction(CRntString("levelbow")), nullptr);
    EXPECT_EQ(m_pAnim->GetActions().GetCount(), uCount);
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "relax");
}

TEST_F(AnimationComponentTest, PrefixSelectsTheVariantAndHasActionDoesNotFallBack) {
    m_pAnim->m_sPrefix = "duck";
    struct {
        const char* szAsked;
        const char* szStarted;
    } const cases[] = {{"relax", "duckrelax"}, {"jump", "jump"}};
    for (const auto& c : cases) {
        CAction* pStarted = m_pAnim->SetAction(CRntString(c.szAsked), true, true, true);
        ASSERT_NE(pStarted, nullptr) << c.szAsked;
        EXPECT_STREQ(pStarted->m_sName.CStr(), c.szStarted);
    }
    EXPECT_TRUE(m_pAnim->HasAction(CRntString("relax")));
    EXPECT_FALSE(m_pAnim->HasAction(CRntString("jump")));  // only a plain "jump" exists
    EXPECT_FALSE(m_pAnim->IsCurrentAction(CRntString("relax")));
    m_pAnim->StartAction(m_pAnim->GetAction(CRntString("duckrelax")), true, true);
    EXPECT_TRUE(m_pAnim->IsCurrentAction(CRntString("relax")));
    EXPECT_TRUE(m_pAnim->IsCurrentActionName("DUCKRELAX"));
    EXPECT_TRUE(m_pAnim->CurrentActionNameContains("krel"));
    EXPECT_FALSE(m_pAnim->CurrentActionNameContains("KREL"));
    // A restart under the same prefix keeps the action and its time.
    m_pAnim->SetActionTime(5.0f * kFrame, false);
    m_pAnim->RestartCurrentAction();
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 5.0f * kFrame);
    // A plain "relax" restarted under the prefix becomes its variant.
    m_pAnim->m_sPrefix = "";
    m_pAnim->StartAction(m_pAnim->GetAction(CRntString("relax")), true, true);
    m_pAnim->m_sPrefix = "duck";
    m_pAnim->RestartCurrentAction();
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "duckrelax");
}

TEST_F(AnimationComponentTest, PriorityRuleAndLocks) {
    ASSERT_NE(Start("spin"), nullptr);  // priority 2
    struct {
        const char* szFirst;
        const char* szAsked;
        bool bForce;
        bool bStarts;
    } const cases[] = {
        {"spin", "relax", false, false},  // lower priority refused
        {"spin", "relax", true, true},    // unless forced
        {"jump", "land", false, true},    // equal priorities replace
        {"spin", "spin", true, false},    // the playing action is never restarted
        {"hurt", "jump", true, false},    // "Ignore Action Change" at frame 0
        {"jump", "relax", true, false},   // "Ignore Default Loop" at frame 0, even forced
    };
    for (const auto& c : cases) {
        CAction* pFirst = m_pAnim->GetAction(CRntString(c.szFirst));
        m_pAnim->StartAction(pFirst, true, true);
        CAction* pResult = m_pAnim->SetAction(CRntString(c.szAsked), c.bForce, true, true);
        EXPECT_EQ(pResult != nullptr, c.bStarts) << c.szFirst << " -> " << c.szAsked;
        EXPECT_EQ(m_pAnim->GetCurrentAction() != pFirst, c.bStarts) << c.szFirst << " -> " << c.szAsked;
    }
    // "Tweak Animation Priority" lowers jump's 5 to 1 over frames 20 to 30.
    Start("jump");
    m_pAnim->SetActionTime(25.0f * kFrame, false);
    EXPECT_NE(m_pAnim->SetAction(CRntString("spin"), false, true, true), nullptr);
    // The action lock refuses even forced requests.
    m_pAnim->m_bActionLocked = true;
    EXPECT_EQ(m_pAnim->SetAction(CRntString("relax"), true, true, true), nullptr);
    // No class: every request is refused.
    m_pAnim->m_bActionLocked = false;
    m_pHero->SetCharClass(nullptr, CRntString(""));
    EXPECT_EQ(m_pAnim->SetAction(CRntString("relax"), true, true, true), nullptr);
}

TEST_F(AnimationComponentTest, NonLoopingEndSendsSkippedFramesThenTheNextActionsFrameZero) {
    Start("jump");
    m_pAnim->SetActionTime(60.0f * kFrame, false);
    m_pCallbacks->m_Seen.clear();
    m_pAnim->Update(0.5f);
    // Frame 61 of jump, its launch-on-end event, then land's start event and frame 0.
    EXPECT_EQ(m_pCallbacks->m_Seen, (std::vector<int>{61, 610, 1000, 100}));
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "land");
    EXPECT_EQ(m_pAnim->GetTime(), 0.0f);
    EXPECT_EQ(m_pAnim->GetLastFrame(), 29);
}

TEST_F(AnimationComponentTest, LoopWrapSendsTheTailThenTheHead) {
    Start("spin");
    m_pAnim->SetActionTime(40.5f * kFrame, false);
    m_pCallbacks->m_Seen.clear();
    // 40.5 + 7 frames wraps over 45 frames to 2.5.
    m_pAnim->Update(7.0f * kFrame);
    EXPECT_EQ(m_pCallbacks->m_Seen, (std::vector<int>{41, 43, 44, 0, 2}));
    EXPECT_NEAR(m_pAnim->GetTime(), 2.5f * kFrame, 1e-4f);
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "spin");
}

TEST_F(AnimationComponentTest, ChangingActionSendsOnlyKeptSkippedEvents) {
    Start("jump");
    m_pAnim->SetActionTime(2.0f * kFrame, false);
    m_pCallbacks->m_Seen.clear();
    ASSERT_NE(m_pAnim->SetAction(CRntString("land"), true, false, true), nullptr);
    // Frame 4 is kept ("Discardable" false); 3 has none and 5 is discardable; then
    // jump's end event and land's start event and frame 0 (sent by the next update).
    EXPECT_EQ(m_pCallbacks->m_Seen, (std::vector<int>{4, 610, 1000}));
    EXPECT_STREQ(m_pAnim->m_sPreviousActionName.CStr(), "jump");
    // Skipping the rest sends nothing of the old action.
    Start("jump");
    m_pCallbacks->m_Seen.clear();
    m_pAnim->SetAction(CRntString("land"), true, true, true);
    EXPECT_EQ(m_pCallbacks->m_Seen, (std::vector<int>{610, 1000}));
}

TEST_F(AnimationComponentTest, CutsceneActorFiresNoLaunchEvents) {
    m_pHero->SetQuietStart(true);
    Start("jump");
    m_pCallbacks->m_Seen.clear();
    m_pAnim->SetAction(CRntString("land"), true, true, true);
    EXPECT_TRUE(m_pCallbacks->m_Seen.empty());
    m_pAnim->Update(kFrame * 1.5f);
    EXPECT_EQ(m_pCallbacks->m_Seen, (std::vector<int>{100, 101}));
}

TEST_F(AnimationComponentTest, DeadEntityHoldsTheEndOfAFinishedAction) {
    auto* pLife = static_cast<CTestLifeComponent*>(AddComponent("CTestLifeComponent", "LIFE"));
    Rebind();
    Start("land");  // no next action
    pLife->ForceState(CAnimationComponent::kLifeStateDead);
    m_pAnim->Update(2.0f);
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "land");
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 1.0f - 1.0f / 60.0f);
    // Alive again: the finished action returns to the default loop.
    pLife->ForceState(0);
    m_pAnim->Update(1.0f);
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "relax");
}

TEST_F(AnimationComponentTest, ZeroLengthLoopKeepsTimeZero) {
    Start("still");
    for (int i = 0; i < 3; ++i) m_pAnim->Update(0.25f);
    EXPECT_EQ(m_pAnim->GetTime(), 0.0f);
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "still");
}

TEST_F(AnimationComponentTest, FreezingEventStopsTheWalkAtItsFrame) {
    Start("spin");
    m_pCallbacks->m_OnSeen = [this](int iN) {
        if (iN == 2) m_pAnim->m_bFrozen = true;
    };
    m_pCallbacks->m_Seen.clear();
    m_pAnim->Update(10.0f * kFrame);
    EXPECT_EQ(m_pCallbacks->m_Seen, (std::vector<int>{0, 2}));
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 2.0f * kFrame);
    // Frozen: time stands still.
    m_pAnim->Update(10.0f * kFrame);
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 2.0f * kFrame);
    // The freeze time runs out by itself.
    m_pAnim->m_bFrozen = false;
    m_pAnim->m_fFreezeTime = 0.1f;
    EXPECT_TRUE(m_pAnim->IsFrozen());
    m_pAnim->Update(0.2f);
    EXPECT_FALSE(m_pAnim->IsFrozen());
}

TEST_F(AnimationComponentTest, TrackQueriesNeverSeeTheLastFrame) {
    Start("jump");
    const CRntString sControl("Anim Control"), sFlying("Is Flying"), sHanging("Is Hanging");
    m_pAnim->SetActionTime(61.5f * kFrame, false);
    EXPECT_EQ(m_pAnim->GetCurrentFrame(), 60);  // at most last frame - 1
    bool bFlag = false;
    EXPECT_FALSE(m_pAnim->GetEventBool(sControl, sFlying, m_pAnim->GetCurrentFrame(), bFlag));
    EXPECT_TRUE(m_pAnim->GetEventBool(sControl, sHanging, m_pAnim->GetCurrentFrame(), bFlag));
    EXPECT_TRUE(bFlag);
    EXPECT_TRUE(m_pAnim->HasTrack(sControl));
    EXPECT_FALSE(m_pAnim->HasTrack(CRntString("Nothing")));
    EXPECT_NE(m_pAnim->FindEventAt(-1, sControl), nullptr);
    EXPECT_EQ(m_pAnim->GetEventParams(CRntString("Tweak Animation Priority"), 19), nullptr);
    EXPECT_NE(m_pAnim->GetEventParams(CRntString("Tweak Animation Priority"), 20), nullptr);
    float fPriority = 0.0f;
    EXPECT_FALSE(m_pAnim->GetEventParam(CRntString("Tweak Animation Priority"), CRntString("Priority"), 20, fPriority,
                                        false));  // an int is not a float
}

TEST_F(AnimationComponentTest, DefaultLoopForTimeRunsOutToTheSavedLoop) {
    struct {
        const char* szSaved;
        const char* szAfter;
    } const cases[] = {{"duckrelax", "duckrelax"}, {"spin", "relax"}};
    for (const auto& c : cases) {
        m_pAnim->SetDefaultLoop(CRntString(c.szSaved));
        m_pAnim->SetDefaultLoopForTime(CRntString("hurt"), 0.5f);
        EXPECT_STREQ(m_pAnim->GetDefaultLoop().CStr(), "hurt");
        m_pAnim->Update(0.3f);
        EXPECT_STREQ(m_pAnim->GetDefaultLoop().CStr(), "hurt");
        m_pAnim->Update(0.3f);
        EXPECT_STREQ(m_pAnim->GetDefaultLoop().CStr(), c.szAfter) << c.szSaved;
    }
}

TEST_F(AnimationComponentTest, RandomSpeedComesFromTheProjectSource) {
    // Same class shape as "spin", with a random speed over its first frames.
    base::mem::Delete(m_pHero);
    base::mem::Delete(m_pClass);
    m_pHero = nullptr;
    m_pClass = nullptr;
    MakeHero(R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Random Anim Speed"
range 0 30
prop "Min Speed" f 2
prop "Max Speed" f 4
track "Anim Speed"
range 31 59
prop "Speed Multiplier" f 0.5
)");
    Start("relax");
    base::math::SRand(7);
    m_pAnim->Update(kFrame);
    base::math::SRand(7);
    const float fExpected = base::math::RandomRange(2.0f, 4.0f);
    EXPECT_FLOAT_EQ(m_pAnim->m_fSpeed, fExpected);
    // The same range keeps its speed; past it, the "Anim Speed" multiplier rules.
    const float fKept = m_pAnim->m_fSpeed;
    m_pAnim->Update(kFrame);
    EXPECT_FLOAT_EQ(m_pAnim->m_fSpeed, fKept);
    m_pAnim->SetActionTime(35.0f * kFrame, false);
    m_pAnim->Update(kFrame);
    EXPECT_FLOAT_EQ(m_pAnim->m_fSpeed, 0.5f);
}

// Root control and conditional actions: the conditions ask for entities that do not exist.
const char* const kRootClass = R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim glide 30 "" 0 1 1 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 10 14
prop "DC_Root Controlled" b 0
track "DC_Root with Condition"
range 20 24
prop "DC_Root Controlled" b 1
prop Condition s "Exists['Ghost']==true"
range 25 28
prop "DC_Root Controlled" b 1
prop Condition s "Exists['Ghost']==false"
anim hop 30 "" 9 0 0 0 0.1 0 0 "" DEFAULT
track "Set Action With Condition"
range 3 3
prop Action s glide
prop Force b 1
prop Condition s "Exists['Ghost']==true"
range 4 4
prop Action s glide
prop Force b 1
)";

class AnimationRootTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        MakeHero(kRootClass);
    }
    void AtFrame(int32_t iFrame) { m_pAnim->SetActionTime((static_cast<float>(iFrame) + 0.5f) * kFrame, false); }
};

TEST_F(AnimationRootTest, RootControlFromTheFlagTheTrackAndTheCondition) {
    m_pAnim->SetAction(CRntString("glide"), true, true, true);
    struct {
        int32_t iFrame;
        bool bControlled;
    } const cases[] = {{0, true}, {12, false}, {22, false}, {22, false}, {26, true}, {29, true}};
    // The failing condition answers its negation (and again from the cache); frame 29 is
    // read as 28, the last frame - 1, inside the range whose condition holds.
    for (const auto& c : cases) {
        AtFrame(c.iFrame);
        EXPECT_EQ(m_pAnim->IsRootControlled(), c.bControlled) << "frame " << c.iFrame;
    }
    m_pAnim->SetAction(CRntString("relax"), true, true, true);
    EXPECT_FALSE(m_pAnim->IsRootControlled());  // option A clear
}

TEST_F(AnimationRootTest, ConditionalActionStartsOnlyWhenItsConditionHolds) {
    m_pAnim->SetAction(CRntString("hop"), true, true, true);
    AtFrame(3);
    m_pAnim->Update(0.0f);
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "hop");
    AtFrame(4);
    m_pAnim->Update(0.0f);
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "glide");  // forced over priority 9
}

TEST_F(AnimationComponentTest, WalkingAFrameAgainSendsNothingTwice) {
    Start("spin");
    m_pCallbacks->m_Seen.clear();
    m_pAnim->Update(2.5f * kFrame);
    EXPECT_EQ(m_pCallbacks->m_Seen, (std::vector<int>{0, 2}));
    m_pAnim->SetActionTime(0.0f, true);  // backwards: nothing
    m_pAnim->SetActionTime(3.0f * kFrame, true);
    EXPECT_EQ(m_pCallbacks->m_Seen, (std::vector<int>{0, 2}));
    EXPECT_EQ(m_pAnim->GetLastFiredEventIndex(), 1);
}

TEST_F(AnimationComponentTest, PreBeginPlayAndResetApplyTheInitialActionAndLoop) {
    m_pAnim->m_sInitialAction = "spin";
    m_pAnim->m_sInitialDefaultLoop = "duckrelax";
    m_pAnim->PreBeginPlay();
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "spin");
    EXPECT_STREQ(m_pAnim->GetDefaultLoop().CStr(), "duckrelax");
    // A pooled entity's reuse clears the switches and starts the default loop when no initial action.
    m_pAnim->m_sInitialAction = "";
    m_pAnim->m_sInitialDefaultLoop = "";
    m_pAnim->m_bFrozen = true;
    m_pAnim->m_bActionLocked = true;
    m_pAnim->m_bBackwards = true;
    m_pAnim->m_sPrefix = "duck";
    m_pAnim->Reset();
    EXPECT_FALSE(m_pAnim->IsFrozen());
    EXPECT_FALSE(m_pAnim->m_bActionLocked);
    EXPECT_FALSE(m_pAnim->m_bBackwards);
    EXPECT_TRUE(m_pAnim->m_sPrefix.IsEmpty());
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "duckrelax");
}

TEST_F(AnimationComponentTest, InstalledSeamsAnswerForTheComponent) {
    CGameEntityModel model;
    Start("jump");
    m_pAnim->SetActionTime(25.5f * kFrame, false);
    EXPECT_EQ(model.GetCurrentFrame(m_pAnim), 25);
    EXPECT_NE(model.GetEventParams(m_pAnim, CRntString("Tweak Animation Priority"), 25), nullptr);
    EXPECT_EQ(m_pAnim->GetEventParams(CRntString("Tweak Animation Priority"), 25),
              model.GetEventParams(m_pAnim, CRntString("Tweak Animation Priority"), 25));
    ASSERT_NE(m_pAnim->GetCurrentAction(), nullptr);
    EXPECT_FLOAT_EQ(m_pAnim->GetTime(), 25.5f * kFrame);
    ASSERT_NE(m_pAnim->GetCurrentAction()->m_pDefinition, nullptr);
    EXPECT_EQ(m_pAnim->GetCurrentAction()->m_pDefinition->m_iFrameCount, 63);
    ASSERT_EQ(CAnimationComponent::Of(m_pHero), m_pAnim);
    EXPECT_STREQ(CAnimationComponent::Of(m_pHero)->GetCurrentActionName().CStr(), "jump");
    EXPECT_EQ(CAnimationComponent::Of(nullptr), nullptr);
    // Not a component of this class: the empty answers.
    EXPECT_EQ(model.GetCurrentFrame(m_pCallbacks), 0);
    EXPECT_EQ(model.GetEventParams(m_pCallbacks, CRntString("Anim Control"), 0), nullptr);
    // The entity's request is not forced; the world's is when asked.
    // The placement's request is not forced; a forced SetAction is.
    m_pAnim->SetActionTime(5.0f * kFrame, false);
    model.RequestAction(m_pAnim, "hurt");  // priority 3 below 5
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "jump");
    m_pAnim->SetAction(CRntString("hurt"), true, false, true);
    EXPECT_STREQ(m_pAnim->GetCurrentActionName().CStr(), "hurt");
}

TEST_F(AnimationComponentTest, PlayerAttackLetsGoOfTheActionsBeforeTheyGo) {
    std::vector<std::string>& s_Released = CReleaseRecordingAttack::ms_Released;
    // Deleted after the animation component (lower priority): told first.
    AddComponent("CReleaseRecordingAttack", "ATTACK", -1);
    Rebind();
    s_Released.clear();
    base::mem::Delete(m_pHero);
    m_pHero = nullptr;
    EXPECT_EQ(s_Released, (std::vector<std::string>{"ATTACK"}));
    // Deleted before it (higher priority): gone already, nothing is asked of it.
    s_Released.clear();
    base::mem::Delete(m_pClass);
    m_pClass = nullptr;
    MakeHero(kClass);
    AddComponent("CReleaseRecordingAttack", "ATTACK", 5);
    Rebind();
    s_Released.clear();
    base::mem::Delete(m_pHero);
    m_pHero = nullptr;
    EXPECT_TRUE(s_Released.empty());
}

TEST_F(AnimationComponentTest, AnActionWhoseAnimationFileIsMissingIsNamed) {
    base::log::CLogCapture lines("animation");
    {
        CAction missing(CRntString("walk"), "actors/characters/none/animations/walk.bcskla", true, 0);
        CAction none(CRntString("still"), "", true, 0);
    }
    ASSERT_EQ(lines.Lines().size(), 1u) << lines.Text();
    EXPECT_EQ(lines.Lines()[0],
              "action 'walk': its animation \"actors/characters/none/animations/walk.bcskla\" is missing; the action "
              "plays none");
}

}  // namespace
