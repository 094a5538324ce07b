// X error handlers that note lost windows instead of ending the process.
#include "platform/win32/X11Errors.h"

#include <X11/Xlib.h>

#include <atomic>

namespace win32 {

namespace {

// A watched window: its X id (0: a free slot) and whether it was lost.
struct SWatched {
    std::atomic<uint64_t> uXWindow{0};
    std::atomic<bool> bLost{false};
};

constexpr int kWatchedWindows = 16;
SWatched s_aWatched[kWatchedWindows];
std::atomic<uint32_t> s_uIgnored{0};
std::atomic<bool> s_bInstalled{false};
std::atomic<bool> s_bDisplayLost{false};

void MarkAllLost() {
    for (SWatched& watched : s_aWatched)
        if (watched.uXWindow.load() != 0) watched.bLost = true;
}

int OnX11Error(Display*, XErrorEvent* pError) {
    NoteX11Error(pError != nullptr ? pError->resourceid : 0);
    return 0;
}

int OnX11ConnectionLost(Display*) {
    NoteX11ConnectionLost();
    return 0;
}

// Xlib calls this after the connection handler instead of exit(1). It holds
// the display's user lock for the exit it expects: give it back, so that the
// other threads' X calls (which now fail at once) do not wait on it.
void KeepRunningAfterConnectionLoss(Display* pDisplay, void*) { XUnlockDisplay(pDisplay); }

}  // namespace

void NoteX11Error(uint64_t uResourceId) {
    for (SWatched& watched : s_aWatched) {
        if (uResourceId != 0 && watched.uXWindow.load() == uResourceId) {
            watched.bLost = true;
            return;
        }
    }
    s_uIgnored.fetch_add(1);
}

void NoteX11ConnectionLost() {
    s_bDisplayLost = true;
    MarkAllLost();
}

bool IsX11DisplayLost() { return s_bDisplayLost; }

void InstallX11ErrorHandlers(Display* pDisplay) {
    if (s_bInstalled.exchange(true)) return;
    XSetErrorHandler(&OnX11Error);
    XSetIOErrorHandler(&OnX11ConnectionLost);
    if (pDisplay != nullptr) XSetIOErrorExitHandler(pDisplay, &KeepRunningAfterConnectionLoss, nullptr);
}

bool WatchX11Window(uint64_t uXWindow) {
    if (uXWindow == 0) return false;
    for (SWatched& watched : s_aWatched) {
        uint64_t uFree = 0;
        if (watched.uXWindow.compare_exchange_strong(uFree, uXWindow)) {
            watched.bLost = false;
            return true;
        }
    }
    return false;
}

void ForgetX11Window(uint64_t uXWindow) {
    for (SWatched& watched : s_aWatched) {
        uint64_t uExpected = uXWindow;
        if (uXWindow != 0 && watched.uXWindow.compare_exchange_strong(uExpected, 0)) watched.bLost = false;
    }
}

bool TakeLostX11Window(uint64_t* puXWindow) {
    for (SWatched& watched : s_aWatched) {
        const uint64_t uXWindow = watched.uXWindow.load();
        if (uXWindow != 0 && watched.bLost.exchange(false)) {
            *puXWindow = uXWindow;
            return true;
        }
    }
    return false;
}

uint32_t TakeIgnoredX11Errors() { return s_uIgnored.exchange(0); }

}  // namespace win32
