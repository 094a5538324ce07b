// CSpinLock: the global allocator's lock. Its sections are a few dozen
// instructions, so an uncontended take is one exchange and a release one
// store; a waiter spins briefly, then yields its time slice. Not recursive.
#pragma once

#include <atomic>
#include <thread>

namespace base::mem {

class CSpinLock {
public:
    // Takes the lock, waiting while another thread holds it.
    void lock() noexcept {
        if (!m_bHeld.exchange(true, std::memory_order_acquire)) return;
        LockSlow();
    }
    // Takes the lock when it is free; false otherwise.
    bool try_lock() noexcept {
        return !m_bHeld.load(std::memory_order_relaxed) && !m_bHeld.exchange(true, std::memory_order_acquire);
    }
    // Releases the lock.
    void unlock() noexcept { m_bHeld.store(false, std::memory_order_release); }

private:
    void LockSlow() noexcept {
        for (int spins = 0;; ++spins) {
            while (m_bHeld.load(std::memory_order_relaxed)) {
                if (spins < 64) {
                    __builtin_ia32_pause();
                    ++spins;
                } else {
                    std::this_thread::yield();
                }
            }
            if (!m_bHeld.exchange(true, std::memory_order_acquire)) return;
        }
    }

    std::atomic<bool> m_bHeld{false};
};

}  // namespace base::mem
