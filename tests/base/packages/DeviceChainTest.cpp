// Device queues, the file-cache device and the start-up's chain of eight devices.
#include "base/packages/DeviceChain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "LoadMarkers.h"
#include "PackageFixture.h"
#include "base/file/FileManager.h"
#include "base/file/PackDeviceWin.h"
#include "base/packages/DeviceQueue.h"
#include "base/packages/FileCacheDevice.h"
#include "base/packages/PackLoader.h"
#include "tools/pack/PackWriter.h"
#include "tools/pkg/PackSetWriter.h"
#include "tools/pkg/TocWriter.h"

using base::file::CDeviceWin;
using base::file::CFileManager;
using base::file::CPath;
using base::file::IBuffer;
using base::file::IDevice;
using base::file::SFileInfo;
using base::global::CStrId;
using base::packages::CDeviceQueue;
using base::packages::CFileCacheDevice;
using base::packages::CPackLoader;
using base::packages::CPackManagerDevice;

namespace {

// A device that answers one fixed code to everything.
class CFixedDevice : public IDevice {
public:
    CFixedDevice(int32_t iCode, bool bMountable) : m_iCode(iCode), m_bMountable(bMountable) {}
    const CStrId& GetName() const override { return m_name; }
    // Counts attempts, failed ones included, so a test can tell whether a queue reached this
    // member at all.
    bool Mount() override {
        ++m_iMounts;
        return m_bMounted = m_bMountable;
    }
    void Unmount() override { m_bMounted = false; }
    bool IsMounted() const override { return m_bMounted; }
    int32_t GetInfo(const CStrId&, SFileInfo&, uint32_t) override { return m_iCode; }
    // Leaves the out pointer alone even for code 0, so tests using this device can look at the
    // result code but not at a buffer.
    int32_t ReadFile(const CStrId&, IBuffer**, bool, base::mem::IAllocator*, uint32_t, uint32_t) override {
        return m_iCode;
    }
    int32_t ReleaseFile(const CStrId&, bool) override { return m_iCode; }
    int32_t WriteFile(const CStrId&, const void*, uint32_t) override { return m_iCode; }
    void Dump() override {}
    CStrId m_name{"fixed"};
    int32_t m_iCode;
    bool m_bMountable;
    bool m_bMounted = false;
    int m_iMounts = 0;
};

TEST(DeviceQueueTest, FirstAnswerOtherThanPassWins) {
    // Code 0 means done, 1 means not here, 2 means not supported. With no members a read falls
    // through to 1 and a write to 2, and mounting succeeds because nothing can refuse.
    CDeviceQueue empty(CStrId("q"));
    IBuffer* pBuffer = nullptr;
    EXPECT_EQ(1, empty.ReadFile(CStrId("x"), &pBuffer, true, nullptr, 4, 4));
    EXPECT_EQ(2, empty.WriteFile(CStrId("x"), "x", 1));
    EXPECT_EQ(1, empty.FolderExists(CStrId("x")));
    EXPECT_TRUE(empty.Mount());
    EXPECT_TRUE(empty.IsMounted());

    CFixedDevice notHere(1, true);
    CFixedDevice unsupported(2, false);
    CFixedDevice found(0, true);
    CDeviceQueue queue(CStrId("q"));
    ASSERT_TRUE(queue.AppendDevice(&notHere));
    ASSERT_TRUE(queue.AppendDevice(&unsupported));
    ASSERT_TRUE(queue.AppendDevice(&found));
    // None of the members is mounted yet, and they are asked all the same: the queue goes by their
    // answers, not by their mount state.
    EXPECT_EQ(2, queue.ReleaseFile(CStrId("x"), false));  // ends at 2 although a later member has it
    EXPECT_EQ(2, queue.ReadFile(CStrId("x"), &pBuffer, true, nullptr, 4, 4));
    EXPECT_EQ(1, queue.WriteFile(CStrId("x"), "x", 1));  // writes pass over 2: the first member's 1
    EXPECT_FALSE(queue.Mount());                         // stops at the member that cannot mount
    EXPECT_EQ(0, found.m_iMounts);
    // One unmounted member is enough for the queue to count as unmounted, although its first
    // member did mount.
    EXPECT_FALSE(queue.IsMounted());
    unsupported.m_bMountable = true;
    // A failed mount can simply be repeated: the first member is skipped as mounted, the second
    // now succeeds and the third gets its first call.
    EXPECT_TRUE(queue.Mount());
    EXPECT_TRUE(queue.IsMounted());
    EXPECT_EQ(1, notHere.m_iMounts);  // mounted members are not mounted again
    queue.Unmount();
    EXPECT_FALSE(found.IsMounted());
}

// Error reports of the file manager: the device and the code.
IDevice* g_pReportedDevice = nullptr;
int32_t g_iReportedCode = 0;
// The callback is a plain function pointer, so the report goes to globals. They hold the latest
// report alone; clear them before checking for a new one.
void RecordReport(uint32_t, IDevice* pDevice, int32_t iCode) {
    g_pReportedDevice = pDevice;
    g_iReportedCode = iCode;
}

// A read through the default queue must give the same result whether the file manager calls the
// queue or walks its members itself. Nested queues are part of that walk, while errors still carry
// the outer queue's name.
TEST(DeviceQueueTest, TheFileManagerAsksTheDefaultQueuesMembersInItsPlace) {
    CFixedDevice notHere(1, true);
    CFixedDevice failing(4, true);
    CFixedDevice found(0, true);
    CDeviceQueue inner(CStrId("inner"));
    ASSERT_TRUE(inner.AppendDevice(&notHere));
    CDeviceQueue queue(CStrId("q"));
    ASSERT_TRUE(queue.AppendDevice(&inner));  // a queue among the members reads as a queue
    ASSERT_TRUE(queue.AppendDevice(&found));
    // Declared after the devices, so it is destroyed before them and does not outlive the pointers
    // it was given.
    CFileManager files;
    files.AddDevice(CStrId("q"), &queue);
    files.AddDevice(CStrId("fixed"), &failing);
    files.SetDefaultReadDevice(CStrId("q"));
    files.SetErrorCallback(&RecordReport, 0);
    IBuffer* pBuffer = nullptr;
    // Without a device name and with the queue's name alike.
    EXPECT_TRUE(files.ReadFile(CPath("x.txt"), &pBuffer, true, nullptr, 4, 4));
    EXPECT_TRUE(files.ReadFile(CPath("q:x.txt"), &pBuffer, true, nullptr, 4, 4));

    // The first answer other than 1 ends the walk and is reported as the queue's.
    ASSERT_TRUE(inner.AppendDevice(&failing));
    // The walk now gets 1 and then 4 inside the inner queue and ends there, so the device that
    // would answer 0 is not reached.
    EXPECT_FALSE(files.ReadFile(CPath("x.txt"), &pBuffer, true, nullptr, 4, 4));
    EXPECT_EQ(&queue, g_pReportedDevice);
    EXPECT_EQ(4, g_iReportedCode);

    // A member device as the default reads by itself again; none after its removal.
    files.SetDefaultReadDevice(CStrId("fixed"));
    // Cleared so that the next check sees a new report and not the one left from the queue.
    g_pReportedDevice = nullptr;
    EXPECT_FALSE(files.ReadFile(CPath("x.txt"), &pBuffer, true, nullptr, 4, 4));
    EXPECT_EQ(&failing, g_pReportedDevice);
    files.SetDefaultReadDevice(CStrId("q"));
    // Removing the default device must also clear the default, or the next read would go through a
    // pointer to a device no longer registered.
    files.RemoveDevice(CStrId("q"));
    EXPECT_EQ(nullptr, files.GetDefaultReadDevice());
    EXPECT_FALSE(files.ReadFile(CPath("x.txt"), &pBuffer, true, nullptr, 4, 4));
    files.RemoveDevice(CStrId("fixed"));
}

// Stacks three devices: the cache on a counting device on the real folder. The counter shows which
// requests the cache passed down and which it answered itself.
class FileCacheTest : public PackageTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, since the files below are put into its folder.
        PackageTest::SetUp();
        Put("a.txt", "alpha");
        Put("b.txt", "bravo!");
        Put("empty.txt", "");
        m_pRom = base::mem::New<CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("rom"), Root().c_str());
        m_pCounter = new CCountingDevice(m_pRom);
        m_pCache = base::mem::New<CFileCacheDevice>(base::mem::E_ALLOC_APP, CStrId("binaries"), m_pCounter);
    }
    void TearDown() override {
        // Taken down from the top, because each device points to the one below it. The counter
        // came from plain new and so needs plain delete; the other two go back to the allocator
        // they came from.
        base::mem::Delete(m_pCache);
        delete m_pCounter;
        base::mem::Delete(m_pRom);
        PackageTest::TearDown();
    }
    // The caller owns the returned buffer and must delete it, or the cache entry behind it stays
    // alive. A failed read gives null, with the reason in piCode if that is wanted.
    IBuffer* Read(const char* pName, int32_t* piCode = nullptr) {
        IBuffer* pBuffer = nullptr;
        int32_t iCode = m_pCache->ReadFile(CStrId(pName), &pBuffer, true, nullptr, 4, 4);
        if (piCode != nullptr) *piCode = iCode;
        return pBuffer;
    }
    // uCut drops that many bytes from the end to make a damaged table, and may not exceed the
    // table's size. A failed ASSERT leaves just this helper, not the test that called it.
    void WriteToc(const std::vector<std::pair<std::string, uint32_t>>& files, size_t uCut = 0) {
        tools::pkg::CTocWriter writer;
        for (const auto& file : files) ASSERT_TRUE(writer.AddFile(file.first, file.second));
        std::vector<uint8_t> bytes = writer.Build();
        bytes.resize(bytes.size() - uCut);
        PutBytes("files.toc", bytes);
    }

    CDeviceWin* m_pRom = nullptr;
    CCountingDevice* m_pCounter = nullptr;
    CFileCacheDevice* m_pCache = nullptr;
};

TEST_F(FileCacheTest, ReadersShareOneCopyUntilTheLastReleases) {
    IBuffer* pOne = Read("a.txt");
    IBuffer* pTwo = Read("a.txt");
    ASSERT_NE(nullptr, pOne);
    ASSERT_NE(nullptr, pTwo);
    // Two buffer objects stand over the same bytes. Each holds one share, so the entry's count is
    // 2 although the device below was read once.
    EXPECT_NE(pOne, pTwo);
    EXPECT_EQ(pOne->GetData(), pTwo->GetData());
    EXPECT_EQ("alpha", Text(pTwo));
    EXPECT_EQ(1, m_pCounter->m_iReads.load());
    EXPECT_EQ(2, m_pCache->GetCacheCount(CStrId("a.txt")));
    pOne->Release();
    EXPECT_FALSE(pOne->IsValid());
    // Deleting after Release must not give up a second share: the count would fall from 2 to 0 and
    // take the bytes away from pTwo.
    base::mem::Delete(pOne);  // released already
    EXPECT_EQ(1, m_pCache->GetCacheCount(CStrId("a.txt")));
    base::mem::Delete(pTwo);
    EXPECT_EQ(0, m_pCache->GetCachedFileCount());
    IBuffer* pThree = Read("a.txt");
    // The last release dropped the entry, so this read had to go below again.
    EXPECT_EQ(2, m_pCounter->m_iReads.load());
    base::mem::Delete(pThree);

    // An empty file's copy goes too, although its bytes were never valid.
    IBuffer* pEmpty = Read("empty.txt");
    ASSERT_NE(nullptr, pEmpty);
    EXPECT_EQ(0u, pEmpty->GetSize());
    base::mem::Delete(pEmpty);
    EXPECT_EQ(0, m_pCache->GetCachedFileCount());

    // Force drops the entry whatever its count; missing names and null out pointers.
    IBuffer* pHeld = Read("b.txt");
    EXPECT_EQ(0, m_pCache->ReleaseFile(CStrId("b.txt"), true));
    EXPECT_EQ(0, m_pCache->GetCachedFileCount());
    // The forced release already took the entry out, so an ordinary one now finds nothing and
    // answers 1.
    EXPECT_EQ(1, m_pCache->ReleaseFile(CStrId("b.txt"), false));
    base::mem::Delete(pHeld);  // its bytes are gone; letting it go finds nothing to release
    EXPECT_EQ(0, m_pCache->GetCachedFileCount());
    int32_t iCode = 0;
    EXPECT_EQ(nullptr, Read("missing.txt", &iCode));
    EXPECT_EQ(1, iCode);
    EXPECT_EQ(2, m_pCache->ReadFile(CStrId("a.txt"), nullptr, true, nullptr, 4, 4));
    EXPECT_EQ(0, m_pCache->GetCachedFileCount());
}

TEST_F(FileCacheTest, TableOfContentsGatesReadsAndAnswersSizes) {
    EXPECT_FALSE(m_pCache->ReadToc(CStrId("files.toc")));  // none yet: every file is asked below
    SFileInfo info;
    // Without a table the question goes down to the folder, which reports the real 6 bytes of
    // "bravo!".
    EXPECT_EQ(0, m_pCache->GetInfo(CStrId("b.txt"), info, base::file::E_FILEINFO_SIZE));
    EXPECT_EQ(6u, info.m_uSize);
    EXPECT_EQ(1, m_pCounter->m_iInfos.load());

    WriteToc({{"a.txt", 5}, {"b.txt", 600}, {"elsewhere.txt", 3}}, 4);  // cut inside a record
    EXPECT_FALSE(m_pCache->ReadToc(CStrId("files.toc")));
    // A table that fails to load must not stay behind in part, or files listed after the cut would
    // be refused. Reads go on as if there were none.
    EXPECT_FALSE(m_pCache->GetToc().IsLoaded());
    IBuffer* pB = Read("b.txt");
    EXPECT_EQ("bravo!", Text(pB));
    base::mem::Delete(pB);

    // The 600 is wrong on purpose: the file has 6 bytes, so the size in an answer tells whether it
    // came from the table or from the folder.
    WriteToc({{"a.txt", 5}, {"b.txt", 600}, {"elsewhere.txt", 3}});
    ASSERT_TRUE(m_pCache->ReadToc(CStrId("files.toc")));
    m_pCounter->m_iInfos = 0;
    SFileInfo sized;
    EXPECT_EQ(0, m_pCache->GetInfo(CStrId("b.txt"), sized, base::file::E_FILEINFO_SIZE));
    EXPECT_TRUE(sized.m_bExists);
    EXPECT_EQ(600u, sized.m_uSize);  // the table's size, no device asked
    EXPECT_EQ(0, m_pCounter->m_iInfos.load());
    SFileInfo timed;
    // Asking for everything needs the device for the times, yet the size stays the table's 600 and
    // is not replaced by the real 6.
    EXPECT_EQ(0, m_pCache->GetInfo(CStrId("b.txt"), timed, base::file::E_FILEINFO_ALL));
    EXPECT_EQ(600u, timed.m_uSize);
    EXPECT_NE(0, timed.m_iModificationTime);  // the times come from below
    SFileInfo untouched;
    // A refused query must leave the caller's info as it was.
    EXPECT_EQ(1, m_pCache->GetInfo(CStrId("empty.txt"), untouched, 1));  // exists, but unlisted
    EXPECT_FALSE(untouched.m_bExists);

    int32_t iCode = 0;
    // Taken before the refused read: an unchanged count proves that the table stopped it and the
    // device below was not tried.
    int iReads = m_pCounter->m_iReads.load();
    EXPECT_EQ(nullptr, Read("empty.txt", &iCode));
    EXPECT_EQ(1, iCode);
    EXPECT_EQ(iReads, m_pCounter->m_iReads.load());
    // Held until near the end of the test, so that "a.txt" still has a shared copy when the empty
    // table is loaded.
    IBuffer* pA = Read("a.txt");
    EXPECT_EQ("alpha", Text(pA));
    // A listed file missing below is answered by the devices below.
    EXPECT_EQ(nullptr, Read("elsewhere.txt", &iCode));
    EXPECT_EQ(1, iCode);

    // An empty table refuses every file not shared already.
    WriteToc({});
    // Loading replaces the former table rather than adding to it: "b.txt" was listed before and is
    // refused now.
    ASSERT_TRUE(m_pCache->ReadToc(CStrId("files.toc")));
    EXPECT_EQ(nullptr, Read("b.txt", &iCode));
    EXPECT_EQ(1, iCode);
    // Shared copies are looked up before the table is consulted, so pA's copy still serves this
    // read.
    IBuffer* pShared = Read("a.txt");
    EXPECT_EQ("alpha", Text(pShared));
    base::mem::Delete(pShared);
    base::mem::Delete(pA);

    // Unmount drops every entry.
    IBuffer* pLeft = nullptr;
    m_pCache->Unmount();
    EXPECT_EQ(0, m_pCache->GetCachedFileCount());
    (void)pLeft;
}

// The unload callback of the chain's "packs" in the test: counts calls.
std::atomic<int> g_iUnloads{0};
void CountUnload(int32_t, const base::global::CRntList<base::global::CRntString>&) { ++g_iUnloads; }
// Atomic because the stress test reads from several threads at once, and a failing read may report
// from any of them.
std::atomic<int> g_iErrors{0};
void CountError(uint32_t, IDevice*, int32_t) { ++g_iErrors; }
// Rounds of the stress cases: queue, mount, unmount while readers run.
constexpr int kStressRounds = 200;
CLoadMarkers g_markers;
// Queued behind a pack set as an entry of its own. Its call tells the test that the loader has got
// that far, which spares the tests from polling or sleeping.
void Marker() { g_markers.Add(); }

class DeviceChainTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        // These globals outlive a single test, so the counts of the one before have to go.
        g_iUnloads = 0;
        g_iErrors = 0;
        g_markers.Reset();
        // The program folder: loose files, "data.pack" (holding "level.pkg"), "system.pkg".
        std::filesystem::create_directories(m_root / "save");  // made by the settings paths in the game
        // Four places hold an "order.txt" whose text names its source: the folder, "system.pkg",
        // "level.pkg" and "data.pack". Reading this one name therefore shows which device won.
        Put("game/order.txt", "folder");
        Put("game/loose.txt", "loose");
        Put("game/unlisted.txt", "not in the table");
        PutPackage("game/system.pkg", {{"order.txt", "system.pkg"}, {"sys.txt", "system"}});
        // Built outside the program folder, so the chain cannot find it as a loose file and has to
        // read it out of "data.pack".
        PutPackage("build/level.pkg", {{"order.txt", "level.pkg"}, {"level.txt", "level"}});
        tools::pack::CPackWriter data;
        // The lengths count the text without a terminator: 9 for "data.pack", 12 for "in
        // data.pack".
        ASSERT_TRUE(data.AddEntry("order.txt", "data.pack", 9));
        ASSERT_TRUE(data.AddEntry("pack_only.txt", "in data.pack", 12));
        ASSERT_TRUE(data.AddFile("level.pkg", (m_root / "build/level.pkg").string()));
        ASSERT_TRUE(data.Write((m_root / "game/data.pack").string()));
        tools::pkg::CPackSetWriter sets;
        ASSERT_TRUE(sets.AddSet("level", {"level.pkg"}));
        PutBytes("game/system/pkg/pack_sets.bpsi", sets.Build());
        tools::pkg::CTocWriter toc;
        // The table lists what the packages and the pack file hold plus two loose files.
        // "unlisted.txt" is left out on purpose, so that the tests can see it refused once the
        // table is loaded.
        ASSERT_TRUE(toc.AddPack((m_root / "game/system.pkg").string()));
        ASSERT_TRUE(toc.AddPack((m_root / "build/level.pkg").string()));
        ASSERT_TRUE(toc.AddPack((m_root / "game/data.pack").string()));
        ASSERT_TRUE(toc.AddFile("loose.txt", 5));
        ASSERT_TRUE(toc.AddFile("system/pkg/pack_sets.bpsi", 0));
        // Kept in memory here and written by the tests, because the moment it appears on disk is
        // part of what they check.
        m_toc = toc.Build();
        // Set before the chain is built, so errors reported while building it are counted too.
        CFileManager::GetInstance()->SetErrorCallback(&CountError, 0);
    }
    void TearDown() override {
        // The chain goes before the file manager its devices are registered with, and both go
        // before the base fixture.
        base::packages::DestroyDeviceChain();
        CFileManager::DestroyInstance();
        PackageTest::TearDown();
    }
    // Needs the folders made in SetUp. The path strings are temporaries that live until the call
    // returns.
    bool Build() {
        return base::packages::CreateDeviceChain((m_root / "game").string().c_str(), (m_root / "save").string().c_str(),
                                                 &CountUnload, 0);
    }
    // A default read: the text, or "<not found>".
    std::string Read(const char* pName) {
        IBuffer* pBuffer = nullptr;
        // A miss becomes a text of its own, so a test can compare found and missing files in the
        // same way.
        if (!CFileManager::GetInstance()->ReadFile(CPath(pName), &pBuffer, true, nullptr, 4, 4)) return "<not found>";
        std::string text = Text(pBuffer);
        // The text was copied out above, so the buffer can go. Giving it back also drops the
        // shared copy unless someone else holds it, so the next read asks the devices again and
        // sees changed mounts.
        base::mem::Delete(pBuffer);
        return text;
    }
    // Waits for the marker callbacks.
    bool WaitForMarkers(int iCount) { return g_markers.WaitFor(iCount); }
    std::vector<uint8_t> m_toc;
};

// Follows one start-up through its stages: the bare chain, the package services with the table, a
// pack set loaded, a package hidden and the set unloaded. Each stage builds on the one before, so
// the order of the blocks matters.
TEST_F(DeviceChainTest, EightDevicesInOrderAndTheDefaultReadOrder) {
    ASSERT_TRUE(Build());
    CFileManager* pFiles = CFileManager::GetInstance();
    const char* apNames[] = {"rom",      "packrom", "packstream",     "rom_queue",
                             "savedata", "packs",   "binaries_queue", "binaries"};
    for (const char* pName : apNames) {
        IDevice* pDevice = pFiles->GetDevice(CStrId(pName));
        ASSERT_NE(nullptr, pDevice) << pName;
        EXPECT_EQ(CStrId(pName), pDevice->GetName());
    }
    // Default reads enter at the cache and default writes go to the save folder, so a written file
    // does not land among the program's own files.
    EXPECT_EQ(pFiles->GetDevice(CStrId("binaries")), pFiles->GetDefaultReadDevice());
    EXPECT_EQ(pFiles->GetDevice(CStrId("savedata")), pFiles->GetDefaultWriteDevice());
    EXPECT_TRUE(pFiles->GetDevice(CStrId("packrom"))->IsMounted());
    EXPECT_FALSE(pFiles->GetDevice(CStrId("packstream"))->IsMounted());  // no "strmdata.pack"
    ASSERT_NE(nullptr, dynamic_cast<CDeviceQueue*>(pFiles->GetDevice(CStrId("rom_queue"))));

    // Before the package services: "./data.pack", then the program folder.
    EXPECT_EQ("data.pack", Read("order.txt"));
    EXPECT_EQ("loose", Read("loose.txt"));
    // Still readable, as no table is loaded yet; the same read fails after the services start.
    EXPECT_EQ("not in the table", Read("unlisted.txt"));
    EXPECT_TRUE(CFileManager::GetInstance()->WriteFile(CPath("saved.txt"), "s", 1));
    EXPECT_TRUE(std::filesystem::exists(m_root / "save/saved.txt"));

    // Written after the first reads and before the services start, since starting them is what
    // loads it.
    PutBytes("game/system/files.toc", m_toc);
    ASSERT_TRUE(base::packages::StartPackageServices());
    CPackManagerDevice* pPacks = base::packages::GetPacksDevice();
    CPackLoader* pLoader = CPackLoader::GetInstance();
    EXPECT_TRUE(pLoader->IsRunning());
    EXPECT_TRUE(pPacks->IsPackMounted(CStrId("system.pkg")));
    EXPECT_TRUE(base::packages::GetBinariesDevice()->GetToc().IsLoaded());

    // The table of contents: an unlisted file is not there, sizes come from it.
    EXPECT_EQ("<not found>", Read("unlisted.txt"));
    SFileInfo info;
    // "level.pkg" is not mounted yet. The table alone supplies the 5 bytes of "level".
    ASSERT_TRUE(pFiles->GetInfo(CPath("level.txt"), info, base::file::E_FILEINFO_SIZE));
    EXPECT_EQ(5u, info.m_uSize);

    // Packages before the pack file; the earliest mounted first.
    EXPECT_EQ("system.pkg", Read("order.txt"));
    // Queues the set without waiting for it. The marker goes in behind it and Wake follows once
    // both are in, so waiting for the marker is what makes the mount check below dependable.
    ASSERT_TRUE(pLoader->QueuePackSet(CStrId("level")));
    ASSERT_TRUE(pLoader->Enqueue(CStrId(), false, 31, &Marker));
    pLoader->Wake();
    ASSERT_TRUE(WaitForMarkers(1));
    ASSERT_TRUE(pPacks->IsPackMounted(CStrId("level.pkg")));  // read out of "data.pack"
    EXPECT_EQ("level", Read("level.txt"));
    EXPECT_EQ("system.pkg", Read("order.txt"));
    // Neither package holds this name, so the read passes both and ends in the pack file.
    EXPECT_EQ("in data.pack", Read("pack_only.txt"));
    EXPECT_EQ("loose", Read("loose.txt"));

    // A shared copy comes first: two reads share one buffer even after the package is hidden.
    IBuffer* pHeld = nullptr;
    // Holding this buffer keeps the shared copy alive while its package is hidden; with nothing
    // held, the next read would already find another source.
    ASSERT_TRUE(pFiles->ReadFile(CPath("order.txt"), &pHeld, true, nullptr, 4, 4));
    ASSERT_TRUE(pLoader->SetPackHidden(CStrId("system.pkg"), true));
    IBuffer* pAgain = nullptr;
    ASSERT_TRUE(pFiles->ReadFile(CPath("order.txt"), &pAgain, true, nullptr, 4, 4));
    EXPECT_EQ(pHeld->GetData(), pAgain->GetData());
    EXPECT_EQ("system.pkg", Text(pAgain));
    base::mem::Delete(pHeld);
    base::mem::Delete(pAgain);
    // With both buffers gone the shared copy is gone too, so hiding "system.pkg" takes effect now.
    EXPECT_EQ("level.pkg", Read("order.txt"));  // the next visible package
    ASSERT_TRUE(pLoader->UnloadPackSet(CStrId("level")));
    // One package is hidden and the other unloaded, so "data.pack" answers, still ahead of the
    // loose file whose text is "folder".
    EXPECT_EQ("data.pack", Read("order.txt"));
    EXPECT_EQ("<not found>", Read("level.txt"));
    // Names that were not found above count as ordinary answers and raise no error report.
    EXPECT_EQ(0, g_iErrors.load());
}

TEST_F(DeviceChainTest, ConcurrentReadsThroughTheCacheWhileTheLoaderMounts) {
    // Unlike in the test above the table is in place before the chain is built, so the readers run
    // with it from the start.
    PutBytes("game/system/files.toc", m_toc);
    ASSERT_TRUE(Build());
    ASSERT_TRUE(base::packages::StartPackageServices());
    CPackLoader* pLoader = CPackLoader::GetInstance();
    CPackManagerDevice* pPacks = base::packages::GetPacksDevice();
    std::atomic<bool> bDone{false};
    std::atomic<int> iBad{0};
    // Reads one name until told to stop. A miss is allowed, because "level.txt" comes and goes
    // with its package, but a text that was found must be one of the known ones; anything else
    // would mean bytes mixed up or freed while in use.
    auto reader = [&](const char* pName) {
        while (!bDone.load()) {
            IBuffer* pBuffer = nullptr;
            if (CFileManager::GetInstance()->ReadFile(CPath(pName), &pBuffer, true, nullptr, 4, 4)) {
                std::string text = Text(pBuffer);
                // "folder" is missing from the list on purpose: "data.pack" stays in front of the
                // loose file, so that text would show a wrong read order.
                if (text != "system.pkg" && text != "level.pkg" && text != "data.pack" && text != "level") ++iBad;
                base::mem::Delete(pBuffer);
            }
        }
    };
    // Two threads share a name so that they compete for the same cache entry; the third reads a
    // file that vanishes in between.
    std::thread a(reader, "order.txt");
    std::thread b(reader, "order.txt");
    std::thread c(reader, "level.txt");
    int iMarkers = 0;
    for (int iRound = 0; iRound < kStressRounds; ++iRound) {
        pLoader->QueuePackSet(CStrId("level"));
        pLoader->Enqueue(CStrId(), false, 31, &Marker);
        ++iMarkers;
        pLoader->Wake();
        // Comes right after Wake with no wait in between, so the unload can meet the set still
        // queued, being mounted or already mounted.
        pLoader->UnloadPackSet(CStrId("level"));
        pPacks->UnmountUnreferenced();
    }
    bDone = true;
    // The readers must have ended before the checks: they use the locals above, and a buffer still
    // held would keep a cache entry alive.
    a.join();
    b.join();
    c.join();
    // One marker per round, 200 in all. Unloading the set must not swallow the marker queued
    // behind it, or this wait would fail.
    EXPECT_TRUE(WaitForMarkers(iMarkers));
    EXPECT_EQ(0, iBad.load());
    EXPECT_EQ(0, g_iErrors.load());
    // The readers deleted what they read, so an entry left over would mean that a share was lost
    // count of.
    EXPECT_EQ(0, base::packages::GetBinariesDevice()->GetCachedFileCount());
}

}  // namespace
