// The pack loader: draining order, the full ring, the worker, pack sets and a concurrent run.
#include "base/packages/PackLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoadMarkers.h"
#include "PackageFixture.h"
#include "base/log/LogCapture.h"
#include "base/packages/Pack.h"
#include "base/packages/PackManagerDevice.h"
#include "tools/pkg/PackSetWriter.h"

using base::file::CDeviceWin;
using base::file::IBuffer;
using base::global::CStrId;
using base::packages::CPackLoader;
using base::packages::CPackManagerDevice;

namespace {

// Records the names of the files read through it, in order.
class CRecordingDevice : public CCountingDevice {
public:
    using CCountingDevice::CCountingDevice;
    // The name is recorded before the read is forwarded, so a file that cannot be read is listed
    // too. The tests rely on that to see "missing.pkg" in the list.
    int32_t ReadFile(const CStrId& file, IBuffer** ppOut, bool bBinary, base::mem::IAllocator* pAllocator,
                     uint32_t uAlignment, uint32_t uTag) override {
        {
            // The lock covers only the list. The forwarded read runs after this scope ends, so
            // reads on several threads are not serialised here.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_names.push_back(file.CStr());
        }
        return CCountingDevice::ReadFile(file, ppOut, bBinary, pAllocator, uAlignment, uTag);
    }
    // Returns a copy made under the lock, so a caller can compare it while another thread goes on
    // appending.
    std::vector<std::string> Names() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_names;
    }
    std::mutex m_mutex;
    // A test clears this list directly and without the mutex, which is allowed only while no other
    // thread reads through the device.
    std::vector<std::string> m_names;
};

// Marker takes no arguments, so it reaches the fixture's objects through globals that SetUp fills
// and TearDown sets back to null.
CPackManagerDevice* g_pPacks = nullptr;
// Rounds of the stress cases: queue, mount, unmount while readers run.
constexpr int kStressRounds = 200;
CLoadMarkers g_markers;
// -1 means that no marker has run since SetUp. Marker stores 0 when "a.pkg" is not mounted, so the
// two cases stay distinct.
std::atomic<int> g_iRefsAtMarker{-1};
std::atomic<bool> g_bBusyAtMarker{false};
std::atomic<size_t> g_uReadsAtMarker{0};
// Not atomic: it is written before g_markers.Add() and read after the count was taken, and the
// mutex inside g_markers orders the two.
std::thread::id g_markerThread;
CRecordingDevice* g_pRecorder = nullptr;

// Takes a snapshot of the loader's state at the moment the marker request is reached, so a test
// can check what had happened before it in the queue. It holds the device's lock until it returns,
// so a test must not wait for markers while holding that lock.
void Marker() {
    std::lock_guard<base::thread::CBiasedLock> guard(
        g_pPacks->GetDeviceLock());  // counts change under the device's lock
    base::packages::CPack* pPack = g_pPacks->FindPack(CStrId("a.pkg"));
    g_iRefsAtMarker = pPack != nullptr ? pPack->GetRefCount() : 0;
    g_bBusyAtMarker = CPackLoader::GetInstance()->IsBusy();
    g_uReadsAtMarker = g_pRecorder != nullptr ? g_pRecorder->Names().size() : 0;
    g_markerThread = std::this_thread::get_id();
    // Must stay last: the count is what a waiting test wakes on, and the values stored above have
    // to be complete by then.
    g_markers.Add();
}

// Stacks three devices: m_pRom reads from Root(), the recorder forwards to it, and m_pPacks reads
// its packages through the recorder. The recorder therefore sees package files such as "a.pkg",
// not the entries read out of them.
class PackLoaderTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        // Both packages hold "shared.txt" with different text, so the text that comes back tells
        // which package served it.
        PutPackage("a.pkg", {{"a.txt", "alpha"}, {"shared.txt", "from a"}});
        PutPackage("b.pkg", {{"b.txt", "beta"}, {"shared.txt", "from b"}});
        m_pRom = base::mem::New<CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("rom"), Root().c_str());
        m_pRecorder = new CRecordingDevice(m_pRom);
        m_pPacks = base::mem::New<CPackManagerDevice>(base::mem::E_ALLOC_APP, CStrId("packs"), m_pRecorder);
        g_pPacks = m_pPacks;
        g_pRecorder = m_pRecorder;
        // The globals outlive a test, so the count and the snapshot have to start afresh for each
        // one.
        g_markers.Reset();
        g_iRefsAtMarker = -1;
        g_bBusyAtMarker = false;
        m_pLoader = CPackLoader::GetInstance();
    }
    void TearDown() override {
        CPackLoader::DestroyInstance();  // stops the worker first
        // The devices go from the top of the stack down, each before the one it reads through. The
        // worker had to end before this, since it mounts through m_pPacks.
        base::mem::Delete(m_pPacks);
        delete m_pRecorder;
        base::mem::Delete(m_pRom);
        g_pPacks = nullptr;
        g_pRecorder = nullptr;
        PackageTest::TearDown();
    }
    // Gives 0 both for a package that is not mounted and for one without references. It takes no
    // device lock, unlike Marker, so it is for moments when no other thread mounts or unmounts.
    int Refs(const char* pName) {
        base::packages::CPack* pPack = m_pPacks->FindPack(CStrId(pName));
        return pPack != nullptr ? pPack->GetRefCount() : 0;
    }
    // Waits for the marker callbacks.
    bool WaitForMarkers(int iCount) { return g_markers.WaitFor(iCount); }

    CDeviceWin* m_pRom = nullptr;
    CRecordingDevice* m_pRecorder = nullptr;
    CPackManagerDevice* m_pPacks = nullptr;
    CPackLoader* m_pLoader = nullptr;
};

// Nothing calls Wake here, so the whole queue is drained by ProcessRequests on the test's own
// thread and the order of events is fixed.
TEST_F(PackLoaderTest, DrainingOnTheCallingThreadMountsInOrderThenCallsBack) {
    m_pLoader->ProcessRequests();  // nothing queued: no mount, not busy afterwards
    EXPECT_FALSE(m_pLoader->IsBusy());
    EXPECT_EQ(0, m_pPacks->GetPackCount());

    m_pLoader->Start(m_pPacks);
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId("a.pkg"), true, 10, nullptr));
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId("missing.pkg"), true, 10, &Marker));  // fails, still calls back
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId("a.pkg"), true, 10, nullptr));
    // A request with a default name mounts nothing and only calls back, which is why the recorder
    // lists no read for it.
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId(), false, 31, &Marker));
    EXPECT_EQ(4u, m_pLoader->GetPendingCount());
    EXPECT_EQ(0, m_pPacks->GetPackCount());  // queueing does not wake the worker
    m_pLoader->ProcessRequests();
    EXPECT_EQ(2, g_markers.Count());
    // The marker on "missing.pkg" ran when "a.pkg" had one reference; the last marker ran after
    // the second mount and overwrote that value with 2.
    EXPECT_EQ(2, g_iRefsAtMarker.load());  // the last marker came after both mounts
    // The loader still counts as busy inside a callback and is idle again once ProcessRequests has
    // returned.
    EXPECT_TRUE(g_bBusyAtMarker.load());
    EXPECT_FALSE(m_pLoader->IsBusy());
    EXPECT_EQ(std::this_thread::get_id(), g_markerThread);
    EXPECT_EQ((std::vector<std::string>{"a.pkg", "missing.pkg"}),
              m_pRecorder->Names());  // a second mount reads nothing
    EXPECT_EQ(0u, m_pLoader->GetPendingCount());
}

TEST_F(PackLoaderTest, RequestsBeyondTheRingWaitInOrder) {
    m_pLoader->Start(m_pPacks);
    // All 301 requests, the marker included, must be held at once, because nothing drains them
    // until the explicit ProcessRequests below.
    const int kRequests = 300;
    std::vector<std::string> expected;
    for (int i = 0; i < kRequests; ++i) {
        // Each name is different, so a lost, repeated or reordered request shows up when the
        // recorded list is compared.
        std::string name = "missing" + std::to_string(i) + ".pkg";
        expected.push_back(name);
        ASSERT_TRUE(m_pLoader->Enqueue(CStrId(name.c_str()), false, 10, nullptr));
    }
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId(), false, 31, &Marker));
    EXPECT_EQ(uint32_t(kRequests + 1), m_pLoader->GetPendingCount());
    m_pLoader->ProcessRequests();
    EXPECT_EQ(expected, m_pRecorder->Names());  // none lost, none overwritten
    EXPECT_EQ(1, g_markers.Count());
    // The marker was queued last, so its snapshot must already count all 300 read attempts.
    EXPECT_EQ(size_t(kRequests), g_uReadsAtMarker.load());

    // Queued again after the ring has wrapped: still in order.
    m_pRecorder->m_names.clear();
    // The loader is not restarted, so these 130 requests go in at whatever position the first 301
    // left behind.
    for (int i = 0; i < 130; ++i)
        ASSERT_TRUE(m_pLoader->Enqueue(CStrId(expected[size_t(i)].c_str()), false, 10, nullptr));
    m_pLoader->ProcessRequests();
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + 130), m_pRecorder->Names());
}

TEST_F(PackLoaderTest, WorkerMountsWhenWokenAndStopJoinsIt) {
    m_pLoader->Start(m_pPacks);
    EXPECT_TRUE(m_pLoader->IsRunning());
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId("a.pkg"), true, 10, nullptr));
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId("b.pkg"), true, 10, nullptr));
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId("a.pkg"), true, 10, nullptr));
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId(), false, 31, &Marker));
    m_pLoader->Wake();
    ASSERT_TRUE(WaitForMarkers(1));
    // The wait above makes this read valid: both requests for "a.pkg" stood before the marker in
    // the queue.
    EXPECT_EQ(2, g_iRefsAtMarker.load());
    EXPECT_NE(std::this_thread::get_id(), g_markerThread);
    EXPECT_EQ(1, Refs("b.pkg"));

    // Stop drops what is pending: never mounted, never called back.
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId("missing.pkg"), true, 10, &Marker));
    // No Wake followed the last Enqueue, so the request is still pending when Stop runs and the
    // result does not hang on timing.
    EXPECT_TRUE(m_pLoader->Stop());
    EXPECT_FALSE(m_pLoader->IsRunning());
    EXPECT_EQ(0u, m_pLoader->GetPendingCount());
    // Draining by hand shows that the request was discarded and not just left waiting: the count
    // stays at 1 and "missing.pkg" is never read.
    m_pLoader->ProcessRequests();
    EXPECT_EQ(1, g_markers.Count());
    EXPECT_EQ((std::vector<std::string>{"a.pkg", "b.pkg"}), m_pRecorder->Names());
    EXPECT_TRUE(m_pLoader->Stop());  // a second stop does nothing

    // It starts again.
    m_pLoader->Start(m_pPacks);
    ASSERT_TRUE(m_pLoader->Enqueue(CStrId(), false, 31, &Marker));
    m_pLoader->Wake();
    // The count was not reset, so the marker of the restarted worker is the second one.
    ASSERT_TRUE(WaitForMarkers(2));
}

TEST_F(PackLoaderTest, PackSetsQueueAndReleaseWholeGroups) {
    tools::pkg::CPackSetWriter writer;
    ASSERT_TRUE(writer.AddSet("both", {"a.pkg", "b.pkg"}));
    // A set without packages is still a known set: queueing it succeeds but adds no request, while
    // an unknown name is refused.
    ASSERT_TRUE(writer.AddSet("none", {}));
    ASSERT_TRUE(writer.AddSet("just_a", {"a.pkg"}));
    PutBytes("system/pkg/pack_sets.bpsi", writer.Build());

    EXPECT_FALSE(m_pLoader->LoadPackSets(CStrId("system/pkg/pack_sets.bpsi")));  // no device before Start
    m_pLoader->Start(m_pPacks);
    EXPECT_FALSE(m_pLoader->LoadPackSets(CStrId("system/pkg/missing.bpsi")));
    ASSERT_TRUE(m_pLoader->LoadPackSets(CStrId("system/pkg/pack_sets.bpsi")));

    EXPECT_FALSE(m_pLoader->QueuePackSet(CStrId("unknown")));
    EXPECT_TRUE(m_pLoader->QueuePackSet(CStrId("none")));
    EXPECT_EQ(0u, m_pLoader->GetPendingCount());
    EXPECT_TRUE(m_pLoader->QueuePackSet(CStrId("both")));
    EXPECT_TRUE(m_pLoader->QueuePackSet(CStrId("just_a")));
    // "both" adds two requests and "just_a" one. "a.pkg" is in both sets, so it ends with two
    // references after the drain.
    EXPECT_EQ(3u, m_pLoader->GetPendingCount());
    m_pLoader->ProcessRequests();
    EXPECT_EQ(2, Refs("a.pkg"));
    EXPECT_EQ(1, Refs("b.pkg"));

    EXPECT_TRUE(m_pLoader->SetPackHidden(CStrId("a.pkg"), true));
    EXPECT_FALSE(m_pLoader->SetPackHidden(CStrId("c.pkg"), true));
    IBuffer* pBuffer = nullptr;
    // "a.pkg" was mounted first and would normally serve this name. Hidden, it is passed over and
    // "b.pkg" answers.
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("shared.txt"), &pBuffer, true, nullptr, 4, 4));
    EXPECT_EQ("from b", Text(pBuffer));
    // Closed before the set is unloaded, since an open view can keep an unreferenced package
    // mounted.
    base::mem::Delete(pBuffer);

    EXPECT_FALSE(m_pLoader->UnloadPackSet(CStrId("unknown")));
    EXPECT_TRUE(m_pLoader->UnloadPackSet(CStrId("both")));
    // Unloading "both" drops one reference from each of its packages: "a.pkg" goes from 2 to 1 and
    // stays, "b.pkg" from 1 to 0 and leaves.
    EXPECT_EQ(1, Refs("a.pkg"));
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("b.pkg")));
}

// A descriptor whose last set is cut short is named; the sets before it stay usable.
TEST_F(PackLoaderTest, DamagedPackSetsAreNamedAndKeepTheSetsReadBefore) {
    tools::pkg::CPackSetWriter writer;
    ASSERT_TRUE(writer.AddSet("first", {"a.pkg"}));
    ASSERT_TRUE(writer.AddSet("second", {"b.pkg"}));
    std::vector<uint8_t> bytes = writer.Build();
    bytes.resize(bytes.size() - 3);
    PutBytes("system/pkg/pack_sets.bpsi", bytes);
    m_pLoader->Start(m_pPacks);
    // Has to exist before the load, because the message is written during it.
    base::log::CLogCapture capture("packages");
    EXPECT_FALSE(m_pLoader->LoadPackSets(CStrId("system/pkg/pack_sets.bpsi")));
    EXPECT_NE(capture.Text().find("the pack-set file 'system/pkg/pack_sets.bpsi' is damaged"), std::string::npos)
        << capture.Text();
    // A false result from LoadPackSets does not mean that no set is known: the ones read before
    // the damage can be queued.
    EXPECT_TRUE(m_pLoader->QueuePackSet(CStrId("first")));
    EXPECT_EQ(1u, m_pLoader->GetPendingCount());
}

TEST_F(PackLoaderTest, ConcurrentQueueingDrainingReadingAndUnmounting) {
    m_pLoader->Start(m_pPacks);
    std::atomic<bool> bDone{false};
    std::atomic<int> iReads{0};
    auto reader = [&] {
        while (!bDone.load()) {
            IBuffer* pBuffer = nullptr;
            // A failed read is normal here, as both packages may be unmounted at that moment. Only
            // the text of successful reads is checked.
            if (m_pPacks->ReadFile(CStrId("shared.txt"), &pBuffer, true, nullptr, 4, 4) == 0) {
                std::string text = Text(pBuffer);
                // EXPECT does not leave the lambda on failure, so the buffer below is still
                // deleted.
                EXPECT_TRUE(text == "from a" || text == "from b") << text;
                base::mem::Delete(pBuffer);
                ++iReads;
            }
            base::file::SFileInfo info;
            // The answer depends on timing and is ignored; the call only adds lookups that compete
            // with the mounts.
            m_pPacks->GetInfo(CStrId("b.txt"), info, base::file::E_FILEINFO_SIZE);
        }
    };
    std::thread readers[] = {std::thread(reader), std::thread(reader)};
    std::thread drainer([&] {
        while (!bDone.load()) m_pLoader->ProcessRequests();  // a second drainer beside the worker
    });
    int iQueued = 0;
    for (int iRound = 0; iRound < kStressRounds; ++iRound) {
        m_pLoader->Enqueue(CStrId("a.pkg"), true, 10, nullptr);
        m_pLoader->Enqueue(CStrId("b.pkg"), true, 10, nullptr);
        m_pLoader->Enqueue(CStrId(), false, 31, &Marker);
        ++iQueued;
        m_pLoader->Wake();
        // Odd rounds hide the package and even ones show it: round one has iQueued 1 and hides,
        // the 200th shows it again. The result is ignored because "a.pkg" may not be mounted yet.
        m_pLoader->SetPackHidden(CStrId("a.pkg"), (iQueued & 1) != 0);
        // An unmount may come before the drainers have done this round's mount and then finds
        // nothing. A reference left over that way is carried into later rounds.
        m_pPacks->UnmountPack(CStrId("a.pkg"), false);
        m_pPacks->UnmountPack(CStrId("b.pkg"), false);
        m_pPacks->UnmountUnreferenced();
    }
    // A pack left mounted at the end, so the readers find the file however the rounds fell.
    m_pLoader->Enqueue(CStrId("b.pkg"), true, 10, nullptr);
    m_pLoader->Enqueue(CStrId(), false, 31, &Marker);
    m_pLoader->Wake();
    // One marker for each of the 200 rounds plus the final one makes 201. Nothing is unmounted
    // after the loop.
    EXPECT_TRUE(WaitForMarkers(iQueued + 1));
    // A reader may not have run since the last mount. Waiting for one successful read keeps the
    // final check independent of scheduling, and the deadline keeps the test from hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (iReads.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // The readers and the drainer loop until this is set, so it must come before the joins. They
    // hold references to locals and must end before the test returns.
    bDone = true;
    for (std::thread& t : readers) t.join();
    drainer.join();
    EXPECT_TRUE(m_pLoader->Stop());
    // The wait above only asks for at least this many. The exact count shows that two threads
    // draining together never ran a marker twice.
    EXPECT_EQ(iQueued + 1, g_markers.Count());
    EXPECT_GT(iReads.load(), 0);
}

TEST_F(PackLoaderTest, TheDevicesOwnThreadReadsWhileOtherThreadsMountAndUnmount) {
    // Made on this thread, the device serves this thread's reads without its mutex
    // while no other thread works on it, and with it while one does.
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("b.pkg")));  // first, so "shared.txt" always comes from it
    m_pLoader->Start(m_pPacks);
    std::atomic<bool> bDone{false};
    std::thread churn([&] {
        while (!bDone.load()) {
            // The loop can queue faster than the worker mounts; the limit keeps the queue from
            // growing for the length of the test.
            if (m_pLoader->GetPendingCount() < 8) {
                m_pLoader->Enqueue(CStrId("a.pkg"), true, 10, nullptr);
                m_pLoader->Wake();
            }
            m_pPacks->UnmountPack(CStrId("a.pkg"), false);
            m_pPacks->UnmountUnreferenced();
            base::file::SFileInfo info;
            m_pPacks->GetInfo(CStrId("a.txt"), info, base::file::E_FILEINFO_SIZE);
        }
    });
    std::vector<IBuffer*> held;  // views kept across the other threads' steps
    for (int i = 0; i < kStressRounds * 20; ++i) {
        IBuffer* pShared = nullptr;
        // This read must succeed in each of the 4000 rounds: "b.pkg" keeps its reference, and the
        // other thread unmounts only "a.pkg".
        ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("shared.txt"), &pShared, true, nullptr, 4, 4));
        EXPECT_EQ("from b", Text(pShared));
        held.push_back(pShared);
        IBuffer* pOnlyA = nullptr;
        // May fail, since "a.pkg" comes and goes. When it succeeds, the text has to be whole.
        if (m_pPacks->ReadFile(CStrId("a.txt"), &pOnlyA, true, nullptr, 4, 4) == 0) {
            EXPECT_EQ("alpha", Text(pOnlyA));
            held.push_back(pOnlyA);
        }
        // Only the six newest views are kept, so a view is deleted some rounds after it was
        // opened, when its package may have been unmounted and mounted again.
        while (held.size() > 6) {
            base::mem::Delete(held.front());
            held.erase(held.begin());
        }
    }
    bDone = true;
    churn.join();
    for (IBuffer* pBuffer : held) base::mem::Delete(pBuffer);
    // The worker has to end before the clean-up, or a request still queued could mount "a.pkg"
    // again after the forced unmount.
    EXPECT_TRUE(m_pLoader->Stop());
    EXPECT_EQ(0, m_pPacks->FindPack(CStrId("b.pkg"))->GetOpenCount()) << "every view closed its entry";
    // Forced, because mounts that were not matched by an unmount may have left any number of
    // references.
    m_pPacks->UnmountPack(CStrId("a.pkg"), true);
    m_pPacks->UnmountUnreferenced();
    EXPECT_EQ(1, m_pPacks->GetPackCount());
}

}  // namespace
