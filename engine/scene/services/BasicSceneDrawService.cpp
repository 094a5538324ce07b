// CBasicSceneDrawService: culling through its frustum cull service.
#include "engine/scene/services/BasicSceneDrawService.h"

#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/services/FrustrumCullService.h"

namespace engine::scene::services {

// Picks the render items of a 3-D draw through an owned frustum cull service and leaves the
// drawing to the base class. CullInto answers true once the cull service has filled the list,
// false to have the base collect the organizer's items instead. The default constructor delegates,
// so the cull service is created in one place.
CBasicSceneDrawService::CBasicSceneDrawService()
    : CBasicSceneDrawService(engine::render::CRenderSystem::CreateDrawService(true, 0, false)) {}

CBasicSceneDrawService::CBasicSceneDrawService(engine::render::services::IRenderService* pRenderService)
    : CBaseSceneDrawService(pRenderService, 0),
      m_pCullService(base::mem::New<CFrustrumCullService>(base::mem::E_ALLOC_GRX)) {}

CBasicSceneDrawService::~CBasicSceneDrawService() {
    base::mem::Delete(m_pCullService);
    m_pCullService = nullptr;
}

void CBasicSceneDrawService::Init() {
    if (m_pCullService != nullptr) m_pCullService->Init();
    CBaseSceneDrawService::Init();
}

void CBasicSceneDrawService::Shutdown() {
    if (m_pCullService != nullptr) m_pCullService->Shutdown();
    CBaseSceneDrawService::Shutdown();
}

bool CBasicSceneDrawService::CullInto(organizer::ISceneOrganizer* pOrganizer, bool bCulling, bool bKeepCullState,
                                      base::global::CRntVector<engine::render::IRenderItem*>& out) {
    // Without a cull service every item is drawn.
    if (!bCulling || m_pCullService == nullptr) return false;
    // Handed over before each pass, so a camera changed since the last draw takes effect here.
    m_pCullService->SetCamera(m_pCamera);
    m_pCullService->CullRenderItems(pOrganizer, out, bKeepCullState);
    // True even for an empty list: with nothing in view, the draw must not fall back to every
    // item.
    return true;
}

}  // namespace engine::scene::services
