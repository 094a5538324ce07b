// The render system's loading-screen forwarders and the end of a loading frame.
#include "engine/render/RenderSystem.h"

#include <atomic>

#include "engine/render/LoadingScreen.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/core/RenderFrame.h"
#include "graphics/d3d9/DeviceContext.h"

namespace engine::render {

namespace {

// Kept apart from the loading screen: SetSceneLoadingDraw only stores the pointer here, and it
// reaches the screen when UseSceneLoadingDraw runs. Being atomic, it can be stored on one thread
// and loaded on another.
std::atomic<void (*)()> g_pfnSceneLoadingDraw{nullptr};

// Its address also tells ResetSecondLoadingCallback whether this callback is already installed.
bool NeverStop() { return false; }

}  // namespace

void CRenderSystem::ShowLoadingScreen(bool bOn) { CLoadingScreen::Get().Show(bOn); }

bool CRenderSystem::IsLoadingScreen() { return CLoadingScreen::Get().IsActive(); }

float CRenderSystem::GetLoadingTime() { return CLoadingScreen::Get().GetLoadingTime(); }

float CRenderSystem::GetLoadingPulse() { return CLoadingScreen::Get().GetLoadingPulse(); }

void CRenderSystem::SetSceneLoadingDraw(void (*pfnDraw)()) { g_pfnSceneLoadingDraw.store(pfnDraw); }

void CRenderSystem::UseSceneLoadingDraw() {
    CLoadingScreen& screen = CLoadingScreen::Get();
    // Loaded once, so the pointer compared and the pointer installed are the same even if another
    // store happens in between. A null is passed on like any other value.
    void (*pfnDraw)() = g_pfnSceneLoadingDraw.load();
    if (screen.GetDrawCallback() != pfnDraw) screen.SetDrawCallback(pfnDraw);
}

void CRenderSystem::ResetSecondLoadingCallback() {
    CLoadingScreen& screen = CLoadingScreen::Get();
    if (screen.GetStopCallback() != &NeverStop) screen.SetStopCallback(&NeverStop);
}

void CRenderSystem::EndLoadingFrame() {
    // The present skips itself while the device is not usable; the next frame tries again.
    if (m_bHasDevice) qvapi::windx9::PresentFrame();
    if (qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache()) pCache->Reset();
    if (m_pFrame != nullptr) {
        m_pFrame->Flip();
        if (!m_pFrame->IsOpened()) m_pFrame->Flip();
        // The count is taken before it is zeroed, because Dispatch still needs it for the commands
        // already recorded.
        const uint32_t uCount = m_pFrame->GetCommandCount();
        m_pFrame->SetCommandCount(0);
        m_renderer.Dispatch(uCount, m_pFrame->GetCommands());
    }
    // Outside the frame test, so this cleanup also runs when there is no device or frame.
    PruneDebugLists();
    FlushReleasedBuffers();
}

}  // namespace engine::render
