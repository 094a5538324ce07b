// The pp_downscale filter's declarations.
#include "engine/render/postprocess/FilterDownscale.h"

namespace engine::render::postprocess {

// Declares a one-input pass with uScaleCfg at index 0, defaulting to scale 1, and uPixelSize at
// index 1, defaulting to 1/1280 and 1/720.
void CFilterDownscale::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    const float afScaleCfg[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uScaleCfg"), afScaleCfg);
    const float afPixelSize[4] = {0.00078125f, 0.0013888889f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uPixelSize"), afPixelSize);
}

}  // namespace engine::render::postprocess
