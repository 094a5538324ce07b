// CFilterBlurX: the horizontal blur: one input, the blur step over the width.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterBlurX : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_blur_x";

    // Loads "pp_blur_x", declares texture slot 0 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
