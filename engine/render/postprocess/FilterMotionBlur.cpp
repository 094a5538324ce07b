// The pp_motionblur filter's declarations.
#include "engine/render/postprocess/FilterMotionBlur.h"

namespace engine::render::postprocess {

// Declares two inputs and uMotionBlurCfg, whose defaults are 1/1280 and 1/720 for the pixel size,
// then 1.
void CFilterMotionBlur::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    AddTexture(1);
    const float afMotionBlurCfg[4] = {0.00078125f, 0.0013888889f, 1.0f, 0.0f};
    AddParam(base::global::CStrId("uMotionBlurCfg"), afMotionBlurCfg);
}

}  // namespace engine::render::postprocess
