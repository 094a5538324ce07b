// CFilterCopy: the copy: one input sampled through a window (offset and scale).
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterCopy : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_copy";

    // Loads "pp_copy", declares texture slot 0 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
