// The pp_blur_x filter's declarations.
#include "engine/render/postprocess/FilterBlurX.h"

namespace engine::render::postprocess {

// Prepares a one-input pass; uBlurCfg is parameter 0 and starts as zeros, so its values must come
// through SetParam.
void CFilterBlurX::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    const float afBlurCfg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uBlurCfg"), afBlurCfg);
}

}  // namespace engine::render::postprocess
