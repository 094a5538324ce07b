// Game modes: registration, the switch, the pad observer's buttons and the
// frame update's mode steps.
#include "tests/game/flow/FlowTestSupport.h"

#include <lua.hpp>

#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/core/input/SPadEvent.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/modes/SignOutMode.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"

using base::global::CRntString;
using Log = std::vector<std::string>;

namespace {

// The script records every mode change as "<previous>|<new>;".
constexpr const char* kCallbacks =
    "changes = ''\n"
    "guicallbacks = { OnGameModeChanged = function(a, b) changes = changes .. a .. '|' .. b .. ';' end }\n";

std::string ScriptChanges() {
    lua_getglobal(g_pScriptState, "changes");
    std::string s = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "<none>";
    lua_pop(g_pScriptState, 1);
    return s;
}

// A display object under the GUI root that logs "GUI" when the GUI manager updates the tree.
class CLoggingDisplay : public GUI::CDisplayObject {
public:
    void Update(float fDt) override {
        GUI::CDisplayObject::Update(fDt);
        // The entry goes into the same list the test modes write to, so one comparison checks the
        // order of mode and GUI steps.
        CTestMode::s_Log.push_back("GUI");
    }
};

}  // namespace

class GameModeTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The log is static and outlives each test, so entries of an earlier test would otherwise
        // show up in this one.
        CTestMode::s_Log.clear();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        ASSERT_EQ(luaL_dostring(g_pScriptState, kCallbacks), 0);
    }
    void TearDown() override {
        // Only a test that called StartGui has a GUI manager and an engine to take down. They go
        // in the reverse order of their making, the GUI before the engine it runs over, and the
        // base fixture goes last.
        if (m_bGui) {
            GUI::CGUIManager::DestroyInstance();
            CEngine::GetInstance()->Shutdown();
            CEngine::DestroyInstance();
        }
        DestroyScriptState();
        FlowTest::TearDown();
    }
    // The real GUI manager over the engine (no device), with a logging object under its root.
    void StartGui() {
        // The engine must be up before the GUI manager's Init, and the root that takes the logger
        // is fetched only after that Init.
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        GUI::CGUIManager::GetInstance()->Init();
        auto* pLogger = base::mem::New<CLoggingDisplay>(base::mem::E_ALLOC_GUI);
        pLogger->Init(CRntString("Logger"), nullptr);
        GUI::CGUIManager::GetInstance()->GetRoot()->AddChild(pLogger);
        m_bGui = true;
    }
    bool m_bGui = false;
    void Switch(const char* szName) {
        // The request only notes the name; SwitchGameMode carries it out. Calling both here
        // changes the mode at once, without a frame update and its pad and GUI steps.
        m_pManager->RequestGameMode(CRntString(szName));
        m_pManager->SwitchGameMode();
    }
    void Press(uint32_t uButton, int32_t iKind = E_PAD_EVENT_PRESSED, float fValue = 0.0f) {
        SPadEvent event;
        event.m_uButton = uButton;
        event.m_iKind = iKind;
        event.m_fValue = fValue;
        // Push only queues the event; the mode hears of it in ProcessPadEvents or Update. A failed
        // ASSERT_TRUE leaves this helper only, and the calling test runs on.
        ASSERT_TRUE(m_pManager->GetPadObserver().Push(event));
    }
};

TEST_F(GameModeTest, InitRegistersTheSignOutModeAndNoModeIsCurrent) {
    // The eight modes, in registration order.
    std::vector<std::string> names;
    for (CGameModeBase* pMode : m_pManager->GetGameModes()) names.emplace_back(pMode->GetName().CStr());
    ASSERT_EQ(names, (std::vector<std::string>{"INGAME", "MAINMENU", "INGAME_MENU", "CUTSCENE", "CREDITS", "INTROLOGOS",
                                               "RECOVERY", "SIGNOUT"}));
    CGameModeBase* pSignOut = m_pManager->GetGameMode(CRntString("SIGNOUT"));
    ASSERT_NE(pSignOut, nullptr);
    EXPECT_EQ(m_pManager->GetGameModes().GetTail()->m_value, pSignOut);
    EXPECT_EQ(m_pManager->GetCurrentGameMode(), nullptr);
    EXPECT_STREQ(m_pManager->GetCurrentGameModeName(), "");
    EXPECT_FALSE(m_pManager->IsGameModePaused());
    // The base flags: start and select on, analog, forbidden and back off.
    EXPECT_TRUE(pSignOut->IsStartButtonEnabled());
    EXPECT_TRUE(pSignOut->IsSelectButtonEnabled());
    EXPECT_FALSE(pSignOut->IsAnalogInputEnabled());
    EXPECT_FALSE(pSignOut->IsStartButtonForbidden());
    EXPECT_FALSE(pSignOut->IsBackButtonEnabled());

    // Each of its updates asks for the main menu.
    AddTestMode(m_pManager, "MAINMENU");
    Switch("SIGNOUT");
    // Called directly, the update leaves just a request behind. SIGNOUT stays the current mode
    // until SwitchGameMode runs.
    pSignOut->Update(0.1f);
    EXPECT_TRUE(m_pManager->IsGameModeChangePending());
    EXPECT_EQ(m_pManager->GetRequestedGameMode(), CRntString("MAINMENU"));
    m_pManager->SwitchGameMode();
    EXPECT_STREQ(m_pManager->GetCurrentGameModeName(), "MAINMENU");
}

TEST_F(GameModeTest, RegistrationRefusesDuplicateNamesAndRunsInitOnlyWhenAsked) {
    // The two test modes take the places of the built ones.
    const int32_t iBuilt = m_pManager->GetGameModes().GetCount();
    EXPECT_NE(AddTestMode(m_pManager, "INGAME", true), nullptr);
    EXPECT_NE(AddTestMode(m_pManager, "RECOVERY", false), nullptr);
    EXPECT_EQ(AddTestMode(m_pManager, "ingame", true), nullptr);  // letter case ignored
    // One Init is logged from three calls: RECOVERY was added without asking for it, and the
    // refused "ingame" must not have its Init run either.
    EXPECT_EQ(CTestMode::s_Log, (Log{"Init:INGAME"}));
    EXPECT_EQ(m_pManager->GetGameModes().GetCount(), iBuilt);
    EXPECT_EQ(m_pManager->GetGameMode(CRntString("InGame")), m_pManager->GetGameMode(CRntString("INGAME")));
    // A name has to match in full, so a prefix finds nothing, and neither does the empty name.
    EXPECT_EQ(m_pManager->GetGameMode(CRntString("INGAM")), nullptr);
    EXPECT_EQ(m_pManager->GetGameMode(CRntString("")), nullptr);
}

#if PROJECT_ASSERTS_ENABLED
TEST_F(GameModeTest, RegisteringNoModeIsAContractFault) {
    // The threadsafe style runs the test binary anew for the death test instead of going on from a
    // bare fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_pManager->AddGameMode(nullptr, true), "assertion 'pMode != nullptr'");
}
#endif

TEST_F(GameModeTest, ExitRunsBeforeEnterThenTheScriptHearsTheChange) {
    AddTestMode(m_pManager, "MAINMENU");
    AddTestMode(m_pManager, "CREDITS");
    Switch("MAINMENU");
    Switch("CREDITS");
    // Exit is told the name of the mode to come and Enter the name of the mode before, with "-" in
    // the log where there was none. The script gets an empty string in that place, hence the
    // leading "|" below.
    EXPECT_EQ(CTestMode::s_Log, (Log{"Enter:MAINMENU:-", "Exit:MAINMENU:CREDITS", "Enter:CREDITS:MAINMENU"}));
    EXPECT_EQ(ScriptChanges(), "|MAINMENU;MAINMENU|CREDITS;");
    EXPECT_EQ(m_pManager->GetPreviousGameModeName(), CRntString("MAINMENU"));
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());

    // The mode's own name: Exit and Enter with that name.
    CTestMode::s_Log.clear();
    Switch("credits");
    // Switching to the current mode is not skipped. Exit receives the name as it was requested, in
    // small letters, while Enter receives the old mode's registered name.
    EXPECT_EQ(CTestMode::s_Log, (Log{"Exit:CREDITS:credits", "Enter:CREDITS:CREDITS"}));
}

TEST_F(GameModeTest, RequestsBeforeTheSwitch) {
    AddTestMode(m_pManager, "INGAME");
    AddTestMode(m_pManager, "MAINMENU");
    CTestMode* pCredits = AddTestMode(m_pManager, "CREDITS");
    Switch("INGAME");
    CTestMode::s_Log.clear();

    // An unknown name is dropped: no Exit, no Enter, no callback, nothing pending.
    Switch("NOSUCHMODE");
    EXPECT_TRUE(CTestMode::s_Log.empty());
    EXPECT_STREQ(m_pManager->GetCurrentGameModeName(), "INGAME");
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());
    EXPECT_EQ(ScriptChanges(), "|INGAME;");

    // The second request of a frame replaces the first.
    m_pManager->RequestGameMode(CRntString("CREDITS"));
    m_pManager->RequestGameMode(CRntString("MAINMENU"));
    m_pManager->SwitchGameMode();
    EXPECT_EQ(CTestMode::s_Log, (Log{"Exit:INGAME:MAINMENU", "Enter:MAINMENU:INGAME"}));

    // A cancelled request switches nothing; a request resets the unload settings.
    m_pManager->SetPackReleaseMode(1);
    m_pManager->RequestGameMode(CRntString("CREDITS"));
    EXPECT_EQ(m_pManager->GetPackReleaseMode(), 2);
    EXPECT_EQ(m_pManager->GetUnloadFlags(), 0);
    m_pManager->CancelModeRequest();
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());
    // With the request cancelled the switch has nothing to do, and MAINMENU stays current.
    m_pManager->SwitchGameMode();
    EXPECT_STREQ(m_pManager->GetCurrentGameModeName(), "MAINMENU");

    // A request made inside Enter waits for the next switch.
    CTestMode::s_Log.clear();
    // The pending request has to be cleared before Enter runs. Were it cleared afterwards, the
    // request for INGAME made inside Enter would be lost.
    pCredits->m_sRequestOnEnter = "INGAME";
    Switch("CREDITS");
    EXPECT_STREQ(m_pManager->GetCurrentGameModeName(), "CREDITS");
    EXPECT_TRUE(m_pManager->IsGameModeChangePending());
    m_pManager->SwitchGameMode();
    EXPECT_STREQ(m_pManager->GetCurrentGameModeName(), "INGAME");
}

TEST_F(GameModeTest, PadButtonsReachTheModeByItsFlags) {
    constexpr uint32_t kBack = 1, kSelect = 4, kStart = 8, kIgnored = 0x2000, kX = 0x200000, kY = 0x400000;
    struct SPress {
        uint32_t uButton;
        // In the table below kind 1 is a press; kinds 2 and 3, held and released, trigger no
        // button call. An analog axis is read from kind 2 as well as from kind 1.
        int32_t iKind;
        float fValue;
    };
    struct SCase {
        const char* szWhat;
        std::vector<SPress> presses;
        bool bStart, bSelect, bBack, bAnalog;
        Log expected;
    };
    // Start takes precedence over back whichever came first, and a start press swallows back even
    // when start is disabled. Select acts while the queue is being read, so it is logged before a
    // start that was queued earlier. The analog call comes last, and it comes on every pass when
    // enabled, with 0 for an axis that sent no event.
    const SCase cases[] = {
        {"start and back: start only", {{kBack, 1, 0}, {kStart, 1, 0}}, true, true, true, false, {"Start:M"}},
        {"start disabled: neither", {{kStart, 1, 0}, {kBack, 1, 0}}, false, true, true, false, {}},
        {"back alone", {{kBack, 1, 0}}, true, true, true, false, {"Back:M"}},
        {"back disabled", {{kBack, 1, 0}}, true, true, false, false, {}},
        {"two selects", {{kSelect, 1, 0}, {kSelect, 1, 0}}, true, true, false, false, {"Select:M", "Select:M"}},
        {"select disabled", {{kSelect, 1, 0}}, true, false, false, false, {}},
        {"select at once, start after the queue",
         {{kStart, 1, 0}, {kSelect, 1, 0}},
         true,
         true,
         false,
         false,
         {"Select:M", "Start:M"}},
        {"held and released are no presses",
         {{kStart, 2, 0}, {kStart, 3, 0}, {kBack, 3, 0}, {kSelect, 3, 0}},
         true,
         true,
         true,
         false,
         {}},
        {"analog: last value wins, a missing axis is 0",
         {{kX, 2, 0.25f}, {kX, 2, 0.5f}, {kIgnored, 1, 0}},
         true,
         true,
         false,
         true,
         {"Analog:M:0.5:0"}},
        {"analog without events", {}, true, true, false, true, {"Analog:M:0:0"}},
        {"analog after start", {{kY, 1, -1.0f}, {kStart, 1, 0}}, true, true, false, true, {"Start:M", "Analog:M:0:-1"}},
    };
    CTestMode* pMode = AddTestMode(m_pManager, "M");
    Switch("M");
    for (const SCase& c : cases) {
        CTestMode::s_Log.clear();
        // One mode serves all the cases, so all four flags are set anew each time; otherwise a
        // flag from the previous case would still apply.
        pMode->SetStartButtonEnabled(c.bStart);
        pMode->SetSelectButtonEnabled(c.bSelect);
        pMode->SetBackButtonEnabled(c.bBack);
        pMode->SetAnalogInputEnabled(c.bAnalog);
        for (const SPress& p : c.presses) Press(p.uButton, p.iKind, p.fValue);
        m_pManager->ProcessPadEvents();
        EXPECT_EQ(CTestMode::s_Log, c.expected) << c.szWhat;
        // The queue must be empty even when the flags made the mode ignore its events, or they
        // would reach the next case.
        EXPECT_EQ(m_pManager->GetPadObserver().m_iEventCount, 0) << c.szWhat;
    }
    // Without a mode the queue is still emptied.
    EXPECT_EQ(m_pManager->GetPadObserver().m_sName, CRntString("GameManager"));
    // The mask is the sum of the six buttons above: 1 + 4 + 8 gives 0xD, kIgnored adds 0x2000, and
    // the two axes add 0x200000 and 0x400000, which makes 0x60200D.
    EXPECT_EQ(m_pManager->GetPadObserver().m_uButtonMask, 0x60200Du);
}

TEST_F(GameModeTest, FrameUpdateRunsTheModeBeforeTheGuiAndSwitchesAfterThePads) {
    StartGui();
    // The subtitle manager's check timer moves only when its update runs.
    CSubtitleManager* pSubtitles = CSubtitleManager::GetInstance();
    CTestMode* pGame = AddTestMode(m_pManager, "INGAME");
    AddTestMode(m_pManager, "MAINMENU");
    Switch("INGAME");

    struct SCase {
        bool bPaused, bUpdatesWhilePaused;
        Log expected;
    };
    // The last case repeats the first after two paused frames, so a pause that left something
    // behind would show there.
    const SCase cases[] = {
        {false, false, {"Update:INGAME:0.05", "GUI"}},
        {true, false, {"GUI"}},  // paused, not updating: the GUI still runs
        {true, true, {"Update:INGAME:0.05", "GUI"}},
        {false, false, {"Update:INGAME:0.05", "GUI"}},
    };
    for (const SCase& c : cases) {
        CTestMode::s_Log.clear();
        pGame->m_bPaused = c.bPaused;
        pGame->m_bUpdatesWhilePaused = c.bUpdatesWhilePaused;
        // The timer is read just before the update, because only its movement within this one
        // frame tells whether the subtitles ran.
        const float fCheckTimer = pSubtitles->GetCheckTimer();
        m_pManager->Update(0.05f);
        EXPECT_EQ(CTestMode::s_Log, c.expected) << c.bPaused << c.bUpdatesWhilePaused;
        EXPECT_EQ(pSubtitles->GetCheckTimer() != fCheckTimer, !c.bPaused) << "subtitles run only unpaused";
        EXPECT_EQ(m_pManager->IsGameModePaused(), c.bPaused);
        // Stepping while paused needs both flags: a running mode that would allow it still answers
        // false.
        EXPECT_EQ(m_pManager->GameModeStepsWhilePaused(), c.bPaused && c.bUpdatesWhilePaused);
    }

    // A start press asking for a mode is served in the same update.
    pGame->m_bPaused = false;
    CTestMode::s_Log.clear();
    // The request is already pending when the frame begins, yet INGAME gets its update and the
    // start press, because the switch is the frame's last step. Press(8) is the start button's
    // bit.
    m_pManager->RequestGameMode(CRntString("MAINMENU"));
    Press(8);
    m_pManager->Update(0.25f);
    EXPECT_EQ(CTestMode::s_Log,
              (Log{"Update:INGAME:0.25", "GUI", "Start:INGAME", "Exit:INGAME:MAINMENU", "Enter:MAINMENU:INGAME"}));
    // The subtitle manager goes while the GUI manager and the engine still exist; TearDown
    // destroys those two afterwards.
    CSubtitleManager::DestroyInstance();
}

TEST_F(GameModeTest, NothingRunsWhileAScenarioChangeIsInProgress) {
    StartGui();
    AddTestMode(m_pManager, "INGAME");
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SetLoading(true);
    m_pManager->Update(0.1f);
    // The empty log covers the GUI as well: while loading is set, the frame update reaches neither
    // the modes nor the display tree.
    EXPECT_TRUE(CTestMode::s_Log.empty());
    EXPECT_TRUE(m_pManager->IsGameModeChangePending());
    m_pManager->SetLoading(false);
    // The request survived the loading frame, so the first update after it carries it out without
    // a new request.
    m_pManager->Update(0.1f);
    EXPECT_STREQ(m_pManager->GetCurrentGameModeName(), "INGAME");
}
