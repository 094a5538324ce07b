// CFilterMerge: the merge: two inputs weighed by the configuration.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterMerge : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_merge";

    // Loads "pp_merge", declares texture slots 0, 1 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
