// The pp_merge filter's declarations.
#include "engine/render/postprocess/FilterMerge.h"

namespace engine::render::postprocess {

// Declares two inputs and uMergeCfg as parameter 0; its weights are zero until SetParam supplies
// them.
void CFilterMerge::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    AddTexture(1);
    const float afMergeCfg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uMergeCfg"), afMergeCfg);
}

}  // namespace engine::render::postprocess
