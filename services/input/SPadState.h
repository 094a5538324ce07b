// The state of one pad device, raw and normalised.
#pragma once

#include <cstdint>

namespace input {

struct SPadState {
    uint16_t uButtons = 0;     // XInput button bits
    uint8_t uLeftTrigger = 0;  // raw triggers
    uint8_t uRightTrigger = 0;
    int16_t iLeftX = 0;  // raw thumb sticks
    int16_t iLeftY = 0;
    int16_t iRightX = 0;
    int16_t iRightY = 0;
    float fLeftX = 0.0f;  // normalised sticks, -1 to 1
    float fLeftY = 0.0f;
    float fRightX = 0.0f;
    float fRightY = 0.0f;
    float fRightTrigger = 0.0f;  // normalised triggers, 0 to 1
    float fLeftTrigger = 0.0f;
    uint32_t uExtraButtons = 0;  // bits 0, 1, 2: "zoomin", "zoomout", "setdefault" (keyboard only)
    bool bConnected = false;     // the device answered this update
};

}  // namespace input
