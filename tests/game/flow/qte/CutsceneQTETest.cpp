// The cutscene QTE kinds: their cutscene outcomes, the held button, the
// stepped press rate with its rewinds, the turning stick with the keyboard
// and with a pad, and the life drain of a cutscene.
#include "QTETestSupport.h"

#include <cmath>

#include "base/global/GameTime.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/qte/CutsceneProgressiveQTE.h"
#include "game/flow/qte/CutsceneTurningStickQTE.h"
#include "services/input/PadDefs.h"

using base::global::CRntString;
using input::PadButtonBit;

namespace {

constexpr uint32_t kCircle = PadButtonBit(input::E_PAD_CIRCLE);  // 'a'
constexpr uint32_t kCross = PadButtonBit(input::E_PAD_CROSS);    // 'b'
constexpr uint32_t kLeftStickX = PadButtonBit(input::E_PAD_LSTICK_X);
constexpr uint32_t kLeftStickY = PadButtonBit(input::E_PAD_LSTICK_Y);

}  // namespace

class CutsceneQTETest : public QTETest {
protected:
    void SetUp() override {
        QTETest::SetUp();
        m_params.SetBool(CRntString("Ignore QTE"), false);
        m_params.SetString(CRntString("Success Cutscene"), "Cut Win");
        m_params.SetString(CRntString("Fail Cutscene"), "Cut Lose");
        base::global::PublishGameTime(0.0f);
    }
    void TearDown() override {
        base::global::PublishGameTime(0.0f);
        QTETest::TearDown();
    }
    // One frame at the game time, the frame's events first.
    void TimedFrame(float fGameTime, float fDt = 0.1f) {
        base::global::PublishGameTime(fGameTime);
        Frame(fDt);
    }
};

// The outcome is only the cutscene (blanks removed): no action, callback or input block.
TEST_F(CutsceneQTETest, MomentOutcomeIsACutscene) {
    m_params.SetInt(CRntString("End Frame"), 20);
    m_params.SetInt(CRntString("Button"), 5);
    m_params.SetString(CRntString("Success Callback"), "Cb.Win");
    Start(47);
    Event(PadButtonBit(input::E_PAD_L2), E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Cutscenes(), std::vector<std::string>{"CutWin"});
    EXPECT_TRUE(m_world.actions.empty());
    EXPECT_EQ(Input()->GetBlockTime(), 0.0f);
    EXPECT_EQ(Calls(), "");
    // A wrong button fails; an empty name only finishes.
    m_params.SetString(CRntString("Fail Cutscene"), "");
    Start(47);
    Event(kCross, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Cutscenes().size(), 1u);
}

// An outcome named while another cutscene plays is queued behind it.
TEST_F(CutsceneQTETest, OutcomeWhileACutscenePlaysStartsAfterIt) {
    CCutscenePlayer::GetInstance()->QueueCutscene(CRntString("Cut Intro"));
    ASSERT_EQ(Cutscenes(), std::vector<std::string>{"Cut Intro"});
    m_params.SetInt(CRntString("End Frame"), 20);
    m_params.SetInt(CRntString("Button"), 1);
    Start(47);
    Event(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Cutscenes(), (std::vector<std::string>{"Cut Intro", "CutWin"}));
}

TEST_F(CutsceneQTETest, MantainFailsOnReleaseOrASecondButton) {
    m_params.SetInt(CRntString("End Frame"), 100);
    m_params.SetInt(CRntString("Button"), 1);
    for (uint32_t uButton : {kCircle, kCross}) {
        ClearCutscenes();
        Start(46);
        Event(kCircle, E_PAD_EVENT_PRESSED);
        Frame();
        ASSERT_NE(Current(), nullptr);
        Event(uButton, uButton == kCircle ? E_PAD_EVENT_RELEASED : E_PAD_EVENT_PRESSED);
        Frame();
        EXPECT_EQ(Current(), nullptr) << uButton;
        EXPECT_EQ(Cutscenes(), std::vector<std::string>{"CutLose"});
    }
}

// Held in window starts set: the first 0.75 s window after "Show Frame" passes without
// a press, the next one without a held report fails.
TEST_F(CutsceneQTETest, MantainNeedsAHoldInEveryWindowAfterTheShowFrame) {
    m_params.SetInt(CRntString("Show Frame"), 5);
    m_params.SetInt(CRntString("End Frame"), 900);
    m_params.SetInt(CRntString("Button"), 1);
    Start(46);
    AtFrame(3);
    for (int32_t i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_NE(Current(), nullptr) << "no windows before the show frame";
    AtFrame(6);
    for (int32_t i = 0; i < 8; ++i) Frame(0.1f);
    EXPECT_NE(Current(), nullptr) << "the first window passes";
    for (int32_t i = 0; i < 8 && Current() != nullptr; ++i) Frame(0.1f);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Cutscenes(), std::vector<std::string>{"CutLose"});
}

// Past "End Frame" the held time (by the game clock) against "Min Time Pressing" decides;
// "QTE.Hold" is shown under the icon.
TEST_F(CutsceneQTETest, MantainJudgesTheHeldTimePastTheEndFrame) {
    for (float fMin : {0.25f, 0.35f}) {
        ClearCutscenes();
        m_params.SetInt(CRntString("Ini Frame"), 2);
        m_params.SetInt(CRntString("Show Frame"), 50);
        m_params.SetInt(CRntString("End Frame"), 10);
        m_params.SetFloat(CRntString("Min Time Pressing"), fMin);
        m_params.SetInt(CRntString("Button"), 1);
        Start(46);
        AtFrame(5);
        Event(kCircle, E_PAD_EVENT_PRESSED);
        TimedFrame(1.0f);
        for (float fTime : {1.1f, 1.2f, 1.3f, 1.4f}) {
            Event(kCircle, E_PAD_EVENT_HELD);
            TimedFrame(fTime);
        }
        EXPECT_TRUE(m_world.Sprite("QTE.Hold")->Enabled());
        EXPECT_EQ(m_world.Element("QTE.Btn_B")->sState, "Pressed");
        SFakeSprite* pHold = m_world.Sprite("QTE.Hold");
        EXPECT_FLOAT_EQ(pHold->PlacedX(), 0.4f + 0.1f * 0.5f - 0.5f);
        EXPECT_FLOAT_EQ(pHold->PlacedY(), 0.6f + 0.2f + 0.01f);
        EXPECT_EQ(pHold->AnchorX(), 1);
        EXPECT_EQ(pHold->AnchorY(), 2);
        AtFrame(11);
        Event(kCircle, E_PAD_EVENT_HELD);
        TimedFrame(1.5f);
        // Held from 1.1 to 1.5: 0.4 s (the first report only starts the count).
        EXPECT_EQ(Cutscenes(), std::vector<std::string>{fMin <= 0.4f ? "CutWin" : "CutLose"}) << fMin;
    }
}

// A missed step rewinds for "Rewind Time On Fail"; a rewind back to "Ini Loop Frame"
// fails; steps before the loop always pass; the end of the loop succeeds.
TEST_F(CutsceneQTETest, ProgressiveRewindsOnAMissedStep) {
    m_params.SetInt(CRntString("Ini Show Frame"), 0);
    m_params.SetInt(CRntString("Ini Loop Frame"), 10);
    m_params.SetInt(CRntString("End Loop Frame"), 40);
    m_params.SetFloat(CRntString("Step"), 0.25f);
    m_params.SetFloat(CRntString("Press/step"), 2.0f);
    m_params.SetFloat(CRntString("Rewind Time On Fail"), 0.5f);
    m_params.SetInt(CRntString("Button"), 1);
    Start(41);
    auto* pQTE = static_cast<CCutsceneProgressiveQTE*>(Current());
    AtFrame(5);
    for (int32_t i = 0; i < 6; ++i) Frame(0.1f);
    EXPECT_FALSE(pQTE->IsRewinding()) << "steps before the loop pass";
    AtFrame(20);
    for (int32_t i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_TRUE(pQTE->IsRewinding());
    EXPECT_TRUE(Anim()->m_bBackwards);
    for (int32_t i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_FALSE(pQTE->IsRewinding()) << "the rewind lasts its time";
    EXPECT_FALSE(Anim()->m_bBackwards);
    // Enough releases pass each step.
    for (int32_t i = 0; i < 6; ++i) {
        Event(kCircle, E_PAD_EVENT_RELEASED);
        Frame(0.1f);
    }
    EXPECT_FALSE(pQTE->IsRewinding());
    // A missed step whose rewind reaches the loop's first frame fails.
    for (int32_t i = 0; i < 4 && !pQTE->IsRewinding(); ++i) Frame(0.1f);
    ASSERT_TRUE(pQTE->IsRewinding());
    AtFrame(10);
    Frame(0.1f);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Cutscenes(), std::vector<std::string>{"CutLose"});
    // The end of the loop succeeds.
    Start(41);
    AtFrame(40);
    Frame(0.1f);
    EXPECT_EQ(Cutscenes(), (std::vector<std::string>{"CutLose", "CutWin"}));
}

// With the keyboard in focus the stick is never tested and "QTE.TurningStick" never
// shown; the QTE succeeds once the animation passes "End Frame".
TEST_F(CutsceneQTETest, TurningStickWithTheKeyboardSucceedsAtTheEnd) {
    m_world.sFocusedDevice = "Keyboard";
    m_params.SetInt(CRntString("Ini Frame"), 5);
    m_params.SetInt(CRntString("End Frame"), 20);
    m_params.SetInt(CRntString("Show Frame"), 5);
    Start(168);
    EXPECT_EQ(Current()->GetButton(), 'R');
    EXPECT_EQ(Manager()->GetLastLetter(), 'R');
    for (int32_t iFrame = 0; iFrame <= 20; ++iFrame) {
        AtFrame(iFrame);
        Frame();
        EXPECT_FALSE(m_world.Element("QTE.TurningStick")->Enabled()) << iFrame;
    }
    EXPECT_NE(Current(), nullptr);
    AtFrame(21);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Cutscenes(), std::vector<std::string>{"CutWin"});
    EXPECT_FALSE(m_world.Sprite("QTE.TurningStick.Stick")->IsPlaced());
}

// Kept as written: with a pad the test compares dt with the stick's deflection from
// rest, so a centred stick (no stick event: 0, 0) fails in the window.
TEST_F(CutsceneQTETest, TurningStickWithAPadComparesDtWithTheDeflection) {
    m_params.SetInt(CRntString("Ini Frame"), 5);
    m_params.SetInt(CRntString("End Frame"), 20);
    m_params.SetInt(CRntString("Show Frame"), 5);
    struct SCase {
        float fX, fY, fDt;
        bool bFails;
    };
    const SCase kCases[] = {{0.0f, 0.0f, 0.01f, true},
                            {0.6f, 0.8f, 0.5f, false},
                            {0.012f, 0.016f, 0.019f, false},  // deflection 0.02
                            {0.012f, 0.016f, 0.021f, true}};
    for (const SCase& c : kCases) {
        ClearCutscenes();
        Start(168);
        AtFrame(4);
        Frame(c.fDt);
        ASSERT_NE(Current(), nullptr) << "before the window nothing is tested";
        AtFrame(6);
        if (c.fX != 0.0f) Event(kLeftStickX, E_PAD_EVENT_HELD, c.fX);
        if (c.fY != 0.0f) Event(kLeftStickY, E_PAD_EVENT_HELD, c.fY);
        Frame(c.fDt);
        EXPECT_EQ(Current() == nullptr, c.bFails) << c.fX << " " << c.fDt;
        EXPECT_EQ(Cutscenes().empty(), !c.bFails);
    }
    // A running one turns the stick around the aura and keeps the icon shown.
    ClearCutscenes();
    Start(168);
    AtFrame(6);
    SFakeSprite* pAura = m_world.Sprite("QTE.TurningStick.Aura");
    SFakeSprite* pBackground = m_world.Sprite("QTE.TurningStick.Background");
    SFakeSprite* pStick = m_world.Sprite("QTE.TurningStick.Stick");
    pAura->Place(0.5f, 0.5f);
    pBackground->Place(0.3f, 0.2f);
    pBackground->Size(0.4f, 0.2f);
    pStick->Size(0.1f, 0.1f);
    Event(kLeftStickX, E_PAD_EVENT_HELD, 1.0f);
    Frame(0.25f);
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(m_world.Element("QTE.TurningStick")->Enabled());
    EXPECT_TRUE(pAura->IsAdditive());
    const float fTurn = static_cast<CCutsceneTurningStickQTE*>(Current())->GetTurnTime();
    const float fAngle = -6.2831855f * fTurn;
    EXPECT_NEAR(pStick->PlacedX(), 0.5f - 0.3f + 0.2f - 0.035f + 0.01f * std::cos(fAngle), 1e-5f);
    EXPECT_NEAR(pStick->PlacedY(), 0.5f - 0.2f + 0.1f - 0.035f + 0.01f * std::sin(fAngle), 1e-5f);
    EXPECT_EQ(pStick->AnchorX(), 0);
    // Its end hides the icon again.
    AtFrame(21);
    Frame(0.01f);
    EXPECT_FALSE(m_world.Element("QTE.TurningStick")->Enabled());
    EXPECT_EQ(Cutscenes(), std::vector<std::string>{"CutWin"});
}

// The cutscene life drain holds the HUD visible, has no time limit and keeps the
// blanks of its cutscene names.
TEST_F(CutsceneQTETest, LifeLeakerHoldsTheHUDAndHasNoTimeLimit) {
    m_params.SetInt(CRntString("Pushes To Win"), 2);
    m_params.SetFloat(CRntString("Time To Start Leaking"), 1000.0f);
    m_params.SetFloat(CRntString("Duration"), 1.0f);
    m_params.SetInt(CRntString("Button"), 1);
    Start(134);
    for (int32_t i = 0; i < 30; ++i) Frame(0.1f);
    ASSERT_NE(Current(), nullptr) << "\"Duration\" is not read";
    EXPECT_TRUE(m_world.HUD()->IsEnabledLocked());
    EXPECT_TRUE(m_world.HUD()->GetLocal().m_bEnabled);
    EXPECT_TRUE(m_pPlayerAttack->IsCombatLocked());
    Anim()->m_bBackwards = true;
    Event(kCircle, E_PAD_EVENT_RELEASED);
    Event(kCircle, E_PAD_EVENT_RELEASED);
    Frame(0.1f);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Cutscenes(), std::vector<std::string>{"Cut Win"});
    EXPECT_FALSE(m_world.HUD()->IsEnabledLocked());
    EXPECT_FALSE(m_pPlayerAttack->IsCombatLocked());
    EXPECT_FALSE(Anim()->m_bBackwards);
    EXPECT_EQ(Input()->GetBlockTime(), 0.0f);
}
