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

std::once_flag g_registerOnce;

}  // namespace

constinit std::atomic<bool> CBiasedLock::s_bBarrier{false};

void CBiasedLock::RegisterBarrier() {
    s_bBarrier.store(Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0, std::memory_order_relaxed);
}

CBiasedLock::CBiasedLock() : m_pOwnerMark(&t_mark) {
    std::call_once(g_registerOnce, [] {
        RegisterBarrier();
        // A forked child is a process of its own (one thread, nothing in hand): it
        // registers again, or every thread takes the mutex.
        pthread_atfork(nullptr, nullptr, [] {
            if (s_bBarrier.load(std::memory_order_relaxed)) RegisterBarrier();
        });
    });
}

void CBiasedLock::LockOwnerSlow() {
    m_mutex.lock();
    m_bOwnerLocked = true;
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
    while (m_uOwnerBusy.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

}  // namespace base::thread
