#include "engine/render/services/BasicRenderDrawService.h"

#include "engine/render/RenderSystem.h"

namespace engine::render::services {

CBasicRenderDrawService::CBasicRenderDrawService(uint8_t uSecond, uint32_t uOption, EBranch eBranch)
    : m_uOption(uOption), m_uSecond(uSecond), m_eBranch(eBranch) {}

void CBasicRenderDrawService::Draw(engine::utils::IMultiInterface*, const TRenderItemList&,
                                   const d3d9::D3DVIEWPORT9&, bool bClearColor, bool bClearDepth, float fRed,
                                   float fGreen, float fBlue, float fDepth) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    if (pSystem == nullptr || !pSystem->CheckDevice()) return;
    pSystem->SetClearFlags(bClearColor, bClearDepth);
    pSystem->SetClearColor(fRed, fGreen, fBlue);
    pSystem->SetClearDepth(fDepth);
    pSystem->Clear();
}

}  // namespace engine::render::services
