// The pp_color filter's declarations.
#include "engine/render/postprocess/FilterColor.h"

namespace engine::render::postprocess {

// Declares a one-input pass with neutral defaults: factor 1 and level 0 turn a colour of 0.5 into
// 0.5 * 1 + 0 = 0.5.
void CFilterColor::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    const float afColorFactor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    AddParam(base::global::CStrId("uColorFactor"), afColorFactor);
    const float afColorLevel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uColorLevel"), afColorLevel);
}

}  // namespace engine::render::postprocess
