// CRenderSystem::CreateDrawService: the draw service of a scene slot: the
// loading-screen service for the loading slots, the 3D post-process chain for
// the 3D slots, the HUD chain for the HUD slots.
#include "engine/render/RenderSystem.h"
#include "engine/render/facade/FacadeAlloc.h"
#include "engine/render/loading/LoadScreenStereoRenderDrawService.h"
#include "engine/render/services/PostprocessStd2DRenderDrawService.h"
#include "engine/render/services/PostprocessStd3DRenderDrawService.h"

namespace engine::render {

services::IRenderService* CRenderSystem::CreateDrawService(bool b3D, uint32_t uOption, bool bLoadScreen) {
    if (bLoadScreen) return facade::NewRenderObject<services::CLoadScreenStereoRenderDrawService>();
    if (b3D) return facade::NewRenderObject<services::CPostprocessStd3DRenderDrawService>(uOption, b3D);
    return facade::NewRenderObject<services::CPostprocessStd2DRenderDrawService>(uOption);
}

}  // namespace engine::render
