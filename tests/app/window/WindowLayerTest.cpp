// Window layer over the headless stand-in: creation, pump, procedure, keyboard hook.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/Window.h"
#include "window/WindowLayer.h"

using namespace win32;

namespace {

// Trace shared by the hook functions below. The tests compare the whole vector, so a missing,
// extra or reordered hook call fails them.
std::vector<std::string> g_log;
// Starts at 0 and is raised before the comparisons in CountingFrame, so the first frame is number
// 1 and a trigger left at 0 never fires.
int g_iFrames = 0;
int g_iQuitAtFrame = 0;         // the frame hook returns 0 on this frame
int g_iRequestQuitAtFrame = 0;  // the frame hook sets the quit flag on this frame
int g_iSignalAtFrame = 0;       // the frame hook raises SIGINT on this frame
int g_iLoseAtFrame = 0;         // the frame hook loses the real window on this frame
// Answer of OverlayActive. A test changes it between two messages to play the overlay opening and
// closing.
bool g_bOverlay = false;

// Plays the game's frame and sets off one event on a chosen frame number. The event happens inside
// the frame, so a test sees whether the pump finishes that frame and starts no other. Only the
// quit trigger changes the result; after the flag, the signal and the lost window the frame still
// returns 1, and the pump has to notice the end by itself.
int CountingFrame() {
    ++g_iFrames;
    g_log.push_back("frame");
    if (g_iFrames == g_iRequestQuitAtFrame) SetQuitRequested();
    if (g_iFrames == g_iSignalAtFrame) std::raise(SIGINT);
    if (g_iFrames == g_iLoseAtFrame) LoseWindow(GetMainWindow());
    if (g_iFrames == g_iQuitAtFrame) {
        // Paints still queued after the quit must not run frames.
        PostMessageW(GetMainWindow(), WM_PAINT, 0, 0);
        PostMessageW(GetMainWindow(), WM_PAINT, 0, 0);
        return 0;
    }
    return 1;
}

void LogFocusLost() { g_log.push_back("lost"); }
void LogFocusGained() { g_log.push_back("gained"); }
void LogActivate() { g_log.push_back("activate"); }
void LogSetCursor() { g_log.push_back("cursor"); }
// Codes are logged as numbers, so 'x' arrives as "char:120" and characters outside ASCII need no
// encoding.
void LogChar(uint32_t uCode) { g_log.push_back("char:" + std::to_string(uCode)); }
void LogMove(uint16_t uX, uint16_t uY) { g_log.push_back("move:" + std::to_string(uX) + "," + std::to_string(uY)); }
void LogDown(int iButton) { g_log.push_back("down:" + std::to_string(iButton)); }
void LogUp(int iButton) { g_log.push_back("up:" + std::to_string(iButton)); }
// The parameter is signed, so a wheel turned backwards shows as "wheel:-120" and not as 65416.
void LogWheel(int16_t iDelta) { g_log.push_back("wheel:" + std::to_string(iDelta)); }
// Returns 0, which from the frame hook would mean quit. The repaint test expects three repaints in
// a row, so the pump must not take this result as an end.
int LogRepaint() {
    g_log.push_back("repaint");
    return 0;
}
bool RepaintWanted() { return true; }

// Lines from the log sink, kept apart from g_log so that messages of the layer do not mix with
// hook calls. SetUp does not clear it; the test that uses it does so for each case.
std::vector<std::string> g_logLines;
// Joins level, channel and text into one string such as "[error] window: Window Creation Error.",
// so a single comparison checks all three.
void RecordLog(base::log::ELevel eLevel, const char* szChannel, const char* szLine) {
    g_logLines.push_back(std::string("[") + base::log::LevelName(eLevel) + "] " + szChannel + ": " + szLine);
}
bool OverlayActive() { return g_bOverlay; }
void LogSteamCallbacks() { g_log.push_back("steam"); }

// The flags and times of these three are not zero, so settings given back can be told from the
// cleared ones in force while the window is active. The first number in each is the size of the
// structure, as Win32 wants it.
const STICKYKEYS kUserSticky{8, 0x1FF};
const FILTERKEYS kUserFilter{24, 0x7F, 500, 300, 40, 10};
const TOGGLEKEYS kUserToggle{8, 0x1F};

}  // namespace

class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A frame count from the caller's environment must not mix with the limits that the tests
        // set themselves.
        unsetenv("HEADLESS_FRAMES");
        ResetWindowStandIn();
        ResetHooksStandIn();
        ResetWindowLayer();
        // A fresh structure drops the hooks of the last test; a test then sets just those it wants
        // to see called.
        WindowHooks = SWindowHooks();
        // Must be in place before a window is activated, because activation saves what it finds
        // here and deactivation puts it back.
        SetAccessibilitySettings(kUserSticky, kUserFilter, kUserToggle);
        g_log.clear();
        g_iFrames = 0;
        g_iQuitAtFrame = 0;
        g_iRequestQuitAtFrame = 0;
        g_iSignalAtFrame = 0;
        g_iLoseAtFrame = 0;
        g_bOverlay = false;
        // A safety net: no pump in these tests may run for ever.
        SetHeadlessFrameLimit(100);
    }
    void TearDown() override {
        // The window goes first, while the layer still holds its handle and the keyboard hook
        // state. Some tests have destroyed it already or lost it in the pump, so this has to work
        // in those states too.
        DestroyMainWindow();
        ResetWindowLayer();
        WindowHooks = SWindowHooks();
        ResetWindowStandIn();
        ResetHooksStandIn();
    }

    // Compares the values one by one with the user's settings. The filter times are checked as
    // well as the flags, since activation clears both.
    static void ExpectUserSettings() {
        STICKYKEYS sticky;
        FILTERKEYS filter;
        TOGGLEKEYS toggle;
        GetAccessibilitySettings(&sticky, &filter, &toggle);
        EXPECT_EQ(sticky.dwFlags, kUserSticky.dwFlags);
        EXPECT_EQ(filter.dwFlags, kUserFilter.dwFlags);
        EXPECT_EQ(filter.iWaitMSec, kUserFilter.iWaitMSec);
        EXPECT_EQ(filter.iDelayMSec, kUserFilter.iDelayMSec);
        EXPECT_EQ(filter.iRepeatMSec, kUserFilter.iRepeatMSec);
        EXPECT_EQ(filter.iBounceMSec, kUserFilter.iBounceMSec);
        EXPECT_EQ(toggle.dwFlags, kUserToggle.dwFlags);
    }

    // Calls the window procedure directly, past the queue and the pump. The effect is complete on
    // return and the result can be checked, which a posted message would not allow. It reads the
    // main window's handle at each call, so create the window first.
    static LRESULT Send(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) {
        return MainWindowProc(GetMainWindow(), uMsg, wParam, lParam);
    }
};

TEST_F(WindowLayerTest, CreatesClassAndHiddenWindowThenFrameHook) {
    CreateMainWindow(640, 480, &CountingFrame);
    EXPECT_EQ(WindowHooks.FrameHook, &CountingFrame);

    SClassState cls;
    // An assertion and not an expectation: the checks below read cls, which means nothing if the
    // class was not found.
    ASSERT_TRUE(GetClassState(L"RUVWinClassName", &cls));
    // CS_OWNDC gives the window one device context for its whole life, which is why the layer can
    // hold the context from creation to destruction. The other two redraw the whole window when
    // its width or height changes.
    EXPECT_EQ(cls.uStyle, CS_OWNDC | CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(cls.pfnProc, &MainWindowProc);
    EXPECT_EQ(cls.iClassExtra, 0);
    EXPECT_EQ(cls.iWindowExtra, 0);
    EXPECT_EQ(cls.uIconResource, 101u);
    EXPECT_EQ(cls.hIconModule, GetModuleHandleW(nullptr));
    EXPECT_EQ(cls.uCursorResource, IDC_ARROW);
    EXPECT_EQ(GetArrowCursor(), LoadCursorW(nullptr, IDC_ARROW)) << "the one arrow cursor of the program";
    EXPECT_FALSE(cls.bBackground);
    EXPECT_FALSE(cls.bMenu);

    SWindowState window;
    ASSERT_TRUE(GetWindowState(GetMainWindow(), &window));
    EXPECT_EQ(window.sTitle, L"Orlendrim: Duskmere - Glasswyrd HD");
    // WS_VISIBLE is not among the styles, so the window starts hidden.
    EXPECT_EQ(window.dwStyle, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION);
    EXPECT_EQ(window.dwExStyle, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    RECT expected{0, 0, 640, 480};
    // The 640 by 480 asked for is the client area; the window is larger by its frame and caption.
    // The adjusted rectangle has a negative left and top, so the size is right minus left and
    // bottom minus top, not right and bottom alone.
    AdjustWindowRectEx(&expected, WS_CAPTION, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    EXPECT_EQ(window.iWidth, expected.right - expected.left);
    EXPECT_EQ(window.iHeight, expected.bottom - expected.top);
    EXPECT_TRUE(window.bDcHeld);
    EXPECT_EQ(GetMainWindowDC() != nullptr, true);

    // Kept in a local because the layer's own handle is null after the destruction, and IsWindow
    // needs the old one.
    HWND hWnd = GetMainWindow();
    DestroyMainWindow();
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(GetMainWindowDC(), nullptr);
    // The class must be unregistered with its window, or a later creation would meet a name
    // already in use.
    EXPECT_FALSE(GetClassState(L"RUVWinClassName", &cls));
}

// Lets each of the three creation steps fail in turn. A failure must be reported once on each
// channel, leave the frame hook unset and leave nothing that DestroyMainWindow cannot clear.
TEST_F(WindowLayerTest, CreationFailuresArePrintedAndLeaveNoFrameHook) {
    struct SCase {
        EWin32Failure eFailure;
        const char* szText;
    };
    const SCase cases[] = {
        {EWin32Failure::RegisterClass, "Failed To Register The Window Class."},
        {EWin32Failure::CreateWindow, "Window Creation Error."},
        {EWin32Failure::GetDC, "Can't Create A GL Device Context."},
    };
    for (const SCase& c : cases) {
        // Set to null for each case, so the check below speaks of this creation and not of an
        // earlier one.
        WindowHooks.FrameHook = nullptr;
        SetWin32Failure(c.eFailure, true);
        g_logLines.clear();
        // The old sink is put back before the expectations run, so later log lines do not land in
        // g_logLines.
        const base::log::TLogSink pfnOld = base::log::SetSink(&RecordLog);
        ::testing::internal::CaptureStdout();
        CreateMainWindow(640, 480, &CountingFrame);
        const std::string sPrinted = ::testing::internal::GetCapturedStdout();
        base::log::SetSink(pfnOld);
        // The text goes to standard output; the log has it too.
        EXPECT_EQ(sPrinted, c.szText + std::string("\n"));
        EXPECT_EQ(g_logLines, std::vector<std::string>{"[error] window: " + std::string(c.szText)});
        EXPECT_EQ(WindowHooks.FrameHook, nullptr) << c.szText;
        // Switched off again so that the next case reaches its own failing step instead of
        // stopping at this one.
        SetWin32Failure(c.eFailure, false);
        // After the device context failure a class and a window already exist, so a failed
        // creation needs this cleanup as much as a good one.
        DestroyMainWindow();
        EXPECT_EQ(GetWindowCount(), 0u);
    }
}

TEST_F(WindowLayerTest, EmptyQueueGivesOneFramePerSyntheticPaint) {
    for (uint32_t uFrames : {1u, 5u, 12u}) {
        ResetWindowStandIn();
        ResetWindowLayer();
        // Follows the resets, as in SetUp, and replaces the limit of 100 set there.
        SetHeadlessFrameLimit(uFrames);
        g_iFrames = 0;
        CreateMainWindow(320, 200, &CountingFrame);
        PumpMessages();
        EXPECT_EQ(g_iFrames, static_cast<int>(uFrames));
        // Still true after PumpMessages has returned, so the flag tells that the pump was entered
        // and not that it is looping now.
        EXPECT_TRUE(IsPumpRunning());
    }
}

// The device start may give a window up and make another (a display mode
// it could not have): the first one's end must not end the second one's pump.
// A window closed while the pump runs still ends it.
TEST_F(WindowLayerTest, AWindowGivenUpBeforeThePumpLeavesNoQuit) {
    CreateMainWindow(320, 200, &CountingFrame);
    DestroyMainWindow();
    // A quit left behind by the first window would end the pump early and the count below would
    // fall short of 4.
    SetHeadlessFrameLimit(4);
    CreateMainWindow(640, 480, &CountingFrame);
    PumpMessages();
    EXPECT_EQ(g_iFrames, 4);
    // The layer keeps the handle of a window that closed itself in the pump; only
    // DestroyMainWindow sets it to null. A handle that is not null is therefore no proof of a
    // living window.
    EXPECT_EQ(GetMainWindow() != nullptr, true);
    EXPECT_FALSE(IsWindow(GetMainWindow()));  // closed by the frame count, which ended the pump
}

TEST_F(WindowLayerTest, FrameReturningZeroPostsQuitOnce) {
    g_iQuitAtFrame = 3;
    CreateMainWindow(320, 200, &CountingFrame);
    PumpMessages();
    EXPECT_EQ(g_iFrames, 3);  // the two paints queued after it drew nothing
    EXPECT_TRUE(IsQuitPosted());
    // The pump takes the two late paints out of the queue but runs no frame for them.
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
}

// The flag is looked at between frames: frame 2 sets it and still runs to its end, and frame 3
// never starts. The flag outlasts the pump, which the second call relies on.
TEST_F(WindowLayerTest, QuitFlagEndsThePumpAfterThatFrame) {
    g_iRequestQuitAtFrame = 2;
    CreateMainWindow(320, 200, &CountingFrame);
    PumpMessages();
    EXPECT_EQ(g_iFrames, 2);
    EXPECT_TRUE(IsQuitRequested());

    // Already requested: the pump returns at once.
    g_iFrames = 0;
    PumpMessages();
    EXPECT_EQ(g_iFrames, 0);
}

TEST_F(WindowLayerTest, InterruptEndsThePumpLikeAClosedWindow) {
    // raise runs the handler inside frame 2 and then returns to it. The layer must have a handler
    // in place by then, since the default action of SIGINT would end the test program.
    g_iSignalAtFrame = 2;
    CreateMainWindow(320, 200, &CountingFrame);
    HWND hWnd = GetMainWindow();
    PumpMessages();
    EXPECT_EQ(g_iFrames, 2);
    EXPECT_FALSE(IsWindow(hWnd));
}

// The real window is lost during a frame (another program destroyed it, the
// display went away): the window gets WM_DESTROY at the next message, which
// ends the pump as a closed window does, with no error.
TEST_F(WindowLayerTest, ALostWindowEndsThePumpAsADestroyedWindowDoes) {
    g_iLoseAtFrame = 3;
    CreateMainWindow(320, 200, &CountingFrame);
    HWND hWnd = GetMainWindow();
    PumpMessages();
    EXPECT_EQ(g_iFrames, 3);
    EXPECT_FALSE(IsWindow(hWnd));
    // Losing the window counts as a normal end, so a caller that looks at this flag does not
    // report an error.
    EXPECT_FALSE(IsQuitOnError());
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
}

TEST_F(WindowLayerTest, PostedActivateCharAndQuitReachTheHooks) {
    WindowHooks.ActivateHook = &LogActivate;
    WindowHooks.FocusGainedHook = &LogFocusGained;
    WindowHooks.FocusLostHook = &LogFocusLost;
    WindowHooks.CharHook = &LogChar;
    CreateMainWindow(320, 200, &CountingFrame);
    PostMessageW(GetMainWindow(), WM_ACTIVATEAPP, 1, 0);
    PostMessageW(GetMainWindow(), WM_CHAR, 'x', 0);
    PostMessageW(GetMainWindow(), WM_ACTIVATEAPP, 0, 0);
    // WM_QUIT belongs to the thread and not to a window, hence the null handle. It is queued last,
    // so the three messages before it are still delivered.
    PostMessageW(nullptr, WM_QUIT, 0, 0);
    PumpMessages();
    // Activation calls two hooks in this order, deactivation only the focus one. No "frame"
    // appears because posted messages go ahead of the synthetic paint, and the quit comes before
    // the queue runs empty.
    EXPECT_EQ(g_log, (std::vector<std::string>{"activate", "gained", "char:120", "lost"}));
    EXPECT_FALSE(IsApplicationActive());
}

TEST_F(WindowLayerTest, AltIsSwallowedOnlyWhileActiveAndSettingsComeBack) {
    CreateMainWindow(320, 200, &CountingFrame);
    // True means that the key goes on to the system, false that the hook swallowed it. The window
    // is not active yet, so Alt passes.
    EXPECT_TRUE(SendLowLevelKey(WM_SYSKEYDOWN, VK_MENU));
    Send(WM_ACTIVATEAPP, 1);
    Send(WM_ACTIVATEAPP, 1);  // a repeated activation must not save the cleared settings
    EXPECT_TRUE(IsApplicationActive());
    // Two activations must still install a single hook, or one deactivation could not remove it
    // all.
    EXPECT_EQ(GetKeyboardHookCount(), 1u);

    STICKYKEYS sticky;
    FILTERKEYS filter;
    TOGGLEKEYS toggle;
    GetAccessibilitySettings(&sticky, &filter, &toggle);
    EXPECT_EQ(sticky.dwFlags, 0u);
    EXPECT_EQ(filter.dwFlags, 0u);
    EXPECT_EQ(filter.iWaitMSec, 0u);
    EXPECT_EQ(filter.iBounceMSec, 0u);
    EXPECT_EQ(toggle.dwFlags, 0u);

    // Three forms of Alt times four messages: all twelve must be swallowed, because a release that
    // got through without its press could still act on the system.
    for (DWORD dwKey : {VK_MENU, VK_LMENU, VK_RMENU}) {
        for (UINT uMsg : {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP})
            EXPECT_FALSE(SendLowLevelKey(uMsg, dwKey)) << dwKey << " " << uMsg;
    }
    EXPECT_TRUE(SendLowLevelKey(WM_KEYDOWN, 'A'));
    EXPECT_TRUE(SendLowLevelKey(WM_KEYDOWN, 0x5B));  // the Windows key is not ours to swallow

    Send(WM_ACTIVATEAPP, 0);
    ExpectUserSettings();
    EXPECT_EQ(GetKeyboardHookCount(), 0u);
    EXPECT_TRUE(SendLowLevelKey(WM_SYSKEYDOWN, VK_MENU));
    Send(WM_ACTIVATEAPP, 0);  // a second deactivation changes nothing
    ExpectUserSettings();
}

TEST_F(WindowLayerTest, DestroyedWhileActiveGivesTheSettingsBack) {
    CreateMainWindow(320, 200, &CountingFrame);
    Send(WM_ACTIVATEAPP, 1);
    // No deactivation message comes first, so the destruction itself has to give back the settings
    // and the hook.
    DestroyMainWindow();
    ExpectUserSettings();
    EXPECT_EQ(GetKeyboardHookCount(), 0u);
}

TEST_F(WindowLayerTest, OverlayPausesOnEveryPaintAndItsClosingResumes) {
    WindowHooks.FocusGainedHook = &LogFocusGained;
    WindowHooks.FocusLostHook = &LogFocusLost;
    WindowHooks.OverlayActiveHook = &OverlayActive;
    WindowHooks.OverlayCallbacksHook = &LogSteamCallbacks;
    CreateMainWindow(320, 200, &CountingFrame);
    Send(WM_PAINT);  // inactive, no overlay: no focus hook, no frame before the pump
    Send(WM_ACTIVATEAPP, 1);
    g_bOverlay = true;
    Send(WM_PAINT);
    Send(WM_PAINT);
    g_bOverlay = false;
    Send(WM_PAINT);
    // The first paint gives "steam" alone. With the overlay open each paint repeats "lost", while
    // its closing gives one "gained". The callbacks run ahead of the focus hooks on each paint.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"steam", "gained", "steam", "lost", "steam", "lost", "steam", "gained"}));

    // Activation while the overlay is open does not resume the game.
    g_log.clear();
    Send(WM_ACTIVATEAPP, 0);
    g_bOverlay = true;
    Send(WM_ACTIVATEAPP, 1);
    // Only the deactivation shows. No "steam" appears because the callbacks belong to paints, and
    // none was sent here.
    EXPECT_EQ(g_log, (std::vector<std::string>{"lost"}));
}

TEST_F(WindowLayerTest, RepaintReplacesTheFrameWhileOnlyARepaintIsWanted) {
    SetHeadlessFrameLimit(3);
    WindowHooks.RepaintHook = &LogRepaint;
    WindowHooks.RepaintQueryHook = &RepaintWanted;
    CreateMainWindow(320, 200, &CountingFrame);
    PumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"repaint", "repaint", "repaint"}));

    // Without the query the frame runs.
    ResetWindowStandIn();
    ResetWindowLayer();
    SetHeadlessFrameLimit(2);
    g_log.clear();
    // Only the query is cleared by hand: with nothing to say that a repaint is wanted, the frame
    // must come back.
    WindowHooks.RepaintQueryHook = nullptr;
    CreateMainWindow(320, 200, &CountingFrame);
    PumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame", "frame"}));
}

TEST_F(WindowLayerTest, InputMessagesAndTheirResults) {
    CreateMainWindow(320, 200, &CountingFrame);
    // Without hooks.
    EXPECT_EQ(Send(WM_SETCURSOR), 0);
    EXPECT_EQ(Send(WM_CHAR, 'a'), 0);
    EXPECT_EQ(Send(WM_MOUSEMOVE, 0, 0x00200010), 0);
    EXPECT_TRUE(g_log.empty());

    // Set after the window exists; the procedure looks the hooks up at each message, so they take
    // effect at once.
    WindowHooks.SetCursorHook = &LogSetCursor;
    WindowHooks.CharHook = &LogChar;
    WindowHooks.MouseMoveHook = &LogMove;
    WindowHooks.MouseDownHook = &LogDown;
    WindowHooks.MouseUpHook = &LogUp;
    WindowHooks.MouseWheelHook = &LogWheel;
    struct SCase {
        UINT uMsg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        const char* szLog;  // null: no hook call
    };
    // Positions are packed in lParam: 0x01F40280 has 0x0280 = 640 in the low word for x and 0x01F4
    // = 500 in the high word for y. The wheel step is the high word of wParam read as signed:
    // 0xFF88 is -120. Cursor and character messages return 1 once a hook takes them, against 0
    // above without one. The window class has no CS_DBLCLKS, so a double click needs no hook.
    const SCase cases[] = {
        {WM_SETCURSOR, 0, 0, 1, "cursor"},
        {WM_CHAR, 0x3042, 0, 1, "char:12354"},
        {WM_MOUSEMOVE, 0, 0x01F40280, 0, "move:640,500"},
        {WM_LBUTTONDOWN, 0, 0, 0, "down:0"},
        {WM_MBUTTONDOWN, 0, 0, 0, "down:1"},
        {WM_RBUTTONDOWN, 0, 0, 0, "down:2"},
        {WM_LBUTTONUP, 0, 0, 0, "up:0"},
        {WM_MBUTTONUP, 0, 0, 0, "up:1"},
        {WM_RBUTTONUP, 0, 0, 0, "up:2"},
        {WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF880000u), 0, 0, "wheel:-120"},
        {WM_LBUTTONDBLCLK, 0, 0, 0, nullptr},
        {WM_COMMAND, 1, 0, 0, nullptr},
    };
    for (const SCase& c : cases) {
        // Cleared for each case, so that the comparison sees this message's hook call alone.
        g_log.clear();
        EXPECT_EQ(Send(c.uMsg, c.wParam, c.lParam), c.result) << c.uMsg;
        if (c.szLog == nullptr) {
            EXPECT_TRUE(g_log.empty()) << c.uMsg;
        } else {
            EXPECT_EQ(g_log, (std::vector<std::string>{c.szLog})) << c.uMsg;
        }
    }
}
