// Output size of the 2-D items.
#include "graphics/sprites/OutputSize.h"

#include "graphics/d3d9/DeviceContext.h"

namespace qvapi::geom {

namespace {

// Gives the size that 2-D vertices are placed by, from an installed source or else the back
// buffer, and works out the half-pixel offsets from it anew at each call.
PfnOutputSize g_pfnSource = nullptr;

// A width of 1000 gives 0.5 / 2000 = 0.00025; the test for 0 avoids a division by zero.
float HalfPixelOffset(uint32_t uSize) { return uSize != 0 ? 0.5f / (2.0f * static_cast<float>(uSize)) : 0.0f; }

}  // namespace

void SetOutputSizeSource(PfnOutputSize pfnSource) { g_pfnSource = pfnSource; }

void GetOutputSize(uint32_t& uWidth, uint32_t& uHeight) {
    if (g_pfnSource != nullptr) {
        g_pfnSource(uWidth, uHeight);
        return;
    }
    uWidth = windx9::GetBackBufferWidth();
    uHeight = windx9::GetBackBufferHeight();
}

float GetHalfPixelOffsetX() {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    GetOutputSize(uWidth, uHeight);
    return HalfPixelOffset(uWidth);
}

float GetHalfPixelOffsetY() {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    GetOutputSize(uWidth, uHeight);
    return HalfPixelOffset(uHeight);
}

}  // namespace qvapi::geom
