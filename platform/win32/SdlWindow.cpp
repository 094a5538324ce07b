// SDL windows of the stand-in windows.
#include "platform/win32/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/diag/PlatformLog.h"
#include "platform/win32/X11Errors.h"

namespace win32 {

namespace {

struct SSdlWindows {
    std::mutex lock;
    std::map<HWND, SDL_Window*> windows;
    std::map<HWND, uint64_t> xWindows;  // the X window behind an SDL window on X11
    bool bTried = false;
    bool bVideo = false;
    bool bEnabled = true;
};

SSdlWindows& Windows() {
    static SSdlWindows s_windows;
    return s_windows;
}

bool StartVideo(SSdlWindows& w) {
    if (!w.bTried) {
        w.bTried = true;
        w.bVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!w.bVideo) PLATFORM_LOG_WARN("win32", "no SDL video, windows stay headless: %s", SDL_GetError());
        // The OpenGL driver stays loaded until the process ends: SDL would
        // unload it with the last window, and the leak checker cannot read a
        // driver that is gone (nor would the next window want to load it again).
        if (w.bVideo && SDL_GL_LoadLibrary(nullptr) != 0)
            PLATFORM_LOG_WARN("win32", "no OpenGL library: %s", SDL_GetError());
    }
    return w.bVideo;
}

std::string ToUtf8(const wchar_t* szText) {
    std::string sText;
    for (const wchar_t* p = szText; p != nullptr && *p != 0; ++p) {
        const uint32_t c = static_cast<uint32_t>(*p);
        if (c < 0x80) {
            sText += static_cast<char>(c);
        } else if (c < 0x800) {
            sText += static_cast<char>(0xC0 | (c >> 6));
            sText += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            sText += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
            sText += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            sText += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return sText;
}

}  // namespace

bool StartSdlVideo() {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    return w.bEnabled && StartVideo(w);
}

bool CreateSdlWindowFor(HWND hWnd, const wchar_t* szTitle, int iClientWidth, int iClientHeight) {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    if (!w.bEnabled || !StartVideo(w)) return false;
    // The back buffer is drawn off screen and blitted, so the window needs no depth of its own.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const int iWidth = iClientWidth > 0 ? iClientWidth : 1;
    const int iHeight = iClientHeight > 0 ? iClientHeight : 1;
    SDL_Window* pWindow = SDL_CreateWindow(ToUtf8(szTitle).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                           iWidth, iHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (pWindow == nullptr) {
        PLATFORM_LOG_WARN("win32", "no SDL window: %s", SDL_GetError());
        return false;
    }
    w.windows[hWnd] = pWindow;
    // On X11 an error on the window (it was destroyed under us) or a lost
    // connection becomes the window's loss instead of Xlib's exit.
    const char* szDriver = SDL_GetCurrentVideoDriver();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (szDriver != nullptr && std::strcmp(szDriver, "x11") == 0 && SDL_GetWindowWMInfo(pWindow, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        InstallX11ErrorHandlers(info.info.x11.display);
        const uint64_t uXWindow = static_cast<uint64_t>(info.info.x11.window);
        if (WatchX11Window(uXWindow)) w.xWindows[hWnd] = uXWindow;
    }
    return true;
}

void DestroySdlWindowFor(HWND hWnd) {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    auto it = w.windows.find(hWnd);
    if (it == w.windows.end()) return;
    auto x = w.xWindows.find(hWnd);
    // Without its display's connection a window cannot be destroyed: SDL would
    // wait for the server's answer for ever. It is left to the process's end.
    if (x == w.xWindows.end() || !IsX11DisplayLost()) SDL_DestroyWindow(it->second);
    w.windows.erase(it);
    if (x != w.xWindows.end()) {
        ForgetX11Window(x->second);
        w.xWindows.erase(x);
    }
}

HWND TakeLostSdlWindow() {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    if (const uint32_t uIgnored = TakeIgnoredX11Errors())
        PLATFORM_LOG_WARN("win32", "%u X errors on no window of ours ignored", uIgnored);
    uint64_t uXWindow = 0;
    while (TakeLostX11Window(&uXWindow)) {
        for (const auto& entry : w.xWindows)
            if (entry.second == uXWindow) return entry.first;
    }
    return nullptr;
}

void ResizeSdlWindowFor(HWND hWnd, int iClientWidth, int iClientHeight) {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    auto it = w.windows.find(hWnd);
    if (it == w.windows.end() || iClientWidth <= 0 || iClientHeight <= 0) return;
    SDL_SetWindowSize(it->second, iClientWidth, iClientHeight);
}

void ShowSdlWindowFor(HWND hWnd, bool bShow) {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    auto it = w.windows.find(hWnd);
    if (it == w.windows.end()) return;
    if (bShow) {
        SDL_ShowWindow(it->second);
    } else {
        SDL_HideWindow(it->second);
    }
}

SDL_Window* GetSdlWindow(HWND hWnd) {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    auto it = w.windows.find(hWnd);
    return it == w.windows.end() ? nullptr : it->second;
}

void GetSdlWindowClientSize(SDL_Window* pWindow, int* pWidth, int* pHeight) {
    SDL_GL_GetDrawableSize(pWindow, pWidth, pHeight);
}

void SetSdlWindowsEnabled(bool bEnabled) {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    w.bEnabled = bEnabled;
}

bool IsSdlVideoAvailable() {
    SSdlWindows& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    return w.bVideo;
}

}  // namespace win32
