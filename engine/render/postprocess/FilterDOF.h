// CFilterDOF: Depth of field: depth image, sharp image and blurred image; near, far
// and amount.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterDOF : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_dof";

    // Loads "pp_dof", declares texture slots 0, 1, 2 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
