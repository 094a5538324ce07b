// The pp_bloom_x filter's declarations.
#include "engine/render/postprocess/FilterBloomX.h"

namespace engine::render::postprocess {

// Declares a pass with one input and one parameter, uBlurCfg, which holds zeros until SetParam(0,
// ...) replaces them.
void CFilterBloomX::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    const float afBlurCfg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uBlurCfg"), afBlurCfg);
}

}  // namespace engine::render::postprocess
