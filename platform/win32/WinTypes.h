// Basic types, handles and constants of the headless Win32 stand-in. Handles
// are opaque ids, never pointers to live memory, so a stale handle is simply
// unknown to the stand-in.
#pragma once

#include <cstdint>

namespace win32 {

using BOOL = int;
using UINT = unsigned int;
using DWORD = uint32_t;
using WORD = uint16_t;
using ATOM = uint16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG = int32_t;

using HWND = struct SWindow*;
using HDC = struct SDeviceContext*;
using HINSTANCE = struct SInstance*;
using HMODULE = HINSTANCE;
using HICON = struct SIcon*;
using HCURSOR = struct SCursor*;
using HBRUSH = struct SBrush*;
using HMENU = struct SMenu*;
using HHOOK = struct SHook*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Window procedure and hook procedure.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

// Width is right - left and height is bottom - top. Code fills it by position, as in RECT{0, 0,
// width, height}, so the field order matters.
struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// hwnd is null for a message that belongs to no window, such as WM_QUIT; DispatchMessageW answers
// such a message with 0.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    // BeginPaint sets this to the window's whole stored size, as InvalidateRect does not record a
    // partial rectangle.
    RECT rcPaint;
};

// RegisterClassW copies the class name and reduces the icon, cursor, brush and menu to ids or
// flags, so lpszClassName need not outlive the call.
struct WNDCLASSW {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const wchar_t* lpszMenuName = nullptr;
    const wchar_t* lpszClassName = nullptr;
};

// Low-level keyboard event handed to a WH_KEYBOARD_LL hook through lParam.
struct KBDLLHOOKSTRUCT {
    // The left or right key for Shift, Ctrl and Alt, not the generic code. SendLowLevelKey fills
    // this field alone and the others stay 0.
    DWORD vkCode = 0;
    DWORD scanCode = 0;
    DWORD flags = 0;
    DWORD time = 0;
    uintptr_t dwExtraInfo = 0;
};

// Accessibility records; their sizes (8, 24, 8) are what callers put in cbSize.
struct STICKYKEYS {
    // Must be set before the record is passed to SystemParametersInfoW; the default 0 is refused.
    UINT cbSize = 0;
    DWORD dwFlags = 0;
};

struct FILTERKEYS {
    UINT cbSize = 0;
    DWORD dwFlags = 0;
    DWORD iWaitMSec = 0;
    DWORD iDelayMSec = 0;
    DWORD iRepeatMSec = 0;
    DWORD iBounceMSec = 0;
};

struct TOGGLEKEYS {
    UINT cbSize = 0;
    DWORD dwFlags = 0;
};

// Six 4-byte fields make 24 and two make 8. Adding a field stops the build here, since the cbSize
// checks and the default records in Hooks.cpp rely on these sizes.
static_assert(sizeof(STICKYKEYS) == 8 && sizeof(FILTERKEYS) == 24 && sizeof(TOGGLEKEYS) == 8);

// Messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// PostQuitMessage keeps this as a pending flag, and PeekMessageW makes the message once no queued
// message matches.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Class and window styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;
constexpr DWORD WS_DLGFRAME = 0x00400000u;
constexpr DWORD WS_BORDER = 0x00800000u;
// Equals WS_BORDER | WS_DLGFRAME, so a test for a caption must compare both bits: (style &
// WS_CAPTION) == WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100u;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200u;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000u;

// Window placement and display.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int BITSPIXEL = 12;
// Markers for SetWindowPos, not windows. They are inline const because a reinterpret_cast cannot
// be part of a constant expression.
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

// Resource ids.
constexpr UINT IDC_ARROW = 32512;

// Hooks and keys.
constexpr int WH_KEYBOARD_LL = 13;
constexpr int HC_ACTION = 0;
constexpr DWORD VK_MENU = 18;
constexpr DWORD VK_LMENU = 164;
constexpr DWORD VK_RMENU = 165;

// Accessibility actions of SystemParametersInfoW.
constexpr UINT SPI_GETFILTERKEYS = 0x0032;
constexpr UINT SPI_SETFILTERKEYS = 0x0033;
constexpr UINT SPI_GETTOGGLEKEYS = 0x0034;
constexpr UINT SPI_SETTOGGLEKEYS = 0x0035;
constexpr UINT SPI_GETSTICKYKEYS = 0x003A;
constexpr UINT SPI_SETSTICKYKEYS = 0x003B;

// Word helpers.
constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFFu); }
// Takes bits 16 to 31: 0xFF880000 gives 0xFF88. The result is unsigned, so a signed value needs a
// cast to int16_t, which turns 0xFF88 into -120.
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFFu); }

}  // namespace win32
