// The headless device the image tests draw on, started and stopped the same
// way by every one of them.
#pragma once

#include <cstdint>

namespace test::device {

// What starts beside the device: nothing, or the programs' constant tables and
// the immediate constant cache the draw paths use.
enum class EDrawing { E_DEVICE, E_PROGRAMS };

// Starts the device with a back buffer of the size (its window's frame hook
// does nothing); false when it does not start.
bool StartDevice(uint32_t uWidth, uint32_t uHeight, EDrawing eDrawing = EDrawing::E_DEVICE);
// Stops what StartDevice started and resets the window layer.
void StopDevice();

}  // namespace test::device
