// The sizes of the back buffer ("output") and of the 5:3 game area inside it,
// with their aspect ratios. The render system stores them whenever the back
// buffer is set up or resized; its post-process and HUD passes read the ratios.
// All zero from CreateApplication until the first SetScreenSizes.
#pragma once

#include <cstdint>

// Fits the 5:3 game area into a back buffer: (height x 1.6666666, height) when
// the height is less than width x 0.6, else (width, width x 0.6); products in
// single precision, truncated toward zero.
void FitGameArea(uint32_t uOutputWidth, uint32_t uOutputHeight, uint32_t* puAreaWidth, uint32_t* puAreaHeight);
// Stores the four sizes and computes the four ratios (a ratio of a zero height is 0).
void SetScreenSizes(uint32_t uAreaWidth, uint32_t uAreaHeight, uint32_t uOutputWidth, uint32_t uOutputHeight);
// Sets the four sizes and the four ratios to zero.
void ClearScreenSizes();

// Area width / area height.
float GetAreaAspectRatio();
// Area height / area width.
float GetAreaInverseAspectRatio();
// Output width / output height.
float GetOutputAspectRatio();
// Output height / output width.
float GetOutputInverseAspectRatio();
// Size of the game area inside the back buffer.
uint32_t GetAreaWidth();
uint32_t GetAreaHeight();
// Size of the back buffer.
uint32_t GetOutputWidth();
uint32_t GetOutputHeight();
