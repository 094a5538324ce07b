// Auto-reset event: Set wakes one waiter (or the next one to wait); a wait
// consumes the signal. Small: a mutex, a condition variable and a flag.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace base::thread {

class CEvent {
public:
    // Creates the event, not signalled unless asked.
    explicit CEvent(bool bInitiallySet = false);

    // Signals the event; stays signalled until one wait consumes it.
    void Set();
    // Clears the signal.
    void Reset();
    // Waits without limit for the signal and consumes it.
    void Wait();
    // Waits at most the given milliseconds; true when the signal came (and was consumed).
    bool WaitFor(uint32_t uMilliseconds);
    // True when signalled now (does not consume).
    bool IsSet();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Cond;
    bool m_bSet;
};

}  // namespace base::thread
