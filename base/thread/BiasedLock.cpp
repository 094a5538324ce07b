// The lock biased to its owner's thread.
#include "base/thread/BiasedLock.h"

#include <linux/membarrier.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace base::thread {

namespace {

long Membarrier(int iCommand) { return syscall(__NR_membarrier, iCommand, 0, 0); }

// Makes every running thread of the process pass a full memory barrier.
void ProcessBarrier() {
    if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0) Membarrier(MEMBARRIER_CMD_GLOBAL);
}

// Constant-initialised: a lock may be made by a static initialiser before main.
constinit std::once_flag g_registerOnce;

}  // namespace

// No barrier until the first lock registers the process.
constinit std::atomic<uint32_t> CBiasedLock::s_uNoBarrier{1};

void CBiasedLock::RegisterBarrier() {
    s_uNoBarrier.store(Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0 ? 0 : 1, std::memory_order_relaxed);
}

CBiasedLock::CBiasedLock() {
    if (t_pThreadMark == nullptr) t_pThreadMark = &t_pThreadMark;
    m_pOwnerMark = t_pThreadMark;
    std::call_once(g_registerOnce, [] {
        RegisterBarrier();
        // A forked child is a process of its own (one thread, nothing in hand): it
        // registers again, or every thread takes the mutex.
        pthread_atfork(nullptr, nullptr, [] {
            if (IsBiased()) RegisterBarrier();
        });
    });
}

void CBiasedLock::LockOwnerSlow() {
    // Another thread works inside (or there is no barrier): back off and take the mutex.
    m_uOwnerState.store(0, std::memory_order_release);
    m_mutex.lock();
    m_uOwnerState.store(kOwnerHoldsMutex | 1, std::memory_order_relaxed);
    // No other section since the owner's last one: the owner goes without the mutex again.
    if (m_uOthers.load(std::memory_order_relaxed) != 0 && m_uOtherSections == m_uOtherSectionsSeen)
        m_uOthers.store(0, std::memory_order_relaxed);
    m_uOtherSectionsSeen = m_uOtherSections;
}

void CBiasedLock::LockOther() {
    m_mutex.lock();
    ++m_uOtherSections;
    if (m_uOthers.load(std::memory_order_relaxed) == 0) {
        m_uOthers.store(1, std::memory_order_relaxed);
        if (IsBiased()) ProcessBarrier();
    }
    // The owner's section in hand ends; it takes the mutex for the next one.
    while (m_uOwnerState.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

}  // namespace base::thread
