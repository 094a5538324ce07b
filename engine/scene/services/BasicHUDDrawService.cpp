// CBasicHUDDrawService over the render system's factory.
#include "engine/scene/services/BasicHUDDrawService.h"

#include "engine/render/RenderSystem.h"

namespace engine::scene::services {

CBasicHUDDrawService::CBasicHUDDrawService(int iVariant)
    : CBaseSceneDrawService(engine::render::CRenderSystem::CreateDrawService(false, uint32_t(iVariant), false),
                            iVariant) {}

}  // namespace engine::scene::services
