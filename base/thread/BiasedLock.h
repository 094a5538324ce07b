// CBiasedLock: a recursive lock biased to the thread that made it (the
// owner). While no other thread takes it, the owner enters and leaves with
// plain stores and a load, no atomic exchange; another thread takes the
// mutex, raises a flag and, with a process-wide memory barrier (membarrier),
// waits for the owner's section in hand to end, after which the owner takes
// the mutex too, until it sees two of its own sections with no other thread's
// between them. Without the barrier every thread takes the mutex.
// The mutex itself (GetMutex) keeps every other thread out while the owner
// holds it; held by another thread it excludes the owner only once that
// thread has entered the lock through lock().
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace base::thread {

class CBiasedLock {
public:
    // A lock owned by the calling thread.
    CBiasedLock();
    CBiasedLock(const CBiasedLock&) = delete;
    CBiasedLock& operator=(const CBiasedLock&) = delete;

    // Enters the lock (again, on a thread inside it already).
    void lock() {
        if (IsOwner()) {
            if (m_uOwnerDepth++ != 0 || EnterOwnerStep()) return;
            LockOwnerSlow();
        } else {
            LockOther();
        }
    }
    // Leaves the lock once.
    void unlock() {
        if (IsOwner()) {
            if (--m_uOwnerDepth != 0) return;
            if (!m_bOwnerLocked) {
                m_uOwnerBusy.store(0, std::memory_order_release);
                return;
            }
            m_bOwnerLocked = false;
        }
        m_mutex.unlock();
    }

    // True on the thread that made the lock.
    bool IsOwner() const { return m_pOwnerMark == &t_mark; }
    // True when the owner's sections go without the mutex while it is alone
    // (the process has the barrier).
    static bool IsBiased() { return s_bBarrier.load(std::memory_order_relaxed); }
    // The mutex every thread but the owner takes.
    std::recursive_mutex& GetMutex() { return m_mutex; }

private:
    // The owner's section without the mutex: true when no other thread works inside.
    bool EnterOwnerStep() {
        if (!IsBiased()) return false;
        m_uOwnerBusy.store(1, std::memory_order_relaxed);
        // The other side's barrier orders this store before the load below.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (m_uOthers.load(std::memory_order_relaxed) == 0) return true;
        m_uOwnerBusy.store(0, std::memory_order_release);
        return false;
    }
    // The owner's section under the mutex.
    void LockOwnerSlow();
    // Another thread's section: the mutex, the flag, the owner's section in hand waited for.
    void LockOther();

    // Registers the process for the barrier (again in a forked child).
    static void RegisterBarrier();

    // One per thread; its address tells the threads apart.
    static inline constinit thread_local char t_mark = 0;
    static std::atomic<bool> s_bBarrier;

    const char* m_pOwnerMark;
    bool m_bOwnerLocked = false;    // the owner's outermost section holds the mutex
    uint32_t m_uOwnerDepth = 0;     // the owner's nesting, its thread's alone
    uint32_t m_uOtherSections = 0;  // other threads' sections, under the mutex
    uint32_t m_uOtherSectionsSeen = 0;
    std::atomic<uint32_t> m_uOwnerBusy{0};  // the owner is inside without the mutex
    std::atomic<uint32_t> m_uOthers{0};     // another thread works inside: the owner takes the mutex
    std::recursive_mutex m_mutex;
};

}  // namespace base::thread
