// The pp_bloom_y filter's declarations.
#include "engine/render/postprocess/FilterBloomY.h"

namespace engine::render::postprocess {

// Sets up a one-input pass whose single parameter, uBlurCfg at index 0, stays zero until a caller
// fills it.
void CFilterBloomY::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    const float afBlurCfg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uBlurCfg"), afBlurCfg);
}

}  // namespace engine::render::postprocess
