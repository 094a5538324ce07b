// CFilterBloomX: the horizontal bloom spread: one input, its step over the width.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterBloomX : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_bloom_x";

    // Loads "pp_bloom_x", declares texture slot 0 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
