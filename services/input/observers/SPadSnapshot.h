// One device's input in one frame, as the pad-observer registry collects it.
#pragma once

#include <cstdint>

#include "services/input/PadDefs.h"

struct SPadSnapshot {
    uint32_t m_uHeld = 0;
    uint32_t m_uReleased = 0;
    uint32_t m_uPressed = 0;
    float m_afAxis[input::kNumPadButtons] = {};
    int32_t m_iDevice = input::kDeviceNone;
};
