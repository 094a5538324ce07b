// The QTE manager: creation and replacement, the deactivated manager, the
// finish from a script, the pad events by letter and axis, the random button,
// the icons of the QTE screen, "Ignore QTE" and the blinking icon.
#include "QTETestSupport.h"

#include <set>

#include "game/flow/qte/ResistanceQTE.h"
#include "gui/core/GUIManager.h"
#include "services/input/PadDefs.h"

using base::global::CRntString;
using input::PadButtonBit;

namespace {

constexpr uint32_t kCircle = PadButtonBit(input::E_PAD_CIRCLE);
constexpr uint32_t kLeftStickX = PadButtonBit(input::E_PAD_LSTICK_X);
constexpr uint32_t kDpadX = PadButtonBit(input::E_PAD_DPAD_X);

}  // namespace

using QTEManagerTest = QTETest;

// Kept as written: a replacing QTE deletes the running one without OnFinished,
// so its clean-up (here the reverse flag of CResistanceInstantQTE) is skipped;
// FinishCurrentQTE gives OnFinished at the next update, once, and releases it.
TEST_F(QTEManagerTest, ReplacedQTESkipsItsCleanUpAndFinishedOneGetsIt) {
    m_params.SetBool(CRntString("Ignore QTE"), false);
    m_params.SetFloat(CRntString("Duration"), 10.0f);
    m_params.SetInt(CRntString("Num Triggered"), 5);
    Start(97);
    CQTE* pFirst = Current();
    ASSERT_NE(pFirst, nullptr);
    Anim()->m_bBackwards = true;
    Start(65);
    EXPECT_NE(Current(), nullptr);
    EXPECT_TRUE(Anim()->m_bBackwards) << "the replaced QTE must not get OnFinished";
    EXPECT_EQ(m_world.observers.size(), 1u);

    Start(97);
    Anim()->m_bBackwards = true;
    Manager()->FinishCurrentQTE();
    EXPECT_TRUE(Anim()->m_bBackwards) << "FinishCurrentQTE only sets the flag";
    Frame();
    EXPECT_FALSE(Anim()->m_bBackwards);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(m_world.observers.empty());
    EXPECT_TRUE(m_world.actions.empty()) << "no success or failure";
    Anim()->m_bBackwards = true;
    Frame();
    EXPECT_TRUE(Anim()->m_bBackwards) << "OnFinished runs once";
}

TEST_F(QTEManagerTest, DeactivatedManagerCreatesNothingAndRegistersNoObserver) {
    m_params.SetBool(CRntString("Ignore QTE"), false);
    Start(65);
    ASSERT_NE(Current(), nullptr);
    Manager()->SetEnabled(false);
    Start(65);
    EXPECT_EQ(Current(), nullptr) << "the running one is deleted, none created";
    EXPECT_TRUE(m_world.observers.empty());
    Manager()->SetEnabled(true);
    Start(12345);
    EXPECT_EQ(Current(), nullptr) << "an unlisted ID creates nothing";
    EXPECT_TRUE(m_world.observers.empty());
    Start(65);
    EXPECT_NE(Current(), nullptr);
    ASSERT_EQ(m_world.observers.size(), 1u);
    EXPECT_STREQ(m_world.observers[0]->m_sName.CStr(), "QTEManager");
    EXPECT_EQ(m_world.observers[0]->m_uButtonMask, 108530691u);
}

TEST_F(QTEManagerTest, LettersOfThePadButtonsAndTheirIcons) {
    struct SCase {
        uint32_t uBit;
        char cLetter;
        const char* szIcon;
    };
    const SCase kCases[] = {{1u, 'a', "QTE.Btn_B"},        {2u, 'b', "QTE.Btn_A"},
                            {1024u, 'x', "QTE.Btn_Y"},     {2048u, 'y', "QTE.Btn_X"},
                            {0x100000u, 'L', "QTE.Btn_L"}, {0x80000u, 'R', "QTE.Btn_R"},
                            {kLeftStickX, ' ', nullptr},   {8u, ' ', nullptr}};
    for (const SCase& c : kCases) {
        EXPECT_EQ(CQTEManager::LetterOfButton(c.uBit), c.cLetter) << c.uBit;
        GUI::CDisplayObject* pIcon = Manager()->GetButtonElement(c.cLetter);
        if (c.szIcon == nullptr) {
            EXPECT_EQ(pIcon, nullptr);
            continue;
        }
        EXPECT_EQ(pIcon, m_world.Element(c.szIcon)) << c.cLetter;
        Manager()->ShowButton(c.cLetter, true);
        EXPECT_TRUE(m_world.Element(c.szIcon)->Enabled());
        EXPECT_EQ(m_world.Element(c.szIcon)->sState, "Pressed");
    }
    Manager()->HideButtons();
    for (const char* szIcon : {"QTE.Btn_A", "QTE.Btn_B", "QTE.Btn_X", "QTE.Btn_Y", "QTE.Btn_L", "QTE.Btn_R"})
        EXPECT_FALSE(m_world.Element(szIcon)->Enabled()) << szIcon;
}

// Bit 0 reaches the QTE as 'a' and lights "Btn_B"; the moment QTE shows its icon "Normal".
TEST_F(QTEManagerTest, CircleBitArrivesAsLetterAAndLightsBtnB) {
    m_params.SetBool(CRntString("Ignore QTE"), false);
    m_params.SetInt(CRntString("Button"), 1);
    m_params.SetString(CRntString("Success Anim"), "Win");
    m_params.SetInt(CRntString("End Frame"), 100);
    Start(65);
    AtFrame(10);
    Frame();
    EXPECT_TRUE(m_world.Element("QTE.Btn_B")->Enabled());
    EXPECT_EQ(m_world.Element("QTE.Btn_B")->sState, "Normal");
    EXPECT_FALSE(m_world.Element("QTE.Btn_A")->Enabled());
    Event(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(m_world.actions, std::vector<std::string>{"Win"});
    EXPECT_FALSE(m_world.Element("QTE.Btn_B")->Enabled()) << "the deleted QTE hides the icons";
}

// A left-stick x event sets x and reaches the buttons as ' '; a second-stick (d-pad)
// x event only sets x. Kept as written: an out-of-range "Button" gives ' ', so the
// stick's events count as the button.
TEST_F(QTEManagerTest, StickEventsSetXAndOnlyTheLeftStickReachesTheButtons) {
    struct SCase {
        int32_t iButton;
        uint32_t uAxis;
        bool bSucceeds;
    };
    for (const SCase& c : {SCase{7, kLeftStickX, true}, SCase{-1, kLeftStickX, true}, SCase{7, kDpadX, false}}) {
        m_world.actions.clear();
        m_params.SetBool(CRntString("Ignore QTE"), false);
        m_params.SetInt(CRntString("Button"), c.iButton);
        m_params.SetInt(CRntString("End Frame"), 100);
        m_params.SetString(CRntString("Success Anim"), "Win");
        Start(65);
        ASSERT_EQ(Current()->GetButton(), ' ');
        AtFrame(10);
        Event(c.uAxis, E_PAD_EVENT_PRESSED, 0.8f);
        Frame();
        EXPECT_EQ(Current() == nullptr, c.bSucceeds) << c.iButton << " " << c.uAxis;
        EXPECT_EQ(m_world.actions.size(), c.bSucceeds ? 1u : 0u);
    }
    // Both axes set the x that the dodge tutorial reads.
    for (uint32_t uAxis : {kLeftStickX, kDpadX}) {
        Start(201);
        m_params.SetInt(CRntString("End Frame"), 100);
        AtFrame(10);
        Event(uAxis, E_PAD_EVENT_HELD, -0.5f);
        Frame();
        ASSERT_NE(Current(), nullptr);
        Event(PadButtonBit(input::E_PAD_L2), E_PAD_EVENT_HELD);
        Event(uAxis, E_PAD_EVENT_HELD, -0.5f);
        Frame();
        EXPECT_EQ(Current(), nullptr) << uAxis;
    }
}

TEST_F(QTEManagerTest, PickRandomButtonNeverRepeatsAndKeepsToItsLetters) {
    for (int32_t iCount : {2, 4, 6}) {
        std::set<char> seen;
        char cLast = Manager()->GetLastLetter();
        for (int32_t i = 0; i < 200; ++i) {
            const char c = Manager()->PickRandomButton(iCount);
            EXPECT_NE(c, cLast);
            EXPECT_EQ(Manager()->GetLastLetter(), c);
            cLast = c;
            seen.insert(c);
        }
        const std::string sLetters = std::string("abxyLR").substr(0, iCount);
        EXPECT_EQ(seen, std::set<char>(sLetters.begin(), sLetters.end())) << iCount;
    }
    // Guard: fewer than two letters cannot differ from the last one; 'a' without a draw.
    Manager()->SetLastLetter('a');
    EXPECT_EQ(Manager()->PickRandomButton(1), 'a');
    EXPECT_EQ(Manager()->PickRandomButton(0), 'a');
    // "Button" 0 draws across QTEs; any other choice is stored as the last letter too.
    m_params.SetBool(CRntString("Ignore QTE"), false);
    m_params.SetInt(CRntString("Button"), 0);
    char cPrevious = Manager()->GetLastLetter();
    for (int32_t i = 0; i < 50; ++i) {
        Start(65);
        const char c = Current()->GetButton();
        EXPECT_NE(c, cPrevious);
        EXPECT_TRUE(c == 'a' || c == 'b' || c == 'x' || c == 'y') << c;
        cPrevious = c;
    }
    m_params.SetInt(CRntString("Button"), 6);
    Start(65);
    EXPECT_EQ(Manager()->GetLastLetter(), 'R');
}

// Without "Ignore QTE" (absent counts true) a kind that reads it succeeds in Init and
// is gone at the next update; the kinds that do not read it run.
TEST_F(QTEManagerTest, IgnoreQTESucceedsInInitForTheKindsThatReadIt) {
    struct SCase {
        int32_t iID;
        bool bReadsIgnore;
    };
    const SCase kCases[] = {{26, false}, {36, true},   {39, true},   {41, true},   {46, true},
                            {47, true},  {65, true},   {97, true},   {133, true},  {134, true},
                            {168, true}, {200, false}, {201, false}, {226, false}, {229, false}};
    m_params.SetInt(CRntString("End Frame"), 100);
    m_params.SetInt(CRntString("End Loop Frame"), 100);
    m_params.SetInt(CRntString("Ini Show Frame"), 100);
    m_params.SetFloat(CRntString("Duration"), 10.0f);
    m_params.SetInt(CRntString("Pushes To Win"), 5);
    m_params.SetInt(CRntString("Num Triggered"), 5);
    m_params.SetFloat(CRntString("Step"), 10.0f);
    AtFrame(1);
    for (const SCase& c : kCases) {
        Start(c.iID);
        ASSERT_NE(Current(), nullptr) << c.iID;
        EXPECT_EQ(Current()->IsFinished(), c.bReadsIgnore) << c.iID;
        Frame();
        EXPECT_EQ(Current() == nullptr, c.bReadsIgnore) << c.iID;
    }
    m_params.SetBool(CRntString("Ignore QTE"), false);
    Start(65);
    EXPECT_FALSE(Current()->IsFinished());
}

// The family timers start at 0.25, so the first update already shows "Normal"; the
// icon then rests 0.15 s "Normal" and 0.075 s "Pressed".
TEST_F(QTEManagerTest, BlinkingIconStartsNormalAndAlternates) {
    m_params.SetBool(CRntString("Ignore QTE"), false);
    m_params.SetInt(CRntString("Button"), 2);
    m_params.SetFloat(CRntString("Duration"), 10.0f);
    m_params.SetInt(CRntString("End Loop Frame"), 900);
    Start(36);
    AtFrame(5);
    SFakeElement* pIcon = m_world.Element("QTE.Btn_A");
    const char* kStates[] = {"Normal", "Normal", "Pressed", "Normal", "Normal", "Pressed"};
    for (const char* szState : kStates) {
        Frame(0.1f);
        EXPECT_EQ(pIcon->sState, szState);
    }
    EXPECT_TRUE(pIcon->Enabled());
}

TEST_F(QTEManagerTest, QTEScreenIsMadeHiddenAndDestroyedWithTheManager) {
    Manager();
    EXPECT_TRUE(m_world.bScreenCreated);
    EXPECT_GT(m_world.Element("QTE.Btn_A")->iUpdates, 0) << "the icons are hidden and refreshed";
    Manager()->ShowGUI();
    EXPECT_TRUE(m_world.Element("QTE")->Enabled());
    Manager()->HideGUI();
    EXPECT_FALSE(m_world.Element("QTE")->Enabled());
    CQTEManager::DestroyInstance();
    EXPECT_TRUE(m_world.bScreenDestroyed);
    EXPECT_EQ(m_world.Element("QTE"), nullptr);
    // A screen the GUI destroyed first (its icons with it) reads dead: it is
    // neither used nor destroyed again.
    Manager();
    ASSERT_NE(m_world.Element("QTE"), nullptr);
    m_world.gui.Root()->DestroyChildren();
    m_world.bScreenDestroyed = false;
    EXPECT_EQ(Manager()->GetDisplay(), nullptr);
    EXPECT_EQ(Manager()->GetButtonElement('a'), nullptr);
    Manager()->ShowButton('a', true);
    Manager()->ShowGUI();
    Manager()->HideButtons();
    CQTEManager::DestroyInstance();
    EXPECT_FALSE(m_world.bScreenDestroyed);
    // Without a GUI nothing is shown and nothing fails.
    GUI::CGUIManager::GetInstance()->Shutdown();
    m_params.SetBool(CRntString("Ignore QTE"), false);
    m_params.SetInt(CRntString("End Frame"), 100);
    Start(65);
    Frame();
    EXPECT_NE(Current(), nullptr);
}
