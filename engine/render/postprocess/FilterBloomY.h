// CFilterBloomY: the vertical bloom spread: one input, its step over the height.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterBloomY : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_bloom_y";

    // Loads "pp_bloom_y", declares texture slot 0 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
