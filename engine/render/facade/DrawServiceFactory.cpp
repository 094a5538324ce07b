// CRenderSystem::CreateDrawService: the draw service of a scene slot: the 3D
// post-process chain for the 3D slots, the HUD chain for the HUD slots. Until
// the loading screen has a service of its own, its branch gives a basic
// service that knows the branch it stands for.
#include "engine/render/RenderSystem.h"
#include "engine/render/facade/FacadeAlloc.h"
#include "engine/render/services/BasicRenderDrawService.h"
#include "engine/render/services/PostprocessStd2DRenderDrawService.h"
#include "engine/render/services/PostprocessStd3DRenderDrawService.h"

namespace engine::render {

services::IRenderService* CRenderSystem::CreateDrawService(bool b3D, uint32_t uOption, bool bLoadScreen) {
    using services::CBasicRenderDrawService;
    if (bLoadScreen) return facade::NewRenderObject<CBasicRenderDrawService>(
        uint8_t{0}, 0u, CBasicRenderDrawService::E_BRANCH_LOAD_SCREEN);
    if (b3D) return facade::NewRenderObject<services::CPostprocessStd3DRenderDrawService>(uOption, b3D);
    return facade::NewRenderObject<services::CPostprocessStd2DRenderDrawService>(uOption);
}

}  // namespace engine::render
