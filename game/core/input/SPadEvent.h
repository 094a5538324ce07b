// One queued pad event of an observer: a button bit with what happened to it
// in one frame, on which device, and the button's value then.
#pragma once

#include <cstdint>

// Kinds of pad events.
enum EPadEventKind : int32_t { E_PAD_EVENT_PRESSED = 1, E_PAD_EVENT_HELD = 2, E_PAD_EVENT_RELEASED = 3 };

struct SPadEvent {
    // The pad of an event that came from no pad.
    static constexpr int32_t kNoPad = 254;

    uint32_t m_uButton = 0;      // the button's bit (1 << n)
    int32_t m_iKind = 0;         // EPadEventKind
    float m_fTime = 0.0f;        // game time at dispatch, in seconds
    float m_fValue = 0.0f;       // the button's axis value in the snapshot
    int32_t m_iDevice = kNoPad;  // pad index the snapshot came from
};
