// CFilterBlurY: the vertical blur: one input, the blur step over the height.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterBlurY : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_blur_y";

    // Loads "pp_blur_y", declares texture slot 0 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
