// The save-data service: requests on a folder device, results, the worker
// thread and delivery on the caller's thread, dummy mode, the user-id check,
// and saves that fail half-way.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/steam/SteamApi.h"
#include "services/savedata/SaveDataManager.h"
#include "services/savedata/SaveDataRequestHandlerFSDevice.h"

using base::file::CDeviceWin;
using base::file::CFileManager;
using base::global::CRntString;
using base::global::CStrId;
namespace fs = std::filesystem;

namespace {

// Both constants hold one id, as a number for the Steam service and as the decimal text the
// blackboards store under "UserID". They must change together, or every load of the fixture's own
// data would count as another account's.
constexpr uint64_t kUser = 76561198000000042ull;
constexpr const char* kUserText = "76561198000000042";

// A folder device whose writes fail from a chosen write on.
class CFailingDevice final : public CDeviceWin {
public:
    // The device is named "savedata", the same prefix the handler puts before its paths, so
    // requests with a default handler land in szRoot.
    CFailingDevice(const char* szRoot) : CDeviceWin(CStrId("savedata"), szRoot) {}
    int32_t WriteFile(const CStrId& file, const void* pData, uint32_t uSize) override {
        // The count goes up before the check, so the failing write is counted too. With
        // m_iFailFrom = 2 the first write passes and the second and all later ones fail, until a
        // test changes the fields.
        ++m_iWrites;
        if (m_iFailFrom > 0 && m_iWrites >= m_iFailFrom) return base::file::E_DEVICE_WRITE_FAILED;
        return CDeviceWin::WriteFile(file, pData, uSize);
    }
    int m_iWrites = 0;
    int m_iFailFrom = 0;  // 0: never
};

// Plain copies of what the handler saw, with the thread it ran on, so a test can check delivery
// after the request object has moved on.
struct SCall {
    int32_t iKind;
    int32_t iResult;
    std::thread::id thread;
};
std::vector<SCall> g_calls;

void Record(CSaveDataRequest* pRequest, int32_t iResult) {
    g_calls.push_back({pRequest->m_iKind, iResult, std::this_thread::get_id()});
}

class SaveData : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the test's name, so tests do not share files. It is emptied first
        // because an aborted run never reaches TearDown.
        m_root = fs::current_path() / "scratch" / pInfo->name();
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // The fixture keeps this pointer only to steer the write failures and does not free the
        // device itself.
        m_pDevice = base::mem::New<CFailingDevice>(base::mem::E_ALLOC_APP, (m_root.string() + "/").c_str());
        CFileManager::GetInstance()->AddDevice(m_pDevice->GetName(), m_pDevice);
        steam::CLocalSteamService::Get().Reset();
        steam::CLocalSteamService::Get().SetUserId(kUser);
        ASSERT_TRUE(steam::SteamAPI_Init());
        g_calls.clear();

        m_profile.m_sFileName = "PKPRFL";
        m_profile.m_sFileExtension = ".bqvsv";
        m_game.m_sFileName = "game";
        m_game.m_sFileExtension = ".bqvsv";
        // The game board is split into two packages, each saved as its own file: "common" with the
        // section GAME and "progress" with the section Progress. The profile has no packages and
        // stays one file, so a full save leaves three files.
        CBlackboard::TNameList common;
        common.PushBack(CRntString("GAME"));
        m_game.AddPackage(CRntString("common"), common);
        CBlackboard::TNameList progress;
        progress.PushBack(CRntString("Progress"));
        m_game.AddPackage(CRntString("progress"), progress);

        m_pManager = CSaveDataManager::GetInstance();
        m_pManager->SetResultHandler(&Record);
        // The worker starts last, when the device, the Steam user and the result handler are
        // already in place.
        m_pManager->Start();
    }
    void TearDown() override {
        // The manager goes first, as its worker may use the devices and the Steam service that are
        // taken down after it.
        CSaveDataManager::DestroyInstance();
        CFileManager::GetInstance()->RemoveAllDevices();
        CFileManager::DestroyInstance();
        steam::SteamAPI_Shutdown();
        fs::remove_all(m_root);
    }

    // The profile and the game blackboard with a little of everything.
    void FillBlackboards() {
        m_profile.SetInt(CRntString("Options"), CRntString("Volume"), 7);
        m_game.SetString(CRntString("GAME"), CRntString("UserID"), kUserText);
        m_game.SetString(CRntString("GAME"), CRntString("Description"), "RoomA 12%");
        m_game.SetInt(CRntString("Progress"), CRntString("Level"), 3);
    }
    // The order matters: the profile is written and read first, and tests that fail the second
    // write or remove a later file rely on it. The list holds pointers, so the boards must outlive
    // the request.
    CSaveDataRequest::TBlackboardList Both() {
        CSaveDataRequest::TBlackboardList list;
        list.PushBack(&m_profile);
        list.PushBack(&m_game);
        return list;
    }
    // The wait flag is set, so the request runs on the calling thread and its result comes back
    // directly. The tests expect 0 for success, 1 for a load that cannot read its data, 5 for a
    // failed save or delete and 6 for another user's data.
    int32_t Run(int32_t iKind, const char* szFolder, bool bForce = true) {
        return m_pManager->Submit(iKind, "slot", szFolder, Both(), bForce, true, "");
    }
    // The marker text keeps a missing file apart from an empty one, which gives an empty string.
    std::string Get(const std::string& rel) const {
        std::ifstream in(m_root / rel, std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Writes straight to disk, past the device and the manager. The write count stays as it is and
    // no package becomes changed by it.
    void Put(const std::string& rel, const std::string& bytes) const {
        fs::create_directories((m_root / rel).parent_path());
        std::ofstream(m_root / rel, std::ios::binary) << bytes;
    }
    // Every file under the root with its bytes.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            if (entry.is_regular_file()) {
                const std::string rel = fs::relative(entry.path(), m_root).string();
                // Keys are relative paths and values whole contents, so comparing two snapshots
                // with == finds added, lost and altered files. Empty folders do not show up.
                files[rel] = Get(rel);
            }
        return files;
    }
    static int32_t IntOf(CBlackboard& board, const char* szSection, const char* szName) {
        auto* e = board.GetSections().Find(CRntString(szSection));
        // The start value -1 is what a missing section returns, so tests store only other numbers.
        int32_t iValue = -1;
        if (e != nullptr) e->m_value->GetInt(CRntString(szName), iValue);
        return iValue;
    }

    fs::path m_root;
    CFailingDevice* m_pDevice = nullptr;
    CSaveDataManager* m_pManager = nullptr;
    CBlackboard m_profile;
    CBlackboard m_game;
};

}  // namespace

TEST_F(SaveData, SaveWritesEachFileAsItsSerialisedFormAndLoadReadsItBack) {
    FillBlackboards();
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0"), 0);
    // A waiting request has already called the handler when Submit returns; no WaitIdle is needed.
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].iResult, 0);
    EXPECT_EQ(g_calls[0].thread, std::this_thread::get_id());

    const auto files = Snapshot();
    EXPECT_EQ(files.size(), 3u) << "no temporary file is left";
    // The profile is serialised a second time into memory, which gives the exact bytes the file
    // must hold.
    base::file::CRntFile profileBytes;
    m_profile.Save(profileBytes);
    EXPECT_EQ(Get("profile0/pkprfl.bqvsv"),
              std::string(reinterpret_cast<const char*>(profileBytes.GetData()), profileBytes.GetSize()));
    EXPECT_NE(Get("profile0/common.bqvsv"), "<missing>");
    EXPECT_NE(Get("profile0/progress.bqvsv"), "<missing>");

    // Both boards are emptied so that the values checked below can come only from the files.
    m_profile.Clear();
    m_game.Clear();
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, "profile0"), 0);
    EXPECT_EQ(IntOf(m_profile, "Options", "Volume"), 7);
    EXPECT_EQ(IntOf(m_game, "Progress", "Level"), 3);
}

TEST_F(SaveData, WithoutTheWaitFlagTheWorkerRunsItAndTheCallbackWaitsForDelivery) {
    ASSERT_TRUE(m_pManager->IsRunning());
    FillBlackboards();
    // The 3 means queued, not finished. The real result reaches the handler later.
    EXPECT_EQ(m_pManager->Submit(CSaveDataRequest::E_KIND_SAVE, "slot", "profile1", Both(), true, false, ""), 3);
    EXPECT_TRUE(g_calls.empty()) << "the callback never runs on the worker";
    // WaitIdle both waits for the worker and delivers its results here, which is why the recorded
    // thread is this one.
    m_pManager->WaitIdle();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].iResult, 0);
    EXPECT_EQ(g_calls[0].thread, std::this_thread::get_id());
    EXPECT_NE(Get("profile1/pkprfl.bqvsv"), "<missing>");

    // A second request right behind the first one: both are heard, in order.
    EXPECT_EQ(m_pManager->Submit(CSaveDataRequest::E_KIND_SAVE, "slot", "profile1", Both(), true, false, ""), 3);
    EXPECT_EQ(m_pManager->Submit(CSaveDataRequest::E_KIND_DELETE, "slot", "profile1", Both(), false, false, ""), 3);
    m_pManager->WaitIdle();
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[1].iKind, CSaveDataRequest::E_KIND_SAVE);
    EXPECT_EQ(g_calls[2].iKind, CSaveDataRequest::E_KIND_DELETE);
    EXPECT_FALSE(fs::exists(m_root / "profile1"));

    // With the wait flag the thread is passed by.
    EXPECT_EQ(m_pManager->Submit(CSaveDataRequest::E_KIND_LOAD, "slot", "profile1", Both(), false, true, ""), 1);

    // A request queued as the thread stops still runs and is heard.
    m_pManager->Submit(CSaveDataRequest::E_KIND_SAVE, "slot", "profile0", Both(), true, false, "");
    // The thread is gone after Stop, but the result still has to be handed over, so DeliverResults
    // is called by hand.
    m_pManager->Stop();
    EXPECT_FALSE(m_pManager->IsRunning());
    m_pManager->DeliverResults();
    // The five calls are two saves, the delete, the waiting load and the last save, which is
    // therefore at index 4.
    ASSERT_EQ(g_calls.size(), 5u);
    EXPECT_EQ(g_calls[4].iResult, 0);
}

TEST_F(SaveData, AnUnforcedSaveWritesOnlyChangedPackages) {
    FillBlackboards();
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0"), 0);
    // The manager does not know of these overwrites. A file that still reads "marker" after a save
    // was skipped by it.
    Put("profile0/common.bqvsv", "marker");
    Put("profile0/progress.bqvsv", "marker");
    // Level goes from 3 to 4, which changes the progress package and leaves common as it was
    // saved.
    m_game.SetInt(CRntString("Progress"), CRntString("Level"), 4);
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE_PROFILE, "profile0", false), 0);
    EXPECT_EQ(Get("profile0/common.bqvsv"), "marker");
    EXPECT_NE(Get("profile0/progress.bqvsv"), "marker");
    // Nothing has changed since the save above, so only the force flag can cause this write.
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0", true), 0);
    EXPECT_NE(Get("profile0/common.bqvsv"), "marker") << "the force flag writes every package";
}

TEST_F(SaveData, AFailedSaveLeavesTheEarlierSaveWholeAndThePackagesChanged) {
    FillBlackboards();
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0"), 0);
    const auto before = Snapshot();

    m_profile.SetInt(CRntString("Options"), CRntString("Volume"), 1);
    m_game.SetInt(CRntString("Progress"), CRntString("Level"), 9);
    // The first save has already raised the count. Without the reset the very first write would be
    // past the limit and the half-way case would not be tested.
    m_pDevice->m_iWrites = 0;
    m_pDevice->m_iFailFrom = 2;  // the profile file is written, the next one fails
    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0"), 5);
    EXPECT_EQ(Snapshot(), before) << "files byte for byte as before, no temporary file left";

    m_profile.Clear();
    m_game.Clear();
    m_pDevice->m_iFailFrom = 0;
    // The boards held 1 and 9 when the save failed, so reading 7 and 3 shows that the earlier save
    // is what loads.
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, "profile0"), 0);
    EXPECT_EQ(IntOf(m_profile, "Options", "Volume"), 7);
    EXPECT_EQ(IntOf(m_game, "Progress", "Level"), 3);

    // A package whose write failed is written by the next unforced save.
    m_game.SetInt(CRntString("Progress"), CRntString("Level"), 9);
    m_pDevice->m_iWrites = 0;
    m_pDevice->m_iFailFrom = 2;
    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0", false), 5);
    m_pDevice->m_iFailFrom = 0;
    // Had the failed save marked the progress package as saved, this unforced save would skip it
    // and the load below would bring back 3 instead of 9.
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0", false), 0);
    m_game.Clear();
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, "profile0"), 0);
    EXPECT_EQ(IntOf(m_game, "Progress", "Level"), 9);
}

TEST_F(SaveData, LoadResults) {
    FillBlackboards();
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0"), 0);
    // Kept as valid package bytes, to be cut in half further down.
    const std::string progress = Get("profile0/progress.bqvsv");

    // Another account's data.
    m_game.SetString(CRntString("GAME"), CRntString("UserID"), "76561198000000043");
    // Saving does not compare the user id; only the load does. The stored id ends in 43 and the
    // signed-in user's in 42, hence the 6.
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "other"), 0);
    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, "other"), 6);
    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_LOAD_PROFILE, "profile0"), 0);

    // No "UserID" at all.
    m_game.Clear();
    m_game.SetInt(CRntString("Progress"), CRntString("Level"), 5);
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "nouser"), 0);
    // Data without an id is accepted, unlike data with a different one.
    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, "nouser"), 0);

    // The second file missing: the first blackboard keeps its data, the rest is cleared.
    fs::remove(m_root / "profile0/common.bqvsv");
    // The stale values show what a failed load leaves behind. The profile was read before the
    // missing file, so it holds the saved data alone, while the game board ends with no sections.
    m_profile.SetInt(CRntString("Stale"), CRntString("v"), 1);
    m_game.SetInt(CRntString("Stale"), CRntString("v"), 1);
    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, "profile0"), 1);
    EXPECT_EQ(IntOf(m_profile, "Options", "Volume"), 7);
    EXPECT_EQ(IntOf(m_profile, "Stale", "v"), -1);
    EXPECT_EQ(m_game.GetSections().GetCount(), 0);

    // A file that does not deserialise is unreadable too.
    Put("profile0/common.bqvsv", progress.substr(0, progress.size() / 2));
    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, "profile0"), 1);
    EXPECT_EQ(m_game.GetSections().GetCount(), 0);

    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, "missing"), 1);
    // An unknown kind gets INT_MAX, which cannot be mixed up with the small result codes.
    EXPECT_EQ(Run(42, "profile0"), INT_MAX);
}

TEST_F(SaveData, DeleteAndEnumerate) {
    FillBlackboards();
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0"), 0);
    // A second description tells the two slots apart, so each summary must come from its own
    // folder.
    m_game.SetString(CRntString("GAME"), CRntString("Description"), "RoomB 40%");
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile1"), 0);
    // This folder is saved whole and then loses the file that holds the description. Together with
    // the empty folder it gives two folders that must not be listed.
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "nocommon"), 0);
    fs::remove(m_root / "nocommon/common.bqvsv");
    fs::create_directories(m_root / "empty");

    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_ENUMERATE, ""), 0);
    // The slots are read from the manager's request object, so this has to happen before the next
    // request is submitted.
    CSaveDataRequest& request = m_pManager->GetRequest();
    std::map<std::string, std::string> found;
    // The folders found are read from index 1 on; entry 0 is left out of the comparison. The map
    // makes the order in which the disk lists folders unimportant.
    for (uint32_t i = 1; i < request.m_Slots.GetCount(); ++i)
        found[request.m_Slots[i].m_sFolder.CStr()] = request.m_Slots[i].m_sSummary.CStr();
    EXPECT_EQ(found, (std::map<std::string, std::string>{{"profile0", "RoomA 12%"}, {"profile1", "RoomB 40%"}}));

    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_DELETE, "profile1"), 0);
    EXPECT_FALSE(fs::exists(m_root / "profile1"));
    EXPECT_EQ(Run(CSaveDataRequest::E_KIND_DELETE, "profile1"), 0) << "a missing folder is no failure";
    EXPECT_TRUE(fs::exists(m_root / "profile0/pkprfl.bqvsv"));
}

TEST_F(SaveData, SlotFoldersThatReachOutsideTheirFolderAreRefused) {
    FillBlackboards();
    ASSERT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, "profile0"), 0);
    const auto before = Snapshot();
    // The names cover an empty one, parent steps, an absolute path, a device separator, dots alone
    // and a space. An empty name or "profile0/.." would make a delete hit the root with all slots
    // in it.
    for (const char* szFolder : {"", "..", "profile0/..", "/tmp", "a:b", "...", "pro file"}) {
        SCOPED_TRACE(szFolder);
        EXPECT_EQ(Run(CSaveDataRequest::E_KIND_DELETE, szFolder), 5);
        EXPECT_EQ(Run(CSaveDataRequest::E_KIND_SAVE, szFolder), 5);
        EXPECT_EQ(Run(CSaveDataRequest::E_KIND_LOAD, szFolder), 1);
        // A failed load can clear the boards, so they are filled again before the next name is
        // tried.
        FillBlackboards();
    }
    EXPECT_EQ(Snapshot(), before);
    // One closing slash is allowed, since MakePath accepts folders with or without it.
    EXPECT_TRUE(CSaveDataRequestHandlerFSDevice::IsValidSlotFolder("presaveddata/"));
    EXPECT_TRUE(CSaveDataRequestHandlerFSDevice::IsValidSlotFolder("profile0"));
}

TEST_F(SaveData, DummyModeTouchesNoFile) {
    FillBlackboards();
    m_pManager->SetSaveDataDummyMode(true);
    EXPECT_TRUE(m_pManager->IsSaveDataInDummyMode());
    // Pairs of request kind and expected result. Kinds 2 and 5 answer 1, as if there were nothing
    // to read, and the other four report success.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 1}};
    for (const auto& c : cases) EXPECT_EQ(Run(c.first, "profile0"), c.second) << "kind " << c.first;
    EXPECT_TRUE(Snapshot().empty());
    // The handler is still called once for each request, so callers waiting for a result get one.
    EXPECT_EQ(g_calls.size(), 6u);
    EXPECT_EQ(IntOf(m_profile, "Options", "Volume"), 7) << "a dummy load clears nothing";
    // The mode lasts over all six requests and is off once WaitIdle has returned.
    m_pManager->WaitIdle();
    EXPECT_FALSE(m_pManager->IsSaveDataInDummyMode());
}

TEST_F(SaveData, TheHandlerReportsItsDevice) {
    CSaveDataRequestHandlerFSDevice handler;
    // Being static, the variable needs no capture, so the lambda can serve as a plain function
    // pointer.
    static int32_t s_iResult = -1;
    handler.Init([](int32_t iResult, int32_t) { s_iResult = iResult; });
    // Init reports through the callback before it returns: 2 for a device that is there, while
    // CheckDevice gives 0 for an unknown name.
    EXPECT_EQ(s_iResult, 2);
    CSaveDataRequestHandlerFSDevice none("nodevice");
    EXPECT_EQ(none.CheckDevice(), 0);
    // The folder already ends in a slash and gets no second one. With an empty file name, as
    // below, no slash is added either.
    EXPECT_EQ(handler.MakePath(CRntString("presaveddata/"), "pkprfl.bqvsv"),
              CRntString("savedata:presaveddata/pkprfl.bqvsv"));
    EXPECT_EQ(handler.MakePath(CRntString("profile0"), ""), CRntString("savedata:profile0"));
}
