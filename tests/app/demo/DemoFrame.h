// Frames of the demo tests read back from the device's back buffer.
#pragma once

#include <cstdint>

#include "tests/support/image/ImageCompare.h"

namespace demo_test {

// The in-process demo tests draw the room half the program's size and read it
// back shrunk by kFrameShrink: the quarter-size images the golden images hold,
// for a quarter of the pixels to draw.
constexpr int32_t kFrameWidth = 640;
constexpr int32_t kFrameHeight = 360;
constexpr uint32_t kFrameShrink = 2;

// The back buffer as the last frame left it, shrunk by the factor (box
// average); empty when it cannot be read.
test::image::SImage ReadBackBuffer(uint32_t uShrink);
// The image shrunk by the factor (box average).
test::image::SImage Shrink(const test::image::SImage& full, uint32_t uShrink);

}  // namespace demo_test
