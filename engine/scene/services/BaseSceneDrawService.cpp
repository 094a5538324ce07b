// The shared draw of the scene slots' draw services.
#include "engine/scene/services/BaseSceneDrawService.h"

#include "base/mem/Memory.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/render/services/IRenderService.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/organizer/ISceneOrganizer.h"
#include "engine/scene/services/ISceneCamera.h"
#include "engine/spatial/Color.h"

using engine::render::IRenderItem;
using engine::scene::sceneItems::ISceneItem;

namespace engine::scene::services {

// Turns an organizer's items into render items and passes them with the camera to the render
// service. Draw first offers the job to CullInto, which derived classes can override, and
// otherwise asks the organizer through CollectOrganizerItems. HidesEarlierDraws runs the same
// collection into a list of its own to learn whether anything would be drawn. The lists are
// members that are emptied and reused, so calls on one service must not overlap.
CBaseSceneDrawService::CBaseSceneDrawService(engine::render::services::IRenderService* pRenderService, int iVariant)
    : m_pRenderService(pRenderService), m_iVariant(iVariant), m_sceneItems(100, 10) {}

CBaseSceneDrawService::~CBaseSceneDrawService() {
    // The render service is owned here; the camera is not and must outlive its use.
    base::mem::Delete(m_pRenderService);
    m_pRenderService = nullptr;
}

void CBaseSceneDrawService::Init() {
    if (m_pRenderService != nullptr) m_pRenderService->Init();
}

void CBaseSceneDrawService::Shutdown() {
    if (m_pRenderService != nullptr) m_pRenderService->Shutdown();
}

void CBaseSceneDrawService::SetOption(base::global::CStrId key, const float value[4]) {
    if (m_pRenderService != nullptr) m_pRenderService->SetOption(key, value);
}

void CBaseSceneDrawService::CollectOrganizerItems(organizer::ISceneOrganizer* pOrganizer,
                                                  base::global::CRntVector<IRenderItem*>& out) {
    // The organizer must not be null, which both callers check. The call replaces the content of
    // m_sceneItems and marks the items in view.
    pOrganizer->CollectDrawable(m_pCamera, m_sceneItems);
    for (ISceneItem* pItem : m_sceneItems) {
        // Emptied for each item, so that one item's render items do not reach out again with the
        // next. Items with 2 and 3 render items add 5 in all.
        m_tempItems.Resize(0);
        pItem->CollectRenderItems(m_tempItems);
        for (IRenderItem* pRender : m_tempItems) out.PushBack(pRender);
    }
}

bool CBaseSceneDrawService::HidesEarlierDraws(organizer::ISceneOrganizer* pOrganizer,
                                              const d3d9::D3DVIEWPORT9& /*viewport: the slot checks it*/, bool bCulling,
                                              bool bClearColor) {
    // Culled draws collect through the cull service, which keeps state of its own: never asked.
    if (bCulling || !bClearColor || pOrganizer == nullptr || m_pRenderService == nullptr ||
        !m_pRenderService->ClearsFrame())
        return false;
    // The probe is a real collection, so it marks items in view and may compact or sort the
    // organizer. m_renderItems is left alone.
    m_probeItems.Resize(0);
    CollectOrganizerItems(pOrganizer, m_probeItems);
    const bool bItems = m_probeItems.GetCount() > 0;
    m_probeItems.Resize(0);
    return bItems;
}

bool CBaseSceneDrawService::CullInto(organizer::ISceneOrganizer*, bool, bool, base::global::CRntVector<IRenderItem*>&) {
    // False sends Draw on to the organizer. An override that returns false should leave the list
    // empty, because the fallback appends to it.
    return false;
}

void CBaseSceneDrawService::Draw(organizer::ISceneOrganizer* pOrganizer, const d3d9::D3DVIEWPORT9& viewport,
                                 bool bCulling, bool bKeepCullState, bool bClearColor, bool bClearDepth,
                                 const engine::spatial::CColor& color) {
    m_renderItems.Resize(0);
    engine::utils::IMultiInterface* pRenderCamera = nullptr;
    if (pOrganizer != nullptr) {
        if (!CullInto(pOrganizer, bCulling, bKeepCullState, m_renderItems))
            CollectOrganizerItems(pOrganizer, m_renderItems);
        if (m_pCamera != nullptr) {
            // An item without the camera interface gives null, and the draw goes on with a null
            // render camera.
            auto* pCamera = static_cast<ISceneCamera*>(m_pCamera->GetInterface(ISceneCamera::kInterfaceName));
            if (pCamera != nullptr) pRenderCamera = pCamera->GetRenderItem();
        }
    }
    // A draw service made without a render draw service (scene-only runs) draws nothing.
    if (m_pRenderService == nullptr) return;
    // Reached without an organizer too, with an empty list and a null camera, so the clear flags
    // still get through.
    m_pRenderService->Draw(pRenderCamera, m_renderItems, viewport, bClearColor, bClearDepth, color.r, color.g, color.b,
                           color.a);
}

}  // namespace engine::scene::services
