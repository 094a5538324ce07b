// Window class, window procedure, message pump and keyboard hook.
#include "window/WindowLayer.h"

#include <atomic>
#include <cstdio>

#include "base/log/Log.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/Window.h"

using namespace win32;

// Code in this file tests an entry for null before calling it. CreateMainWindow fills in FrameHook
// alone, and ResetWindowLayer leaves the table as it is.
SWindowHooks WindowHooks;

namespace {

HINSTANCE g_hInstance = nullptr;
HWND g_hMainWindow = nullptr;
HDC g_hMainDC = nullptr;
// Windows reads the size in the first member to recognise the structure, so it must be set before
// each SystemParametersInfoW call.
STICKYKEYS g_SavedStickyKeys{sizeof(STICKYKEYS), 0};
FILTERKEYS g_SavedFilterKeys{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
TOGGLEKEYS g_SavedToggleKeys{sizeof(TOGGLEKEYS), 0};
HHOOK g_hKeyboardHook = nullptr;
// Stays true after the pump returns, until ResetWindowLayer. Paint runs no frame before it is set,
// and DestroyMainWindow uses it to decide whether a quit is posted.
bool g_bPumpRunning = false;
std::atomic<bool> g_bQuitRequested{false};  // also set from file-error hooks of loader threads
std::atomic<bool> g_bQuitOnError{false};
bool g_bQuitPosted = false;
bool g_bApplicationActive = false;
bool g_bDestroyWithoutQuit = false;  // the window goes before the pump ran: no quit for it

constexpr DWORD kMainWindowExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
constexpr DWORD kMainWindowStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION;

bool IsOverlayActive() { return WindowHooks.OverlayActiveHook != nullptr && WindowHooks.OverlayActiveHook(); }

void CallHook(void (*pfnHook)()) {
    if (pfnHook != nullptr) pfnHook();
}

// Runs one frame of the game: PumpMessages turns an empty queue into a WM_PAINT, which ends up
// here, as do the paints Windows itself asks for.
void Paint(HWND hWnd) {
    // The pump's own WM_PAINT comes without an invalid region; marking the whole client area keeps
    // BeginPaint from clipping the drawing to nothing.
    InvalidateRect(hWnd, nullptr, TRUE);
    PAINTSTRUCT paint;
    BeginPaint(hWnd, &paint);
    // Runs before the overlay is queried, so a change of state made by these callbacks already
    // counts in this paint.
    CallHook(WindowHooks.OverlayCallbacksHook);
    // Both focus hooks guard themselves; the overlay pauses the game like a focus loss.
    if (IsOverlayActive()) {
        CallHook(WindowHooks.FocusLostHook);
    } else if (g_bApplicationActive) {
        CallHook(WindowHooks.FocusGainedHook);
    }
    const TFrameHook pfnFrame = WindowHooks.FrameHook;
    // Paints can arrive during start-up or between the posting of WM_QUIT and its retrieval;
    // neither may run a frame.
    if (pfnFrame != nullptr && !g_bQuitPosted && g_bPumpRunning) {
        const auto pfnRepaint = WindowHooks.RepaintHook;
        const auto pfnQuery = WindowHooks.RepaintQueryHook;
        // A wanted repaint replaces the frame, so the game does not advance and the result cannot
        // end the run.
        if (pfnRepaint != nullptr && pfnQuery != nullptr && pfnQuery()) {
            pfnRepaint();
        } else if (pfnFrame() == 0) {
            // The pump sees WM_QUIT only on a later PeekMessageW; the flag set next stops further
            // frames until then.
            PostQuitMessage(0);
            g_bQuitPosted = true;
        }
    }
    EndPaint(hWnd, &paint);
}

}  // namespace

HCURSOR GetArrowCursor() {
    // This is a shared system cursor, so nobody may destroy it.
    static const HCURSOR s_hArrow = LoadCursorW(nullptr, IDC_ARROW);
    return s_hArrow;
}

// Each step needs the one before it, and a failure returns with the earlier results still in
// place. DestroyMainWindow tests the handles, so it can clean up after any of these exits.
void CreateMainWindow(int iClientWidth, int iClientHeight, TFrameHook pfnFrame) {
    g_hInstance = GetModuleHandleW(nullptr);

    WNDCLASSW windowClass;
    // CS_OWNDC gives the window a private device context for its whole life, which is why
    // g_hMainDC can be kept between frames.
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &MainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = g_hInstance;
    windowClass.hIcon = LoadIconW(g_hInstance, kWindowIconResource);
    windowClass.hCursor = GetArrowCursor();
    // Without a brush Windows does not erase the background before a paint, which would otherwise
    // flicker behind the frame.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    if (RegisterClassW(&windowClass) == 0) {
        std::fputs("Failed To Register The Window Class.\n", stdout);
        LOG_ERROR("window", "Failed To Register The Window Class.");
        return;
    }

    RECT rect{0, 0, iClientWidth, iClientHeight};
    // Grows the client rectangle by the borders and caption; left and top become negative. With
    // 8-pixel borders and 31 pixels on top, 1280x720 becomes (-8, -31, 1288, 728), so the window
    // is 1296x759.
    AdjustWindowRectEx(&rect, WS_CAPTION, FALSE, kMainWindowExStyle);
    // Windows calls MainWindowProc before this call returns, while g_hMainWindow is still null;
    // the procedure must work from its own hWnd.
    g_hMainWindow =
        CreateWindowExW(kMainWindowExStyle, kWindowClassName, kWindowTitle, kMainWindowStyle, 0, 0,
                        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, g_hInstance, nullptr);
    if (g_hMainWindow == nullptr) {
        std::fputs("Window Creation Error.\n", stdout);
        LOG_ERROR("window", "Window Creation Error.");
        return;
    }

    g_hMainDC = GetDC(g_hMainWindow);
    if (g_hMainDC == nullptr) {
        std::fputs("Can't Create A GL Device Context.\n", stdout);
        LOG_ERROR("window", "Can't Create A GL Device Context.");
        return;
    }
    // Stored last, so this call enables frames only when the window and its device context both
    // exist.
    WindowHooks.FrameHook = pfnFrame;
}

void DestroyMainWindow() {
    if (g_hMainDC != nullptr) {
        // The release needs a live window, so it comes before DestroyWindow.
        ReleaseDC(g_hMainWindow, g_hMainDC);
        g_hMainDC = nullptr;
    }
    if (g_hMainWindow != nullptr) {
        // A window given up during start-up (the device fell back to another
        // mode) must not leave a WM_QUIT behind, or the next window's pump
        // would end before its first frame.
        g_bDestroyWithoutQuit = !g_bPumpRunning;
        // WM_DESTROY is handled inside this call, so the flag needs to hold only around it.
        DestroyWindow(g_hMainWindow);
        g_bDestroyWithoutQuit = false;
        g_hMainWindow = nullptr;
    }
    // A class can be unregistered only when none of its windows is left. A later CreateMainWindow
    // registers the same name again.
    UnregisterClassW(kWindowClassName, g_hInstance);
}

void PumpMessages() {
    // Set even when a quit requested during start-up ends the pump at once, before any frame.
    g_bPumpRunning = true;
    if (g_bQuitRequested) return;
    MSG msg;
    for (;;) {
        // PeekMessageW does not wait: queued messages go first, and an empty queue leads straight
        // to the next frame. The null window also lets in WM_QUIT, which belongs to no window.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Without a window no frame could ever run: end as a closed window would.
            if (!IsWindow(g_hMainWindow)) break;
            msg.message = WM_PAINT;
            msg.hwnd = g_hMainWindow;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // The flag may be set by another thread without a wake-up message, because the loop never
        // blocks and comes back to this test after each message.
        if (msg.message == WM_QUIT || g_bQuitRequested) break;
    }
}

LRESULT MainWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_DESTROY:
            // Destroyed while active: no deactivation follows, so give the user's settings back now.
            RemoveKeyboardHook();
            // This is also how closing the window ends the game: the default handling of WM_CLOSE
            // destroys the window, and the quit posted here stops the pump.
            if (!g_bDestroyWithoutQuit) PostQuitMessage(0);
            return 0;
        case WM_PAINT: Paint(hWnd); return 0;
        case WM_ACTIVATEAPP:
            if (wParam == 0) {
                // Cleared before the hook is called, so a paint from now on does not report the
                // focus as regained.
                g_bApplicationActive = false;
                RemoveKeyboardHook();
                CallHook(WindowHooks.FocusLostHook);
            } else {
                CallHook(WindowHooks.ActivateHook);
                g_bApplicationActive = true;
                InstallKeyboardHook();
                // With the overlay open the gain is held back; Paint reports it on the first paint
                // after the overlay closes.
                if (!IsOverlayActive()) CallHook(WindowHooks.FocusGainedHook);
            }
            return 0;
        // The game installs only the hooks it needs.
        case WM_SETCURSOR:
            if (WindowHooks.SetCursorHook == nullptr) return 0;
            WindowHooks.SetCursorHook();
            // A nonzero result stops Windows from setting the class cursor over the one the hook
            // chose.
            return 1;
        case WM_CHAR:
            if (WindowHooks.CharHook == nullptr) return 0;
            // The window is a Unicode one, so the code is a UTF-16 unit; a character beyond U+FFFF
            // arrives as two calls.
            WindowHooks.CharHook(static_cast<uint32_t>(wParam));
            return 1;
        case WM_MOUSEMOVE:
            if (WindowHooks.MouseMoveHook != nullptr)
                WindowHooks.MouseMoveHook(LOWORD(static_cast<uintptr_t>(lParam)),
                                          HIWORD(static_cast<uintptr_t>(lParam)));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (WindowHooks.MouseDownHook != nullptr)
                WindowHooks.MouseDownHook(uMsg == WM_LBUTTONDOWN ? 0 : (uMsg == WM_MBUTTONDOWN ? 1 : 2));
            return 0;
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
            if (WindowHooks.MouseUpHook != nullptr)
                WindowHooks.MouseUpHook(uMsg == WM_LBUTTONUP ? 0 : (uMsg == WM_MBUTTONUP ? 1 : 2));
            return 0;
        case WM_MOUSEWHEEL:
            // The cast keeps the sign: a high word of 0xFF88 becomes -120, one notch toward the
            // user.
            if (WindowHooks.MouseWheelHook != nullptr) WindowHooks.MouseWheelHook(static_cast<int16_t>(HIWORD(wParam)));
            return 0;
        default: return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

void InstallKeyboardHook() {
    // A second pass would save the switched-off settings as the user's own, and RemoveKeyboardHook
    // could no longer restore them.
    if (g_hKeyboardHook != nullptr) return;  // already installed
    // Thread id 0 covers the whole desktop. Windows calls a low-level hook through the message
    // loop of the installing thread, so a long frame there delays keyboard input.
    g_hKeyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHookProc, g_hInstance, 0);
    g_SavedStickyKeys = STICKYKEYS{sizeof(STICKYKEYS), 0};
    g_SavedFilterKeys = FILTERKEYS{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
    g_SavedToggleKeys = TOGGLEKEYS{sizeof(TOGGLEKEYS), 0};
    // The user's settings must be read before the calls below overwrite them.
    SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(STICKYKEYS), &g_SavedStickyKeys, 0);
    SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(FILTERKEYS), &g_SavedFilterKeys, 0);
    SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof(TOGGLEKEYS), &g_SavedToggleKeys, 0);
    STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
    FILTERKEYS filter{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
    TOGGLEKEYS toggle{sizeof(TOGGLEKEYS), 0};
    // Zero flags turn off the feature and its shortcut, such as five presses of Shift. The last
    // argument 0 keeps the change out of the user's stored profile.
    SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof(STICKYKEYS), &sticky, 0);
    SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof(FILTERKEYS), &filter, 0);
    SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof(TOGGLEKEYS), &toggle, 0);
}

void RemoveKeyboardHook() {
    // Deactivation and WM_DESTROY both come here, in either order; the second call must change
    // nothing.
    if (g_hKeyboardHook == nullptr) return;  // not installed
    SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof(STICKYKEYS), &g_SavedStickyKeys, 0);
    SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof(FILTERKEYS), &g_SavedFilterKeys, 0);
    SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof(TOGGLEKEYS), &g_SavedToggleKeys, 0);
    UnhookWindowsHookEx(g_hKeyboardHook);
    // A null handle lets the next activation install the hook and read the settings afresh.
    g_hKeyboardHook = nullptr;
}

LRESULT KeyboardHookProc(int iCode, WPARAM wParam, LPARAM lParam) {
    if (iCode == HC_ACTION && lParam != 0) {
        const DWORD dwKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode;
        // The message type is not tested, so presses and releases are both dropped and no Alt key
        // is left looking held down.
        if (dwKey == VK_MENU || dwKey == VK_LMENU || dwKey == VK_RMENU) return 1;
    }
    // Codes other than HC_ACTION must be passed on unhandled, as Windows requires of a hook.
    return CallNextHookEx(g_hKeyboardHook, iCode, wParam, lParam);
}

HWND GetMainWindow() { return g_hMainWindow; }
HDC GetMainWindowDC() { return g_hMainDC; }
HINSTANCE GetModuleInstance() { return g_hInstance; }
void SetQuitRequested() { g_bQuitRequested = true; }
bool IsQuitRequested() { return g_bQuitRequested; }
void SetQuitOnError() {
    // Set before the quit flag, so a thread that sees the quit already sees its cause.
    g_bQuitOnError = true;
    g_bQuitRequested = true;
}
bool IsQuitOnError() { return g_bQuitOnError; }
bool IsPumpRunning() { return g_bPumpRunning; }
bool IsQuitPosted() { return g_bQuitPosted; }
bool IsApplicationActive() { return g_bApplicationActive; }
bool IsKeyboardHookInstalled() { return g_hKeyboardHook != nullptr; }

// Only forgets the handles and frees nothing, so DestroyMainWindow and RemoveKeyboardHook must run
// first. The saved accessibility settings are left alone.
void ResetWindowLayer() {
    g_hInstance = nullptr;
    g_hMainWindow = nullptr;
    g_hMainDC = nullptr;
    g_hKeyboardHook = nullptr;
    g_bPumpRunning = false;
    g_bQuitRequested = false;
    g_bQuitOnError = false;
    g_bQuitPosted = false;
    g_bApplicationActive = false;
}
