// The pp_edge filter's declarations.
#include "engine/render/postprocess/FilterEdge.h"

namespace engine::render::postprocess {

// Declares a one-input pass whose uPixelSize defaults to 1/1280 by 1/720, so other image sizes
// need SetParam(0, ...).
void CFilterEdge::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    const float afPixelSize[4] = {0.00078125f, 0.0013888889f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uPixelSize"), afPixelSize);
}

}  // namespace engine::render::postprocess
