// Stand-in for the low-level keyboard hook and the accessibility settings.
// Installing a hook records it; a test sends key events through the chain of
// installed hooks and sees whether the event would reach the system. The
// sticky, filter and toggle keys settings are plain records a test can set
// and read.
#pragma once

#include <cstddef>

#include "platform/win32/WinTypes.h"

namespace win32 {

// Installs a hook; only WH_KEYBOARD_LL is known. Null on an unknown kind or procedure.
HHOOK SetWindowsHookExW(int iHookKind, HOOKPROC pfnProc, HINSTANCE hModule, DWORD dwThreadId);
// Removes a hook; FALSE for an unknown handle.
BOOL UnhookWindowsHookEx(HHOOK hHook);
// Passes an event on to the hooks installed before this one; 0 at the end of the chain.
LRESULT CallNextHookEx(HHOOK hHook, int iCode, WPARAM wParam, LPARAM lParam);
// Reads or sets the sticky, filter or toggle keys record (checks cbSize).
BOOL SystemParametersInfoW(UINT uAction, UINT uParam, void* pParam, UINT uWinIni);

// Sends one key event (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) through the
// hooks, newest first; true when no hook swallowed it. SDL's key events and tests use it.
bool SendLowLevelKey(UINT uMessage, DWORD dwVirtualKey);
// Test control: number of installed keyboard hooks.
size_t GetKeyboardHookCount();
// Test control: sets the user's accessibility settings.
void SetAccessibilitySettings(const STICKYKEYS& sticky, const FILTERKEYS& filter, const TOGGLEKEYS& toggle);
// Test control: reads the current accessibility settings.
void GetAccessibilitySettings(STICKYKEYS* pSticky, FILTERKEYS* pFilter, TOGGLEKEYS* pToggle);
// Test control: number of SystemParametersInfoW calls that set a record.
size_t GetAccessibilitySetCount();
// Test control: removes every hook and restores default settings and counters.
void ResetHooksStandIn();

}  // namespace win32
