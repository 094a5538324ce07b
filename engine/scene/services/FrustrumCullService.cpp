// The frustum cull pass.
#include "engine/scene/services/FrustrumCullService.h"

#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/organizer/ISceneOrganizer.h"
#include "engine/scene/services/ISceneCamera.h"
#include "engine/spatial/Sphere.h"

using engine::scene::sceneItems::ISceneItem;

namespace engine::scene::services {

// Walks the organizer's scene items and overlay items once each, appends the render items of those
// in view to the list and writes the result back to each item's in-view flag. That flag is the
// state shared between passes: a pass that keeps the cull state reads it instead of testing the
// camera again.
void CFrustrumCullService::CullRenderItems(organizer::ISceneOrganizer* pOrganizer,
                                           base::global::CRntVector<engine::render::IRenderItem*>& out,
                                           bool bKeepCullState) {
    out.Resize(0);
    if (pOrganizer == nullptr) return;
    ISceneCamera* pCamera = nullptr;
    if (m_pCamera != nullptr)
        pCamera = static_cast<ISceneCamera*>(m_pCamera->GetInterface(ISceneCamera::kInterfaceName));
    for (ISceneItem* pItem : pOrganizer->GetSceneItems()) {
        if (pItem == nullptr) continue;
        bool inView = false;
        if (pItem->IsVisible() && !pItem->IsHidden()) {
            // Reuses the answer of an earlier pass; visibility is still checked afresh.
            if (bKeepCullState) {
                inView = pItem->IsInView();
            } else if (pItem->IsCullingEnabled()) {
                engine::spatial::CSphere sphere;
                pItem->GetBoundingSphere(sphere);
                inView = pCamera != nullptr && pCamera->IsSphereInView(sphere, nullptr);
            } else {
                inView = true;
            }
            if (inView && pItem->IsRenderable()) pItem->CollectRenderItems(out);
        }
        // Hidden items are written too, as not in view, so one shown again stays out of passes
        // that keep the cull state until a full pass tests it.
        pItem->SetInView(inView);
    }
    for (ISceneItem* pItem : pOrganizer->GetOverlayItems()) {
        if (pItem == nullptr) continue;
        bool inView = pItem->IsVisible() && !pItem->IsHidden();
        if (inView) pItem->CollectRenderItems(out);
        pItem->SetInView(inView);
    }
}

}  // namespace engine::scene::services
