// CBasicHUDDrawService: the draw service of the HUD slots: the organizer's drawable items, never culled, through the
// render system's 2-D post-process draw service of the variant.
#pragma once

#include "engine/scene/services/BaseSceneDrawService.h"

namespace engine::scene::services {

class CBasicHUDDrawService : public CBaseSceneDrawService {
public:
    // The render system's 2-D post-process draw service of the variant.
    explicit CBasicHUDDrawService(int iVariant);
    // The same over a given render draw service (owned).
    CBasicHUDDrawService(int iVariant, engine::render::services::IRenderService* pRenderService)
        : CBaseSceneDrawService(pRenderService, iVariant) {}
};

}  // namespace engine::scene::services
