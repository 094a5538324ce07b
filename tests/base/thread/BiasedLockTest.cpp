// The lock biased to its owner's thread: it excludes as a recursive mutex does,
// whichever threads take it, and the owner goes back to its own way once alone;
// a lock made before main, nesting under the mutex, and a forked child.
#include "base/thread/BiasedLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

// Made by static initialisation, before main, on the main thread.
CBiasedLock g_lockBeforeMain;

}  // namespace

TEST(BiasedLock, ALockMadeBeforeMainIsTheMainThreadsAndExcludes) {
    ASSERT_TRUE(g_lockBeforeMain.IsOwner());
    std::atomic<bool> bEntered{false};
    std::thread other;
    {
        std::lock_guard<CBiasedLock> guard(g_lockBeforeMain);
        other = std::thread([&] {
            std::lock_guard<CBiasedLock> inner(g_lockBeforeMain);
            bEntered = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(bEntered.load());
    }
    other.join();
    EXPECT_TRUE(bEntered.load());
}

// After another thread's section the owner's next section holds the mutex;
// a section nested in it leaves the mutex held until the outermost one ends.
TEST(BiasedLock, TheOwnersNestedSectionsUnderTheMutexKeepOthersOutToTheEnd) {
    CBiasedLock lock;
    std::thread([&] { std::lock_guard<CBiasedLock> guard(lock); }).join();
    std::atomic<bool> bEntered{false};
    std::thread other;
    {
        std::lock_guard<CBiasedLock> outer(lock);
        {
            std::lock_guard<CBiasedLock> inner(lock);
            { std::lock_guard<CBiasedLock> innermost(lock); }
        }
        other = std::thread([&] {
            std::lock_guard<CBiasedLock> guard(lock);
            bEntered = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(bEntered.load()) << "another thread entered after the owner's inner sections ended";
    }
    other.join();
    EXPECT_TRUE(bEntered.load());
}

// A forked child keeps the parent's way (the barrier registered again) and
// its locks still exclude; a lock made in the child is the child's thread's.
TEST(BiasedLock, AForkedChildsLocksExclude) {
    SCounter counter;
    const bool bBiased = CBiasedLock::IsBiased();
    { std::lock_guard<CBiasedLock> guard(counter.lock); }
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        int code = 0;
        if (CBiasedLock::IsBiased() != bBiased) code |= 1;
        constexpr int kSteps = 5000;
        std::thread other([&] {
            for (int i = 0; i < kSteps; ++i) counter.Step();
        });
        for (int i = 0; i < kSteps; ++i) counter.Step();
        other.join();
        if (counter.bOverlap.load() || counter.uCount != uint64_t(2 * kSteps)) code |= 2;
        SCounter made;
        if (!made.lock.IsOwner()) code |= 4;
        std::thread([&] {
            for (int i = 0; i < kSteps; ++i) made.Step();
        }).join();
        for (int i = 0; i < kSteps; ++i) made.Step();
        if (made.bOverlap.load() || made.uCount != uint64_t(2 * kSteps)) code |= 8;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the barrier lost, 2: the parent's lock overlapped, 4: not the owner, "
                                         "8: the child's lock overlapped";
}
