// CLoadScreenDrawService over the render system's factory.
#include "engine/scene/services/LoadScreenDrawService.h"

#include "engine/render/RenderSystem.h"

namespace engine::scene::services {

CLoadScreenDrawService::CLoadScreenDrawService(int iVariant)
    : CBaseSceneDrawService(engine::render::CRenderSystem::CreateDrawService(false, 0, true), iVariant) {}

}  // namespace engine::scene::services
