// Pad buttons and device indices shared by the pads, the input manager and
// their callers. A button is the bit 1 << n of its number n (0 to 26).
#pragma once

#include <cstdint>

namespace input {

// Button numbers.
enum EPadButton : int {
    E_PAD_CIRCLE = 0,
    E_PAD_CROSS = 1,
    E_PAD_SELECT = 2,
    E_PAD_START = 3,
    E_PAD_RIGHT = 4,
    E_PAD_LEFT = 5,
    E_PAD_UP = 6,
    E_PAD_DOWN = 7,
    E_PAD_R1 = 8,
    E_PAD_L1 = 9,
    E_PAD_TRIANGLE = 10,
    E_PAD_SQUARE = 11,
    E_PAD_R3 = 12,
    E_PAD_L3 = 13,
    E_PAD_RSTICKUP = 14,
    E_PAD_RSTICKDOWN = 15,
    E_PAD_ZOOMIN = 16,
    E_PAD_ZOOMOUT = 17,
    E_PAD_SETDEFAULT = 18,
    E_PAD_R2 = 19,
    E_PAD_L2 = 20,
    E_PAD_LSTICK_X = 21,
    E_PAD_LSTICK_Y = 22,
    E_PAD_RSTICK_X = 23,
    E_PAD_RSTICK_Y = 24,
    E_PAD_DPAD_X = 25,
    E_PAD_DPAD_Y = 26,
};

// Number of buttons.
constexpr int kNumPadButtons = 27;
// Buttons a key configuration can bind to a key (0 to 20; the sticks and d-pad axes have none).
constexpr int kNumKeyButtons = 21;

// The bit of a button number.
constexpr uint32_t PadButtonBit(int iButton) { return 1u << iButton; }

// The button number of a bit, or -1 when the value is not one button's bit.
constexpr int PadButtonIndex(uint32_t uBit) {
    if (uBit == 0 || (uBit & (uBit - 1)) != 0) return -1;
    int iButton = 0;
    while ((uBit >>= 1) != 0) ++iButton;
    return iButton < kNumPadButtons ? iButton : -1;
}

// Device indices: 0 to 3 are the XInput ports.
constexpr int kMaxPadDevices = 4;
constexpr int kDeviceFocused = 253;
constexpr int kDeviceNone = 254;
constexpr int kDeviceAny = 255;

}  // namespace input
