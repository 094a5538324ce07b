// CFilterEdge: the edge detection of the smoothing: one input, its pixel size.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterEdge : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_edge";

    // Loads "pp_edge", declares texture slot 0 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
