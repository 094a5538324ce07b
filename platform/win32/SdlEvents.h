// SDL's window, key and quit events as window messages. While SDL's event
// subsystem runs (someone started it: the window, the keyboard device), each
// PeekMessageW first drains SDL's queue and posts what it finds: key events as
// WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP with Alt or F10), after
// the low-level keyboard hooks had their say; focus as WM_ACTIVATEAPP; a
// window's close as WM_CLOSE, and SDL_QUIT as WM_CLOSE to every window. Other
// SDL events are dropped here (their own layers watch them). Without SDL
// nothing changes.
#pragma once

#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace win32 {

// Virtual-key codes the translation gives (the generic Shift, Ctrl and Alt in messages).
constexpr DWORD VK_BACK = 0x08;
constexpr DWORD VK_TAB = 0x09;
constexpr DWORD VK_RETURN = 0x0D;
constexpr DWORD VK_SHIFT = 0x10;
constexpr DWORD VK_CONTROL = 0x11;
constexpr DWORD VK_ESCAPE = 0x1B;
constexpr DWORD VK_SPACE = 0x20;
constexpr DWORD VK_LEFT = 0x25;
constexpr DWORD VK_UP = 0x26;
constexpr DWORD VK_RIGHT = 0x27;
constexpr DWORD VK_DOWN = 0x28;
constexpr DWORD VK_F1 = 0x70;
constexpr DWORD VK_F10 = 0x79;

// Drains SDL's event queue into window messages (called by PeekMessageW).
void TranslateSdlEvents();
// The virtual key of an SDL scancode (the left/right one for Shift, Ctrl and
// Alt, as low-level hooks see them); 0 when none.
DWORD VirtualKeyFromScancode(int iScancode);

// The window an SDL window id belongs to: the window created with that id,
// else the focus window, else the active one, else the oldest; null without windows.
HWND WindowForSdlWindowId(uint32_t uSdlWindowId);

}  // namespace win32
