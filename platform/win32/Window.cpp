// Headless windows, classes and message queue.
#include "platform/win32/Window.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

#include <SDL.h>

#include "platform/diag/PlatformLog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/HeadlessFrames.h"
#include "platform/win32/SdlEvents.h"
#include "platform/win32/SdlWindow.h"

namespace win32 {

namespace {

// Keeps windows, window classes and a message queue in memory and answers the Win32 calls from
// them, backing windows with SDL windows when video is available. Shared state sits behind one
// lock and windows are looked up by id; window procedures are called after the lock is released.
// Messages enter through PostMessageW, SDL events, the frame limit or the close signal, and leave
// through PeekMessageW and DispatchMessageW. The close signal is a set of flags and a pipe,
// because a signal handler cannot take the lock. A class must be registered before a window of it
// is created.
constexpr uintptr_t kModuleId = 0x400000;
// Handle kinds live in separate ranges, and the low part carries the id. IDC_ARROW (0x7F00) as a
// cursor becomes 0x2007F00, from which RegisterClassW gets the resource back by subtracting
// kCursorBase.
constexpr uintptr_t kIconBase = 0x1000000;
constexpr uintptr_t kCursorBase = 0x2000000;
constexpr uintptr_t kDcBase = 0x3000000;
constexpr uintptr_t kScreenDc = 0x4000000;

struct SClassData {
    SClassState state;
};

struct SWindowData {
    SWindowState state;
    WNDPROC pfnProc = nullptr;
    // Set once QueueClose has queued a close, so a window that ignores WM_CLOSE does not get
    // another one with each further paint or signal.
    bool bCloseSent = false;
    bool bLost = false;         // its real window is gone (LoseWindow)
    uint32_t uSdlWindowId = 0;  // SDL's id of the window behind it (0: none)
};

struct SStandIn {
    // Functions here hold this lock when they call into SdlWindow.cpp, which takes its own lock.
    // Calling back from there while holding that one would reverse the order and could deadlock.
    std::recursive_mutex lock;
    std::map<std::wstring, SClassData> classes;
    // Ordered by id, and ids grow, so begin() is the oldest window.
    std::map<uintptr_t, SWindowData> windows;
    std::map<uintptr_t, std::pair<HINSTANCE, UINT>> icons;
    std::deque<MSG> queue;
    // A quit is kept as a flag outside the queue, so it comes after matching queued messages and
    // survives the clean-up in DestroyWindow.
    bool bQuitPending = false;
    int iQuitCode = 0;
    // Not set back by ResetWindowStandIn, so a handle from before a reset does not match a new
    // window.
    uintptr_t uNextWindowId = 0x10;
    // Indexed by EWin32Failure; a true entry makes that call fail until it is cleared.
    bool aFail[3] = {false, false, false};
    uint32_t uFrameLimit = 0;
    bool bFrameLimitRead = false;
    HWND hActive = nullptr;
    HWND hFocus = nullptr;
    HCURSOR hCursor = nullptr;
    int iCursorCount = 0;
    int iScreenBits = 32;
};

SStandIn& State() {
    static SStandIn s_state;
    return s_state;
}

// Follows windows.size() as an atomic, because the signal handler needs the count and cannot take
// the lock.
std::atomic<int> s_iLiveWindows{0};
volatile std::sig_atomic_t s_iCloseSignal = 0;
volatile std::sig_atomic_t s_iSignalsSeen = 0;
volatile std::sig_atomic_t s_iCloseSignalled = 0;  // stays set, unlike s_iCloseSignal
std::atomic<bool> s_bHandlersInstalled{false};

// A pipe that a close signal writes one byte into, so that a wait on it ends
// at once (a write is safe in a signal handler; a condition variable is not).
struct SWakePipe {
    int aFd[2] = {-1, -1};
    // Both ends must not block: the writer may run in a signal handler with the pipe full, and
    // DrainWakePipe reads until the pipe is empty. Without a pipe both ends are -1 and waits fall
    // back to Sleep.
    SWakePipe() {
        if (::pipe2(aFd, O_NONBLOCK | O_CLOEXEC) != 0) aFd[0] = aFd[1] = -1;
    }
};

SWakePipe& WakePipe() {
    static SWakePipe s_pipe;
    return s_pipe;
}

void WakeWaiters() {
    const int fd = WakePipe().aFd[1];
    if (fd < 0) return;
    const int iError = errno;  // a signal handler leaves errno as it found it
    const char cByte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &cByte, 1);  // a full pipe already wakes
    errno = iError;
}

void DrainWakePipe() {
    const int fd = WakePipe().aFd[0];
    char buffer[64];
    while (fd >= 0 && ::read(fd, buffer, sizeof(buffer)) > 0) {
    }
}

void OnCloseSignal(int iSignal) {
    // With no window to close, or on a second signal, act as the default would.
    s_iSignalsSeen = s_iSignalsSeen + 1;
    if (s_iLiveWindows.load() == 0 || s_iSignalsSeen > 1) {
        // The signal is blocked while its handler runs, so the raised one takes effect when the
        // handler returns and then ends the process by the default action.
        std::signal(iSignal, SIG_DFL);
        std::raise(iSignal);
        return;
    }
    // The flags go first, so a waiter woken by the pipe finds them set.
    s_iCloseSignal = 1;
    s_iCloseSignalled = 1;
    WakeWaiters();
}

void InstallCloseSignalHandlers() {
    if (s_bHandlersInstalled.exchange(true)) return;
    WakePipe();  // made before a handler can need it
    struct sigaction action = {};
    action.sa_handler = &OnCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

uint32_t ReadFrameLimitFromEnvironment() {
    // An invalid count is refused by the program before any window exists.
    uint32_t uFrames = 0;
    ReadHeadlessFrames(&uFrames);
    return uFrames;
}

// Reads the environment on first use and keeps the answer; 0 means no limit. The caller holds the
// lock.
uint32_t FrameLimit(SStandIn& s) {
    if (!s.bFrameLimitRead) {
        s.uFrameLimit = ReadFrameLimitFromEnvironment();
        s.bFrameLimitRead = true;
    }
    return s.uFrameLimit;
}

// The caller must hold the lock, and the pointer is valid until that window is erased; inserting
// others into the map does not move it.
SWindowData* FindWindow(SStandIn& s, HWND hWnd) {
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hWnd));
    return it == s.windows.end() ? nullptr : &it->second;
}

HDC DcOf(HWND hWnd) { return reinterpret_cast<HDC>(kDcBase + reinterpret_cast<uintptr_t>(hWnd)); }

void QueueClose(SStandIn& s, uintptr_t uId, SWindowData& window) {
    if (window.bCloseSent) return;
    window.bCloseSent = true;
    MSG msg;
    msg.hwnd = reinterpret_cast<HWND>(uId);
    msg.message = WM_CLOSE;
    msg.time = timeGetTime();
    s.queue.push_back(msg);
}

// Copies the procedure out under the lock so the caller can run it unlocked; otherwise a
// long-running procedure would block other threads.
WNDPROC ProcOf(HWND hWnd) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SWindowData* pWindow = FindWindow(s, hWnd);
    return pWindow ? pWindow->pfnProc : nullptr;
}

// The client size of a window size under a style (the frame taken off).
void ClientSizeOf(DWORD dwStyle, DWORD dwExStyle, int iWidth, int iHeight, int* pWidth, int* pHeight) {
    // From an empty rectangle the call yields just the frame. With WS_CAPTION and no client edge
    // that is -3, -26, 3, 3, so a window of 806 x 629 has a client area of 800 x 600.
    RECT frame;
    AdjustWindowRectEx(&frame, dwStyle, FALSE, dwExStyle);
    *pWidth = iWidth - (frame.right - frame.left);
    *pHeight = iHeight - (frame.bottom - frame.top);
}

}  // namespace

HINSTANCE GetModuleHandleW(const wchar_t*) { return reinterpret_cast<HINSTANCE>(kModuleId); }

HICON LoadIconW(HINSTANCE hInstance, UINT uResourceId) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Ids come from the table's size, which works because single icons are not removed; two loads
    // of one resource give two handles.
    const uintptr_t uId = kIconBase + s.icons.size() + 1;
    s.icons[uId] = {hInstance, uResourceId};
    return reinterpret_cast<HICON>(uId);
}

HCURSOR LoadCursorW(HINSTANCE, UINT uResourceId) { return reinterpret_cast<HCURSOR>(kCursorBase + uResourceId); }

ATOM RegisterClassW(const WNDCLASSW* pClass) {
    if (pClass == nullptr || pClass->lpszClassName == nullptr || pClass->lpfnWndProc == nullptr) return 0;
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.aFail[static_cast<int>(EWin32Failure::RegisterClass)]) return 0;
    std::wstring sName(pClass->lpszClassName);
    if (s.classes.count(sName) != 0) return 0;
    SClassData data;
    data.state.uStyle = pClass->style;
    data.state.pfnProc = pClass->lpfnWndProc;
    data.state.iClassExtra = pClass->cbClsExtra;
    data.state.iWindowExtra = pClass->cbWndExtra;
    data.state.hInstance = pClass->hInstance;
    auto icon = s.icons.find(reinterpret_cast<uintptr_t>(pClass->hIcon));
    if (icon != s.icons.end()) {
        data.state.hIconModule = icon->second.first;
        data.state.uIconResource = icon->second.second;
    }
    const uintptr_t uCursor = reinterpret_cast<uintptr_t>(pClass->hCursor);
    if (uCursor > kCursorBase && uCursor < kDcBase)
        data.state.uCursorResource = static_cast<UINT>(uCursor - kCursorBase);
    data.state.bBackground = pClass->hbrBackground != nullptr;
    data.state.bMenu = pClass->lpszMenuName != nullptr;
    s.classes[sName] = data;
    return static_cast<ATOM>(s.classes.size());
}

BOOL UnregisterClassW(const wchar_t* szClassName, HINSTANCE) {
    if (szClassName == nullptr) return FALSE;
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    auto it = s.classes.find(szClassName);
    if (it == s.classes.end()) return FALSE;
    // Windows hold their class by name, not by pointer, so a class still in use is found by
    // comparing names.
    for (const auto& window : s.windows) {
        if (window.second.state.sClassName == it->first) return FALSE;
    }
    s.classes.erase(it);
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* pRect, DWORD dwStyle, BOOL, DWORD dwExStyle) {
    if (pRect == nullptr) return FALSE;
    // 64-bit sums cannot overflow here, so the range check below sees the true result. With
    // INT32_MAX as the right side, a caption frame gives 2147483650 and the call fails.
    int64_t iLeft = pRect->left, iTop = pRect->top, iRight = pRect->right, iBottom = pRect->bottom;
    if ((dwStyle & WS_CAPTION) == WS_CAPTION) {
        iLeft -= 3;
        iRight += 3;
        iTop -= 26;
        iBottom += 3;
    } else if ((dwStyle & WS_DLGFRAME) != 0 || (dwStyle & WS_BORDER) != 0) {
        iLeft -= 3;
        iRight += 3;
        iTop -= 3;
        iBottom += 3;
    }
    if ((dwExStyle & WS_EX_CLIENTEDGE) != 0) {
        iLeft -= 2;
        iRight += 2;
        iTop -= 2;
        iBottom += 2;
    }
    // A rectangle whose sides or size leave 32 bits is refused and left as it was.
    for (int64_t iValue : {iLeft, iTop, iRight, iBottom, iRight - iLeft, iBottom - iTop}) {
        if (iValue < INT32_MIN || iValue > INT32_MAX) return FALSE;
    }
    pRect->left = static_cast<LONG>(iLeft);
    pRect->top = static_cast<LONG>(iTop);
    pRect->right = static_cast<LONG>(iRight);
    pRect->bottom = static_cast<LONG>(iBottom);
    return TRUE;
}

HWND CreateWindowExW(DWORD dwExStyle, const wchar_t* szClassName, const wchar_t* szTitle, DWORD dwStyle, int x, int y,
                     int iWidth, int iHeight, HWND, HMENU, HINSTANCE, void*) {
    if (szClassName == nullptr) return nullptr;
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.aFail[static_cast<int>(EWin32Failure::CreateWindow)]) return nullptr;
    auto cls = s.classes.find(szClassName);
    if (cls == s.classes.end()) return nullptr;
    SWindowData data;
    data.state.sClassName = cls->first;
    data.state.sTitle = szTitle ? szTitle : L"";
    data.state.dwStyle = dwStyle;
    data.state.dwExStyle = dwExStyle;
    data.state.x = x;
    data.state.y = y;
    data.state.iWidth = iWidth;
    data.state.iHeight = iHeight;
    data.pfnProc = cls->second.state.pfnProc;
    const uintptr_t uId = s.uNextWindowId++;
    s.windows[uId] = data;
    // Counted before the handlers go in, so the first signal they see finds a window to close.
    s_iLiveWindows.fetch_add(1);
    // Called for its side effect: the environment is read at the latest when the first window is
    // made.
    FrameLimit(s);
    InstallCloseSignalHandlers();
    int iClientWidth = 0;
    int iClientHeight = 0;
    ClientSizeOf(dwStyle, dwExStyle, iWidth, iHeight, &iClientWidth, &iClientHeight);
    // Failure here is no error: the window then lives without an SDL window and keeps id 0.
    if (CreateSdlWindowFor(reinterpret_cast<HWND>(uId), data.state.sTitle.c_str(), iClientWidth, iClientHeight)) {
        // SDL's events name the window they belong to by this id.
        SDL_Window* pSdlWindow = GetSdlWindow(reinterpret_cast<HWND>(uId));
        auto it = s.windows.find(uId);
        if (pSdlWindow != nullptr && it != s.windows.end()) it->second.uSdlWindowId = SDL_GetWindowID(pSdlWindow);
    }
    return reinterpret_cast<HWND>(uId);
}

BOOL DestroyWindow(HWND hWnd) {
    WNDPROC pfnProc = ProcOf(hWnd);
    if (pfnProc == nullptr) return FALSE;
    // Runs unlocked and while the handle is still known, so the procedure can still release its
    // DC. A PostQuitMessage from here stays pending.
    pfnProc(hWnd, WM_DESTROY, 0, 0);
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // The erase result guards the count: a window already removed while its procedure ran is not
    // subtracted twice.
    if (s.windows.erase(reinterpret_cast<uintptr_t>(hWnd)) != 0) s_iLiveWindows.fetch_sub(1);
    DestroySdlWindowFor(hWnd);
    if (s.hActive == hWnd) s.hActive = nullptr;
    if (s.hFocus == hWnd) s.hFocus = nullptr;
    // Messages for a window that is gone are dropped.
    for (auto it = s.queue.begin(); it != s.queue.end();) {
        it = (it->hwnd == hWnd) ? s.queue.erase(it) : it + 1;
    }
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return FindWindow(s, hWnd) != nullptr ? TRUE : FALSE;
}

HDC GetDC(HWND hWnd) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (hWnd == nullptr) return reinterpret_cast<HDC>(kScreenDc);
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr || s.aFail[static_cast<int>(EWin32Failure::GetDC)]) return nullptr;
    // A flag, not a count: two GetDC calls return the same handle and need one ReleaseDC; a second
    // ReleaseDC returns 0.
    pWindow->state.bDcHeld = true;
    return DcOf(hWnd);
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (hWnd == nullptr) return hDC == reinterpret_cast<HDC>(kScreenDc) ? 1 : 0;
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr || !pWindow->state.bDcHeld || hDC != DcOf(hWnd)) return 0;
    pWindow->state.bDcHeld = false;
    return 1;
}

// Stores the style without touching the SDL window; the new frame counts from the next
// SetWindowPos that sets a size. A result of 0 means an unknown window or index, or a previous
// value of 0.
LONG SetWindowLongA(HWND hWnd, int iIndex, LONG lValue) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr) return 0;
    DWORD* pTarget = nullptr;
    if (iIndex == GWL_STYLE) pTarget = &pWindow->state.dwStyle;
    if (iIndex == GWL_EXSTYLE) pTarget = &pWindow->state.dwExStyle;
    if (pTarget == nullptr) return 0;
    const LONG lPrevious = static_cast<LONG>(*pTarget);
    *pTarget = static_cast<DWORD>(lValue);
    return lPrevious;
}

BOOL SetWindowPos(HWND hWnd, HWND hInsertAfter, int x, int y, int iWidth, int iHeight, UINT uFlags) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr) return FALSE;
    if ((uFlags & SWP_NOMOVE) == 0) {
        pWindow->state.x = x;
        pWindow->state.y = y;
    }
    if ((uFlags & SWP_NOSIZE) == 0) {
        pWindow->state.iWidth = iWidth;
        pWindow->state.iHeight = iHeight;
    }
    if (hInsertAfter == HWND_TOPMOST) pWindow->state.bTopmost = true;
    if (hInsertAfter == HWND_NOTOPMOST) pWindow->state.bTopmost = false;
    if ((uFlags & SWP_SHOWWINDOW) != 0) pWindow->state.bVisible = true;
    if ((uFlags & SWP_HIDEWINDOW) != 0) pWindow->state.bVisible = false;
    if ((uFlags & SWP_NOSIZE) == 0) {
        int iClientWidth = 0;
        int iClientHeight = 0;
        // The caller's size includes the frame, while the SDL window is sized by its client area.
        ClientSizeOf(pWindow->state.dwStyle, pWindow->state.dwExStyle, iWidth, iHeight, &iClientWidth, &iClientHeight);
        ResizeSdlWindowFor(hWnd, iClientWidth, iClientHeight);
    }
    if ((uFlags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0) ShowSdlWindowFor(hWnd, pWindow->state.bVisible);
    return TRUE;
}

BOOL ShowWindow(HWND hWnd, int iCommand) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr) return FALSE;
    const BOOL bWasVisible = pWindow->state.bVisible ? TRUE : FALSE;
    pWindow->state.bVisible = iCommand != SW_HIDE;
    ShowSdlWindowFor(hWnd, pWindow->state.bVisible);
    return bWasVisible;
}

HWND SetActiveWindow(HWND hWnd) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Null is refused here as an unknown window, while SetFocus takes null to clear the focus.
    // Null is also the result when no window was active.
    if (FindWindow(s, hWnd) == nullptr) return nullptr;
    HWND hPrevious = s.hActive;
    s.hActive = hWnd;
    return hPrevious;
}

HWND SetFocus(HWND hWnd) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (hWnd != nullptr && FindWindow(s, hWnd) == nullptr) return nullptr;
    HWND hPrevious = s.hFocus;
    s.hFocus = hWnd;
    return hPrevious;
}

HWND GetActiveWindow() {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.hActive;
}

HWND GetFocus() {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.hFocus;
}

HCURSOR SetCursor(HCURSOR hCursor) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    HCURSOR hPrevious = s.hCursor;
    s.hCursor = hCursor;
    return hPrevious;
}

HCURSOR GetCursor() {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.hCursor;
}

int ShowCursor(BOOL bShow) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.iCursorCount += bShow ? 1 : -1;
    return s.iCursorCount;
}

int GetDeviceCaps(HDC hDC, int iIndex) {
    if (hDC == nullptr || iIndex != BITSPIXEL) return 0;
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.iScreenBits;
}

// The rectangle is ignored. The call just marks the window, and PeekMessageW makes no WM_PAINT
// from the mark.
BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL bErase) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr) return FALSE;
    pWindow->state.bInvalid = true;
    // Erase requests add up until BeginPaint: one with bErase TRUE is not undone by a later one
    // with FALSE.
    pWindow->state.bEraseRequested = pWindow->state.bEraseRequested || bErase != FALSE;
    return TRUE;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr || pPaint == nullptr) return nullptr;
    pPaint->hdc = DcOf(hWnd);
    pPaint->fErase = pWindow->state.bEraseRequested ? TRUE : FALSE;
    pPaint->rcPaint = RECT{0, 0, pWindow->state.iWidth, pWindow->state.iHeight};
    // Cleared here and not in EndPaint, so an InvalidateRect during painting is kept for the next
    // paint.
    pWindow->state.bInvalid = false;
    pWindow->state.bEraseRequested = false;
    return pPaint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT*) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr) return FALSE;
    ++pWindow->state.uPaints;
    const uint32_t uLimit = FrameLimit(s);
    // With a limit of 3 the third EndPaint queues WM_CLOSE. The test is >= because the limit may
    // be set below the count already reached, and QueueClose drops repeats.
    if (uLimit != 0 && pWindow->state.uPaints >= uLimit) QueueClose(s, reinterpret_cast<uintptr_t>(hWnd), *pWindow);
    return TRUE;
}

namespace {

// A window whose real window is gone, each once; null when none is.
HWND TakeLostWindow() {
    {
        SStandIn& s = State();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        for (auto& window : s.windows) {
            if (!window.second.bLost) continue;
            // Cleared before returning, so the loop in PeekMessageW gets past this window whatever
            // its procedure does.
            window.second.bLost = false;
            return reinterpret_cast<HWND>(window.first);
        }
    }
    return TakeLostSdlWindow();
}

}  // namespace

// Works in a fixed order: lost windows, SDL events, the close signal, the queue, then a pending
// quit. It does not wait for a message; FALSE means nothing matched.
BOOL PeekMessageW(MSG* pMsg, HWND hWnd, UINT uFilterMin, UINT uFilterMax, UINT uRemove) {
    if (pMsg == nullptr) return FALSE;
    // A window lost under the program (destroyed by another one, the display
    // gone) is destroyed as DestroyWindow does: its procedure gets WM_DESTROY.
    for (HWND hLost = TakeLostWindow(); hLost != nullptr; hLost = TakeLostWindow()) {
        PLATFORM_LOG_WARN("win32", "the window was destroyed outside the program: it is closed");
        DestroyWindow(hLost);
    }
    // Comes before the lock is taken, because keyboard hook procedures run inside it.
    TranslateSdlEvents();
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s_iCloseSignal != 0) {
        // Cleared before the closes are queued, so a signal arriving meanwhile sets it again and
        // is handled by the next call.
        s_iCloseSignal = 0;
        for (auto& window : s.windows) QueueClose(s, window.first, window.second);
    }
    // A range (both 0: every message) and a window (null: every one) pick the message.
    const bool bAll = uFilterMin == 0 && uFilterMax == 0;
    const auto picked = [&](UINT uMessage) { return bAll || (uMessage >= uFilterMin && uMessage <= uFilterMax); };
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!picked(it->message) || (hWnd != nullptr && it->hwnd != hWnd)) continue;
        *pMsg = *it;
        // The erase invalidates the iterator, so the function returns right after it. Without
        // PM_REMOVE the message stays queued and can be found again.
        if ((uRemove & PM_REMOVE) != 0) s.queue.erase(it);
        return TRUE;
    }
    // Reached when no queued message matched; the window filter does not apply to a quit.
    if (s.bQuitPending && picked(WM_QUIT)) {
        MSG quit;
        quit.message = WM_QUIT;
        // Passing through intptr_t keeps the sign, so an exit code of -1 reads back as -1 from
        // wParam.
        quit.wParam = static_cast<WPARAM>(static_cast<intptr_t>(s.iQuitCode));
        quit.time = timeGetTime();
        *pMsg = quit;
        if ((uRemove & PM_REMOVE) != 0) s.bQuitPending = false;
        return TRUE;
    }
    return FALSE;
}

// No WM_CHAR is made from key messages; FALSE says nothing was translated.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* pMsg) {
    if (pMsg == nullptr || pMsg->hwnd == nullptr) return 0;
    WNDPROC pfnProc = ProcOf(pMsg->hwnd);
    if (pfnProc == nullptr) return 0;
    return pfnProc(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

// Bypasses the queue: the procedure runs on the caller's thread before this returns.
LRESULT SendMessageW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    WNDPROC pfnProc = ProcOf(hWnd);
    if (pfnProc == nullptr) return 0;
    return pfnProc(hWnd, uMsg, wParam, lParam);
}

BOOL PostMessageW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // A null window is accepted; PeekMessageW can hand such a message out, and DispatchMessageW
    // ignores it.
    if (hWnd != nullptr && FindWindow(s, hWnd) == nullptr) return FALSE;
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = uMsg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    s.queue.push_back(msg);
    return TRUE;
}

void PostQuitMessage(int iExitCode) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.bQuitPending = true;
    s.iQuitCode = iExitCode;
}

HWND WindowForSdlWindowId(uint32_t uSdlWindowId) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // 0 marks windows without an SDL window, so searching for it would match one of those.
    if (uSdlWindowId != 0) {
        for (const auto& window : s.windows)
            if (window.second.uSdlWindowId == uSdlWindowId) return reinterpret_cast<HWND>(window.first);
    }
    if (s.hFocus != nullptr) return s.hFocus;
    if (s.hActive != nullptr) return s.hActive;
    return s.windows.empty() ? nullptr : reinterpret_cast<HWND>(s.windows.begin()->first);
}

LRESULT DefWindowProcW(HWND hWnd, UINT uMsg, WPARAM, LPARAM) {
    if (uMsg == WM_CLOSE) DestroyWindow(hWnd);
    return 0;
}

void ResetWindowStandIn() {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s_iLiveWindows.fetch_sub(static_cast<int>(s.windows.size()));
    // Windows go without WM_DESTROY here, and their SDL windows must be destroyed while the map
    // still lists the handles.
    for (const auto& window : s.windows) DestroySdlWindowFor(reinterpret_cast<HWND>(window.first));
    s.windows.clear();
    s.classes.clear();
    s.icons.clear();
    s.queue.clear();
    s.bQuitPending = false;
    s.iQuitCode = 0;
    for (bool& bFail : s.aFail) bFail = false;
    // The next use reads the environment again, which also drops a limit set by
    // SetHeadlessFrameLimit.
    s.bFrameLimitRead = false;
    s.hActive = nullptr;
    s.hFocus = nullptr;
    s.hCursor = nullptr;
    s.iCursorCount = 0;
    s.iScreenBits = 32;
    s_iCloseSignal = 0;
    s_iSignalsSeen = 0;
    s_iCloseSignalled = 0;
    // A byte left in the pipe would wake the next wait early.
    DrainWakePipe();
}

void LoseWindow(HWND hWnd) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Just a mark: the next PeekMessageW destroys the window as if it had been lost.
    if (SWindowData* pWindow = FindWindow(s, hWnd)) pWindow->bLost = true;
}

void SetWin32Failure(EWin32Failure eCall, bool bFail) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.aFail[static_cast<int>(eCall)] = bFail;
}

bool GetWindowState(HWND hWnd, SWindowState* pState) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    SWindowData* pWindow = FindWindow(s, hWnd);
    if (pWindow == nullptr || pState == nullptr) return false;
    *pState = pWindow->state;
    return true;
}

bool GetClassState(const wchar_t* szClassName, SClassState* pState) {
    if (szClassName == nullptr || pState == nullptr) return false;
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    auto it = s.classes.find(szClassName);
    if (it == s.classes.end()) return false;
    *pState = it->second.state;
    return true;
}

size_t GetWindowCount() {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.windows.size();
}

size_t GetQueuedMessageCount() {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // A pending quit or an unhandled close signal is not in this number.
    return s.queue.size();
}

void SetScreenBitsPerPixel(int iBits) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.iScreenBits = iBits;
}

int GetCursorDisplayCount() {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.iCursorCount;
}

void SetHeadlessFrameLimit(uint32_t uFrames) {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.uFrameLimit = uFrames;
    // Marks the limit as read, so the environment does not overwrite it later.
    s.bFrameLimitRead = true;
}

uint32_t GetHeadlessFrameLimit() {
    SStandIn& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return FrameLimit(s);
}

// Does the handler's work without counting a signal, so the first real one after it still asks the
// windows to close.
void RaiseCloseSignal() {
    s_iCloseSignal = 1;
    s_iCloseSignalled = 1;
    WakeWaiters();
}

bool WasCloseSignalled() { return s_iCloseSignalled != 0; }

bool WaitUnlessCloseSignalled(DWORD dwMilliseconds) {
    if (WasCloseSignalled()) return true;
    // A poll would wait in real time, so with a test clock the wait goes through Sleep.
    if (IsTestClock()) {
        Sleep(dwMilliseconds);
        return WasCloseSignalled();
    }
    const int fd = WakePipe().aFd[0];
    if (fd < 0) {
        Sleep(dwMilliseconds);
        return WasCloseSignalled();
    }
    const DWORD dwStart = timeGetTime();
    for (;;) {
        // Unsigned subtraction stays right when the clock wraps: 0x10 - 0xFFFFFFF0 is 0x20, that
        // is 32 milliseconds.
        const DWORD dwPassed = timeGetTime() - dwStart;
        if (dwPassed >= dwMilliseconds) break;
        const DWORD dwLeft = dwMilliseconds - dwPassed;
        pollfd wait{fd, POLLIN, 0};
        // poll takes a signed int, and a negative timeout would wait for ever, so longer waits are
        // cut and the loop goes on with the rest.
        const int iTimeout = dwLeft > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(dwLeft);
        const int iReady = ::poll(&wait, 1, iTimeout);
        // Emptied when poll reports a byte, since one left from earlier would make poll return at
        // once in the next round too.
        if (iReady > 0) DrainWakePipe();
        if (WasCloseSignalled()) return true;
        // EINTR means a signal came in; the loop then waits for the time that is left. Other
        // errors end in a plain Sleep, so the loop does not spin.
        if (iReady < 0 && errno != EINTR) {
            Sleep(dwLeft);
            break;
        }
    }
    return WasCloseSignalled();
}

}  // namespace win32
