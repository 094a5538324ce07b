// SInputEvent: one input action of one frame, as the input component hands it
// to the player attack ("ATTACK_INPUT") and the player movement
// ("MOVEMENT_INPUT").
#pragma once

#include <cstdint>

#include "game/components/camera/input/EInputAction.h"

struct SInputEvent {
    EInputAction m_eAction = E_INPUT_NONE;
    int32_t m_iKind = 0;        // 1 pressed, 2 held, 3 released
    float m_fTime = 0.0f;       // the pad event's game time
    bool m_bIgnored = false;    // the action was ignored when the record was made
    float m_fFrameTime = 0.0f;  // the elapsed time of the update that made it
    bool m_bFromPad = false;    // a pad record or the stick-direction entry
    float m_fValue = 0.0f;      // analog value (the move direction's x in the stick entry)
};
