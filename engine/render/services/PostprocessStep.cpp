// The post-process chains' step markers.
#include "engine/render/services/PostprocessStep.h"

#include "engine/render/RenderSystem.h"

namespace engine::render::services {

namespace {
// One observer serves every chain; installing another replaces the one before it.
TPostprocessStepObserver g_pfnObserver = nullptr;
}  // namespace

void SetPostprocessStepObserver(TPostprocessStepObserver pfnObserver) { g_pfnObserver = pfnObserver; }

void MarkPostprocessStep(const char* szStep) {
    CRenderSystem::MarkStep(szStep);
    // Runs after the render system's marker and receives the same name pointer.
    if (g_pfnObserver != nullptr) g_pfnObserver(szStep);
}

}  // namespace engine::render::services
