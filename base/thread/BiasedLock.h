// CBiasedLock: a recursive lock biased to the thread that made it (the
// owner); the string-id table's and the package device's lock. While no other
// thread takes it, the owner enters and leaves with plain loads and stores of
// one state word (its nesting), no atomic exchange; another thread takes the
// mutex, raises a flag and, with a process-wide memory barrier (membarrier,
// registered again in a forked child), waits for the owner's section in hand
// to end, after which the owner takes the mutex too, until it sees two of its
// own sections with no other thread's between them. Without the barrier every
// thread takes the mutex. A lock may be made by a static initialiser before
// main and destroyed at exit.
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
        if (IsOwner()) [[likely]] {
            // One level deeper; the outermost level goes without the mutex while
            // no other thread works inside and the process has the barrier.
            const uint32_t uState = m_uOwnerState.load(std::memory_order_relaxed);
            m_uOwnerState.store(uState + 1, std::memory_order_relaxed);
            // The other side's barrier orders this store before the load below.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            const uint32_t uBlocked =
                m_uOthers.load(std::memory_order_relaxed) | s_uNoBarrier.load(std::memory_order_relaxed);
            if (uState == 0 && uBlocked != 0) [[unlikely]]
                LockOwnerSlow();
        } else {
            LockOther();
        }
    }
    // Leaves the lock once.
    void unlock() {
        if (IsOwner()) [[likely]] {
            const uint32_t uState = m_uOwnerState.load(std::memory_order_relaxed) - 1;
            if (uState == kOwnerHoldsMutex) [[unlikely]] {
                m_uOwnerState.store(0, std::memory_order_relaxed);
                m_mutex.unlock();
                return;
            }
            // At 0 the owner's section without the mutex ends.
            m_uOwnerState.store(uState, std::memory_order_release);
        } else {
            m_mutex.unlock();
        }
    }

    // True on the thread that made the lock.
    bool IsOwner() const { return m_pOwnerMark == t_pThreadMark; }
    // True when the owner's sections go without the mutex while it is alone
    // (the process has the barrier).
    static bool IsBiased() { return s_uNoBarrier.load(std::memory_order_relaxed) == 0; }
    // The mutex every thread but the owner takes.
    std::recursive_mutex& GetMutex() { return m_mutex; }

private:
    // The owner's outermost section under the mutex.
    void LockOwnerSlow();
    // Another thread's section: the mutex, the flag, the owner's section in hand waited for.
    void LockOther();

    // Registers the process for the barrier (again in a forked child).
    static void RegisterBarrier();

    // A thread's own mark (the address of its copy), set when it makes a lock;
    // null on a thread that made none.
    static inline constinit thread_local const void* t_pThreadMark = nullptr;
    // Nonzero while the process has no barrier (every thread takes the mutex).
    static std::atomic<uint32_t> s_uNoBarrier;

    // The owner's state word: its nesting, with this bit while its outermost section holds the mutex.
    static constexpr uint32_t kOwnerHoldsMutex = 1u << 31;

    const void* m_pOwnerMark;
    // Written by the owner only. Another thread waits for 0 under the mutex,
    // where nonzero means the owner is inside without it.
    std::atomic<uint32_t> m_uOwnerState{0};
    std::atomic<uint32_t> m_uOthers{0};  // another thread works inside: the owner takes the mutex
    uint32_t m_uOtherSections = 0;       // other threads' sections, under the mutex
    uint32_t m_uOtherSectionsSeen = 0;
    std::recursive_mutex m_mutex;
};

}  // namespace base::thread
