// Headless windows, painting and the message queue.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/win32/HeadlessFrames.h"
#include "platform/win32/Window.h"
#include "platform/win32/X11Errors.h"

using namespace win32;

namespace {

std::vector<UINT> g_received;

LRESULT TestProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    g_received.push_back(uMsg);
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the reset, because the frame limit follows the environment as it stands
        // at a reset. A value left in the shell would otherwise close the test windows after that
        // many paints.
        unsetenv("HEADLESS_FRAMES");
        ResetWindowStandIn();
        g_received.clear();
    }
    void TearDown() override { ResetWindowStandIn(); }

    HWND MakeWindow() {
        WNDCLASSW windowClass;
        windowClass.lpfnWndProc = &TestProc;
        windowClass.lpszClassName = L"TestClass";
        // The result is ignored on purpose of reuse: a second call within one test is refused
        // because the name is taken, and the window is then made from the class already there.
        RegisterClassW(&windowClass);
        // Style 0 has no frame, so the client area is the full 64 by 32.
        return CreateWindowExW(0, L"TestClass", L"Test", 0, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
    }

    // Runs one pass of a pump: a queued message, or a paint when none waits.
    UINT Pass(HWND hWnd) {
        MSG msg;
        // With a null window and the range 0 to 0 nothing is filtered out. An empty queue stands
        // for idle time, in which the paint below is done directly, so WM_PAINT does not show up
        // in g_received.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            PAINTSTRUCT paint;
            BeginPaint(hWnd, &paint);
            EndPaint(hWnd, &paint);
            return WM_PAINT;
        }
        DispatchMessageW(&msg);
        return msg.message;
    }
};

TEST_F(WindowTest, QueueDeliversInOrderAndQuitLast) {
    HWND hWnd = MakeWindow();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_TRUE(PostMessageW(hWnd, WM_CHAR, 'a', 0));
    // Posted before WM_COMMAND, yet it comes out after it: quit waits until the posted messages
    // are gone.
    PostQuitMessage(3);
    EXPECT_TRUE(PostMessageW(nullptr, WM_COMMAND, 0, 0));
    // A handle that belongs to no window is refused, while the null handle above is accepted as a
    // message without a window.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x999), WM_CHAR, 'b', 0));
    // WM_CHAR and WM_COMMAND make 2; the pending quit is not part of the count.
    EXPECT_EQ(GetQueuedMessageCount(), 2u);

    MSG msg;
    // PM_NOREMOVE leaves WM_CHAR in place, which is why the next call returns the same message
    // again.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hWnd);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_COMMAND);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);  // left as it was
}

// A range of messages and a window pick the first message that fits; the
// others keep their places.
TEST_F(WindowTest, AFilteredPeekTakesTheFirstMessageThatFits) {
    HWND hWnd = MakeWindow();
    HWND hOther = MakeWindow();
    ASSERT_NE(hOther, nullptr);
    PostMessageW(hWnd, WM_CHAR, 'a', 0);
    PostMessageW(hOther, WM_CLOSE, 0, 0);
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    PostQuitMessage(0);
    MSG msg;
    // Both filters must match: the first WM_CLOSE in the queue belongs to hOther and is passed
    // over for the later one of hWnd.
    ASSERT_TRUE(PeekMessageW(&msg, hWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, hWnd);
    // Still WM_CHAR and two WM_CLOSE, as the peek removed nothing and quit is not counted.
    EXPECT_EQ(GetQueuedMessageCount(), 3u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // Without a window filter the older WM_CLOSE wins, and that is the one of hOther.
    EXPECT_EQ(msg.hwnd, hOther);
    // A pending quit does not slip through a range that leaves it out; the next call, whose range
    // is WM_QUIT itself, finds it.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_ACTIVATEAPP, WM_ACTIVATEAPP, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
}

// A lost real window reaches the window as WM_DESTROY at the next Peek, as
// DestroyWindow gives it, and the window is gone.
TEST_F(WindowTest, ALostWindowIsDestroyedAtTheNextPeek) {
    HWND hWnd = MakeWindow();
    PostMessageW(hWnd, WM_CHAR, 'a', 0);
    LoseWindow(hWnd);
    MSG msg;
    // The queued WM_CHAR goes away with its window, so this Peek has nothing to return although it
    // has just run the window procedure.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // No WM_CLOSE comes first: the window is already lost, so there is nothing left to ask.
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hWnd));
}

// The X error handlers' bookkeeping: an error on a watched window loses that
// window (once), an error on anything else is only counted, and a lost
// connection loses every watched window.
TEST(X11ErrorsTest, ErrorsOnWatchedWindowsLoseThemAndOthersAreCounted) {
    // The count is kept outside the fixture, so whatever earlier tests left is drained first.
    // Taking it also sets it back to 0, as the last check of this test relies on.
    TakeIgnoredX11Errors();
    ASSERT_TRUE(WatchX11Window(0x400001));
    ASSERT_TRUE(WatchX11Window(0x400002));
    uint64_t uLost = 0;
    EXPECT_FALSE(TakeLostX11Window(&uLost));
    NoteX11Error(0x123456);
    // Window id 0 is not watched either and counts as an ignored error, which makes 2 in all.
    NoteX11Error(0);
    EXPECT_FALSE(TakeLostX11Window(&uLost));
    EXPECT_EQ(TakeIgnoredX11Errors(), 2u);
    NoteX11Error(0x400002);
    // The repeated error adds neither a second loss nor an ignored error; one Take empties the
    // list.
    NoteX11Error(0x400002);
    ASSERT_TRUE(TakeLostX11Window(&uLost));
    EXPECT_EQ(uLost, 0x400002u);
    EXPECT_FALSE(TakeLostX11Window(&uLost));
    NoteX11ConnectionLost();
    std::vector<uint64_t> lost;
    while (TakeLostX11Window(&uLost)) lost.push_back(uLost);
    // Both watched windows are reported, including 0x400002, whose earlier loss was already taken.
    // It stays watched until it is forgotten.
    EXPECT_EQ(lost.size(), 2u);
    ForgetX11Window(0x400001);
    ForgetX11Window(0x400002);
    // With both windows forgotten, a lost connection has nothing to report and is not counted as
    // an ignored error.
    NoteX11ConnectionLost();
    EXPECT_FALSE(TakeLostX11Window(&uLost));
    EXPECT_EQ(TakeIgnoredX11Errors(), 0u);
}

TEST_F(WindowTest, DestroySendsDestroyAndDropsItsMessages) {
    HWND hWnd = MakeWindow();
    HDC hDC = GetDC(hWnd);
    ASSERT_NE(hDC, nullptr);
    PostMessageW(hWnd, WM_CHAR, 'a', 0);
    EXPECT_FALSE(UnregisterClassW(L"TestClass", nullptr));  // a window of it still exists
    EXPECT_TRUE(DestroyWindow(hWnd));
    // The posted WM_CHAR is discarded and not delivered late; the window procedure hears the
    // destruction alone.
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_DESTROY}));
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(DestroyWindow(hWnd));
    // The device context went with its window, so releasing it afterwards reports 0, meaning not
    // released.
    EXPECT_EQ(ReleaseDC(hWnd, hDC), 0);
    EXPECT_TRUE(UnregisterClassW(L"TestClass", nullptr));
    EXPECT_FALSE(UnregisterClassW(L"TestClass", nullptr));
}

TEST_F(WindowTest, ScriptedFailures) {
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &TestProc;
    windowClass.lpszClassName = L"TestClass";
    SetWin32Failure(EWin32Failure::RegisterClass, true);
    EXPECT_EQ(RegisterClassW(&windowClass), 0);
    SetWin32Failure(EWin32Failure::RegisterClass, false);
    // The refused attempt left no trace of the name, so the same class registers once the switch
    // is off. A switch stays on until it is turned off.
    EXPECT_NE(RegisterClassW(&windowClass), 0);
    EXPECT_EQ(RegisterClassW(&windowClass), 0);  // name taken
    SetWin32Failure(EWin32Failure::CreateWindow, true);
    EXPECT_EQ(CreateWindowExW(0, L"TestClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    SetWin32Failure(EWin32Failure::CreateWindow, false);
    EXPECT_EQ(CreateWindowExW(0, L"Unknown", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    HWND hWnd = CreateWindowExW(0, L"TestClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    SetWin32Failure(EWin32Failure::GetDC, true);
    EXPECT_EQ(GetDC(hWnd), nullptr);
}

// A dialog frame takes 3 pixels on each side and a caption 23 more on top: 0 - 3 - 23 = -26 and
// 480 + 3 = 483. WS_EX_CLIENTEDGE adds 2 on each side, giving -5, -28, 645 and 485.
// WS_CLIPCHILDREN and the other extended styles used here change nothing.
TEST_F(WindowTest, AdjustWindowRectGrowsByFrame) {
    struct SCase {
        DWORD dwStyle;
        DWORD dwExStyle;
        RECT expected;
    };
    const SCase cases[] = {
        {WS_CAPTION, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, {-3, -26, 643, 483}},
        {WS_DLGFRAME, WS_EX_APPWINDOW, {-3, -3, 643, 483}},
        {WS_CAPTION | WS_CLIPCHILDREN, WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, {-5, -28, 645, 485}},
        {0, 0, {0, 0, 640, 480}},
    };
    for (const SCase& c : cases) {
        RECT rect{0, 0, 640, 480};
        EXPECT_TRUE(AdjustWindowRectEx(&rect, c.dwStyle, FALSE, c.dwExStyle));
        EXPECT_EQ(rect.left, c.expected.left) << c.dwStyle;
        EXPECT_EQ(rect.top, c.expected.top) << c.dwStyle;
        EXPECT_EQ(rect.right, c.expected.right) << c.dwStyle;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.dwStyle;
    }
    // Sizes whose frame would leave 32 bits are refused and the rectangle kept.
    const RECT huge[] = {{0, 0, 2147483647, 480},
                         {0, 0, 640, 2147483647},
                         {-2147483647 - 1, 0, 640, 480},
                         {-2147483000, 0, 2147483000, 480}};
    // The first three overflow at a single edge, for instance 2147483647 + 3. In the last one both
    // edges would still fit, but the width of 4294966000 does not fit a signed 32-bit number, so
    // the check must cover the extent as well.
    for (const RECT& r : huge) {
        RECT rect = r;
        EXPECT_FALSE(AdjustWindowRectEx(&rect, WS_CAPTION, FALSE, WS_EX_APPWINDOW)) << r.right;
        EXPECT_EQ(rect.left, r.left);
        EXPECT_EQ(rect.right, r.right);
        EXPECT_EQ(rect.bottom, r.bottom);
    }
}

TEST_F(WindowTest, FrameLimitClosesTheWindowAfterThatManyPaints) {
    SetHeadlessFrameLimit(3);
    HWND hWnd = MakeWindow();
    std::vector<UINT> passes;
    // The pass after the third paint yields WM_CLOSE, whose default handling destroys the window
    // and ends the loop at four passes. The bound of 10 keeps a limit that fails to work from
    // looping forever.
    for (int i = 0; i < 10 && IsWindow(hWnd); ++i) passes.push_back(Pass(hWnd));
    EXPECT_EQ(passes, (std::vector<UINT>{WM_PAINT, WM_PAINT, WM_PAINT, WM_CLOSE}));
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowTest, FrameLimitComesFromTheEnvironment) {
    struct SCase {
        const char* szValue;
        uint32_t uLimit;
    };
    // Values that are no count give no limit here: the program refuses them before it opens a window.
    const SCase cases[] = {{"5", 5}, {"0", 0}, {"abc", 0}, {"12x", 0}, {"", 0}, {"99999999999", 0}};
    for (const SCase& c : cases) {
        setenv("HEADLESS_FRAMES", c.szValue, 1);
        // The reset makes the new value count; setting the variable alone is not enough.
        ResetWindowStandIn();
        // 99999999999 is all digits but exceeds 32 bits, so it gives no limit instead of a wrapped
        // number.
        EXPECT_EQ(GetHeadlessFrameLimit(), c.uLimit) << c.szValue;
    }
    unsetenv("HEADLESS_FRAMES");
    ResetWindowStandIn();
    EXPECT_EQ(GetHeadlessFrameLimit(), 0u);
}

// Unset and Invalid are kept apart: a null or empty text means no wish was given, while 0, signs,
// spaces and trailing letters are refused. Leading zeros are fine, so "007" is 7. The largest
// count is 4294967295, and one more is Invalid.
TEST(HeadlessFramesTest, OnlyAPositiveDecimalCountIsValid) {
    struct SCase {
        const char* szText;
        EHeadlessFrames eResult;
        uint32_t uFrames;
    };
    const SCase cases[] = {
        {nullptr, EHeadlessFrames::Unset, 0},
        {"", EHeadlessFrames::Unset, 0},
        {"1", EHeadlessFrames::Valid, 1},
        {"300", EHeadlessFrames::Valid, 300},
        {"4294967295", EHeadlessFrames::Valid, 0xFFFFFFFFu},
        {"007", EHeadlessFrames::Valid, 7},
        {"0", EHeadlessFrames::Invalid, 0},
        {"-5", EHeadlessFrames::Invalid, 0},
        {"+5", EHeadlessFrames::Invalid, 0},
        {"abc", EHeadlessFrames::Invalid, 0},
        {"12x", EHeadlessFrames::Invalid, 0},
        {" 5", EHeadlessFrames::Invalid, 0},
        {"4294967296", EHeadlessFrames::Invalid, 0},
        {"99999999999999999999999", EHeadlessFrames::Invalid, 0},
    };
    for (const SCase& c : cases) {
        // Starts at a value no case expects, which proves that the parser writes 0 on failure too
        // and does not leave the caller's number standing.
        uint32_t uFrames = 123;
        EXPECT_EQ(ParseHeadlessFrames(c.szText, &uFrames), c.eResult) << (c.szText ? c.szText : "null");
        EXPECT_EQ(uFrames, c.uFrames) << (c.szText ? c.szText : "null");
    }
}

TEST_F(WindowTest, TerminationSignalClosesTheWindows) {
    HWND hWnd = MakeWindow();
    EXPECT_FALSE(WasCloseSignalled());
    // The handler has run by the time std::raise returns, so the flag can be read at once. Closing
    // is left to the next Peek, which Pass makes.
    std::raise(SIGTERM);
    EXPECT_TRUE(WasCloseSignalled());
    EXPECT_EQ(Pass(hWnd), static_cast<UINT>(WM_CLOSE));
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowTest, PaintRecordsEraseAndCounts) {
    HWND hWnd = MakeWindow();
    EXPECT_TRUE(InvalidateRect(hWnd, nullptr, TRUE));
    PAINTSTRUCT paint;
    EXPECT_NE(BeginPaint(hWnd, &paint), nullptr);
    // The TRUE given to InvalidateRect comes back as the wish to erase.
    EXPECT_TRUE(paint.fErase);
    EXPECT_EQ(paint.rcPaint.right, 64);
    EXPECT_TRUE(EndPaint(hWnd, &paint));
    SWindowState state;
    ASSERT_TRUE(GetWindowState(hWnd, &state));
    EXPECT_EQ(state.uPaints, 1u);
    EXPECT_FALSE(state.bInvalid);
    EXPECT_EQ(state.sTitle, L"Test");
}

TEST_F(WindowTest, PlacementStyleFocusAndCursor) {
    HWND hWnd = MakeWindow();
    // The previous value is returned, here 0 from creation; two lines on, the same call returns
    // WS_DLGFRAME.
    EXPECT_EQ(SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(WS_DLGFRAME)), 0);
    EXPECT_EQ(SetWindowLongA(hWnd, GWL_EXSTYLE, static_cast<LONG>(WS_EX_APPWINDOW)), 0);
    EXPECT_EQ(SetWindowLongA(hWnd, GWL_STYLE, 0), static_cast<LONG>(WS_DLGFRAME));
    // Index 3 names no supported value and answers 0.
    EXPECT_EQ(SetWindowLongA(hWnd, 3, 0), 0);

    EXPECT_TRUE(SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 806, 629, SWP_SHOWWINDOW));
    SWindowState state;
    ASSERT_TRUE(GetWindowState(hWnd, &state));
    EXPECT_TRUE(state.bVisible);
    EXPECT_TRUE(state.bTopmost);
    EXPECT_EQ(state.iWidth, 806);
    EXPECT_EQ(state.dwExStyle, WS_EX_APPWINDOW);
    // SWP_NOSIZE makes the two zero sizes count for nothing, so the width stays 806, while the
    // position is still taken.
    EXPECT_TRUE(SetWindowPos(hWnd, HWND_NOTOPMOST, 5, 6, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW));
    ASSERT_TRUE(GetWindowState(hWnd, &state));
    EXPECT_FALSE(state.bTopmost);
    EXPECT_FALSE(state.bVisible);
    EXPECT_EQ(state.x, 5);
    EXPECT_EQ(state.iWidth, 806);
    // The result tells whether the window was visible before the call, not whether the call
    // worked.
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOW));
    EXPECT_TRUE(ShowWindow(hWnd, SW_HIDE));

    EXPECT_EQ(SetActiveWindow(hWnd), nullptr);
    EXPECT_EQ(SetFocus(hWnd), nullptr);
    EXPECT_EQ(GetActiveWindow(), hWnd);
    EXPECT_EQ(GetFocus(), hWnd);
    // Destroying the window that holds activation and focus must clear both, or the getters would
    // return a dead handle.
    DestroyWindow(hWnd);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    HCURSOR hArrow = LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_EQ(SetCursor(hArrow), nullptr);
    EXPECT_EQ(GetCursor(), hArrow);
    // ShowCursor returns the new display count, which starts at 0: hiding gives -1 and showing
    // brings it back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(GetCursorDisplayCount(), 0);

    HDC hScreen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(hScreen, BITSPIXEL), 32);
    SetScreenBitsPerPixel(16);
    // The same device context reports the new depth, so the value is looked up at the call and not
    // fixed by GetDC.
    EXPECT_EQ(GetDeviceCaps(hScreen, BITSPIXEL), 16);
    EXPECT_EQ(ReleaseDC(nullptr, hScreen), 1);
}
