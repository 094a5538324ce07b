// CFrustrumCullService: the cull pass of 3-D scenes. The 3-D items are tested
// against the camera's view volume (items with culling off are always in
// view); overlay items are in view while visible and shown.
#pragma once

#include "engine/scene/services/ICullService.h"

namespace engine::scene::services {

class CFrustrumCullService : public ICullService {
public:
    void SetCamera(engine::scene::sceneItems::ISceneItem* pCamera) override { m_pCamera = pCamera; }
    engine::scene::sceneItems::ISceneItem* GetCamera() const { return m_pCamera; }
    // Without a camera that answers the view test, no item with culling on is in view.
    void CullRenderItems(engine::scene::organizer::ISceneOrganizer* pOrganizer,
                         base::global::CRntVector<engine::render::IRenderItem*>& out, bool bKeepCullState) override;

private:
    engine::scene::sceneItems::ISceneItem* m_pCamera = nullptr;
};

}  // namespace engine::scene::services
