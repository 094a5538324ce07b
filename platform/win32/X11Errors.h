// Errors of the X display the windows live on. Xlib's own handlers end the
// process (exit(1)) from whatever thread meets the error, inside the locks it
// holds, so a thread waiting on one of them holds the exit up for ever. These
// handlers instead note the loss of a window (an error on it, or the display's
// connection gone); the message queue turns the loss into WM_DESTROY. They
// take no lock and may run on any thread.
#pragma once

#include <cstdint>

typedef struct _XDisplay Display;

namespace win32 {

// Installs the handlers once; the display is the one SDL's video runs on.
void InstallX11ErrorHandlers(Display* pDisplay);
// Watches an X window: an error on it from now on means it is lost. False when
// too many windows are watched already.
bool WatchX11Window(uint64_t uXWindow);
// Stops watching an X window (it is being destroyed).
void ForgetX11Window(uint64_t uXWindow);
// True, and the X window, for one watched window that was lost (each once).
bool TakeLostX11Window(uint64_t* puXWindow);
// X errors that named no watched window since the last call (they are ignored).
uint32_t TakeIgnoredX11Errors();

// What the protocol error handler does with an error on an X resource: a
// watched window is lost, anything else is counted and ignored.
void NoteX11Error(uint64_t uResourceId);
// What the handler of a lost connection does: every watched window is lost.
void NoteX11ConnectionLost();
// True once the display's connection was lost: nothing more may be asked of
// it (a window's destruction would wait for ever for the server's answer).
bool IsX11DisplayLost();

}  // namespace win32
