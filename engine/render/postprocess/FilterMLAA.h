// CFilterMLAA: the edge smoothing: the image and the blend weights, their pixel size.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterMLAA : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_mlaa";

    // Loads "pp_mlaa", declares texture slots 0, 1 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
