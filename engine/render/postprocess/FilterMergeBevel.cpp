// The pp_mergebevel filter's declarations.
#include "engine/render/postprocess/FilterMergeBevel.h"

namespace engine::render::postprocess {

// Declares three inputs and three parameters, all zero at first. SetParam finds them by
// declaration order, uMergeCfg 0, uLimits 1, uToneCfg 2, so reordering these calls would misdirect
// a caller's values.
void CFilterMergeBevel::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    AddTexture(1);
    AddTexture(2);
    const float afMergeCfg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uMergeCfg"), afMergeCfg);
    const float afLimits[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uLimits"), afLimits);
    const float afToneCfg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uToneCfg"), afToneCfg);
}

}  // namespace engine::render::postprocess
