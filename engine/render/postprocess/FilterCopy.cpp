// The pp_copy filter's declarations.
#include "engine/render/postprocess/FilterCopy.h"

namespace engine::render::postprocess {

// Declares a one-input pass whose default window, offset (0, 0) and scale (1, 1), covers the whole
// input.
void CFilterCopy::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    const float afSrcViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    AddParam(base::global::CStrId("uSrcViewport"), afSrcViewport);
}

}  // namespace engine::render::postprocess
