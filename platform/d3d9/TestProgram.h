// The fixed program of the layer's test controls (see TestControls.h).
#pragma once

#include <cstdint>

#include "platform/d3d9/Device.h"

namespace d3d9 {

class CTestProgram : public IProgramBinder {
public:
    // Compiles the program at the first draw; false when it does not compile.
    bool Bind(const SDrawState& state) override;

private:
    bool Build();

    uint32_t m_uProgram = 0;
    int32_t m_iPosFixup = -1;
    int32_t m_iUseTexture = -1;
    int32_t m_iAlphaFunc = -1;
    int32_t m_iAlphaRef = -1;
    int32_t m_iSampler = -1;
    bool m_bFailed = false;
};

}  // namespace d3d9
