// The lock biased to its owner's thread: it excludes as a recursive mutex does,
// whichever threads take it, and the owner goes back to its own way once alone.
#include "base/thread/BiasedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using base::thread::CBiasedLock;

namespace {

// Counts with plain adds under the lock, two levels deep; any overlap loses adds.
struct SCounter {
    CBiasedLock lock;
    uint64_t uCount = 0;
    int iInside = 0;
    std::atomic<bool> bOverlap{false};

    void Step() {
        std::lock_guard<CBiasedLock> outer(lock);
        if (++iInside != 1) bOverlap = true;
        {
            std::lock_guard<CBiasedLock> inner(lock);
            uint64_t u = uCount;
            // A section long enough for another thread to come in if it could.
            for (volatile int i = 0; i < 50; i = i + 1) {
            }
            uCount = u + 1;
        }
        --iInside;
    }
};

}  // namespace

TEST(BiasedLock, OwnerAndOtherThreadsNeverOverlap) {
    SCounter counter;
    ASSERT_TRUE(counter.lock.IsOwner());
    constexpr int kSteps = 20000;
    std::atomic<bool> bGo{false};
    auto other = [&] {
        EXPECT_FALSE(counter.lock.IsOwner());
        while (!bGo.load()) std::this_thread::yield();
        for (int i = 0; i < kSteps; ++i) {
            counter.Step();
            // Now and then the others go quiet, so the owner takes its own way again.
            if (i % 2000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    std::vector<std::thread> others;
    for (int i = 0; i < 2; ++i) others.emplace_back(other);
    bGo = true;
    for (int i = 0; i < 3 * kSteps; ++i) counter.Step();
    for (std::thread& t : others) t.join();
    EXPECT_FALSE(counter.bOverlap.load());
    EXPECT_EQ(counter.uCount, uint64_t(5 * kSteps));
}

TEST(BiasedLock, TheMutexHeldByTheOwnerKeepsOthersOut) {
    CBiasedLock lock;
    std::atomic<bool> bEntered{false};
    std::unique_lock<std::recursive_mutex> hold(lock.GetMutex());
    std::thread other([&] {
        std::lock_guard<CBiasedLock> guard(lock);
        bEntered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(bEntered.load());
    {
        // The owner itself still enters.
        std::lock_guard<CBiasedLock> guard(lock);
    }
    hold.unlock();
    other.join();
    EXPECT_TRUE(bEntered.load());
}

TEST(BiasedLock, AnotherThreadInsideKeepsTheOwnerWaiting) {
    CBiasedLock lock;
    std::atomic<int> iStage{0};
    std::thread other([&] {
        std::lock_guard<CBiasedLock> guard(lock);
        iStage = 1;
        while (iStage.load() != 2) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        iStage = 3;
    });
    while (iStage.load() != 1) std::this_thread::yield();
    iStage = 2;
    {
        std::lock_guard<CBiasedLock> guard(lock);
        EXPECT_EQ(iStage.load(), 3) << "the owner entered while the other thread was inside";
    }
    other.join();
}
