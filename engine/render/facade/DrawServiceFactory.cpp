// CRenderSystem::CreateDrawService: the draw service of a scene slot. Until
// the post-process chains have services of their own, their branches give a
// basic service that knows the branch it stands for.
#include "engine/render/RenderSystem.h"
#include "engine/render/facade/FacadeAlloc.h"
#include "engine/render/loading/LoadScreenStereoRenderDrawService.h"
#include "engine/render/services/BasicRenderDrawService.h"

namespace engine::render {

services::IRenderService* CRenderSystem::CreateDrawService(bool b3D, uint32_t uOption, bool bLoadScreen) {
    using services::CBasicRenderDrawService;
    if (bLoadScreen) return facade::NewRenderObject<services::CLoadScreenStereoRenderDrawService>();
    if (b3D) return facade::NewRenderObject<CBasicRenderDrawService>(
        uint8_t{1}, uOption, CBasicRenderDrawService::E_BRANCH_3D);
    return facade::NewRenderObject<CBasicRenderDrawService>(uint8_t{0}, uOption, CBasicRenderDrawService::E_BRANCH_2D);
}

}  // namespace engine::render
