/*
 * Runs the Steam layer against a local service that scripts answers, delays or withholds callbacks
 * and counts the calls it receives. Time comes from a test clock, so waits of minutes pass at once
 * and limits can be checked to the millisecond. Most tests prepare the service, call SteamStart
 * and then look at the manager, the service's counters or the recorded message boxes. An event
 * fired on the service reaches the manager when callbacks are pumped, not before. The text input
 * tests also need the window layer, because waiting for the dialog runs frames of the window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/WinTypes.h"
#include "platform/win32/Window.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"
#include "window/WindowLayer.h"

using namespace base::sys::win::steamworks;

namespace {

steam::CLocalSteamService& Service() { return steam::CLocalSteamService::Get(); }

int g_iInstalls = 0;
// Takes the place of the real installer, so the test process keeps its own crash handling and the
// tests can count installs.
void RecordInstall(CSteamManager::TCrashFilter) { ++g_iInstalls; }

int g_iFrames = 0;
// When not 0, each drawn frame moves the test clock by this much, so a wait that keeps drawing can
// reach its time limit without real waiting.
uint32_t g_uFrameAdvanceMs = 0;
// Counts the engine's draws.
void CountFrame(const char* szStep, float) {
    // The engine reports its steps by name; counting any other step as well would give more than
    // one for each frame.
    if (std::string(szStep) != "render") return;
    ++g_iFrames;
    if (g_uFrameAdvanceMs != 0) win32::AdvanceTestClock(g_uFrameAdvanceMs);
}

// Records the flags the overlay listener receives; counts destructions.
struct SListener final : IOverlayListener {
    // Static, because the manager deletes the listener and the count has to be readable
    // afterwards.
    static int s_iDestroyed;
    // Not owned: the vector must outlive the listener that writes to it.
    std::vector<bool>* pCalls;
    explicit SListener(std::vector<bool>* p) : pCalls(p) {}
    ~SListener() override { ++s_iDestroyed; }
    void Call(bool bActive) override { pCalls->push_back(bActive); }
};
int SListener::s_iDestroyed = 0;

// Makes the call inside one frame of the window's pump, where the game makes
// it; answers the call's result.
std::function<bool()> g_frameCall;
bool g_bFrameCallResult = false;
bool InAFrame(std::function<bool()> call) {
    // The frame function below captures nothing, so the call and its result pass through globals.
    g_frameCall = std::move(call);
    win32::ResetWindowStandIn();
    ResetWindowLayer();
    CreateMainWindow(64, 32, [] {
        g_bFrameCallResult = g_frameCall();
        // Answering 0 ends the pump, so PumpMessages returns after this one frame and the call is
        // made once.
        return 0;
    });
    PumpMessages();
    DestroyMainWindow();
    // The window state is global. It is reset before and after, so neither an earlier test nor
    // this window affects the next one.
    ResetWindowLayer();
    win32::ResetWindowStandIn();
    return g_bFrameCallResult;
}

class SteamManager : public ::testing::Test {
protected:
    void SetUp() override {
        Service().Reset();
        // A round starting value that the tests below count from, and large enough to let the
        // clock be set back later.
        win32::SetTestClock(100000);
        win32::ClearRecordedMessageBoxes();
        // Must come before SteamStart, which installs the crash filter before it starts the
        // library.
        CSteamManager::SetCrashFilterInstaller(&RecordInstall);
        CEngine::GetInstance();
        CEngine::SetFrameObserver(&CountFrame);
        g_iInstalls = 0;
        g_iFrames = 0;
        g_uFrameAdvanceMs = 0;
    }
    void TearDown() override {
        // Also runs after tests that never started Steam or have already stopped it, so SteamStop
        // must accept being called with nothing to stop. The service is reset last, as stopping
        // may still use it.
        SteamStop();
        CEngine::SetFrameObserver(nullptr);
        CEngine::DestroyInstance();
        CSteamManager::SetCrashFilterInstaller(nullptr);
        win32::UseRealClock();
        Service().Reset();
    }
    static std::vector<win32::SMessageBoxCall> Boxes() { return win32::GetRecordedMessageBoxes(); }
};

}  // namespace

TEST_F(SteamManager, FailedStartShowsTheFatalMessageAndGivesTheExitCode) {
    Service().SetStartFails(true);
    EXPECT_FALSE(SteamStart());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].sText, "Steam must be running to play this game.\n");
    EXPECT_EQ(Boxes()[0].sCaption, "Fatal Error 01221");
    EXPECT_EQ(Boxes()[0].uType, win32::MB_OK);
    EXPECT_EQ(SteamStartupExitCode(), -1);
    // The manager is already gone at this point, so the state and the exit code are kept outside
    // the instance. The failed state remains for the caller to read.
    EXPECT_EQ(CSteamManager::GetSteamState(), E_STEAM_FAILED);
    EXPECT_EQ(CSteamManager::GetInstancePtr(), nullptr) << "SteamStart stops the layer again";
    EXPECT_EQ(Service().CountCalls("SteamAPI_Shutdown"), 0) << "a library that never started is not shut down";
    EXPECT_EQ(g_iInstalls, 1) << "the crash filter is installed before the library starts";
}

TEST_F(SteamManager, StartIdentifiesTheUserAndReadsTheStatistics) {
    Service().SetUserId(76561198012345678ull);
    Service().SetAppId(4242);
    // The statistic must be seeded before the start: SteamStart waits for the statistics callback,
    // so the value can be read as soon as it returns.
    Service().SeedStat("Version", 7);
    ASSERT_TRUE(SteamStart());
    CSteamManager* pManager = CSteamManager::GetInstancePtr();
    ASSERT_NE(pManager, nullptr);
    EXPECT_TRUE(pManager->IsReady());
    EXPECT_EQ(pManager->GetUserId(), 76561198012345678ull);
    EXPECT_EQ(pManager->GetAppId(), 4242u);
    EXPECT_EQ(pManager->GetVersionStat(), 7);
    EXPECT_FALSE(pManager->IsStatsPending());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Service().GetNotificationPosition(), 1) << "notifications at the top right";
    EXPECT_NE(Service().GetWarningHook(), nullptr);
    EXPECT_EQ(SteamStartupExitCode(), 0);
    EXPECT_EQ(CSteamManager::GetSteamState(), E_STEAM_STARTED);

    SteamStop();
    EXPECT_EQ(CSteamManager::GetInstancePtr(), nullptr);
    // A normal stop goes back to "not started", while a failed start keeps its failed state after
    // the manager is gone.
    EXPECT_EQ(CSteamManager::GetSteamState(), E_STEAM_NOT_STARTED);
    EXPECT_EQ(Service().CountCalls("SteamAPI_Shutdown"), 1);
    EXPECT_FALSE(Service().IsStarted());
}

TEST_F(SteamManager, StatisticsWaitEndsEarlyOrTimesOutAfterAThousandRounds) {
    // Delayed by three passes: four rounds, no message.
    Service().SetCallbackDelay(steam::SUserStatsReceived::kId, 3);
    ASSERT_TRUE(SteamStart());
    EXPECT_EQ(Service().CountCalls("SteamAPI_RunCallbacks"), 4);
    EXPECT_TRUE(Boxes().empty());
    SteamStop();

    // Withheld: 1000 rounds of 50 ms, then the message; the game goes on.
    Service().Reset();
    // The rounds above moved the clock, so it is set back to make the total exact: 1000 rounds of
    // 50 ms take it from 100000 to 150000.
    win32::SetTestClock(100000);
    Service().WithholdCallback(steam::SUserStatsReceived::kId, true);
    ASSERT_TRUE(SteamStart());
    EXPECT_EQ(Service().CountCalls("SteamAPI_RunCallbacks"), 1000);
    EXPECT_EQ(win32::timeGetTime(), 100000u + 1000u * 50u) << "each round sleeps 50 ms";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].sText, "WaitForStats failed.\n");
    EXPECT_EQ(Boxes()[0].sCaption, "Fatal Error");
    // A timeout does not stop the start: the layer is ready, and just the statistics request
    // remains open.
    EXPECT_TRUE(CSteamManager::GetInstancePtr()->IsReady());
    EXPECT_TRUE(CSteamManager::GetInstancePtr()->IsStatsPending());
    SteamStop();

    // A user who is not logged on asks for nothing and waits for nothing.
    Service().Reset();
    win32::ClearRecordedMessageBoxes();
    Service().SetLoggedOn(false);
    ASSERT_TRUE(SteamStart());
    EXPECT_EQ(Service().CountCalls("RequestCurrentStats"), 0);
    EXPECT_EQ(Service().CountCalls("SteamAPI_RunCallbacks"), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SteamManager, PumpRefreshesStatisticsAndReinstallsTheCrashFilterOnce) {
    Service().SetAppId(10);
    ASSERT_TRUE(SteamStart());
    CSteamManager* pManager = CSteamManager::GetInstancePtr();
    EXPECT_EQ(pManager->GetStatsRequestedAt(), 100000u);
    EXPECT_EQ(Service().CountCalls("RequestCurrentStats"), 1);

    // 130000 - 100000 is exactly 30000, which is not yet enough. One millisecond later the second
    // request goes out, and its time becomes the new start of the interval.
    win32::SetTestClock(130000);
    SteamRunCallbacks();
    EXPECT_EQ(Service().CountCalls("RequestCurrentStats"), 1) << "exactly 30000 ms is not more than 30000";
    win32::SetTestClock(130001);
    SteamRunCallbacks();
    EXPECT_EQ(Service().CountCalls("RequestCurrentStats"), 2);
    EXPECT_EQ(pManager->GetStatsRequestedAt(), 130001u);

    // Statistics of another game leave the request pending: no new request.
    Service().SetAppId(11);
    // 39999 ms have passed since the last request, so the first pump sends the third one and the
    // second pump receives its answer.
    win32::SetTestClock(170000);
    SteamRunCallbacks();  // requests (app 11 answers next pass)
    SteamRunCallbacks();
    EXPECT_TRUE(pManager->IsStatsPending());
    // Another 80000 ms would be enough for a new request, but one is still pending and blocks it,
    // so the count stays at 3.
    win32::SetTestClock(250000);
    SteamRunCallbacks();
    EXPECT_EQ(Service().CountCalls("RequestCurrentStats"), 3);

    // The game's init resets the clock: an install time far ahead means one reinstall.
    EXPECT_EQ(g_iInstalls, 1);
    uint32_t uInstalledAt = pManager->GetCrashFilterInstalledAt();
    win32::SetTestClock(uInstalledAt - 10000);
    SteamRunCallbacks();
    EXPECT_EQ(g_iInstalls, 1) << "10000 ms ahead is not more than 10000";
    // The install time now lies far more than 10000 ms ahead. The reinstall stores 50 as the new
    // time, so the second pump finds no gap and does not install again.
    win32::SetTestClock(50);
    SteamRunCallbacks();
    SteamRunCallbacks();
    EXPECT_EQ(g_iInstalls, 2);
    EXPECT_EQ(pManager->GetCrashFilterInstalledAt(), 50u);
}

// Names are matched as whole words without regard to case, and the answer has the game's own
// spelling, which is all capitals for Japanese. Anything else, including an empty name, falls back
// to English; "englishx" gets there by this fallback and not by a match.
TEST_F(SteamManager, LanguageTable) {
    EXPECT_STREQ(SteamGetLanguage(), "English") << "not ready";
    ASSERT_TRUE(SteamStart());
    const struct {
        const char* szSteam;
        const char* szGame;
    } kCases[] = {
        {"english", "English"},   {"GERMAN", "German"},         {"French", "French"},     {"italian", "Italian"},
        {"spanish", "Spanish"},   {"portuguese", "Portuguese"}, {"japanese", "JAPANESE"}, {"JaPaNeSe", "JAPANESE"},
        {"JAPANESE", "JAPANESE"}, {"russian", "English"},       {"", "English"},          {"englishx", "English"},
    };
    for (const auto& c : kCases) {
        // The language is changed without a restart, so SteamGetLanguage has to ask the service
        // each time.
        Service().SetLanguage(c.szSteam);
        EXPECT_STREQ(SteamGetLanguage(), c.szGame) << c.szSteam;
    }
}

TEST_F(SteamManager, OverlayFlagAndListenerFollowTheCallback) {
    std::vector<bool> calls;
    EXPECT_FALSE(SteamIsOverlayActive());
    ASSERT_TRUE(SteamStart());
    SListener::s_iDestroyed = 0;
    // The manager takes ownership of the listener, so it is allocated with the engine's memory
    // functions and never deleted here.
    CSteamManager::GetInstance()->SetOverlayListener(base::mem::New<SListener>(base::mem::E_ALLOC_APP, &calls));

    Service().FireOverlay(true);
    EXPECT_FALSE(SteamIsOverlayActive()) << "nothing changes before the pump";
    SteamRunCallbacks();
    EXPECT_TRUE(SteamIsOverlayActive());
    Service().FireOverlay(false);
    SteamRunCallbacks();
    EXPECT_FALSE(SteamIsOverlayActive());
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));

    // Replacing the listener deletes the old one; stopping deletes the last.
    std::vector<bool> later;
    CSteamManager::GetInstance()->SetOverlayListener(base::mem::New<SListener>(base::mem::E_ALLOC_APP, &later));
    EXPECT_EQ(SListener::s_iDestroyed, 1);
    Service().FireOverlay(true);
    SteamRunCallbacks();
    // The new listener receives just the events that come after it was set.
    EXPECT_EQ(later, std::vector<bool>{true});
    SteamStop();
    EXPECT_EQ(SListener::s_iDestroyed, 2);
    // The overlay was still open when the layer stopped. Without a manager the answer is false,
    // whatever the last event said.
    EXPECT_FALSE(SteamIsOverlayActive());
}

TEST_F(SteamManager, TextInputLimitsAndCopies) {
    ASSERT_TRUE(SteamStart());
    const struct {
        int iLimit;
        const char* szEntered;
        uint32_t uCharMax;
        const char* szResult;
    } kCases[] = {
        {-1, "note", 127, "note"},
        {127, "abc", 127, "abc"},
        {500, "abc", 127, "abc"},
        {3, "abcdef", 3, "abc"},
        {2, "\xC3\xA9\xC3\xA9", 2, "\xC3\xA9"},  // two characters, cut to two bytes
    };
    // A limit of -1 or 500 becomes 127, while 127 and smaller positive limits are used as they
    // are. In the last row the limit of 2 lets both characters be typed, but each takes two bytes,
    // so the copy keeps the first one and reports a length of 2.
    for (const auto& c : kCases) {
        char dest[1024];
        // The filler and the longer initial text make a missing terminator visible: the comparison
        // would read on into the old contents.
        std::memset(dest, 'Z', sizeof(dest));
        std::strcpy(dest, "a much longer initial text");
        uint32_t uLength = 999;
        // The answer is scripted first, because SteamShowTextInput does not return until the
        // dialog is dismissed.
        Service().ScriptTextInput(c.szEntered, true);
        ASSERT_TRUE(SteamShowTextInput(c.iLimit, dest, &uLength)) << c.iLimit;
        const steam::STextInputRequest req = Service().GetTextInputRequests().back();
        EXPECT_EQ(req.uCharMax, c.uCharMax) << c.iLimit;
        EXPECT_EQ(req.iInputMode, steam::GAMEPAD_TEXT_INPUT_NORMAL);
        EXPECT_EQ(req.iLineMode, steam::GAMEPAD_TEXT_LINE_SINGLE);
        EXPECT_EQ(req.sDescription, " ");
        EXPECT_STREQ(dest, c.szResult) << c.iLimit;
        EXPECT_EQ(uLength, std::strlen(c.szResult));
        EXPECT_FALSE(CSteamManager::GetInstance()->IsTextInputActive());
    }

    // Nothing entered: true, and the buffer keeps the initial text.
    char dest[128] = "initial";
    uint32_t uLength = 5;
    Service().ScriptTextInput("", false);
    // A dialog closed without text still counts as answered, so true does not mean that the buffer
    // or the length has changed.
    EXPECT_TRUE(SteamShowTextInput(127, dest, &uLength));
    EXPECT_STREQ(dest, "initial");
    EXPECT_EQ(uLength, 5u);
}

TEST_F(SteamManager, TextInputKeepsDrawingUntilDismissedAndGivesUpAfterItsTimeLimit) {
    char dest[128] = "";
    uint32_t uLength = 0;
    EXPECT_FALSE(SteamShowTextInput(10, dest, &uLength)) << "not ready";
    ASSERT_TRUE(SteamStart());

    Service().ScriptTextInput("hello", true);
    // The dismissal arrives on the fourth pump. The three before it leave the dialog open, and
    // each of them draws one frame.
    Service().SetCallbackDelay(steam::SGamepadTextInputDismissed::kId, 3);
    EXPECT_TRUE(InAFrame([&] { return SteamShowTextInput(10, dest, &uLength); }));
    EXPECT_EQ(g_iFrames, 3) << "a frame is drawn for every pump that leaves the dialog open";
    EXPECT_STREQ(dest, "hello");
    Service().SetCallbackDelay(steam::SGamepadTextInputDismissed::kId, 0);

    // A dialog that never answers: the wait ends after its time limit.
    g_iFrames = 0;
    // A pass takes 60016 ms. Four passes make 240064, still under the limit of 300000, and the
    // fifth brings it to 300080 and ends the wait.
    g_uFrameAdvanceMs = 60000;
    Service().WithholdCallback(steam::SGamepadTextInputDismissed::kId, true);
    std::strcpy(dest, "keep");
    EXPECT_FALSE(InAFrame([&] { return SteamShowTextInput(10, dest, &uLength); }));
    EXPECT_EQ(g_iFrames, 5);  // five minutes: each pass is a minute of drawing and a 16 ms frame
    // Giving up must clear the active flag, as must a dialog that could not be opened at all.
    EXPECT_FALSE(CSteamManager::GetInstance()->IsTextInputActive());
    EXPECT_STREQ(dest, "keep");

    Service().SetTextInputAvailable(false);
    EXPECT_FALSE(SteamShowTextInput(10, dest, &uLength));
    EXPECT_FALSE(CSteamManager::GetInstance()->IsTextInputActive());
}

// A dialog that never answers holds the game only until the game is to end:
// each pass is a frame of the window, so the headless frame count ends the
// wait (the close waits for the pump), and so does SIGINT or SIGTERM.
TEST_F(SteamManager, TextInputWaitEndsWithTheGame) {
    ASSERT_TRUE(SteamStart());
    Service().WithholdCallback(steam::SGamepadTextInputDismissed::kId, true);
    win32::ResetWindowStandIn();
    ResetWindowLayer();
    // Each pass of the wait paints the window once, so the fourth paint reaches this limit and
    // ends the wait long before the five minutes.
    win32::SetHeadlessFrameLimit(4);
    // PumpMessages is never called here, so this frame function does not run. The wait paints the
    // window by itself, but the engine draws nothing.
    CreateMainWindow(64, 32, [] { return 1; });
    char dest[128] = "";
    uint32_t uLength = 0;
    EXPECT_FALSE(SteamShowTextInput(10, dest, &uLength));
    win32::SWindowState window;
    ASSERT_TRUE(win32::GetWindowState(GetMainWindow(), &window));
    EXPECT_EQ(window.uPaints, 4u);
    // The wait notices the close but leaves the message in the queue, so that the main pump can
    // still end the game.
    EXPECT_EQ(win32::GetQueuedMessageCount(), 1u);  // the close, for the pump
    EXPECT_EQ(g_iFrames, 0) << "no frame is drawn before the frame loop runs";

    Service().FireTextInputDismissed(false, "");  // the dialog closes, its answer stays withheld
    // With the frame limit off, just the raised signal can end the second wait.
    win32::SetHeadlessFrameLimit(0);
    win32::RaiseCloseSignal();
    const uint32_t uStart = win32::timeGetTime();
    EXPECT_FALSE(SteamShowTextInput(10, dest, &uLength));
    // Well under a second on the test clock, so it was the signal and not the five-minute limit
    // that ended the wait.
    EXPECT_LT(win32::timeGetTime() - uStart, 1000u);
    DestroyMainWindow();
    ResetWindowLayer();
    win32::ResetWindowStandIn();
}

TEST_F(SteamManager, CrashFilterWritesAMiniDumpOnlyWhileStarted) {
    EXPECT_EQ(CSteamManager::BuildIdFromDate(CSteamManager::kBuildDate), 20140325u);
    // The day is padded with a second space, as in the compiler's __DATE__. The id is year * 10000
    // + month * 100 + day, so 1999, 12 and 1 give 19991201. An unknown month or a null date gives
    // 0.
    EXPECT_EQ(CSteamManager::BuildIdFromDate("Dec  1 1999"), 19991201u);
    EXPECT_EQ(CSteamManager::BuildIdFromDate("Foo 1 2000"), 0u);
    EXPECT_EQ(CSteamManager::BuildIdFromDate(nullptr), 0u);

    // In Win32 terms, 0 passes the exception on and 1 means it was handled. Before the start there
    // is no library to write a dump, so the filter must pass it on.
    EXPECT_EQ(CSteamManager::CrashFilter(0xC0000005u, nullptr), 0);
    EXPECT_EQ(Service().GetMiniDumpCount(), 0);
    ASSERT_TRUE(SteamStart());
    EXPECT_EQ(CSteamManager::CrashFilter(0xC0000005u, nullptr), 1);
    EXPECT_EQ(Service().GetMiniDumpCount(), 1);
    EXPECT_EQ(Service().GetLastMiniDumpCode(), 0xC0000005u);
    EXPECT_EQ(Service().GetLastMiniDumpBuildId(), 20140325u);
    const std::string comment = Service().GetMiniDumpComment();
    // Checks the start of the comment and one line within it; the rest may differ between runs.
    EXPECT_EQ(comment.rfind("Orlendrim Glasswyrd: Duskmere HD\n", 0), 0u);
    EXPECT_NE(comment.find("\nMon Mar 24 18:56:51 2014"), std::string::npos);
}

TEST_F(SteamManager, FacadeAnswersNothingWhileNotReady) {
    EXPECT_EQ(SteamGetIPCountry(), nullptr);
    EXPECT_FALSE(SteamIsOverlayActive());
    // The game may pump before Steam has started; the call must then not reach the library.
    SteamRunCallbacks();
    EXPECT_EQ(Service().CountCalls("SteamAPI_RunCallbacks"), 0);
    Service().SetIPCountry("ES");
    ASSERT_TRUE(SteamStart());
    EXPECT_STREQ(SteamGetIPCountry(), "ES");
}

namespace {
// The window hooks are plain functions, so their calls are counted in globals that the test sets
// to 0 before use.
int g_iFocusLost = 0;
int g_iFocusGained = 0;
void OnFocusLost() { ++g_iFocusLost; }
void OnFocusGained() { ++g_iFocusGained; }
}  // namespace

TEST_F(SteamManager, OpenOverlayMakesEveryPaintCallTheFocusLostHook) {
    ASSERT_TRUE(SteamStart());
    ResetWindowLayer();
    // The window layer knows Steam through these two hooks: one pumps the callbacks during a paint
    // and the other asks whether the overlay is open.
    WindowHooks.OverlayCallbacksHook = &SteamRunCallbacks;
    WindowHooks.OverlayActiveHook = &SteamIsOverlayActive;
    WindowHooks.FocusLostHook = &OnFocusLost;
    WindowHooks.FocusGainedHook = &OnFocusGained;
    g_iFocusLost = g_iFocusGained = 0;
    CreateMainWindow(320, 200, nullptr);
    ASSERT_NE(GetMainWindow(), nullptr);
    MainWindowProc(GetMainWindow(), win32::WM_ACTIVATEAPP, 1, 0);
    // Activating the window may call the hook as well, so the later checks count from this value.
    const int iGainedOnActivate = g_iFocusGained;

    Service().FireOverlay(true);
    // The hook is called on every paint while the overlay is open, not just when it opens, so
    // three paints give three calls.
    for (int i = 0; i < 3; ++i) MainWindowProc(GetMainWindow(), win32::WM_PAINT, 0, 0);
    EXPECT_EQ(g_iFocusLost, 3) << "the pump inside the paint delivers the overlay at once";
    EXPECT_EQ(g_iFocusGained, iGainedOnActivate);

    Service().FireOverlay(false);
    // Closing works the other way round: the first paint afterwards reports the focus as gained
    // once, and the lost count stays at 3.
    MainWindowProc(GetMainWindow(), win32::WM_PAINT, 0, 0);
    EXPECT_EQ(g_iFocusLost, 3);
    EXPECT_EQ(g_iFocusGained, iGainedOnActivate + 1);

    DestroyMainWindow();
    ResetWindowLayer();
    // The hooks are global and would otherwise stay connected to these counters and to the Steam
    // layer in later tests.
    WindowHooks = SWindowHooks{};
    WindowHooks.OverlayCallbacksHook = nullptr;
    WindowHooks.OverlayActiveHook = nullptr;
}
