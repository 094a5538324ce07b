// ICullService: picks the render items of a 3-D scene that the camera sees.
#pragma once

#include "base/global/RntVector.h"
#include "engine/scene/registry/ISceneService.h"

namespace engine::render {
class IRenderItem;
}

namespace engine::scene::sceneItems {
class ISceneItem;
}

namespace engine::scene::organizer {
class ISceneOrganizer;
}

namespace engine::scene::services {

class ICullService : public ISceneService {
public:
    void Init() override {}
    void Shutdown() override {}
    // The camera item the next pass tests against; not owned.
    virtual void SetCamera(engine::scene::sceneItems::ISceneItem* pCamera) = 0;
    // Fills out with the render items of the items in view and marks every item's in-view flag.
    virtual void CullRenderItems(engine::scene::organizer::ISceneOrganizer* pOrganizer,
                                 base::global::CRntVector<engine::render::IRenderItem*>& out, bool bKeepCullState) = 0;
};

}  // namespace engine::scene::services
