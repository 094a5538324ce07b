// The achievement list, the cloud holder and the leaderboard manager inside
// the Steam manager, reached through the facade, against the local service.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "services/steam/LeaderboardManager.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"

using base::sys::win::steamworks::CSteamManager;
using base::sys::win::steamworks::leaderboards::CLeaderboardManager;
using base::sys::win::steamworks::leaderboards::SLeaderboardRow;

namespace {

// The service is one shared instance, so boards, achievements, scores and failure switches set by
// one test would leak into the next unless the fixture resets it.
steam::CLocalSteamService& Service() { return steam::CLocalSteamService::Get(); }

// Takes the crash filter and drops it, so starting Steam in a test leaves the process's own crash
// handling alone.
void NoCrashFilter(CSteamManager::TCrashFilter) {}

class SteamServices : public ::testing::Test {
protected:
    // The service is emptied and the clock set to a fixed test time before Steam starts, because
    // starting reads the achievement list and the wait limits are measured on this clock.
    void SetUp() override {
        Service().Reset();
        win32::SetTestClock(100000);
        CSteamManager::SetCrashFilterInstaller(&NoCrashFilter);
    }
    void TearDown() override {
        // Stopping comes before the service reset, while the service still holds the state the
        // manager was started with. It also runs after tests that never started Steam or already
        // stopped it, so a needless stop must do no harm.
        SteamStop();
        CSteamManager::SetCrashFilterInstaller(nullptr);
        win32::UseRealClock();
        Service().Reset();
    }
    // Starts Steam with every service switched on.
    static CLeaderboardManager& StartAll() {
        // Starting has to come first, since the enable calls have no effect before it. EXPECT is
        // used because gtest's ASSERT macros return without a value and cannot stand in a function
        // that returns a reference.
        EXPECT_TRUE(SteamStart());
        SteamEnableCloud();
        SteamEnableAchievements();
        SteamEnableLeaderboards();
        return *SteamGetLeaderboards();
    }
};

}  // namespace

TEST_F(SteamServices, StartLoadsTheAchievementNamesAndStopFreesThem) {
    // Achievements are added before the start because the list is loaded then. Their indices
    // follow the order of adding: ACH_ONE is 0, ACH_TWO is 1 and ACH_THREE is 2.
    Service().AddAchievement("ACH_ONE");
    Service().AddAchievement("ACH_TWO", true);
    Service().AddAchievement("ACH_THREE");
    StartAll();
    CSteamManager* pManager = CSteamManager::GetInstancePtr();
    EXPECT_TRUE(pManager->GetAchievements().IsLoaded());
    EXPECT_TRUE(pManager->GetAchievements().IsEnabled());
    EXPECT_TRUE(pManager->GetCloud().IsAvailable());
    EXPECT_TRUE(pManager->GetCloud().IsEnabled());
    EXPECT_TRUE(pManager->GetLeaderboards().IsEnabled());
    EXPECT_EQ(SteamGetAchievementCount(), 3);
    EXPECT_EQ(SteamFindAchievement("ACH_TWO"), 1);
    EXPECT_EQ(SteamFindAchievement("ach_two"), -1) << "names compare exactly";
    EXPECT_EQ(SteamFindAchievement("ACH_"), -1);
    EXPECT_STREQ(pManager->GetAchievements().GetName(2), "ACH_THREE");
    // With three names loaded, index 3 is the first past the end and gives null.
    EXPECT_EQ(pManager->GetAchievements().GetName(3), nullptr);
    EXPECT_TRUE(SteamIsAchievementUnlocked(1));
    EXPECT_FALSE(SteamIsAchievementUnlocked(0));

    // After this stop the list is empty and the storage pointer is null, so neither may be used
    // from an earlier read. TearDown then stops the manager a second time.
    pManager->Stop();
    EXPECT_EQ(pManager->GetAchievements().GetCount(), 0);
    EXPECT_EQ(pManager->GetCloud().GetRemoteStorage(), nullptr);
}

TEST_F(SteamServices, EnablingNeedsTheServiceToHaveStarted) {
    // Never started: nothing was loaded, so nothing can be switched on.
    SteamEnableCloud();
    SteamEnableAchievements();
    SteamEnableLeaderboards();
    CSteamManager* pManager = CSteamManager::GetInstancePtr();
    ASSERT_NE(pManager, nullptr);
    EXPECT_FALSE(pManager->GetCloud().IsEnabled());
    EXPECT_FALSE(pManager->GetAchievements().IsEnabled());
    EXPECT_FALSE(pManager->GetLeaderboards().IsEnabled());
    EXPECT_EQ(SteamGetAchievementCount(), 0);
    EXPECT_EQ(SteamFindAchievement("ACH_ONE"), -1);
    // Index 0 is out of range while the list is empty, so the call is refused.
    EXPECT_FALSE(SteamSetAchievement(0, true));
}

TEST_F(SteamServices, SetAchievementCallsSteamOnlyForAChange) {
    Service().AddAchievement("ACH_ONE");
    Service().AddAchievement("ACH_TWO", true);
    StartAll();

    // Dropping the calls logged so far makes the counts below cover just the calls under test.
    Service().ClearCallLog();
    // The result tells whether a change was made, so setting an unlocked achievement to unlocked
    // returns false and reaches Steam with neither a set nor a store.
    EXPECT_FALSE(SteamSetAchievement(1, true)) << "already unlocked";
    EXPECT_EQ(Service().CountCalls("SetAchievement"), 0);
    EXPECT_EQ(Service().CountCalls("StoreStats"), 0);

    EXPECT_TRUE(SteamSetAchievement(0, true));
    EXPECT_EQ(Service().CountCalls("SetAchievement"), 1);
    EXPECT_EQ(Service().CountCalls("StoreStats"), 1);
    EXPECT_TRUE(Service().IsAchieved("ACH_ONE"));

    // Without this second clearing, the StoreStats call from the unlock would still be counted and
    // the expected 0 would read 1.
    Service().ClearCallLog();
    EXPECT_TRUE(SteamSetAchievement(0, false));
    EXPECT_EQ(Service().CountCalls("ClearAchievement"), 1);
    EXPECT_EQ(Service().CountCalls("StoreStats"), 0) << "clearing stores nothing";
    EXPECT_FALSE(Service().IsAchieved("ACH_ONE"));

    // Two achievements are loaded, so the valid indices are 0 and 1; 2 is the first one past the
    // end.
    for (int iIndex : {-1, 2, 1000}) {
        EXPECT_FALSE(SteamSetAchievement(iIndex, true)) << iIndex;
        EXPECT_FALSE(SteamIsAchievementUnlocked(iIndex)) << iIndex;
    }
}

TEST_F(SteamServices, ClearAllClearsOnlyAchievedOnesAndStoresNothing) {
    Service().AddAchievement("ACH_ONE", true);
    Service().AddAchievement("ACH_TWO");
    Service().AddAchievement("ACH_THREE", true);
    StartAll();
    Service().ClearCallLog();
    SteamClearAllAchievements();
    // Two of the three were achieved, so ACH_TWO must cause no call.
    EXPECT_EQ(Service().CountCalls("ClearAchievement"), 2);
    EXPECT_EQ(Service().CountCalls("StoreStats"), 0);
    EXPECT_FALSE(Service().IsAchieved("ACH_ONE"));
    EXPECT_FALSE(Service().IsAchieved("ACH_THREE"));
}

TEST_F(SteamServices, FindingKeepsOneIndexPerBoardAndStoresAtMost255) {
    // 256 boards are one more than the manager has slots for, so the last one can exist in the
    // service and still be refused.
    for (int i = 0; i < 256; ++i) Service().AddLeaderboard("Board" + std::to_string(i), false);
    CLeaderboardManager& boards = StartAll();
    EXPECT_EQ(boards.FindLeaderboardBlocking("Board0"), 0);
    EXPECT_EQ(boards.FindLeaderboardBlocking("Board1"), 1);
    EXPECT_EQ(boards.FindLeaderboardBlocking("Board0"), 0) << "a name found again keeps its index";
    EXPECT_EQ(boards.GetHandleCount(), 2);
    // A failed find uses up no slot, so the count stays at 2.
    EXPECT_EQ(boards.FindLeaderboardBlocking("Missing"), -1);
    EXPECT_EQ(boards.GetHandleCount(), 2);

    // Boards 0 and 1 already hold their slots, so this fills 2 to 254 and the table is then full.
    // ASSERT stops at the first wrong index, as the later ones would be off as well.
    for (int i = 2; i < 255; ++i) ASSERT_EQ(boards.FindLeaderboardBlocking(("Board" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(boards.FindLeaderboardBlocking("Board255"), -1) << "the 256th distinct board has no slot";
    EXPECT_EQ(boards.GetHandleCount(), 255);
    // A full table refuses new boards only; a name already stored still gives its index.
    EXPECT_EQ(boards.FindLeaderboardBlocking("Board254"), 254);
    EXPECT_FALSE(boards.IsBusy());
}

TEST_F(SteamServices, BlockingCallsNeedTheServiceSwitchedOn) {
    Service().AddLeaderboard("BoardA", false);
    // Steam is started but leaderboards are left off, which separates this case from Steam not
    // running.
    ASSERT_TRUE(SteamStart());
    CLeaderboardManager& boards = *SteamGetLeaderboards();
    int32_t iRank = 7, iPrevious = 7;
    SLeaderboardRow rows[2];
    EXPECT_EQ(boards.FindLeaderboardBlocking("BoardA"), -1);
    EXPECT_FALSE(boards.UploadScoreBlocking(0, 10, &iRank, &iPrevious));
    EXPECT_EQ(boards.DownloadEntriesBlocking(0, steam::LEADERBOARD_REQUEST_GLOBAL, 1, 1, rows), 0);
    // The refusal comes before any request, so the service never sees the find.
    EXPECT_EQ(Service().CountCalls("FindLeaderboard"), 0);
}

TEST_F(SteamServices, UploadReportsTheNewRankOrAFailure) {
    Service().AddLeaderboard("BoardA", false);
    Service().SetLeaderboardScore("BoardA", 11, 500);
    Service().SetLeaderboardScore("BoardA", 12, 100);
    CLeaderboardManager& boards = StartAll();
    const int32_t iBoard = boards.FindLeaderboardBlocking("BoardA");
    ASSERT_EQ(iBoard, 0);

    int32_t iRank = 0, iPrevious = 0;
    // Scores of 500 and 100 are on the board, so 300 lands between them at rank 2 and makes three
    // entries. The previous rank is -1 because this player had no entry.
    EXPECT_TRUE(boards.UploadScoreBlocking(iBoard, 300, &iRank, &iPrevious));
    EXPECT_EQ(iRank, 2);
    EXPECT_EQ(iPrevious, -1);
    EXPECT_EQ(SteamGetLeaderboardEntryCount(iBoard), 3);

    Service().SetCallIOFailure(true);
    EXPECT_FALSE(boards.UploadScoreBlocking(iBoard, 900, &iRank, &iPrevious));
    // The failure is switched off again so that the refusals below come from the index alone.
    Service().SetCallIOFailure(false);

    // Only index 0 holds a board. -1 is what a failed find returns, 1 is the first unused slot and
    // 255 the first past the table. Each refusal leaves the rank at -1 and not at an older value.
    for (int32_t iIndex : {-1, 1, 255, 256}) {
        EXPECT_FALSE(boards.UploadScoreBlocking(iIndex, 1, &iRank, &iPrevious)) << iIndex;
        EXPECT_EQ(iRank, -1) << iIndex;
        EXPECT_EQ(SteamGetLeaderboardEntryCount(iIndex), 0) << iIndex;
    }
    EXPECT_FALSE(boards.IsBusy());
}

TEST_F(SteamServices, DownloadKeeps128EntriesWithPersonaNames) {
    Service().AddLeaderboard("BoardA", false);
    // Player 1000 + i scores 10000 - i, so rank equals i: player 1001 leads with 9999 and player
    // 1128 is the last one kept.
    for (int i = 1; i <= 300; ++i) Service().SetLeaderboardScore("BoardA", 1000 + i, 10000 - i);
    Service().SetPersonaName(1001, "Hero");
    Service().SetPersonaName(1002, "Mage");
    CLeaderboardManager& boards = StartAll();
    ASSERT_EQ(boards.FindLeaderboardBlocking("BoardA"), 0);

    // The buffer has room for all 200 ranks requested, so the 128 returned comes from the
    // manager's limit and not from the space given.
    std::vector<SLeaderboardRow> rows(201);
    EXPECT_EQ(SteamDownloadLeaderboard(0, steam::LEADERBOARD_REQUEST_GLOBAL, 1, 200, rows.data()), 128);
    // A null destination copies nothing and gives the number of entries held from the last
    // download.
    EXPECT_EQ(boards.CopyEntries(nullptr), 128);
    EXPECT_STREQ(rows[0].szName, "Hero");
    EXPECT_EQ(rows[0].uUserId, 1001u);
    EXPECT_EQ(rows[0].iScore, 9999);
    EXPECT_EQ(rows[0].iGlobalRank, 1);
    EXPECT_STREQ(rows[2].szName, " * ") << "a player without a persona name";
    EXPECT_EQ(rows[127].iGlobalRank, 128);
    EXPECT_STREQ(rows[1].szName, "Mage");

    // A failed download returns 0, not the 128 entries of the one before.
    Service().SetCallIOFailure(true);
    EXPECT_EQ(SteamDownloadLeaderboard(0, steam::LEADERBOARD_REQUEST_GLOBAL, 1, 5, rows.data()), 0);
}

TEST_F(SteamServices, WithheldAnswerEndsTheWaitAfterItsLimitAndFreesTheManager) {
    Service().AddLeaderboard("BoardA", false);
    Service().AddLeaderboard("BoardB", false);
    CLeaderboardManager& boards = StartAll();
    // The service takes the request but holds back its answer, so only the time limit can end the
    // wait.
    Service().WithholdCallback(steam::SLeaderboardFindResult::kId, true);
    const uint32_t uStart = win32::timeGetTime();
    EXPECT_EQ(boards.FindLeaderboardBlocking("BoardA"), -1);
    // Time is read from the test clock, which the wait itself has to move on. The end may
    // overshoot the limit by less than 200 ms.
    EXPECT_GE(win32::timeGetTime() - uStart, CLeaderboardManager::kWaitTimeLimitMs);
    EXPECT_LT(win32::timeGetTime() - uStart, CLeaderboardManager::kWaitTimeLimitMs + 200);
    // A timed-out call must give up the busy state, or every later blocking call would be refused.
    EXPECT_FALSE(boards.IsBusy());

    // The late answer is dropped; the next find works.
    Service().WithholdCallback(steam::SLeaderboardFindResult::kId, false);
    // BoardB gets index 0 because BoardA's find was given up and stored nothing; had its late
    // answer been accepted, the count would be 2.
    EXPECT_EQ(boards.FindLeaderboardBlocking("BoardB"), 0);
    EXPECT_EQ(boards.GetHandleCount(), 1);
    EXPECT_EQ(boards.GetHandle(0), boards.GetHandle(boards.FindLeaderboardBlocking("BoardB")));

    Service().WithholdCallback(steam::SLeaderboardScoresDownloaded::kId, true);
    SLeaderboardRow rows[3];
    // Downloads and uploads are held to the same kind of wait, and each reports failure in its own
    // way: 0 rows here, false and a rank of -1 for the upload.
    EXPECT_EQ(boards.DownloadEntriesBlocking(0, steam::LEADERBOARD_REQUEST_GLOBAL, 1, 2, rows), 0);
    Service().WithholdCallback(steam::SLeaderboardScoreUploaded::kId, true);
    int32_t iRank = 0, iPrevious = 0;
    EXPECT_FALSE(boards.UploadScoreBlocking(0, 5, &iRank, &iPrevious));
    EXPECT_EQ(iRank, -1);
    EXPECT_FALSE(boards.IsBusy());
}

TEST_F(SteamServices, OneBlockingCallAtATime) {
    Service().AddLeaderboard("BoardA", false);
    CLeaderboardManager& boards = StartAll();
    // A find in flight (its answer withheld) on a worker thread.
    Service().WithholdCallback(steam::SLeaderboardFindResult::kId, true);
    // This form sends the request and returns at once, so the manager stays busy until the answer
    // is pumped.
    boards.FindLeaderboard("BoardA");
    ASSERT_TRUE(boards.IsBusy());
    // Starts at 0, a valid index, so the -1 below must come from the worker's call. The join
    // before the check makes reading it free of a race.
    int32_t iFound = 0;
    std::thread worker([&] { iFound = boards.FindLeaderboardBlocking("BoardA"); });
    worker.join();
    EXPECT_EQ(iFound, -1) << "refused while busy";
    int32_t iRank = 0, iPrevious = 0;
    EXPECT_FALSE(boards.UploadScoreBlocking(0, 5, &iRank, &iPrevious));
    // The answer arrives through the main thread's pump.
    Service().WithholdCallback(steam::SLeaderboardFindResult::kId, false);
    // Releasing the answer changes nothing by itself; running the callbacks delivers it, which
    // stores BoardA at index 0 and ends the busy state.
    SteamRunCallbacks();
    EXPECT_FALSE(boards.IsBusy());
    EXPECT_EQ(boards.GetLastFoundIndex(), 0);
}
