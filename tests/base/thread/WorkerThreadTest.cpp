// Worker threads: one job per wake, stop wakes and joins, names cut to 15.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <string>

#include "base/thread/SWorkerThread.h"

namespace {

// The worker is not the first member, so its address differs from the owner's. A job therefore has
// to find the owner through m_uUserValue and not by casting the record's pointer.
struct SOwner {
    int iOwnerData = 7;
    SWorkerThread worker;
    std::atomic<int> iRuns{0};
    std::atomic<int> iSeenOwnerData{0};
};

// Runs on the worker thread and dereferences m_uUserValue unchecked, so a test must store the
// owner's address there before it lets a job run.
void CountJob(SWorkerThread* pWorker) {
    SOwner* pOwner = reinterpret_cast<SOwner*>(pWorker->m_uUserValue);
    pOwner->iSeenOwnerData = pOwner->iOwnerData;
    ++pOwner->iRuns;
}

std::string NameOf(SWorkerThread& worker) {
    // Zero-filled, so a failed name query yields an empty string.
    char szName[64] = {};
    pthread_getname_np(worker.m_Thread.native_handle(), szName, sizeof(szName));
    return szName;
}

}  // namespace

TEST(WorkerThreadTest, RunsOneJobPerWakeAndSignalsDone) {
    SOwner owner;
    // A nonzero start value makes the clearing visible.
    owner.worker.m_uUserValue = 99;
    ASSERT_TRUE(StartWorkerThread(&owner.worker, &CountJob, "SaveDataThread", 0));
    EXPECT_EQ(owner.worker.m_uUserValue, 0u);  // cleared at start
    // Has to come after the start, which clears the field, and before the first wake, whose job
    // reads it.
    owner.worker.m_uUserValue = reinterpret_cast<uintptr_t>(&owner);
    for (int i = 1; i <= 5; ++i) {
        owner.worker.m_pWakeEvent->Set();
        // Waiting for each job before the next wake keeps the count exact, since two sets in a row
        // could merge into one signal.
        ASSERT_TRUE(owner.worker.m_pDoneEvent->WaitFor(5000));
        EXPECT_EQ(owner.iRuns.load(), i);
    }
    EXPECT_EQ(owner.iSeenOwnerData.load(), 7);
    EXPECT_FALSE(owner.worker.m_pDoneEvent->WaitFor(5));  // nothing more ran
    StopWorkerThread(&owner.worker);
    EXPECT_EQ(owner.iRuns.load(), 5);
    EXPECT_FALSE(owner.worker.m_Thread.joinable());
    EXPECT_EQ(owner.worker.m_pWakeEvent, nullptr);
}

TEST(WorkerThreadTest, StopOnASleepingThreadRunsNoJob) {
    SOwner owner;
    ASSERT_TRUE(StartWorkerThread(&owner.worker, &CountJob, "PackLoaderThread", -1));
    StopWorkerThread(&owner.worker);
    EXPECT_EQ(owner.iRuns.load(), 0);
    StopWorkerThread(&owner.worker);  // a second stop does nothing
    SWorkerThread neverStarted;
    StopWorkerThread(&neverStarted);
    StopWorkerThread(nullptr);
}

TEST(WorkerThreadTest, OwnerWaitingForDoneAfterItsOwnStopDoesNotHang) {
    // The owner's own shut-down protocol: stop flag, wake, wait for done.
    SOwner owner;
    ASSERT_TRUE(StartWorkerThread(&owner.worker, &CountJob, "LoadingScreenThread", -1));
    // The flag goes up before the wake so that the woken thread finds it and skips the job, which
    // would read through a user value still 0 here.
    owner.worker.m_bStop = true;
    owner.worker.m_pWakeEvent->Set();
    EXPECT_TRUE(owner.worker.m_pDoneEvent->WaitFor(5000));
    StopWorkerThread(&owner.worker);
    EXPECT_EQ(owner.iRuns.load(), 0);
}

TEST(WorkerThreadTest, NamesAreCutTo15Characters) {
    SOwner owner;
    ASSERT_TRUE(StartWorkerThread(&owner.worker, &CountJob, "AchievementInitialization", 0));
    // "Achievement" takes 11 characters and "Init" 4; Linux allows 16 bytes for a thread name,
    // terminator included.
    EXPECT_EQ(NameOf(owner.worker), "AchievementInit");
    EXPECT_FALSE(StartWorkerThread(&owner.worker, &CountJob, "Again", 0));  // still running
    StopWorkerThread(&owner.worker);

    // The record can be started again after a stop.
    ASSERT_TRUE(StartWorkerThread(&owner.worker, &CountJob, "SaveDataThread", 0));
    EXPECT_EQ(NameOf(owner.worker), "SaveDataThread");
    owner.worker.m_uUserValue = reinterpret_cast<uintptr_t>(&owner);
    owner.worker.m_pWakeEvent->Set();
    ASSERT_TRUE(owner.worker.m_pDoneEvent->WaitFor(5000));
    StopWorkerThread(&owner.worker);
    EXPECT_EQ(owner.iRuns.load(), 1);
}

TEST(WorkerThreadTest, ManyStartsAndStopsNeverHang) {
    for (int i = 0; i < 50; ++i) {
        SOwner owner;
        ASSERT_TRUE(StartWorkerThread(&owner.worker, &CountJob, "RankingRequestByRange", 0));
        owner.worker.m_uUserValue = reinterpret_cast<uintptr_t>(&owner);
        // In even rounds the job runs once or not at all, depending on whether the stop is seen
        // first; in odd rounds it has no wake.
        if (i % 2 == 0) owner.worker.m_pWakeEvent->Set();  // stop may race a job
        StopWorkerThread(&owner.worker);
        EXPECT_LE(owner.iRuns.load(), 1);
    }
}
