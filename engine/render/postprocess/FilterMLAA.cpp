// The pp_mlaa filter's declarations.
#include "engine/render/postprocess/FilterMLAA.h"

namespace engine::render::postprocess {

// Declares two inputs, with slot index equal to sampler id, and uPixelSize as parameter 0,
// defaulting to 1/1280 by 1/720.
void CFilterMLAA::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    AddTexture(1);
    const float afPixelSize[4] = {0.00078125f, 0.0013888889f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uPixelSize"), afPixelSize);
}

}  // namespace engine::render::postprocess
