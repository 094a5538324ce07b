// ISceneDrawService: draws one scene slot: asks the organizer (or a cull
// service) for the items to draw, turns them into render items and hands
// them with the camera and the viewport to a render draw service.
#pragma once

#include "base/global/StrId.h"
#include "engine/scene/registry/ISceneService.h"
#include "platform/d3d9/D3D9Types.h"

namespace engine::spatial {
class CColor;
}

namespace engine::scene::sceneItems {
class ISceneItem;
}

namespace engine::scene::organizer {
class ISceneOrganizer;
}

namespace engine::scene::services {

class ISceneDrawService : public ISceneService {
public:
    // The scene camera item of the next draw; not owned.
    virtual void SetCamera(engine::scene::sceneItems::ISceneItem* pCamera) = 0;
    // Draws the organizer's items (none without an organizer) into the viewport.
    virtual void Draw(engine::scene::organizer::ISceneOrganizer* pOrganizer, const d3d9::D3DVIEWPORT9& viewport,
                      bool bCulling, bool bKeepCullState, bool bClearColor, bool bClearDepth,
                      const engine::spatial::CColor& color) = 0;
    // True when Draw with these arguments would clear the frame's colour over
    // the viewport before it draws, so that nothing drawn into the frame
    // before shows there. False when unsure.
    virtual bool HidesEarlierDraws(engine::scene::organizer::ISceneOrganizer* pOrganizer,
                                   const d3d9::D3DVIEWPORT9& viewport, bool bCulling, bool bClearColor) {
        (void)pOrganizer;
        (void)viewport;
        (void)bCulling;
        (void)bClearColor;
        return false;
    }
    // A named option of the render draw service ("MLAA_ENABLED" ...).
    virtual void SetOption(base::global::CStrId key, const float value[4]) = 0;
    // 0: the slot's scenes use the HUD organizer; 1: the scene organizer.
    virtual int GetOrganizerKind() = 0;
    // The variant given at construction.
    virtual int GetVariant() = 0;
};

}  // namespace engine::scene::services
