// Auto-reset event.
#include "base/thread/Event.h"

#include <chrono>

namespace base::thread {

CEvent::CEvent(bool bInitiallySet) : m_bSet(bInitiallySet) {}

void CEvent::Set() {
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // This is a flag, not a counter: two calls before a wait release only one waiter.
        m_bSet = true;
    }
    // Notifying after the mutex is released lets the woken thread take it at once.
    m_Cond.notify_one();
}

void CEvent::Reset() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_bSet = false;
}

void CEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The predicate covers spurious wake-ups and a signal set before the wait began.
    m_Cond.wait(lock, [this] { return m_bSet; });
    m_bSet = false;
}

bool CEvent::WaitFor(uint32_t uMilliseconds) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Cond.wait_for(lock, std::chrono::milliseconds(uMilliseconds), [this] { return m_bSet; })) return false;
    m_bSet = false;
    return true;
}

bool CEvent::IsSet() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_bSet;
}

}  // namespace base::thread
