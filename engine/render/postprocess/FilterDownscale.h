// CFilterDownscale: the downscale pass: one input, its scale and pixel size.
#pragma once

#include <cstdint>

#include "engine/render/postprocess/FilterBase.h"

namespace engine::render::postprocess {

class CFilterDownscale : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_downscale";

    // Loads "pp_downscale", declares texture slot 0 and the parameters.
    void Setup() override;
    void Release() override {}

    int32_t GetValueA() const { return m_iValueA; }
    int32_t GetValueB() const { return m_iValueB; }
    void SetValues(int32_t iA, int32_t iB) {
        m_iValueA = iA;
        m_iValueB = iB;
    }

private:
    // Two values its chain may use; 0 at creation.
    int32_t m_iValueA = 0;
    int32_t m_iValueB = 0;
};

}  // namespace engine::render::postprocess
