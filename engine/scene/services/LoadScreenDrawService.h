// CLoadScreenDrawService: the draw service of the loading-screen slots: the organizer's drawable items, never culled,
// through the render system's loading-screen draw service.
#pragma once

#include "engine/scene/services/BaseSceneDrawService.h"

namespace engine::scene::services {

class CLoadScreenDrawService : public CBaseSceneDrawService {
public:
    // The loading-screen draw service; the variant is kept for GetVariant only.
    explicit CLoadScreenDrawService(int iVariant);
    // The same over a given render draw service (owned).
    CLoadScreenDrawService(int iVariant, engine::render::services::IRenderService* pRenderService)
        : CBaseSceneDrawService(pRenderService, iVariant) {}
};

}  // namespace engine::scene::services
