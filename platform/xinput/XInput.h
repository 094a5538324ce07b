// The XInput 1.3 calls the game makes (XInputGetState, XInputSetState), over
// SDL game controllers: the first four game controllers SDL reports take the
// ports 0 to 3 in the order they appear and keep them until removed. Buttons,
// triggers (0..255) and sticks (-32768..32767, y up) come from SDL's state as
// the last event pump left it; vibration goes out as rumble. SDL's game
// controller subsystem starts on the first call, with background joystick
// events allowed (an offscreen window never has the focus).
//
// Test controls give a port a state of its own or disconnect it, whatever
// SDL holds, and read back the vibration each port was sent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace xinput {

using DWORD = win32::DWORD;
using WORD = win32::WORD;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_BAD_ARGUMENTS = 160;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;

// Ports.
constexpr DWORD XUSER_MAX_COUNT = 4;

// Button bits of XINPUT_GAMEPAD::wButtons.
constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;

struct XINPUT_GAMEPAD {
    WORD wButtons = 0;
    uint8_t bLeftTrigger = 0;
    uint8_t bRightTrigger = 0;
    int16_t sThumbLX = 0;
    int16_t sThumbLY = 0;
    int16_t sThumbRX = 0;
    int16_t sThumbRY = 0;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber = 0;  // changes whenever the pad's state changes
    XINPUT_GAMEPAD Gamepad;
};

struct XINPUT_VIBRATION {
    WORD wLeftMotorSpeed = 0;
    WORD wRightMotorSpeed = 0;
};

// Ordinal 2: the state of a port; ERROR_DEVICE_NOT_CONNECTED leaves the record as it was.
DWORD XInputGetState(DWORD dwUserIndex, XINPUT_STATE* pState);
// Ordinal 3: sets both motors of a port.
DWORD XInputSetState(DWORD dwUserIndex, XINPUT_VIBRATION* pVibration);

// Test control: the port answers with this state (connected) until cleared.
void SetPortState(DWORD dwUserIndex, const XINPUT_GAMEPAD& gamepad);
// Test control: the port answers not connected until cleared.
void DisconnectPort(DWORD dwUserIndex);
// Test control: the port answers from SDL again.
void ClearPortOverride(DWORD dwUserIndex);
// Test control: the last vibration sent to a port (zero before any) and how many were sent.
XINPUT_VIBRATION GetSentVibration(DWORD dwUserIndex);
size_t GetVibrationCount(DWORD dwUserIndex);
// Test control: the SDL joystick instance id on a port, or -1.
int32_t GetPortInstanceId(DWORD dwUserIndex);
// Test control: clears overrides and vibration records and closes the SDL controllers
// (they are opened again on the next call while SDL still has them).
void ResetXInput();
// Closes the controllers and stops SDL's game controller subsystem, if this layer started it.
void ShutdownXInput();

}  // namespace xinput
