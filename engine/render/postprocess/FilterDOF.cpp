// The pp_dof filter's declarations.
#include "engine/render/postprocess/FilterDOF.h"

namespace engine::render::postprocess {

// Declares three inputs in an order that makes each slot index equal its sampler id, plus uDOFCfg,
// initially zero.
void CFilterDOF::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    AddTexture(1);
    AddTexture(2);
    const float afDOFCfg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uDOFCfg"), afDOFCfg);
}

}  // namespace engine::render::postprocess
