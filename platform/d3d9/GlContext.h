// The process's OpenGL contexts: one for the thread that created the device
// and one shared with it for a second drawing thread (the loading screen).
// Each context is bound to a small hidden window of its own and moves to the
// game window only to present. Contexts are made once and kept until the
// process ends (a device made again reuses them; each costs about 300 ms on
// a software renderer).
#pragma once

#include <cstdint>
#include <thread>

struct SDL_Window;
using SDL_GLContext = void*;

namespace d3d9 {

// Per-context objects that OpenGL does not share between contexts.
struct SContextObjects {
    uint32_t uVertexArray = 0;
    uint32_t uDrawFramebuffer = 0;
    uint32_t uReadFramebuffer = 0;
    bool bAttachedStencil = false;  // the draw framebuffer's depth buffer has stencil
    // What the draw framebuffer holds: the device's serial number and its
    // target's and depth surface's numbers (0: not known, attach again), and
    // whether it is complete.
    uint32_t uAttachedDevice = 0;
    uint32_t uAttachedTarget = 0;
    uint32_t uAttachedDepth = 0;
    bool bAttachedComplete = false;
    bool bReady = false;
};

class CGlContext {
public:
    // The process's contexts.
    static CGlContext& Get();

    // Makes both contexts when needed (on the calling thread, which becomes
    // the main drawing thread) and binds the main one; false when OpenGL
    // cannot start.
    bool Start();
    // Binds the calling thread's context when it has none bound; the
    // thread's per-context objects, or null when no context is free.
    SContextObjects* Bind();
    // Draws on the window: binds the calling thread's context to the window,
    // copies the back buffer into it (not where the window is never shown:
    // the offscreen and dummy drivers) and swaps; then binds back.
    bool PresentTo(SDL_Window* pWindow, uint32_t uSourceFramebuffer, int iSourceWidth, int iSourceHeight,
                   int iSwapInterval);
    // True when the context is a core profile (no compatibility built-ins).
    bool IsCoreProfile() const { return m_bCore; }
    // Version text of the context ("4.5 (Compatibility Profile) Mesa ...").
    const char* GetVersionText() const;

private:
    CGlContext() = default;
    bool CreateContexts();

    SDL_Window* m_pMainWindow = nullptr;  // hidden helper windows
    SDL_Window* m_pSecondWindow = nullptr;
    SDL_GLContext m_pMain = nullptr;
    SDL_GLContext m_pSecond = nullptr;
    SContextObjects m_mainObjects;
    SContextObjects m_secondObjects;
    std::thread::id m_mainThread;
    std::thread::id m_secondThread;
    bool m_bSecondTaken = false;
    bool m_bFailed = false;
    bool m_bCore = false;

    friend struct SSecondContextRelease;
};

}  // namespace d3d9
