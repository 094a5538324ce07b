// The pp_blur_y filter's declarations.
#include "engine/render/postprocess/FilterBlurY.h"

namespace engine::render::postprocess {

// Prepares a one-input pass that takes its step from uBlurCfg, parameter 0, declared as zeros and
// filled later.
void CFilterBlurY::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    const float afBlurCfg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uBlurCfg"), afBlurCfg);
}

}  // namespace engine::render::postprocess
