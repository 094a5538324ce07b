// A pad observer: a consumer's queue of pad events for the buttons of its
// mask, filled once a frame by the pad-observer registry. The consumer owns
// it, registers it (IPadObserverRegistry) and empties the queue by setting the
// count to 0. Destroying it takes it out of the registry.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/core/input/SPadEvent.h"

struct SPadObserverData {
    // Events a queue holds; later events of a frame are dropped.
    static constexpr int32_t kMaxEvents = 120;

    // An observer of the buttons of the mask, not active while paused, empty, delay 1.
    SPadObserverData(const char* szName, uint32_t uButtonMask);
    SPadObserverData(const SPadObserverData&) = delete;
    SPadObserverData& operator=(const SPadObserverData&) = delete;
    // Removes every registration of this observer while a registry is installed.
    ~SPadObserverData();

    // Appends an event while the queue has room; false when it was full.
    bool Push(const SPadEvent& event);

    base::global::CRntString m_sName;
    uint32_t m_uButtonMask = 0;
    bool m_bActiveWhilePaused = false;
    SPadEvent m_aEvents[kMaxEvents];
    int32_t m_iEventCount = 0;
    int32_t m_iDelay = 1;  // frames left to skip
    // Registering raises it to at least 1.
    int32_t m_iPriority = 0;
};
