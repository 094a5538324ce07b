// CFilterColor: Colour correction: one input scaled by a factor and offset by a level.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterColor : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_color";

    // Loads "pp_color", declares texture slot 0 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
