#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/steam/LocalSteamService.h"
#include "platform/steam/SteamApi.h"

using namespace steam;

namespace {

CLocalSteamService& Service() { return CLocalSteamService::Get(); }

std::string TempFolder(const char* szName) {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("steam_service_" + std::to_string(::getpid()) + "_" + szName);
    std::filesystem::remove_all(p);
    return p.string();
}

// Records every overlay callback it receives and the thread it ran on.
struct SOverlayProbe {
    std::vector<int> active;
    std::vector<std::thread::id> threads;
    SOverlayProbe* pKillOnCall = nullptr;
    CCallback<SOverlayProbe, SGameOverlayActivated>* pVictim = nullptr;
    CCallback<SOverlayProbe, SGameOverlayActivated> cb{this, &SOverlayProbe::On};

    void On(SGameOverlayActivated* p) {
        active.push_back(p->bActive);
        threads.push_back(std::this_thread::get_id());
        if (pVictim != nullptr) {
            delete pVictim;
            pVictim = nullptr;
        }
    }
};

// Receives leaderboard call results.
struct SBoardClient {
    CCallResult<SBoardClient, SLeaderboardFindResult> find;
    CCallResult<SBoardClient, SLeaderboardScoreUploaded> upload;
    CCallResult<SBoardClient, SLeaderboardScoresDownloaded> download;
    SLeaderboardFindResult found{};
    SLeaderboardScoreUploaded uploaded{};
    SLeaderboardScoresDownloaded downloaded{};
    int calls = 0;
    bool bIOFailure = false;

    void OnFind(SLeaderboardFindResult* p, bool bIO) { found = *p, bIOFailure = bIO, ++calls; }
    void OnUpload(SLeaderboardScoreUploaded* p, bool bIO) { uploaded = *p, bIOFailure = bIO, ++calls; }
    void OnDownload(SLeaderboardScoresDownloaded* p, bool bIO) { downloaded = *p, bIOFailure = bIO, ++calls; }

    SteamLeaderboard_t Find(const char* szName) {
        find.Set(SteamUserStats()->FindLeaderboard(szName), this, &SBoardClient::OnFind);
        SteamAPI_RunCallbacks();
        return found.bFound ? found.hLeaderboard : 0;
    }
    SLeaderboardScoreUploaded Upload(SteamLeaderboard_t h, int iScore) {
        upload.Set(SteamUserStats()->UploadLeaderboardScore(h, LEADERBOARD_UPLOAD_KEEP_BEST, iScore, nullptr, 0), this,
                   &SBoardClient::OnUpload);
        SteamAPI_RunCallbacks();
        return uploaded;
    }
    std::vector<SLeaderboardEntry> Download(SteamLeaderboard_t h, int iRequest, int iStart, int iEnd) {
        download.Set(SteamUserStats()->DownloadLeaderboardEntries(h, iRequest, iStart, iEnd), this,
                     &SBoardClient::OnDownload);
        SteamAPI_RunCallbacks();
        std::vector<SLeaderboardEntry> rows(static_cast<size_t>(downloaded.iEntryCount));
        for (int i = 0; i < downloaded.iEntryCount; ++i)
            EXPECT_TRUE(SteamUserStats()->GetDownloadedLeaderboardEntry(downloaded.hEntries, i, &rows[i], nullptr, 0));
        return rows;
    }
};

class LocalSteamService : public ::testing::Test {
protected:
    void SetUp() override {
        Service().Reset();
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override {
        SteamAPI_Shutdown();
        Service().Reset();
    }
};

}  // namespace

TEST_F(LocalSteamService, StartFailureAndInterfacesOnlyWhileStarted) {
    SteamAPI_Shutdown();
    EXPECT_EQ(SteamUser(), nullptr);
    EXPECT_EQ(SteamUtils(), nullptr);
    Service().SetStartFails(true);
    EXPECT_FALSE(SteamAPI_Init());
    EXPECT_EQ(SteamUserStats(), nullptr);
    Service().SetStartFails(false);
    ASSERT_TRUE(SteamAPI_Init());
    Service().SetUserId(42);
    Service().SetLanguage("german");
    EXPECT_EQ(SteamUser()->GetSteamID(), 42u);
    EXPECT_STREQ(SteamApps()->GetCurrentGameLanguage(), "german");
}

TEST_F(LocalSteamService, CallbacksArriveOnlyInsideRunCallbacksOnTheCallingThread) {
    SOverlayProbe probe;
    Service().FireOverlay(true);
    EXPECT_TRUE(probe.active.empty());

    std::thread pump([] { SteamAPI_RunCallbacks(); });
    const std::thread::id pumpId = pump.get_id();
    pump.join();
    ASSERT_EQ(probe.active, std::vector<int>{1});
    EXPECT_EQ(probe.threads[0], pumpId);

    SteamAPI_RunCallbacks();
    EXPECT_EQ(probe.active.size(), 1u) << "a callback is delivered once";

    // Nothing is delivered while the client is stopped.
    Service().FireOverlay(false);
    SteamAPI_Shutdown();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(probe.active.size(), 1u);
}

TEST_F(LocalSteamService, DelayAndWithholdByCallbackId) {
    SOverlayProbe probe;
    Service().SetCallbackDelay(SGameOverlayActivated::kId, 2);
    Service().FireOverlay(true);
    SteamAPI_RunCallbacks();
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(probe.active.empty());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(probe.active.size(), 1u) << "delay 2 delivers on the third pass";

    Service().SetCallbackDelay(SGameOverlayActivated::kId, 0);
    Service().WithholdCallback(SGameOverlayActivated::kId, true);
    Service().FireOverlay(false);
    for (int i = 0; i < 5; ++i) SteamAPI_RunCallbacks();
    EXPECT_EQ(probe.active.size(), 1u);
    EXPECT_EQ(Service().GetQueuedCount(), 1u);
    Service().WithholdCallback(SGameOverlayActivated::kId, false);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(probe.active, (std::vector<int>{1, 0}));
}

TEST_F(LocalSteamService, HandlerMayUnregisterAnotherCallbackDuringDelivery) {
    SOverlayProbe first;
    SOverlayProbe second;
    first.pVictim = new CCallback<SOverlayProbe, SGameOverlayActivated>(&second, &SOverlayProbe::On);
    Service().FireOverlay(true);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.active.size(), 1u);
    // second's own member callback runs; the deleted extra registration does not.
    EXPECT_EQ(second.active.size(), 1u);
}

TEST_F(LocalSteamService, CallResultsAreDeliveredOnceAndCanBeCancelled) {
    Service().AddLeaderboard("TimePlayed", false);
    SBoardClient client;
    EXPECT_NE(client.Find("TimePlayed"), 0u);
    EXPECT_EQ(client.calls, 1);
    EXPECT_FALSE(client.find.IsActive());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(client.calls, 1);

    client.find.Set(SteamUserStats()->FindLeaderboard("TimePlayed"), &client, &SBoardClient::OnFind);
    client.find.Cancel();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(client.calls, 1) << "a cancelled call result is not delivered";

    {
        SBoardClient gone;
        gone.find.Set(SteamUserStats()->FindLeaderboard("TimePlayed"), &gone, &SBoardClient::OnFind);
    }
    SteamAPI_RunCallbacks();  // the destroyed object must not be called

    EXPECT_EQ(client.Find("Missing"), 0u);
    Service().SetCallIOFailure(true);
    client.Find("TimePlayed");
    EXPECT_TRUE(client.bIOFailure);
}

TEST_F(LocalSteamService, LeaderboardsKeepTheBestScoreAndRankBySortOrder) {
    Service().SetUserId(1);
    Service().AddLeaderboard("BossRushTimeEasy", true);  // lower is better
    Service().SetLeaderboardScore("BossRushTimeEasy", 2, 500);
    Service().SetLeaderboardScore("BossRushTimeEasy", 3, 900);
    Service().AddLeaderboard("EnemiesKilled", false);
    Service().SetLeaderboardScore("EnemiesKilled", 2, 10);

    SBoardClient client;
    SteamLeaderboard_t hTime = client.Find("BossRushTimeEasy");
    SteamLeaderboard_t hKills = client.Find("EnemiesKilled");

    struct {
        SteamLeaderboard_t* pBoard;
        int iScore;
        bool bChanged;
        int iRank;
    } const kCases[] = {
        {&hTime, 700, true, 2},                           // first upload between the two others
        {&hTime, 800, false, 2},                          // worse time kept out
        {&hTime, 400, true, 1},                           // better time takes the lead
        {&hKills, 5, true, 2},   {&hKills, 4, false, 2},  // fewer kills kept out
        {&hKills, 11, true, 1},
    };
    for (const auto& c : kCases) {
        SLeaderboardScoreUploaded r = client.Upload(*c.pBoard, c.iScore);
        EXPECT_EQ(r.bSuccess, 1);
        EXPECT_EQ(r.bScoreChanged != 0, c.bChanged) << c.iScore;
        EXPECT_EQ(r.iGlobalRankNew, c.iRank) << c.iScore;
    }
    EXPECT_EQ(SteamUserStats()->GetLeaderboardEntryCount(hTime), 3);
    EXPECT_EQ(SteamUserStats()->GetLeaderboardEntryCount(0), 0);
}

TEST_F(LocalSteamService, DownloadsByRangeAroundTheUserAndFriends) {
    Service().SetUserId(1);
    for (uint64_t id = 1; id <= 6; ++id) Service().SetLeaderboardScore("LevelReached", id, static_cast<int>(id * 10));
    Service().SetPersonaName(4, "Friend Four");
    Service().SetPersonaName(5, "Stranger", false);
    SBoardClient client;
    SteamLeaderboard_t h = client.Find("LevelReached");

    std::vector<SLeaderboardEntry> rows = client.Download(h, LEADERBOARD_REQUEST_GLOBAL, 2, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].uUserId, 5u);
    EXPECT_EQ(rows[0].iGlobalRank, 2);
    EXPECT_EQ(rows[1].iScore, 40);

    rows = client.Download(h, LEADERBOARD_REQUEST_GLOBAL, 0, 200);
    EXPECT_EQ(rows.size(), 6u) << "a range past the end stops at the last entry";

    rows = client.Download(h, LEADERBOARD_REQUEST_AROUND_USER, 0, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].uUserId, 1u);
    EXPECT_EQ(rows[0].iGlobalRank, 6);

    rows = client.Download(h, LEADERBOARD_REQUEST_FRIENDS, 1, 100);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].uUserId, 4u);
    EXPECT_EQ(rows[1].uUserId, 1u);

    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(4), "Friend Four");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(6), "");
    SLeaderboardEntry e{};
    EXPECT_FALSE(SteamUserStats()->GetDownloadedLeaderboardEntry(client.downloaded.hEntries, 2, &e, nullptr, 0));
    EXPECT_FALSE(SteamUserStats()->GetDownloadedLeaderboardEntry(client.downloaded.hEntries, -1, &e, nullptr, 0));
}

TEST_F(LocalSteamService, AchievementsAndStatisticsNeedTheStatisticsFirst) {
    Service().AddAchievement("ACH_A");
    Service().AddAchievement("ACH_B", true);
    ISteamUserStats* pStats = SteamUserStats();
    bool bAchieved = false;
    EXPECT_FALSE(pStats->GetAchievement("ACH_B", &bAchieved));
    EXPECT_FALSE(pStats->SetAchievement("ACH_A"));

    ASSERT_TRUE(pStats->RequestCurrentStats());
    EXPECT_EQ(pStats->GetNumAchievements(), 2u);
    EXPECT_STREQ(pStats->GetAchievementName(1), "ACH_B");
    EXPECT_STREQ(pStats->GetAchievementName(2), "");
    EXPECT_TRUE(pStats->GetAchievement("ACH_B", &bAchieved));
    EXPECT_TRUE(bAchieved);
    EXPECT_TRUE(pStats->SetAchievement("ACH_A"));
    EXPECT_TRUE(pStats->ClearAchievement("ACH_B"));
    EXPECT_FALSE(pStats->SetAchievement("ACH_MISSING"));
    EXPECT_TRUE(Service().IsAchieved("ACH_A"));
    EXPECT_FALSE(Service().IsAchieved("ACH_B"));

    Service().SetLoggedOn(false);
    EXPECT_FALSE(pStats->RequestCurrentStats());
}

TEST_F(LocalSteamService, StateSurvivesInItsFolder) {
    const std::string folder = TempFolder("persist");
    Service().Reset(folder);
    ASSERT_TRUE(SteamAPI_Init());
    Service().SetUserId(7);
    Service().AddAchievement("ACH_A");
    Service().SetPersonaName(9, "Nine");
    Service().AddLeaderboard("TimePlayed", false);
    ISteamUserStats* pStats = SteamUserStats();
    ASSERT_TRUE(pStats->RequestCurrentStats());
    pStats->SetAchievement("ACH_A");
    pStats->SetStat("Version", 3);
    pStats->StoreStats();
    SBoardClient client;
    client.Upload(client.Find("TimePlayed"), 1234);
    const char data[] = {'x', 0, 'y'};
    EXPECT_TRUE(SteamRemoteStorage()->FileWrite("save.bin", data, 3));

    Service().Reset(folder);
    ASSERT_TRUE(SteamAPI_Init());
    Service().SetUserId(7);
    pStats = SteamUserStats();
    ASSERT_TRUE(pStats->RequestCurrentStats());
    bool bAchieved = false;
    EXPECT_TRUE(pStats->GetAchievement("ACH_A", &bAchieved));
    EXPECT_TRUE(bAchieved);
    int32_t iVersion = 0;
    EXPECT_TRUE(pStats->GetStat("Version", &iVersion));
    EXPECT_EQ(iVersion, 3);
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(9), "Nine");
    SBoardClient again;
    std::vector<SLeaderboardEntry> rows = again.Download(again.Find("TimePlayed"), LEADERBOARD_REQUEST_GLOBAL, 1, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].uUserId, 7u);
    EXPECT_EQ(rows[0].iScore, 1234);
    char back[8] = {};
    EXPECT_EQ(SteamRemoteStorage()->FileRead("save.bin", back, sizeof(back)), 3);
    EXPECT_EQ(back[2], 'y');
    std::filesystem::remove_all(folder);
}

TEST_F(LocalSteamService, DamagedFolderFilesAreSkippedLineByLine) {
    const std::string folder = TempFolder("damaged");
    std::filesystem::create_directories(folder + "/cloud");
    std::ofstream(folder + "/achievements.txt") << "ACH_OK 1\n../evil 1\nno_flag\n\nACH_TWO 0\n";
    std::ofstream(folder + "/stats.txt") << "i Kills 5\ni Big 99999999999\nx Odd 1\nf Ratio 0.5\ni\n";
    std::ofstream(folder + "/leaderboards.txt")
        << "entry 1 5\nboard Good asc\nentry 1 30\nentry 2 10\nentry 1 1\nentry x y\nboard Bad sideways\nentry 3 3\n";
    std::ofstream(folder + "/personas.txt") << "5 1 " << std::string(300, 'n') << "\nnot a line\n";
    std::ofstream(folder + "/cloud/.hidden") << "x";
    Service().Reset(folder);
    ASSERT_TRUE(SteamAPI_Init());
    ISteamUserStats* pStats = SteamUserStats();
    ASSERT_TRUE(pStats->RequestCurrentStats());
    ASSERT_EQ(pStats->GetNumAchievements(), 2u);
    EXPECT_STREQ(pStats->GetAchievementName(0), "ACH_OK");
    EXPECT_STREQ(pStats->GetAchievementName(1), "ACH_TWO");
    int32_t i = 0;
    float f = 0.0f;
    EXPECT_TRUE(pStats->GetStat("Kills", &i));
    EXPECT_FALSE(pStats->GetStat("Big", &i));
    EXPECT_TRUE(pStats->GetStat("Ratio", &f));
    EXPECT_EQ(f, 0.5f);
    SBoardClient client;
    SteamLeaderboard_t h = client.Find("Good");
    EXPECT_EQ(pStats->GetLeaderboardEntryCount(h), 2) << "one entry per user, bad lines skipped";
    std::vector<SLeaderboardEntry> rows = client.Download(h, LEADERBOARD_REQUEST_GLOBAL, 1, 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].iScore, 10);
    EXPECT_EQ(client.Find("Bad"), 0u);
    EXPECT_EQ(std::string(SteamFriends()->GetFriendPersonaName(5)).size(), 127u);
    EXPECT_FALSE(SteamRemoteStorage()->FileExists(".hidden"));
    std::filesystem::remove_all(folder);
}

TEST_F(LocalSteamService, CloudRefusesNamesThatLeaveItsFolder) {
    const std::string folder = TempFolder("cloud");
    Service().Reset(folder);
    ASSERT_TRUE(SteamAPI_Init());
    ISteamRemoteStorage* pCloud = SteamRemoteStorage();
    for (const char* szBad : std::vector<const char*>{"../escape", "/abs", "a/b", "", ".", "..", nullptr}) {
        EXPECT_FALSE(pCloud->FileWrite(szBad, "x", 1)) << (szBad ? szBad : "(null)");
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() / "escape"));
    EXPECT_TRUE(pCloud->FileWrite("ok.txt", "abc", 3));
    EXPECT_EQ(pCloud->GetFileSize("ok.txt"), 3);
    char two[2];
    EXPECT_EQ(pCloud->FileRead("ok.txt", two, 2), 2) << "a read stops at the buffer size";
    std::filesystem::remove_all(folder);
}

TEST_F(LocalSteamService, ScriptedTextInputDialog) {
    ISteamUtils* pUtils = SteamUtils();
    Service().ScriptTextInput("h\xC3\xA9llo world", true);
    ASSERT_TRUE(pUtils->ShowGamepadTextInput(GAMEPAD_TEXT_INPUT_NORMAL, GAMEPAD_TEXT_LINE_SINGLE, " ", 5, ""));
    EXPECT_EQ(pUtils->GetEnteredGamepadTextLength(), 6u) << "five characters, the accent taking two bytes";
    char buf[4];
    EXPECT_TRUE(pUtils->GetEnteredGamepadTextInput(buf, sizeof(buf)));
    EXPECT_STREQ(buf, "h\xC3\xA9");

    // The script answers one dialog; the next stays open until dismissed.
    ASSERT_TRUE(pUtils->ShowGamepadTextInput(GAMEPAD_TEXT_INPUT_NORMAL, GAMEPAD_TEXT_LINE_SINGLE, " ", 5, ""));
    EXPECT_FALSE(pUtils->ShowGamepadTextInput(GAMEPAD_TEXT_INPUT_NORMAL, GAMEPAD_TEXT_LINE_SINGLE, " ", 5, ""))
        << "one dialog at a time";
    Service().FireTextInputDismissed(false, "ignored");
    EXPECT_EQ(pUtils->GetEnteredGamepadTextLength(), 0u) << "a cancelled dialog enters nothing";

    Service().SetTextInputAvailable(false);
    EXPECT_FALSE(pUtils->ShowGamepadTextInput(GAMEPAD_TEXT_INPUT_NORMAL, GAMEPAD_TEXT_LINE_SINGLE, " ", 5, ""));
    EXPECT_EQ(Service().GetTextInputRequests().size(), 4u);
}

TEST_F(LocalSteamService, MiniDumpIsRecordedInTheFolder) {
    const std::string folder = TempFolder("dump");
    std::filesystem::create_directories(folder);
    Service().Reset(folder);
    SteamAPI_SetMiniDumpComment("line one\nline two");
    SteamAPI_WriteMiniDump(11, nullptr, 20140325);
    EXPECT_EQ(Service().GetMiniDumpCount(), 1);
    EXPECT_EQ(Service().GetLastMiniDumpBuildId(), 20140325u);
    std::ifstream in(folder + "/minidump.txt");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "code 0x0000000b build 20140325 comment line one|line two");
    std::filesystem::remove_all(folder);
}

// A program calls RunCallbacks every frame for hours: the call log keeps only the newest calls.
TEST_F(LocalSteamService, CallLogIsABoundedRingOfTheNewestCalls) {
    const size_t kCapacity = CLocalSteamService::kCallLogCapacity;
    Service().ClearCallLog();
    for (size_t i = 0; i < kCapacity * 3; ++i) SteamAPI_RunCallbacks();
    SteamUser()->GetSteamID();
    const std::vector<std::string> log = Service().GetCallLog();
    ASSERT_EQ(log.size(), kCapacity);
    EXPECT_EQ(log.back(), "GetSteamID");
    EXPECT_EQ(Service().CountCalls("SteamAPI_RunCallbacks"), static_cast<int>(kCapacity - 1));
}
