// The file cacher over tool-built packages of a scratch folder: ids and their
// states, batches in the three commit modes, releases, groups and the input
// blocking of a batch in flight.
#include "game/flow/filecacher/FileCacher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "base/packages/Pack.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "services/input/observers/PadObserverManager.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tools/pkg/PkgWriter.h"

using base::global::CRntString;
using base::global::CStrId;
using base::packages::CPackLoader;
using base::packages::CPackManagerDevice;

namespace {

// Works on real packages through a chain: "rom" reads the scratch folder, "packs" mounts the
// packages found there, the loader mounts on "packs", and the cacher hands its batches to the
// loader. Tests check an id by its state and the packages by their references, so a wrong count
// shows even where the state looks right.
class FileCacherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, since the devices below are made with base::mem::New.
        base::mem::InstallGlobalAllocator();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each case has its own folder, named after suite and case, such as
        // scratch/FileCacherTest.RegistrationAndAttachingPaths. It is emptied first, so packages
        // left by a run that broke off cannot be mounted by this one.
        m_dir =
            std::filesystem::current_path() / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        for (const char* szName : {"a.pkg", "b.pkg", "c.pkg"}) PutPackage(szName);
        std::ofstream(m_dir / "take.bin") << "take";
        m_pRom = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("rom"),
                                                        (m_dir.string() + "/").c_str());
        // The pack device reads its packages through the rom device, so that one has to be made
        // before it.
        m_pPacks = base::mem::New<CPackManagerDevice>(base::mem::E_ALLOC_APP, CStrId("packs"), m_pRom);
        base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("rom"), m_pRom);
        pFiles->AddDevice(CStrId("packs"), m_pPacks);
        pFiles->SetDefaultReadDevice(CStrId("rom"));
        pFiles->MountAll();
        m_pLoader = CPackLoader::GetInstance();
        // The loader mounts on "packs"; its thread runs only when a batch wakes it.
        ASSERT_TRUE(m_pLoader->Start(m_pPacks));
        m_pCacher = CFileCacher::GetInstance();
    }
    // Goes from user to used: the cacher before the loader, the loader before the devices it
    // mounts on. The folder is removed last, because Windows may refuse to delete a file that is
    // still open.
    void TearDown() override {
        CFileCacher::DestroyInstance();
        CPackLoader::DestroyInstance();
        CPadObserverManager::DestroyInstance();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_dir);
    }

    // The package holds one small entry named after itself: a.pkg contains a.pkg.txt with the text
    // "bytes of a.pkg".
    void PutPackage(const char* szName) const {
        tools::pkg::CPkgWriter writer;
        const std::string bytes = std::string("bytes of ") + szName;
        ASSERT_TRUE(writer.AddEntry(std::string(szName) + ".txt", bytes.data(), bytes.size()));
        ASSERT_TRUE(writer.Write((m_dir / szName).string()));
    }
    // A registered id of the group holding the packs.
    void Id(const char* szId, int32_t iGroup, std::initializer_list<const char*> packs) {
        // A failed ASSERT_TRUE leaves only this helper, not the calling test; the failure is
        // recorded all the same. The paths can be attached right away because a new id is idle.
        ASSERT_TRUE(m_pCacher->RegisterId(szId, iGroup));
        for (const char* szPack : packs) ASSERT_TRUE(m_pCacher->AddPack(szId, szPack));
    }
    // An id that is not registered answers -1 instead of being read through a null pointer.
    int32_t State(const char* szId) const {
        const CFileCacher::TIdInfo* pInfo = m_pCacher->FindId(szId);
        return pInfo != nullptr ? pInfo->m_iState : -1;
    }
    // References held on a package; -1 when it is not mounted.
    int32_t Refs(const char* szPack) const {
        base::packages::CPack* pPack = m_pPacks->FindPack(CStrId(szPack));
        return pPack != nullptr ? pPack->GetRefCount() : -1;
    }
    // Prepare only marks the id; the commit mounts on this thread before it returns. Callers can
    // therefore check references straight after.
    void Load(const char* szId) {
        ASSERT_TRUE(m_pCacher->Prepare(szId));
        ASSERT_TRUE(m_pCacher->Commit(CFileCacher::E_COMMIT_HERE));
    }

    std::filesystem::path m_dir;
    base::file::CDeviceWin* m_pRom = nullptr;
    CPackManagerDevice* m_pPacks = nullptr;
    CPackLoader* m_pLoader = nullptr;
    CFileCacher* m_pCacher = nullptr;
};

}  // namespace

TEST_F(FileCacherTest, RegistrationAndAttachingPaths) {
    EXPECT_TRUE(m_pCacher->RegisterId("Scene01", 1));
    EXPECT_FALSE(m_pCacher->RegisterId("scene01", 2)) << "ids ignore letter case; the first record stays";
    EXPECT_EQ(m_pCacher->FindId("SCENE01")->m_iGroup, 1);
    // Groups run from 0 to 7, so -1 and 8 are the nearest values outside. All three tries use the
    // same id, and since none is registered the count below stays at 1.
    for (int32_t iGroup : {-1, 8, 100}) EXPECT_FALSE(m_pCacher->RegisterId("Odd", iGroup)) << iGroup;
    EXPECT_EQ(m_pCacher->GetIdCount(), 1);

    EXPECT_TRUE(m_pCacher->AddPack("Scene01", "a.pkg"));
    EXPECT_TRUE(m_pCacher->AddFile("Scene01", "take.bin"));
    // A path is checked when it is attached and its id must be known. Neither failure may leave
    // anything in the lists, which hold one pack and one file afterwards.
    EXPECT_FALSE(m_pCacher->AddPack("Scene01", "missing.pkg"));
    EXPECT_FALSE(m_pCacher->AddPack("Nobody", "a.pkg"));
    EXPECT_EQ(m_pCacher->FindId("Scene01")->m_Packs.GetCount(), 1u);
    EXPECT_EQ(m_pCacher->FindId("Scene01")->m_Files.GetCount(), 1u);

    EXPECT_TRUE(m_pCacher->Prepare("Scene01"));
    EXPECT_FALSE(m_pCacher->AddPack("Scene01", "b.pkg")) << "only an idle id takes paths";

    ASSERT_TRUE(m_pCacher->RegisterId("Empty", 0));
    EXPECT_FALSE(m_pCacher->Prepare("Empty")) << "nothing to load";
    EXPECT_EQ(State("Empty"), CFileCacher::E_STATE_IDLE);
    // An idle id has nothing to release, so Discard answers false.
    EXPECT_FALSE(m_pCacher->Discard("Empty"));

    // Groups outside 0 to 7 read as disabled and are ignored.
    m_pCacher->SetGroupEnabled(9, false);
    EXPECT_FALSE(m_pCacher->IsGroupEnabled(9));
    EXPECT_FALSE(m_pCacher->IsGroupEnabled(-1));
    // Answers true although it removes nothing, so the count is the real check: Scene01 and Empty
    // are both still there.
    EXPECT_TRUE(m_pCacher->UnregisterAll(12));
    EXPECT_EQ(m_pCacher->GetIdCount(), 2);
}

TEST_F(FileCacherTest, CommitHereMountsBeforeReturningAndBlocksNothing) {
    Id("Scene01", 1, {"a.pkg", "b.pkg"});
    Id("Scene02", 1, {"c.pkg"});
    ASSERT_TRUE(m_pCacher->Prepare("Scene01"));
    ASSERT_TRUE(m_pCacher->Prepare("Scene02"));
    // The counters are static and not tied to the cacher's instance, so the test compares with the
    // value before the commit, not with a fixed number.
    const uint32_t uStarted = CFileCacher::GetStartedBatches();
    EXPECT_TRUE(m_pCacher->Commit(CFileCacher::E_COMMIT_HERE));
    EXPECT_EQ(CFileCacher::GetStartedBatches(), uStarted + 1) << "two ids, one batch";
    // Equal counters mean that no batch is in flight. With this commit mode that holds as soon as
    // Commit returns, so the Update below finds no reason to block the input.
    EXPECT_EQ(CFileCacher::GetFinishedBatches(), CFileCacher::GetStartedBatches());
    EXPECT_EQ(Refs("a.pkg"), 1);
    EXPECT_EQ(Refs("b.pkg"), 1);
    EXPECT_EQ(Refs("c.pkg"), 1);
    EXPECT_EQ(State("Scene01"), CFileCacher::E_STATE_LOADED);

    CPadObserverManager* pObservers = CPadObserverManager::GetInstance();
    m_pCacher->Update();
    EXPECT_TRUE(pObservers->IsEnabled());
    EXPECT_FALSE(m_pCacher->IsInputBlocked());
    EXPECT_FALSE(m_pCacher->Commit(CFileCacher::E_COMMIT_HERE)) << "nothing marked";
}

TEST_F(FileCacherTest, DiscardThenCommitUnmountsAndLoadingAgainWorks) {
    Id("Scene01", 1, {"a.pkg", "b.pkg"});
    Load("Scene01");
    EXPECT_TRUE(m_pCacher->Discard("Scene01"));
    // The false answer is no sign of failure: the release was carried out, as the state and the
    // references below show.
    EXPECT_FALSE(m_pCacher->Commit(CFileCacher::E_COMMIT_HERE)) << "a release alone is no batch";
    EXPECT_EQ(State("Scene01"), CFileCacher::E_STATE_IDLE);
    // The answer is -1 and not 0 because giving back the last reference unmounts the package.
    EXPECT_EQ(Refs("a.pkg"), -1);
    EXPECT_EQ(Refs("b.pkg"), -1);
    Load("Scene01");
    EXPECT_EQ(Refs("a.pkg"), 1);

    // Unregistering a loaded id releases it; an idle one answers false.
    EXPECT_TRUE(m_pCacher->UnregisterId("Scene01"));
    EXPECT_EQ(Refs("a.pkg"), -1);
    Id("Idle", 0, {"c.pkg"});
    // False does not mean that the id stayed. The count of 0 below shows that the idle id was
    // removed as well.
    EXPECT_FALSE(m_pCacher->UnregisterId("Idle"));
    EXPECT_EQ(m_pCacher->GetIdCount(), 0);
}

TEST_F(FileCacherTest, ReleasesNeverTakeAnotherOwnersReference) {
    // Another owner holds a.pkg throughout.
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    Id("Pool01", 0, {"a.pkg"});

    // Marked for loading, never committed, then discarded: it holds nothing.
    ASSERT_TRUE(m_pCacher->Prepare("Pool01"));
    // Freezing the group keeps the commit from mounting, which leaves the id marked. That sets up
    // a discard for which no mount was ever made.
    m_pCacher->SetGroupEnabled(0, false);
    m_pCacher->Commit(CFileCacher::E_COMMIT_HERE);  // the group is frozen: still marked
    EXPECT_EQ(State("Pool01"), CFileCacher::E_STATE_MARKED_LOAD);
    m_pCacher->SetGroupEnabled(0, true);
    ASSERT_TRUE(m_pCacher->Discard("Pool01"));
    // Brings the id back to idle without touching the package. Giving back a reference here would
    // take the count from 1 to 0 and unmount the package under its other owner.
    m_pCacher->Commit(CFileCacher::E_COMMIT_HERE);
    EXPECT_EQ(State("Pool01"), CFileCacher::E_STATE_IDLE);
    EXPECT_EQ(Refs("a.pkg"), 1) << "the other owner's reference stays";

    // Released once, idle ids are not released again by later group discards.
    Load("Pool01");
    EXPECT_EQ(Refs("a.pkg"), 2);
    // A group discard releases at once, without a commit: the count drops from 2 to 1.
    EXPECT_TRUE(m_pCacher->DiscardGroup(0));
    EXPECT_EQ(Refs("a.pkg"), 1);
    // The id is idle by now, so neither a repeated discard of its group nor the one for all
    // groups, asked for with -1, may lower the count again.
    m_pCacher->DiscardGroup(0);
    m_pCacher->DiscardGroup(-1);
    EXPECT_EQ(Refs("a.pkg"), 1);

    // Discarded and prepared again before the release ran: no second mount.
    Load("Pool01");
    ASSERT_TRUE(m_pCacher->Discard("Pool01"));
    // Prepared again while its mounts still stand. The count therefore stays at 2; a 3 would mean
    // a second mount that a single release could not make good.
    ASSERT_TRUE(m_pCacher->Prepare("Pool01"));
    m_pCacher->Commit(CFileCacher::E_COMMIT_HERE);
    EXPECT_EQ(Refs("a.pkg"), 2);
    m_pCacher->DiscardGroup(0);
    EXPECT_EQ(Refs("a.pkg"), 1);
}

TEST_F(FileCacherTest, AReleaseStoppedAtAPackNotMountedGoesOnFromThere) {
    Id("Scene01", 1, {"a.pkg", "b.pkg"});
    // b.pkg goes away after it was attached: its mount fails.
    std::filesystem::remove(m_dir / "b.pkg");
    // Load passes although b.pkg cannot be mounted: a true answer from Commit says that a batch
    // was started, not that each package is there.
    Load("Scene01");
    EXPECT_EQ(Refs("a.pkg"), 1);
    EXPECT_EQ(Refs("b.pkg"), -1);
    ASSERT_TRUE(m_pCacher->Discard("Scene01"));
    m_pCacher->Commit(CFileCacher::E_COMMIT_HERE);
    // The release goes through the packs in order. It gives back a.pkg, finds b.pkg not mounted,
    // and keeps both its mark and its place in the list.
    EXPECT_EQ(State("Scene01"), CFileCacher::E_STATE_MARKED_RELEASE) << "stopped at b.pkg";
    EXPECT_EQ(Refs("a.pkg"), -1);

    // Someone else mounts a.pkg meanwhile; the retry starts at b.pkg and leaves it alone.
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    m_pCacher->Commit(CFileCacher::E_COMMIT_HERE);
    EXPECT_EQ(State("Scene01"), CFileCacher::E_STATE_MARKED_RELEASE);
    // A retry from the start of the list would have given back this new reference and unmounted
    // a.pkg. The count of 1 shows that it went on from b.pkg.
    EXPECT_EQ(Refs("a.pkg"), 1);
    // A group discard drops the release and makes the id idle.
    m_pCacher->DiscardGroup(1);
    EXPECT_EQ(State("Scene01"), CFileCacher::E_STATE_IDLE);
    EXPECT_EQ(Refs("a.pkg"), 1);
}

TEST_F(FileCacherTest, GroupsFreezeAndUnregisterAllKeepsOtherGroups) {
    Id("Pool01", 0, {"a.pkg"});
    Id("Scene01", 1, {"b.pkg"});
    Load("Pool01");
    Load("Scene01");
    m_pCacher->SetGroupEnabled(1, false);
    EXPECT_FALSE(m_pCacher->Discard("Scene01")) << "a disabled group is frozen";
    // Asks for all groups, but the disabled group 1 is passed over: Scene01 stays loaded and keeps
    // its reference, while Pool01 is released.
    m_pCacher->DiscardGroup(-1);
    EXPECT_EQ(State("Scene01"), CFileCacher::E_STATE_LOADED);
    EXPECT_EQ(State("Pool01"), CFileCacher::E_STATE_IDLE);
    EXPECT_EQ(Refs("b.pkg"), 1);
    // Group 1 was disabled above, so the check below shows that the reset enables it again.
    m_pCacher->ResetForScenarioLoad();
    EXPECT_TRUE(m_pCacher->IsGroupEnabled(1));

    Id("Pool02", 0, {"c.pkg"});
    // Takes both idle ids of group 0, one released earlier and one that was not loaded at all.
    // Scene01 stays until the call with -1, which also gives back its b.pkg.
    EXPECT_TRUE(m_pCacher->UnregisterAll(0));
    EXPECT_EQ(m_pCacher->FindId("Pool01"), nullptr);
    EXPECT_EQ(m_pCacher->FindId("Pool02"), nullptr);
    EXPECT_NE(m_pCacher->FindId("Scene01"), nullptr);
    EXPECT_TRUE(m_pCacher->UnregisterAll(-1));
    EXPECT_EQ(m_pCacher->GetIdCount(), 0);
    EXPECT_EQ(Refs("b.pkg"), -1);
}

// A game manager with a player whose input component records SetEnabled.
class FileCacherInputTest : public FileCacherTest {
protected:
    void SetUp() override {
        FileCacherTest::SetUp();
        CRecordingComponent::s_Calls.clear();
        CGameManager* pGame = CGameManager::GetInstance();
        pGame->Init();  // the class-name registry finds the input component's class
        ASSERT_NE(pGame, nullptr);
        CEntity* pPlayer = pGame->CreateEntity("Hero", true);
        AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
        pGame->FileLooseEntities();
        // The cacher switches the input of the manager's player, so the calls recorded later only
        // count if that player is this entity.
        ASSERT_EQ(pGame->GetPlayer(), pPlayer);
        // Cleared a second time because building the player may have recorded calls of its own,
        // and the counts have to start from nothing.
        CRecordingComponent::s_Calls.clear();
    }
    // The game objects and the type registry go first, while the allocator, devices and folder of
    // the base fixture still exist.
    void TearDown() override {
        CGameManager::DestroyInstance();
        ShutdownTypeRegistry();
        FileCacherTest::TearDown();
    }
    // Compares whole entries made of call, entity and value: "SetEnabled:Hero:0" stands for Hero's
    // input being switched off.
    int Count(const char* szCall) const {
        return static_cast<int>(
            std::count(CRecordingComponent::s_Calls.begin(), CRecordingComponent::s_Calls.end(), szCall));
    }
};

TEST_F(FileCacherInputTest, ABlockingBatchOnTheLoaderThreadSwitchesThePlayersInputOffUntilItEnds) {
    CPadObserverManager* pObservers = CPadObserverManager::GetInstance();
    // The loader's thread waits behind its lock until the test lets it drain.
    std::unique_lock<std::recursive_mutex> hold(m_pPacks->GetLock());
    Id("Scene01", 1, {"a.pkg"});
    ASSERT_TRUE(m_pCacher->Prepare("Scene01"));
    ASSERT_TRUE(m_pCacher->Commit(CFileCacher::E_COMMIT_LOADER_BLOCKING));
    // The wish to block is there as soon as Commit returns; the Update below puts it into force
    // for the observers and for the player's input component.
    EXPECT_TRUE(m_pCacher->IsBlockInput());
    m_pCacher->Update();
    EXPECT_TRUE(m_pCacher->IsInputBlocked());
    EXPECT_FALSE(pObservers->IsEnabled());
    EXPECT_EQ(Count("SetEnabled:Hero:0"), 1);
    m_pCacher->Update();
    EXPECT_EQ(Count("SetEnabled:Hero:0"), 1) << "only a change switches the component";

    // Let go before the wait, since the loader's thread could not finish while this thread sat in
    // the loop holding the lock.
    hold.unlock();
    // Sleeps at least 1 ms per round, so it waits two seconds or more before giving up. The assert
    // after it then fails instead of the test hanging.
    for (int i = 0; i < 2000 && CFileCacher::GetFinishedBatches() != CFileCacher::GetStartedBatches(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(CFileCacher::GetFinishedBatches(), CFileCacher::GetStartedBatches());
    EXPECT_EQ(Refs("a.pkg"), 1);
    // With the batch over, this update lifts the block: it enables the observers again and
    // switches the player's input on with a single call.
    m_pCacher->Update();
    EXPECT_FALSE(m_pCacher->IsInputBlocked());
    EXPECT_TRUE(pObservers->IsEnabled());
    EXPECT_EQ(Count("SetEnabled:Hero:1"), 1);
    // Ends the loader's thread before TearDown starts to take the game manager and the devices
    // away.
    m_pLoader->Stop();
}
