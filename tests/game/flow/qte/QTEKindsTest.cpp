// The in-game QTE kinds: the moment press, the life drain, the two resistance
// kinds, the tutorials, the circular QTE, the frame rule, the loop section and
// the input block.
#include "QTETestSupport.h"

#include "game/components/life/PlayerLifeComponent.h"
#include "game/flow/qte/LifeLeakerQTE.h"
#include "game/flow/qte/ResistanceQTE.h"
#include "services/input/PadDefs.h"

using base::global::CRntString;
using input::PadButtonBit;

namespace {

constexpr uint32_t kCircle = PadButtonBit(input::E_PAD_CIRCLE);      // 'a'
constexpr uint32_t kCross = PadButtonBit(input::E_PAD_CROSS);        // 'b'
constexpr uint32_t kTriangle = PadButtonBit(input::E_PAD_TRIANGLE);  // 'x'
constexpr uint32_t kSquare = PadButtonBit(input::E_PAD_SQUARE);      // 'y'
constexpr uint32_t kL2 = PadButtonBit(input::E_PAD_L2);              // 'L'
constexpr uint32_t kLeftStickX = PadButtonBit(input::E_PAD_LSTICK_X);

}  // namespace

class QTEKindsTest : public QTETest {
protected:
    // A running QTE of the kind: "Ignore QTE" false.
    void Run(int32_t iID) {
        m_params.SetBool(CRntString("Ignore QTE"), false);
        Start(iID);
        ASSERT_NE(Current(), nullptr);
        ASSERT_FALSE(Current()->IsFinished());
    }
};

// "Allow Fail" false ignores wrong buttons and never fails at "End Frame"; true
// fails on another button, on a stick press (' ') and at the first frame >= "End Frame".
TEST_F(QTEKindsTest, MomentQTEAllowFail) {
    struct SCase {
        const char* szName;
        bool bAllowFail;
        uint32_t uEvent;  // 0: none
        int32_t iFrame;
        bool bFails;
    };
    const SCase kCases[] = {
        {"wrong button fails", true, kCross, 10, true},     {"stick press fails", true, kLeftStickX, 10, true},
        {"frame before the end", true, 0, 19, false},       {"end frame fails", true, 0, 20, true},
        {"wrong button ignored", false, kCross, 10, false}, {"stick ignored", false, kLeftStickX, 10, false},
        {"end frame ignored", false, 0, 40, false},
    };
    for (const SCase& c : kCases) {
        m_world.actions.clear();
        m_params.SetInt(CRntString("End Frame"), 20);
        m_params.SetInt(CRntString("Button"), 1);
        m_params.SetString(CRntString("Fail Anim"), "Lose");
        m_params.SetBool(CRntString("Allow Fail"), c.bAllowFail);
        Run(65);
        AtFrame(c.iFrame);
        if (c.uEvent != 0) Event(c.uEvent, E_PAD_EVENT_PRESSED, 0.5f);
        Frame();
        EXPECT_EQ(Current() == nullptr, c.bFails) << c.szName;
        EXPECT_EQ(m_world.actions, c.bFails ? std::vector<std::string>{"Lose"} : std::vector<std::string>{})
            << c.szName;
    }
    // Without allow fail it still waits for its button.
    Event(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
}

// The outcome names lose their blanks, the callbacks get the owner's name.
TEST_F(QTEKindsTest, MomentQTEOutcomeNamesAndCallbacks) {
    m_params.SetInt(CRntString("End Frame"), 20);
    m_params.SetInt(CRntString("Button"), 3);
    m_params.SetString(CRntString("Success Anim"), "Counter Hit A");
    m_params.SetString(CRntString("Success Callback"), "Cb.Win");
    Run(65);
    Event(kTriangle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(m_world.actions, std::vector<std::string>{"CounterHitA"});
    EXPECT_EQ(Calls(), "Win(Hero)");
}

TEST_F(QTEKindsTest, LifeLeakerDrainsButFailsRatherThanKill) {
    m_params.SetInt(CRntString("Pushes To Win"), 3);
    m_params.SetFloat(CRntString("Time To Start Leaking"), 0.0f);
    m_params.SetFloat(CRntString("Damage Time Step"), 0.05f);
    m_params.SetFloat(CRntString("Damage For Step"), 30.0f);
    m_params.SetString(CRntString("Fail Action"), "Fall Down");
    m_params.SetInt(CRntString("Button"), 1);
    m_params.SetInt(CRntString("Ini Loop Frame"), 0);
    m_params.SetInt(CRntString("End Loop Frame"), 100);
    m_pPlayerLife->SetLife(70.0f, false);
    Run(133);
    Frame(0.1f);
    EXPECT_EQ(m_pPlayerLife->GetCurrentLife(), 40.0f);
    EXPECT_TRUE(m_pPlayerAttack->IsCombatLocked());
    EXPECT_TRUE(m_pPlayerAttack->IsInCombat()) << "the drain starts the combat mode";
    EXPECT_EQ(m_world.HUD()->GetFadeState(0), GUI::CHUD::E_FADE_IN) << "the HUD fades in";
    EXPECT_TRUE(m_world.Bar("HUD.Character.LifeBar")->IsBlinkWhenDecreases()) << "the life bar blinks as it falls";
    Frame(0.1f);
    EXPECT_EQ(m_pPlayerLife->GetCurrentLife(), 10.0f);
    // 30 is not below the 10 left: the QTE fails, the life stays (past the loop's end frame).
    AtFrame(101);
    Frame(0.1f);
    EXPECT_EQ(m_pPlayerLife->GetCurrentLife(), 10.0f);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(m_world.actions, std::vector<std::string>{"Fall Down"}) << "the action keeps its blanks";
    EXPECT_FALSE(m_pPlayerAttack->IsCombatLocked());
    EXPECT_FALSE(m_world.Bar("HUD.Character.LifeBar")->IsBlinkWhenDecreases());
    EXPECT_EQ(m_world.HUD()->GetFadeState(0), GUI::CHUD::E_FADE_FALL_TO_FAINT) << "the HUD lowers";
    EXPECT_EQ(Input()->GetBlockTime(), 0.0f) << "a failure blocks no input";
    EXPECT_FALSE(Anim()->m_bBackwards) << "the failing drain step ends the update before the loop section";
}

TEST_F(QTEKindsTest, LifeLeakerWinsByReleasesAndHasNoLimitWithoutDuration) {
    struct SCase {
        bool bHasDuration;
        float fDuration;
        bool bTimesOut;
    };
    for (const SCase& c : {SCase{true, 1.0f, true}, SCase{false, 0.0f, false}, SCase{true, 0.0f, false}}) {
        CProps params;
        params.SetBool(CRntString("Ignore QTE"), false);
        params.SetInt(CRntString("Pushes To Win"), 2);
        params.SetFloat(CRntString("Time To Start Leaking"), 1000.0f);
        params.SetInt(CRntString("Button"), 2);
        if (c.bHasDuration) params.SetFloat(CRntString("Duration"), c.fDuration);
        Manager()->StartQTE(133, &m_owner, &params);
        for (int32_t i = 0; i < 20; ++i) Frame(0.1f);
        EXPECT_EQ(Current() == nullptr, c.bTimesOut) << c.fDuration;
    }
    // Presses alone do not count; two releases of the button win and block the input.
    Event(kCross, E_PAD_EVENT_PRESSED);
    Event(kCross, E_PAD_EVENT_RELEASED);
    Event(kCircle, E_PAD_EVENT_RELEASED);
    Frame();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(static_cast<CLifeLeakerQTE*>(Current())->GetPresses(), 1);
    Event(kCross, E_PAD_EVENT_RELEASED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FLOAT_EQ(Input()->GetBlockTime(), 0.25f);
    EXPECT_TRUE(Input()->IsBlocked(static_cast<EInputAction>(2))) << "the action of 'b'";
    EXPECT_FALSE(Input()->IsBlocked(static_cast<EInputAction>(1)));
}

// Kept as written: a false "Extra Win Condition" waits past the duration, judged
// again every frame, until the QTE is finished from outside.
TEST_F(QTEKindsTest, ResistanceWaitsForItsConditionAndCountsReleases) {
    m_params.SetFloat(CRntString("Duration"), 1.0f);
    m_params.SetFloat(CRntString("Press/sec"), 2.0f);
    m_params.SetInt(CRntString("Button"), 1);
    m_params.SetString(CRntString("Success Action"), "Win");
    m_params.SetString(CRntString("Fail Action"), "Lose");
    m_params.SetString(CRntString("Extra Win Condition"), "Exists['Ghost']==true");
    Run(36);
    for (int32_t i = 0; i < 30; ++i) Frame(0.1f);
    EXPECT_NE(Current(), nullptr);
    EXPECT_TRUE(m_world.actions.empty());
    Manager()->FinishCurrentQTE();
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(m_world.actions.empty());

    // A true condition judges; a button held through the duration counts once.
    struct SCase {
        int32_t iReleases;
        const char* szOutcome;
    };
    for (const SCase& c : {SCase{1, "Lose"}, SCase{2, "Win"}}) {
        m_world.actions.clear();
        m_params.SetString(CRntString("Extra Win Condition"), "1==1");
        Run(36);
        Event(kCircle, E_PAD_EVENT_PRESSED);
        Frame(0.1f);
        for (int32_t i = 0; i < 5; ++i) {
            Event(kCircle, E_PAD_EVENT_HELD);
            Frame(0.1f);
        }
        for (int32_t i = 0; i < c.iReleases; ++i) Event(kCircle, E_PAD_EVENT_RELEASED);
        Frame(0.1f);
        for (int32_t i = 0; i < 10 && Current() != nullptr; ++i) Frame(0.1f);
        EXPECT_EQ(Current(), nullptr);
        EXPECT_EQ(m_world.actions, std::vector<std::string>{c.szOutcome}) << c.iReleases;
    }
}

// A duration of 0 cannot divide the count: any release is an endless rate, none is 0.
TEST_F(QTEKindsTest, ResistanceWithZeroDurationJudgesAtItsLimit) {
    for (int32_t iReleases : {0, 1}) {
        m_world.actions.clear();
        m_params.SetFloat(CRntString("Press/sec"), 5.0f);
        m_params.SetInt(CRntString("Button"), 1);
        m_params.SetString(CRntString("Success Action"), "Win");
        m_params.SetString(CRntString("Fail Action"), "Lose");
        Run(36);
        for (int32_t i = 0; i < iReleases; ++i) Event(kCircle, E_PAD_EVENT_RELEASED);
        Frame(0.1f);
        EXPECT_EQ(m_world.actions, std::vector<std::string>{iReleases > 0 ? "Win" : "Lose"});
    }
}

// The loop section swings the animation with the reverse flag; without ping-pong
// the animation jumps back to the start frame.
TEST_F(QTEKindsTest, LoopSectionSwingsOrJumpsBack) {
    m_params.SetInt(CRntString("Ini Loop Frame"), 10);
    m_params.SetInt(CRntString("End Loop Frame"), 20);
    m_params.SetFloat(CRntString("Duration"), 100.0f);
    Run(36);
    const std::pair<int32_t, bool> kSteps[] = {{15, false}, {21, true},  {12, true},
                                               {9, false},  {20, false}, {21, true}};
    for (const auto& [iFrame, bReverse] : kSteps) {
        AtFrame(iFrame);
        Frame();
        EXPECT_EQ(Anim()->m_bBackwards, bReverse) << iFrame;
    }
    m_params.SetBool(CRntString("Rewind Animation"), false);
    Run(39);
    AtFrame(21);
    Frame();
    EXPECT_FLOAT_EQ(Anim()->GetTime(), 10.0f / 30.0f);
    EXPECT_EQ(Anim()->GetLastFiredEventIndex(), -1) << "its events fire again from there";
}

TEST_F(QTEKindsTest, ResistanceInstantWinsAtOnceWithNoPressesNeeded) {
    m_params.SetString(CRntString("Success Action"), "Win");
    m_params.SetInt(CRntString("Success Frame"), 6);
    m_params.SetString(CRntString("Success Callback"), "Cb.Win");
    m_params.SetFloat(CRntString("Duration"), 5.0f);
    Run(97);
    Anim()->m_bBackwards = true;
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(m_world.actions, std::vector<std::string>{"Win"});
    EXPECT_FLOAT_EQ(Anim()->GetTime(), 6.0f / 30.0f);
    EXPECT_EQ(Calls(), "Win(Hero)");
    EXPECT_FALSE(Anim()->m_bBackwards) << "OnFinished clears the reverse flag";
    // Not enough releases by the end of the duration fails.
    m_world.actions.clear();
    m_params.SetInt(CRntString("Num Triggered"), 3);
    m_params.SetString(CRntString("Fail Action"), "Lose");
    m_params.SetFloat(CRntString("Duration"), 0.15f);
    Run(97);
    Frame(0.1f);
    EXPECT_NE(Current(), nullptr);
    Frame(0.1f);
    EXPECT_EQ(m_world.actions, std::vector<std::string>{"Lose"});
}

// Kept as written: a right press in the frame of "End Frame" succeeds in the events and
// the update still tests the frame; the success action has started at its frame 0 by
// then, so it does not fail as well.
TEST_F(QTEKindsTest, SprintTutorialPressAtTheEndFrameSucceedsOnly) {
    m_params.SetInt(CRntString("Ini Frame"), 5);
    m_params.SetInt(CRntString("End Frame"), 20);
    m_params.SetString(CRntString("Success Anim"), "Sprint");
    m_params.SetString(CRntString("Fail Anim"), "Stumble");
    m_params.SetFloat(CRntString("Slomo"), 0.3f);
    m_params.SetInt(CRntString("Button"), 1);
    Start(229);
    AtFrame(4);
    Frame();
    EXPECT_TRUE(m_world.slomo.empty());
    AtFrame(6);
    Frame();
    EXPECT_EQ(m_world.slomo, std::vector<float>{0.3f});
    AtFrame(20);
    Event(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(m_world.actions, std::vector<std::string>{"Sprint"});
    EXPECT_EQ(m_world.slomo.back(), 1.0f);
}

// The dodge tutorial reads the stick of the last OnStick: a frame without a stick
// event passes 0, and 'L' alone does not succeed.
TEST_F(QTEKindsTest, DodgeTutorialNeedsTheStickPushedLeft) {
    m_params.SetInt(CRntString("End Frame"), 100);
    m_params.SetString(CRntString("Success Callback"), "Cb.Win");
    Start(201);
    Event(kLeftStickX, E_PAD_EVENT_HELD, -0.5f);
    Frame();
    Frame();  // no stick event: x is 0 again
    Event(kL2, E_PAD_EVENT_HELD);
    Frame();
    EXPECT_NE(Current(), nullptr);
    Event(kLeftStickX, E_PAD_EVENT_HELD, -0.05f);
    Frame();
    Event(kL2, E_PAD_EVENT_HELD);
    Frame();
    EXPECT_NE(Current(), nullptr) << "-0.05 is not far enough";
    Event(kLeftStickX, E_PAD_EVENT_HELD, -0.1f);
    Frame();
    Event(kL2, E_PAD_EVENT_HELD);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Calls(), "Win(Hero)");
}

TEST_F(QTEKindsTest, BlockTutorialHoldsLOrFailsAtTheEnd) {
    m_params.SetInt(CRntString("End Frame"), 20);
    m_params.SetString(CRntString("Success Anim"), "Block Up");
    m_params.SetString(CRntString("Fail Callback"), "Cb.Lose");
    Start(200);
    Event(kL2, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_NE(Current(), nullptr) << "a press is not a hold";
    Event(kL2, E_PAD_EVENT_HELD);
    Frame();
    EXPECT_EQ(m_world.actions, std::vector<std::string>{"BlockUp"});
    Start(200);
    AtFrame(20);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Calls(), "Lose(Hero)");
}

TEST_F(QTEKindsTest, CounterTutorialStartsTheCounterWhereTheBlockStood) {
    // 'x' with an empty wide action: success without an action change.
    m_params.SetInt(CRntString("End Frame"), 50);
    m_params.SetString(CRntString("Success Anim Direct"), "Counter Direct");
    m_params.SetString(CRntString("Success Callback"), "Cb.Win");
    Start(226);
    Event(kCross, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_NE(Current(), nullptr) << "only 'x' and 'y' count";
    Event(kTriangle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(m_world.actions.empty());
    EXPECT_EQ(Calls(), "Win(Hero)");
    // 'y' with a direct action after a jump to "Go To Frame On Success".
    m_params.SetInt(CRntString("Go To Frame On Success"), 12);
    Start(226);
    AtFrame(30);
    Event(kSquare, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(m_world.actions, std::vector<std::string>{"CounterDirect"});
    EXPECT_FLOAT_EQ(Anim()->GetTime(), 12.0f / 30.0f);
    EXPECT_EQ(Anim()->GetLastFiredEventIndex(), -1) << "its events fire again from there";
}

TEST_F(QTEKindsTest, CircularQTENeverEndsByItself) {
    Start(26);
    for (int32_t i = 0; i < 30; ++i) {
        Event(kCircle, E_PAD_EVENT_PRESSED);
        Frame(1.0f);
    }
    EXPECT_NE(Current(), nullptr);
    Manager()->FinishCurrentQTE();
    Frame();
    EXPECT_EQ(Current(), nullptr);
}

// The current frame is min(trunc(time x 30), frame count - 1): a frame count of 0
// compares -1; without an animation component no frame test runs.
TEST_F(QTEKindsTest, CurrentFrameRule) {
    struct SCase {
        float fTime;
        int32_t iFrameCount;
        int32_t iEndFrame;
        bool bHasAnimation;
        bool bFails;
    };
    const SCase kCases[] = {
        {0.66f, 1000, 20, true, false},                             // trunc(19.8) = 19
        {0.67f, 1000, 20, true, true},                              // trunc(20.1) = 20
        {5.0f, 10, 9, true, true},                                  // clamped to 9
        {5.0f, 10, 10, true, false},    {5.0f, 0, -1, true, true},  // no frames: -1
        {5.0f, 0, 0, true, false},      {5.0f, 1000, 0, false, false},
    };
    CEntity bare(CRntString("Boss01"));
    for (const SCase& c : kCases) {
        OwnerOn(c.iFrameCount == 1000 ? "qte" : c.iFrameCount == 10 ? "qte10" : "qte0");
        Anim()->JumpToTime(c.fTime);
        m_params.SetInt(CRntString("End Frame"), c.iEndFrame);
        Manager()->StartQTE(200, c.bHasAnimation ? &m_owner : &bare, &m_params);
        Frame();
        EXPECT_EQ(Current() == nullptr, c.bFails) << c.fTime << " " << c.iFrameCount << " " << c.iEndFrame;
    }
}

// BlockOwnerInput keeps the action of the button's letter; without an owner nothing.
TEST_F(QTEKindsTest, InputBlockKeepsTheButtonsAction) {
    const std::pair<int32_t, int32_t> kCases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 32}, {6, 16}, {9, 0}};
    for (const auto& [iButton, iAction] : kCases) {
        Input()->ResetIgnoreInput();
        m_params.SetInt(CRntString("Button"), iButton);
        Run(36);
        Current()->BlockOwnerInput(1.5f);
        EXPECT_FLOAT_EQ(Input()->GetBlockTime(), 1.5f) << iButton;
        EXPECT_TRUE(Input()->IsBlocked(static_cast<EInputAction>(iAction))) << iButton;
        EXPECT_FALSE(Input()->IsBlocked(static_cast<EInputAction>(iAction == 1 ? 2 : 1))) << iButton;
    }
    // Not above 0 lifts the block.
    Current()->BlockOwnerInput(0.0f);
    EXPECT_EQ(Input()->GetBlockTime(), 0.0f);
    Manager()->StartQTE(36, nullptr, &m_params);
    Current()->BlockOwnerInput(1.0f);
    EXPECT_EQ(Input()->GetBlockTime(), 0.0f);
}

// The owner is held weakly: once it died the QTE finds no owner and no animation.
TEST_F(QTEKindsTest, DeadOwnerLeavesTheQTEWithoutOwner) {
    auto pOwner = std::make_unique<CEntity>(CRntString("Boss01"));
    m_params.SetBool(CRntString("Ignore QTE"), false);
    m_params.SetInt(CRntString("End Frame"), 0);
    m_params.SetString(CRntString("Fail Anim"), "Lose");
    Manager()->StartQTE(65, pOwner.get(), &m_params);
    EXPECT_EQ(Current()->GetOwner(), pOwner.get());
    pOwner.reset();
    EXPECT_EQ(Current()->GetOwner(), nullptr);
    Frame();
    EXPECT_NE(Current(), nullptr) << "no animation: no frame test";
    Event(kCross, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(m_world.actions.empty()) << "no owner: no action";
}
