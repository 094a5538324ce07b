// The game's single top-level window: its class, its window procedure, the
// message pump that is the main loop, and the low-level keyboard hook that
// keeps the Alt keys and the accessibility shortcuts away while the game is
// in front. It knows nothing of the game: what it does for the game goes
// through the hook table `WindowHooks`.
#pragma once

#include <cstdint>

#include "platform/win32/WinTypes.h"

// The frame callback: returns nonzero to keep running.
using TFrameHook = int (*)();

// Hooks of the window layer; every entry may be empty and is then skipped.
struct SWindowHooks {
    TFrameHook FrameHook = nullptr;
    int (*RepaintHook)() = nullptr;        // result unused
    bool (*RepaintQueryHook)() = nullptr;  // true when only a repaint is wanted
    void (*FocusLostHook)() = nullptr;
    void (*FocusGainedHook)() = nullptr;
    void (*ActivateHook)() = nullptr;
    void (*SetCursorHook)() = nullptr;
    void (*CharHook)(uint32_t uCode) = nullptr;
    void (*MouseMoveHook)(uint16_t uX, uint16_t uY) = nullptr;
    void (*MouseDownHook)(int iButton) = nullptr;  // 0 left, 1 middle, 2 right
    void (*MouseUpHook)(int iButton) = nullptr;
    void (*MouseWheelHook)(int16_t iDelta) = nullptr;
    void (*OverlayCallbacksHook)() = nullptr;  // every paint, first (the Steam layer's callbacks)
    bool (*OverlayActiveHook)() = nullptr;     // true while an overlay covers the game (Steam)
};

// The window layer's hook table.
extern SWindowHooks WindowHooks;

// Name of the window class.
inline constexpr const wchar_t* kWindowClassName = L"RUVWinClassName";
// Title of the main window.
inline constexpr const wchar_t* kWindowTitle = L"Orlendrim: Duskmere - Glasswyrd HD";
// Resource id of the program's icon.
constexpr unsigned int kWindowIconResource = 101;

// The system's standard arrow cursor (IDC_ARROW of no module), loaded once on
// first use: the window class's cursor and the one the device layer shows.
win32::HCURSOR GetArrowCursor();

// Registers the class and creates the (hidden) window; on success stores the
// frame callback. Failures are logged at error level and leave the frame hook unset.
void CreateMainWindow(int iClientWidth, int iClientHeight, TFrameHook pfnFrame);
// Releases the device context, destroys the window and unregisters the class.
// Before the pump has run, the window's WM_DESTROY posts no quit (a start-up
// that gives one window up for another must still reach its frames).
void DestroyMainWindow();
// Runs the main loop until WM_QUIT or a requested quit.
void PumpMessages();
// The window procedure.
win32::LRESULT MainWindowProc(win32::HWND hWnd, win32::UINT uMsg, win32::WPARAM wParam, win32::LPARAM lParam);

// Installs the keyboard hook and switches the accessibility shortcuts off (once while installed).
void InstallKeyboardHook();
// Puts the saved accessibility settings back and removes the hook (only while installed).
void RemoveKeyboardHook();
// Swallows every Alt key event; passes everything else on.
win32::LRESULT KeyboardHookProc(int iCode, win32::WPARAM wParam, win32::LPARAM lParam);

// The main window, or null.
win32::HWND GetMainWindow();
// The main window's device context, or null.
win32::HDC GetMainWindowDC();
// The program's module instance (set by CreateMainWindow).
win32::HINSTANCE GetModuleInstance();
// Sets the quit flag: the pump ends after the message being handled.
void SetQuitRequested();
// True once a quit was requested.
bool IsQuitRequested();
// The game cannot go on (a level that cannot be loaded): requests the quit
// and marks the run as ended by an error, which the program's exit code tells.
// Safe from any thread.
void SetQuitOnError();
// True once SetQuitOnError was called.
bool IsQuitOnError();
// True once the pump has started.
bool IsPumpRunning();
// True once a frame returned 0 and WM_QUIT was posted.
bool IsQuitPosted();
// Last WM_ACTIVATEAPP state.
bool IsApplicationActive();
// True while the keyboard hook is installed.
bool IsKeyboardHookInstalled();
// Clears the layer's flags and handles (for a new run in the same process).
void ResetWindowLayer();
