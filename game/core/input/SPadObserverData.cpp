// Pad observers: construction, the queue and leaving the registry.
#include "game/core/input/SPadObserverData.h"

#include "game/core/input/IPadObserverRegistry.h"

// Builds a pad observer, queues its events in a fixed array and takes it off the installed
// registry on destruction.
SPadObserverData::SPadObserverData(const char* szName, uint32_t uButtonMask)
    : m_sName(szName != nullptr ? szName : ""), m_uButtonMask(uButtonMask) {}

SPadObserverData::~SPadObserverData() {
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(this);
}

bool SPadObserverData::Push(const SPadEvent& event) {
    // A negative count is treated as empty, so the index below starts at 0.
    if (m_iEventCount < 0) m_iEventCount = 0;
    if (m_iEventCount >= kMaxEvents) return false;
    m_aEvents[m_iEventCount++] = event;
    return true;
}
