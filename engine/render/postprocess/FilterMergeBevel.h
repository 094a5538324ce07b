// CFilterMergeBevel: the final merge: image, bloom and average colour, the 5:3 area's limits
// and the tone configuration.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterMergeBevel : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_mergebevel";

    // Loads "pp_mergebevel", declares texture slots 0, 1, 2 and the parameters.
    void Setup() override;
    void Release() override {}
};

}  // namespace engine::render::postprocess
