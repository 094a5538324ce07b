// The screen-size globals and the 5:3 fit of the game area.
#include "window/ScreenSizes.h"

namespace {

// SetScreenSizes is the only writer of these eight values and replaces them together, so each
// ratio belongs to the sizes stored beside it.
uint32_t g_uAreaWidth = 0;
uint32_t g_uAreaHeight = 0;
uint32_t g_uOutputWidth = 0;
uint32_t g_uOutputHeight = 0;
float g_fAreaAspect = 0.0f;
float g_fAreaInverseAspect = 0.0f;
float g_fOutputAspect = 0.0f;
float g_fOutputInverseAspect = 0.0f;

constexpr float kAreaHeightPerWidth = 0.6f;
constexpr float kAreaWidthPerHeight = 1.6666666f;

// A size over zero gives 0 instead of an infinity.
float Ratio(uint32_t uNumerator, uint32_t uDenominator) {
    // Both sizes become floats before the division, so 1200 over 720 gives about 1.667, not the
    // integer 1.
    return uDenominator == 0 ? 0.0f : static_cast<float>(uNumerator) / static_cast<float>(uDenominator);
}

}  // namespace

// A 1280x720 output is wider than 5:3 (720 is less than 768), so the area is 1200x720; 1024x768 is
// taller, so the area is 1024x614, cut from 614.4. If either output size is 0, both area sizes are
// 0.
void FitGameArea(uint32_t uOutputWidth, uint32_t uOutputHeight, uint32_t* puAreaWidth, uint32_t* puAreaHeight) {
    const float fWidth = static_cast<float>(uOutputWidth);
    const float fHeight = static_cast<float>(uOutputHeight);
    if (fHeight < fWidth * kAreaHeightPerWidth) {
        *puAreaWidth = static_cast<uint32_t>(fHeight * kAreaWidthPerHeight);
        *puAreaHeight = uOutputHeight;
    } else {
        *puAreaWidth = uOutputWidth;
        *puAreaHeight = static_cast<uint32_t>(fWidth * kAreaHeightPerWidth);
    }
}

// The area is stored as given, without a check that it fits the output. With 1200x720 inside
// 1280x720 the area ratios are about 1.667 and 0.6, the output ratios about 1.778 and 0.5625.
void SetScreenSizes(uint32_t uAreaWidth, uint32_t uAreaHeight, uint32_t uOutputWidth, uint32_t uOutputHeight) {
    g_uAreaWidth = uAreaWidth;
    g_uAreaHeight = uAreaHeight;
    g_uOutputWidth = uOutputWidth;
    g_uOutputHeight = uOutputHeight;
    g_fAreaAspect = Ratio(uAreaWidth, uAreaHeight);
    g_fAreaInverseAspect = Ratio(uAreaHeight, uAreaWidth);
    g_fOutputAspect = Ratio(uOutputWidth, uOutputHeight);
    g_fOutputInverseAspect = Ratio(uOutputHeight, uOutputWidth);
}

// Zero sizes take the guarded path in Ratio, so the ratios become 0 and not NaN.
void ClearScreenSizes() { SetScreenSizes(0, 0, 0, 0); }

float GetAreaAspectRatio() { return g_fAreaAspect; }
float GetAreaInverseAspectRatio() { return g_fAreaInverseAspect; }
float GetOutputAspectRatio() { return g_fOutputAspect; }
float GetOutputInverseAspectRatio() { return g_fOutputInverseAspect; }
uint32_t GetAreaWidth() { return g_uAreaWidth; }
uint32_t GetAreaHeight() { return g_uAreaHeight; }
uint32_t GetOutputWidth() { return g_uOutputWidth; }
uint32_t GetOutputHeight() { return g_uOutputHeight; }
