// SMessage: an entry of the message queue, linked both ways in queue order;
// the head of the queue is the message shown.
#pragma once

#include <cstdint>

namespace GUI {

struct SMessageInfo;

struct SMessage {
    int32_t m_iId = 0;
    // Owned.
    SMessageInfo* m_pInfo = nullptr;
    bool m_bShownBefore = false;
    bool m_bAccepted = false;
    // Seconds left; -1 until first shown.
    float m_fRemaining = -1.0f;
    SMessage* m_pPrev = nullptr;
    SMessage* m_pNext = nullptr;
};

}  // namespace GUI
