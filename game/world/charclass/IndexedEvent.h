// CIndexedEvent: an event of an animation's frame list with its running index
// within the animation. Held by value in the frame lists; the event is owned by
// the animation.
#pragma once

#include <cstdint>

struct SAnimEvent;

class CIndexedEvent {
public:
    bool operator==(const CIndexedEvent& other) const { return m_pEvent == other.m_pEvent; }

    SAnimEvent* m_pEvent = nullptr;
    int32_t m_iIndex = 0;
};
