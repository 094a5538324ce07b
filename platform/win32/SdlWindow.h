// The real window behind a stand-in window: every window gets an SDL window
// made for OpenGL (hidden until shown; offscreen when headless). When SDL's
// video cannot start, windows stay headless stand-ins without one.
#pragma once

#include "platform/win32/WinTypes.h"

struct SDL_Window;

namespace win32 {

// Starts SDL's video for windows once (as the first window does); false when
// there is none. What the display offers (its modes) is known only after it.
bool StartSdlVideo();
// Makes the SDL window of a window with the client size; false when there is no video.
bool CreateSdlWindowFor(HWND hWnd, const wchar_t* szTitle, int iClientWidth, int iClientHeight);
// Destroys the SDL window of a window, if it has one.
void DestroySdlWindowFor(HWND hWnd);
// A window whose real window was lost (destroyed by another program, or the
// display's connection gone), each once; null when none was.
HWND TakeLostSdlWindow();
// Sets the client size of the SDL window of a window.
void ResizeSdlWindowFor(HWND hWnd, int iClientWidth, int iClientHeight);
// Shows or hides the SDL window of a window.
void ShowSdlWindowFor(HWND hWnd, bool bShow);
// The SDL window of a window, or null (unknown window, or no video).
SDL_Window* GetSdlWindow(HWND hWnd);
// The client size of an SDL window in pixels.
void GetSdlWindowClientSize(SDL_Window* pWindow, int* pWidth, int* pHeight);
// Test control: switches the making of SDL windows off or on (on at start);
// windows made while off have none.
void SetSdlWindowsEnabled(bool bEnabled);
// Test control: true when SDL's video has started for windows.
bool IsSdlVideoAvailable();

}  // namespace win32
