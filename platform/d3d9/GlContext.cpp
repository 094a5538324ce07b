// OpenGL contexts through SDL.
#include "platform/d3d9/GlContext.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

#include "platform/d3d9/GlHeaders.h"
#include "platform/diag/PlatformLog.h"

namespace d3d9 {

namespace {

// Keeps two OpenGL contexts that share their objects and gives each drawing thread its own. Start
// makes them once and marks its caller as the main thread; Bind then serves that thread from the
// main context and lends the second to one other thread at a time. The loan ends with the thread,
// through t_release. PresentTo moves the thread's context to the game window and back. This lock
// guards the contexts and their owners, and is recursive because PresentTo calls Bind while
// holding it.
std::recursive_mutex s_lock;

// Gives the second context back when its thread ends.
struct SSecondRelease {
    bool bHeld = false;
    ~SSecondRelease();
};
// Bind sets bHeld only in the thread that takes the second context, so the end of any other thread
// releases nothing.
thread_local SSecondRelease t_release;

// A window of the offscreen or dummy video driver is never shown: what is
// copied into it is not seen.
bool IsWindowShown() {
    const char* szDriver = SDL_GetCurrentVideoDriver();
    return szDriver != nullptr && std::strcmp(szDriver, "offscreen") != 0 && std::strcmp(szDriver, "dummy") != 0;
}

// SDL makes a context only for a window created with the OpenGL flag, so even a context that draws
// to framebuffers needs a window.
SDL_Window* MakeHelperWindow() { return SDL_CreateWindow("gl", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN); }

// Needs the matching context to be current, since everything made or set here belongs to that
// context alone. bReady makes it run once per context, so a later thread that borrows the second
// one finds it prepared.
void PrepareObjects(SContextObjects& objects) {
    if (objects.bReady) return;
    glGenVertexArrays(1, &objects.uVertexArray);
    glGenFramebuffers(1, &objects.uDrawFramebuffer);
    glGenFramebuffers(1, &objects.uReadFramebuffer);
    glBindVertexArray(objects.uVertexArray);
    // Direct3D's conventions: row 0 on top, depth 0..1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // OpenGL's default alignment is 4, which would expect padding after a 3-byte row of L8; locked
    // levels are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    objects.bReady = true;
}

}  // namespace

struct SSecondContextRelease {
    static void Release() {
        std::lock_guard<std::recursive_mutex> guard(s_lock);
        CGlContext& gl = CGlContext::Get();
        // The order matters: the work is finished and the context unbound before it is marked
        // free, because a context can be current in only one thread at a time.
        glFinish();
        SDL_GL_MakeCurrent(nullptr, nullptr);
        gl.m_bSecondTaken = false;
        // SDL keeps the current context per thread; a thread it did not make must free that itself.
        SDL_TLSCleanup();
    }
};

SSecondRelease::~SSecondRelease() {
    if (bHeld) SSecondContextRelease::Release();
}

CGlContext& CGlContext::Get() {
    static CGlContext s_context;
    return s_context;
}

bool CGlContext::CreateContexts() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        PLATFORM_LOG_WARN("d3d9", "no video: %s", SDL_GetError());
        return false;
    }
    // A compatibility context first, then a core one.
    const int aProfiles[2] = {SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, SDL_GL_CONTEXT_PROFILE_CORE};
    // The core profile is tried only if the compatibility one fails. The helper window from the
    // first attempt is used again.
    for (int i = 0; i < 2 && m_pMain == nullptr; ++i) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, aProfiles[i]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        if (m_pMainWindow == nullptr) m_pMainWindow = MakeHelperWindow();
        if (m_pMainWindow == nullptr) break;
        m_pMain = SDL_GL_CreateContext(m_pMainWindow);
        m_bCore = i == 1;
    }
    if (m_pMain == nullptr) {
        PLATFORM_LOG_WARN("d3d9", "no OpenGL context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(m_pMainWindow, m_pMain);
    // SDL shares with whichever context is current at creation, so the main one was bound just
    // before. Creating the second makes it current, hence the rebinding of the main one below.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    m_pSecondWindow = MakeHelperWindow();
    if (m_pSecondWindow != nullptr) m_pSecond = SDL_GL_CreateContext(m_pSecondWindow);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // Not fatal: the main thread can still draw, and Bind returns null to any other thread.
    if (m_pSecond == nullptr) PLATFORM_LOG_WARN("d3d9", "no second OpenGL context: %s", SDL_GetError());
    SDL_GL_MakeCurrent(m_pMainWindow, m_pMain);
    PLATFORM_LOG_INFO("d3d9", "OpenGL %s", GetVersionText());
    return true;
}

bool CGlContext::Start() {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    if (m_pMain == nullptr) {
        // A failed creation is remembered, so later calls return at once instead of trying again.
        if (m_bFailed) return false;
        if (!CreateContexts()) {
            m_bFailed = true;
            return false;
        }
    }
    // Set on every call, so the main context follows the thread that last called Start.
    m_mainThread = std::this_thread::get_id();
    if (SDL_GL_MakeCurrent(m_pMainWindow, m_pMain) != 0) return false;
    PrepareObjects(m_mainObjects);
    return true;
}

SContextObjects* CGlContext::Bind() {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    if (m_pMain == nullptr) return nullptr;
    if (std::this_thread::get_id() == m_mainThread) {
        if (SDL_GL_GetCurrentContext() != m_pMain && SDL_GL_MakeCurrent(m_pMainWindow, m_pMain) != 0) return nullptr;
        return &m_mainObjects;
    }
    if (m_pSecond == nullptr) return nullptr;
    // The holder gets its objects back without binding again; a third thread gets null until the
    // holder ends.
    if (m_bSecondTaken && m_secondThread == std::this_thread::get_id()) return &m_secondObjects;
    if (m_bSecondTaken) return nullptr;
    if (SDL_GL_MakeCurrent(m_pSecondWindow, m_pSecond) != 0) return nullptr;
    m_bSecondTaken = true;
    m_secondThread = std::this_thread::get_id();
    t_release.bHeld = true;
    PrepareObjects(m_secondObjects);
    return &m_secondObjects;
}

bool CGlContext::PresentTo(SDL_Window* pWindow, uint32_t uSourceFramebuffer, int iSourceWidth, int iSourceHeight,
                           int iSwapInterval) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    SContextObjects* pObjects = Bind();
    if (pObjects == nullptr || pWindow == nullptr) return false;
    SDL_GLContext pContext = SDL_GL_GetCurrentContext();
    // Remembers which hidden window the context belongs to, so that it can go back there after the
    // swap.
    SDL_Window* pHelper = pContext == m_pMain ? m_pMainWindow : m_pSecondWindow;
    // Finish the frame before the other surface takes the context.
    glFlush();
    // Only the window changes, not the context, so the source framebuffer's name stays valid.
    if (SDL_GL_MakeCurrent(pWindow, pContext) != 0) return false;
    if (IsWindowShown()) {
        int iWidth = 0;
        int iHeight = 0;
        SDL_GL_GetDrawableSize(pWindow, &iWidth, &iHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, uSourceFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor would clip the copy. This and both framebuffer bindings are left changed, so
        // later drawing must set them again.
        glDisable(GL_SCISSOR_TEST);
        // The back buffer's row 0 is the top row; the window's is the bottom one.
        glBlitFramebuffer(0, 0, iSourceWidth, iSourceHeight, 0, iHeight, iWidth, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // The interval applies to the current context, so it is set after the game window is bound. A
    // refusal is ignored and the swap still happens.
    SDL_GL_SetSwapInterval(iSwapInterval);
    SDL_GL_SwapWindow(pWindow);
    SDL_GL_MakeCurrent(pHelper, pContext);
    return true;
}

const char* CGlContext::GetVersionText() const {
    if (m_pMain == nullptr) return "";
    // OpenGL gives null when no context is current in the calling thread; an empty text is
    // returned then.
    const GLubyte* pText = glGetString(GL_VERSION);
    return pText ? reinterpret_cast<const char*>(pText) : "";
}

}  // namespace d3d9
