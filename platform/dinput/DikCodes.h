// DirectInput keyboard codes (DIK values, the keyboard's set-1 scan codes with
// 0xE0-prefixed keys at 0x80 and above) of SDL scancodes: the one table that
// turns SDL keys into the 256-byte keyboard state.
#pragma once

#include <cstdint>

namespace dinput {

// Number of bytes of the keyboard state, one per DIK code.
constexpr uint32_t kKeyboardStateSize = 256;

// The DIK code of an SDL scancode; 0 when the key has none.
uint8_t DikFromScancode(int iScancode);
// The first SDL scancode (in scancode order) with this DIK code; 0 when none.
int ScancodeFromDik(uint8_t uDik);

}  // namespace dinput
