// Completion markers of the pack loader's tests: a marker request's callback
// counts, and a test waits for the count on that signal (the limit only turns a
// lost callback into a failure instead of a hang).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class CLoadMarkers {
public:
    // Called from the marker callback, on the draining thread.
    void Add() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_iCount;
        }
        m_arrived.notify_all();
    }
    // Waits until iCount markers have arrived; false when they never do.
    bool WaitFor(int iCount) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::seconds(60), [&] { return m_iCount >= iCount; });
    }
    // Markers so far.
    int Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_iCount;
    }
    // Back to none.
    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_iCount = 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    int m_iCount = 0;
};
