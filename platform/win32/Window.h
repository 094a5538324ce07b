// Stand-in for the Win32 window calls: window classes, windows and their
// device contexts, painting, and the thread's message queue. Each window has
// an SDL window for OpenGL behind it (SdlWindow.h), which the Direct3D layer
// draws into; without SDL video the windows are headless. The pump ends the way a closed window does (WM_CLOSE, then
// WM_DESTROY from DestroyWindow) on SIGINT or SIGTERM, or once a window has been painted the number of times given in
// the environment variable HEADLESS_FRAMES. A window whose real window is lost (destroyed by another program, the X
// display gone) gets WM_DESTROY at the next Peek, as a destroyed window does, and never ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/WinTypes.h"

namespace win32 {

// The program's own module.
HINSTANCE GetModuleHandleW(const wchar_t* szModuleName);
// An icon handle for a resource id of a module.
HICON LoadIconW(HINSTANCE hInstance, UINT uResourceId);
// A cursor handle for a resource id (IDC_ARROW with no module).
HCURSOR LoadCursorW(HINSTANCE hInstance, UINT uResourceId);

// Registers a window class; 0 when the name is taken or a failure is scripted.
ATOM RegisterClassW(const WNDCLASSW* pClass);
// Unregisters a class; FALSE when unknown or windows of it still exist.
BOOL UnregisterClassW(const wchar_t* szClassName, HINSTANCE hInstance);
// Grows a client rectangle to the window rectangle: a caption adds 3 pixels on
// the left, right and bottom and 26 on top, a dialog frame alone 3 on every
// side, a client edge 2 more on every side. FALSE (the rectangle unchanged)
// when a side or the size would not fit 32 bits.
BOOL AdjustWindowRectEx(RECT* pRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
// Creates a window of a registered class (hidden) with its SDL window; null on failure.
HWND CreateWindowExW(DWORD dwExStyle, const wchar_t* szClassName, const wchar_t* szTitle, DWORD dwStyle, int x, int y,
                     int iWidth, int iHeight, HWND hParent, HMENU hMenu, HINSTANCE hInstance, void* pParam);
// Sends WM_DESTROY to the window and removes it; FALSE for an unknown window.
BOOL DestroyWindow(HWND hWnd);
// True while the window exists.
BOOL IsWindow(HWND hWnd);
// The window's device context (the screen's for null); null for an unknown
// window or a scripted failure.
HDC GetDC(HWND hWnd);
// Releases a device context got by GetDC; 1 when it was held.
int ReleaseDC(HWND hWnd, HDC hDC);

// Sets the style (GWL_STYLE) or extended style (GWL_EXSTYLE); the previous value, 0 on failure.
LONG SetWindowLongA(HWND hWnd, int iIndex, LONG lValue);
// Moves, sizes, orders (HWND_TOPMOST, HWND_NOTOPMOST) and shows or hides a window.
BOOL SetWindowPos(HWND hWnd, HWND hInsertAfter, int x, int y, int iWidth, int iHeight, UINT uFlags);
// Shows (SW_SHOW) or hides (SW_HIDE) a window; TRUE when it was visible before.
BOOL ShowWindow(HWND hWnd, int iCommand);
// Makes a window the active one; the previous active window.
HWND SetActiveWindow(HWND hWnd);
// Gives a window the keyboard focus; the previous focus window.
HWND SetFocus(HWND hWnd);
// The active window, or null.
HWND GetActiveWindow();
// The focus window, or null.
HWND GetFocus();
// Sets the cursor shape; the previous one.
HCURSOR SetCursor(HCURSOR hCursor);
// The current cursor shape.
HCURSOR GetCursor();
// Moves the cursor display counter up (show) or down (hide); the new counter (shown while >= 0).
int ShowCursor(BOOL bShow);
// Device capabilities; only BITSPIXEL is known (the screen's colour depth).
int GetDeviceCaps(HDC hDC, int iIndex);

// Marks the client area for repainting.
BOOL InvalidateRect(HWND hWnd, const RECT* pRect, BOOL bErase);
// Starts painting; fills the paint record.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint);
// Ends painting; counts one frame of the window.
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* pPaint);

// Takes the next queued message (PM_REMOVE removes it); FALSE when none waits,
// leaving the record as it was. WM_QUIT comes once all posted messages are out.
// A range of messages (both bounds 0: all) and a window (null: all) take the
// first message that fits them.
BOOL PeekMessageW(MSG* pMsg, HWND hWnd, UINT uFilterMin, UINT uFilterMax, UINT uRemove);
// Key translation; the stand-in generates no characters (post WM_CHAR instead).
BOOL TranslateMessage(const MSG* pMsg);
// Calls the procedure of the message's window; 0 for a thread message.
LRESULT DispatchMessageW(const MSG* pMsg);
// Calls the window's procedure at once.
LRESULT SendMessageW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Queues a message (hWnd null makes a thread message); safe from any thread.
BOOL PostMessageW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Asks for WM_QUIT with the exit code once the queue is empty.
void PostQuitMessage(int iExitCode);
// Default handling: WM_CLOSE destroys the window; everything else gives 0.
LRESULT DefWindowProcW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// What the stand-in holds about a window (test control).
struct SWindowState {
    std::wstring sClassName;
    std::wstring sTitle;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    int x = 0;
    int y = 0;
    int iWidth = 0;
    int iHeight = 0;
    bool bDcHeld = false;
    bool bVisible = false;
    bool bTopmost = false;
    bool bInvalid = false;
    bool bEraseRequested = false;
    uint32_t uPaints = 0;
};

// What the stand-in holds about a window class (test control).
struct SClassState {
    UINT uStyle = 0;
    WNDPROC pfnProc = nullptr;
    int iClassExtra = 0;
    int iWindowExtra = 0;
    HINSTANCE hInstance = nullptr;
    UINT uIconResource = 0;
    HINSTANCE hIconModule = nullptr;
    UINT uCursorResource = 0;
    bool bBackground = false;
    bool bMenu = false;
};

// Calls that a test can make fail.
enum class EWin32Failure {
    RegisterClass,
    CreateWindow,
    GetDC,
};

// Test control: destroys every window and class, empties the queue, clears
// scripted failures and counters, and reads HEADLESS_FRAMES again.
void ResetWindowStandIn();
// Test control: makes a call fail until cleared.
void SetWin32Failure(EWin32Failure eCall, bool bFail);
// Test control: copies a window's state; false for an unknown window.
bool GetWindowState(HWND hWnd, SWindowState* pState);
// Test control: copies a class's state; false for an unknown class.
bool GetClassState(const wchar_t* szClassName, SClassState* pState);
// Test control: number of live windows.
size_t GetWindowCount();
// Test control: number of queued messages (a pending WM_QUIT not counted).
size_t GetQueuedMessageCount();
// Test control: the screen's colour depth (32 at start).
void SetScreenBitsPerPixel(int iBits);
// Test control: the cursor display counter (0 at start).
int GetCursorDisplayCount();
// Test control: frames after which a window closes itself (0: never).
void SetHeadlessFrameLimit(uint32_t uFrames);
// Test control: the current frame limit (0: none).
uint32_t GetHeadlessFrameLimit();
// Test control: acts as the loss of the window's real window does (another
// program destroyed it; on X11 an error on it, or the display's connection
// lost): the next Peek destroys the window, so its procedure gets WM_DESTROY.
void LoseWindow(HWND hWnd);
// Test control: acts as SIGINT or SIGTERM does (the next Peek closes the windows).
void RaiseCloseSignal();
// True once SIGINT or SIGTERM came while a window was open (until the stand-in
// is reset): long work outside the pump (a script) checks it to stop early.
// Safe to call from a signal handler or any thread.
bool WasCloseSignalled();
// Waits the given milliseconds, or less when SIGINT or SIGTERM comes (or
// RaiseCloseSignal is called) meanwhile; true when a close was signalled,
// before or during the wait. Safe from any thread. On the frozen test clock
// it advances time instead of waiting.
bool WaitUnlessCloseSignalled(DWORD dwMilliseconds);

}  // namespace win32
