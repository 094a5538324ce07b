// The output (back-buffer) size the 2-D items place their vertices by, and
// the half-pixel offsets it gives. By default the device layer's back buffer,
// which is the output size the render system stores with the screen sizes; a
// source can be installed in its place (tests place items on a given size).
#pragma once

#include <cstdint>

namespace qvapi::geom {

// Writes the output width and height.
using PfnOutputSize = void (*)(uint32_t& uWidth, uint32_t& uHeight);

// Installs the source of the output size; null goes back to the back buffer.
void SetOutputSizeSource(PfnOutputSize pfnSource);
// The output width and height.
void GetOutputSize(uint32_t& uWidth, uint32_t& uHeight);
// 0.5 / (2 W) and 0.5 / (2 H); 0 for a size of 0.
float GetHalfPixelOffsetX();
float GetHalfPixelOffsetY();

}  // namespace qvapi::geom
