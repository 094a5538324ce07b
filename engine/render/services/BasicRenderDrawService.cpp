/*
 * Runs one slot's draw as a fixed sequence on two shared singletons: the render system takes the
 * camera, clear state and viewport, and the renderable lists gather and draw the items. Both draw
 * calls work from what the collection step gathered, so it must come first. The clear flags and
 * values are set before the clear runs inside the pass. Blended renderables follow the opaque ones
 * because they mix with what is already in the target.
 */
#include "engine/render/services/BasicRenderDrawService.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/renderables/RenderableLists.h"

namespace engine::render::services {

CBasicRenderDrawService::CBasicRenderDrawService(uint8_t uSecond, uint32_t uOption, EBranch eBranch)
    : m_uOption(uOption), m_uSecond(uSecond), m_eBranch(eBranch) {}

void CBasicRenderDrawService::Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items,
                                   const d3d9::D3DVIEWPORT9& viewport, bool bClearColor, bool bClearDepth, float fRed,
                                   float fGreen, float fBlue, float fDepth) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    if (!pSystem->CheckDevice()) return;  // no device, or lost
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    // A camera without its render camera draws without camera data.
    CRenderCamera* pRenderCamera =
        pCamera != nullptr ? static_cast<CRenderCamera*>(pCamera->GetInterface("CRenderCamera")) : nullptr;
    pSystem->SetCamera(pRenderCamera, nullptr);
    pSystem->SetClearFlags(bClearColor, bClearDepth);
    pSystem->SetClearColor(fRed, fGreen, fBlue);
    pSystem->SetClearDepth(fDepth);
    SRenderViewport pass;
    pass.uX = viewport.X;
    pass.uY = viewport.Y;
    pass.uWidth = viewport.Width;
    pass.uHeight = viewport.Height;
    pass.fMinDepth = viewport.MinZ;
    pass.fMaxDepth = viewport.MaxZ;
    pSystem->BeginPass(pass);
    pSystem->Clear();
    pLists->CollectRenderables(0xFFFFFFFFu, items, 0xFFFFFFFFu);
    pLists->DrawRenderables(TRenderable::kMaskOpaque, false);
    pLists->DrawRenderables(TRenderable::kMaskBlended, false);
    pSystem->EndPass();
    // A service that wraps this one turns the reset off so that its own filter steps can follow,
    // and resets once itself.
    if (m_bResetAfterDraw) pSystem->ResetAfterDraw();
}

}  // namespace engine::render::services
