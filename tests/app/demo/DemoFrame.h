// Frames of the demo tests read back from the device's back buffer.
#pragma once

#include <cstdint>

#include "tests/support/image/ImageCompare.h"

namespace demo_test {

// The in-process demo tests draw the room a quarter of the program's size, a
// sixteenth of the pixels, where they read no frame back; a test that compares
// frames draws them at the program's size.
constexpr int32_t kSmallFrameWidth = 320;
constexpr int32_t kSmallFrameHeight = 180;

// The back buffer as the last frame left it, shrunk by the factor (box
// average); empty when it cannot be read.
test::image::SImage ReadBackBuffer(uint32_t uShrink);
// The image shrunk by the factor (box average).
test::image::SImage Shrink(const test::image::SImage& full, uint32_t uShrink);

}  // namespace demo_test
