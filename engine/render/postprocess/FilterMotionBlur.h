// CFilterMotionBlur: Motion blur: the image and the velocity image; pixel size and level.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterMotionBlur : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_motionblur";

    // Loads "pp_motionblur", declares texture slots 0, 1 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
