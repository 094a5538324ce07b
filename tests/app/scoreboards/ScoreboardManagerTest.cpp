// Leaderboard definitions, their providers and formatters, and the scoreboard
// manager's three requests against the local Steam service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScoreboardFixture.h"
#include "base/global/StrId.h"
#include "platform/steam/LocalSteamService.h"
#include "services/scoreboards/Scoreboard.h"
#include "services/scoreboards/ScoreboardDefinition.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/scoreboards/ScoreboardStatIds.h"
#include "services/signin/SignInManager.h"

using base::global::CStrId;

namespace {

steam::CLocalSteamService& Service() { return steam::CLocalSteamService::Get(); }

// What a ranking callback saw.
struct SRankingReply {
    // A count rather than a flag, so a test can tell no call from one call and from a repeated
    // one.
    int iCalls = 0;
    // Starts at -1 because 0 is the code the tests expect on success; a callback that never ran
    // cannot pass for one.
    int32_t iCode = -1;
    // The size of the whole board, which can exceed the number of rows delivered.
    int32_t iEntryCount = -1;
    // The three lists run in parallel: index i of each describes the same row.
    std::vector<int32_t> ranks;
    std::vector<int32_t> scores;
    std::vector<std::string> names;
};

// pUserData must point to an SRankingReply that lives until the request ends. Rows are appended,
// so each request needs a fresh reply or the lists would mix two results.
void OnRanking(void* pUserData, int32_t iCode, const SScoreboardList& rows) {
    auto& reply = *static_cast<SRankingReply*>(pUserData);
    ++reply.iCalls;
    reply.iCode = iCode;
    reply.iEntryCount = rows.m_iEntryCount;
    for (const CScoreboard& row : rows.m_Rows) {
        reply.ranks.push_back(row.m_iRank);
        reply.scores.push_back(row.m_iScore);
        reply.names.push_back(row.m_sName.CStr());
    }
}

// Holds no rows, because the results of a records request are read afterwards through
// GetScoreboard.
struct SRecordsReply {
    int iCalls = 0;
    int32_t iCode = -1;
};

void OnRecords(void* pUserData, int32_t iCode) {
    auto& reply = *static_cast<SRecordsReply*>(pUserData);
    ++reply.iCalls;
    reply.iCode = iCode;
}

class Scoreboards : public ScoreboardFixture {};

}  // namespace

TEST_F(Scoreboards, TheEightDefinitionsInOrderAndASecondRegistrationKeepsThem) {
    // The three tables share one index, which is also the expected m_iId and the position in
    // ScoreboardStatIds. A new board therefore needs an entry in each of them at the same place.
    const char* const kKeys[] = {"EnemiesKilled",    "CompletionPercentaje", "TimePlayed",
                                 "LevelReached",     "BossRushTimeEasy",     "BossRushTimeNormal",
                                 "BossRushTimeHard", "BossRushTimeHardcore"};
    const bool kAscending[] = {false, false, true, false, true, true, true, true};
    // Kind 1 goes with the boss-rush times and 2 with TimePlayed. The kind alone does not settle
    // the text: EnemiesKilled and CompletionPercentaje are both 0, yet only the latter is
    // formatted with a percent sign.
    const int32_t kKinds[] = {0, 0, 2, 0, 1, 1, 1, 1};
    ASSERT_EQ(Manager().GetDefinitionCount(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        const CScoreboardDefinition* pDefinition = Manager().GetDefinition(CStrId(kKeys[i]));
        ASSERT_NE(pDefinition, nullptr) << kKeys[i];
        EXPECT_EQ(ScoreboardStatIds[i], CStrId(kKeys[i])) << kKeys[i];
        EXPECT_EQ(pDefinition->m_idKey.GetData(), ScoreboardStatIds[i].GetData()) << "one entry: " << kKeys[i];
        EXPECT_EQ(pDefinition->m_iId, i) << kKeys[i];
        EXPECT_EQ(pDefinition->m_bAscending, kAscending[i]) << kKeys[i];
        EXPECT_EQ(pDefinition->m_iDisplayKind, kKinds[i]) << kKeys[i];
    }
    EXPECT_STREQ(Manager().GetDefinition(CStrId("BossRushTimeHard"))->m_sTitle.CStr(),
                 "#GUI_LEADERBOARDS_BOSSRUSHTIME_HARD");
    EXPECT_EQ(Manager().GetDefinition(CStrId("CompletionPercentage")), nullptr) << "the key keeps its spelling";

    // Reuses a registered key with another id. If AddDefinition replaced the entry instead of
    // refusing it, the last check would find 42 in place of 0.
    CScoreboardDefinition other;
    other.m_idKey = CStrId("EnemiesKilled");
    other.m_iId = 42;
    EXPECT_FALSE(Manager().AddDefinition(other.m_idKey, other));
    // SetUp has already registered the definitions once, so this is the second round and must add
    // nothing.
    RegisterScoreboardDefinitions(Manager());
    EXPECT_EQ(Manager().GetDefinitionCount(), 8);
    EXPECT_EQ(Manager().GetDefinition(CStrId("EnemiesKilled"))->m_iId, 0);
}

TEST_F(Scoreboards, TextFormatters) {
    struct SCase {
        const char* szKey;
        int32_t iScore;
        const char* szText;
    };
    // TimePlayed counts seconds: 3725 = 1 h + 2 min + 5 s, and the hours may grow past two digits.
    // Boss-rush times count milliseconds and show tenths, cut and not rounded: 59999 stays 00:59.9
    // and 61250 becomes 01:01.2. Their minutes do not carry into hours, so 3600000 reads 60:00.0.
    const SCase kCases[] = {
        {"EnemiesKilled", 1234, "1234"},        {"CompletionPercentaje", 42, "42%"},
        {"TimePlayed", 3725, "01:02:05"},       {"TimePlayed", 360000, "100:00:00"},
        {"BossRushTimeEasy", 59999, "00:59.9"}, {"BossRushTimeEasy", 3600000, "60:00.0"},
        {"BossRushTimeEasy", 0, "00:00.0"},     {"BossRushTimeHardcore", 61250, "01:01.2"},
    };
    for (const SCase& c : kCases) {
        EXPECT_STREQ(Manager().GetDefinition(CStrId(c.szKey))->FormatScore(c.iScore).CStr(), c.szText)
            << c.szKey << " " << c.iScore;
    }
}

TEST_F(Scoreboards, ValueProvidersReadTheBlackboardAndTheScripts) {
    // Dereferences the definition unchecked, so it may be called with registered keys only.
    auto value = [&](const char* szKey) { return Manager().GetDefinition(CStrId(szKey))->GetCurrentValue(); };
    EXPECT_EQ(value("EnemiesKilled"), -1);
    EXPECT_EQ(value("BossRushTimeNormal"), -1) << "never finished: nothing to upload";
    EXPECT_EQ(value("CompletionPercentaje"), -1) << "no script function";
    EXPECT_EQ(value("LevelReached"), 1) << "no script function: level 1";
    // The blackboard names differ from the board keys: NumKills feeds EnemiesKilled and
    // StoredGameTime feeds TimePlayed.
    SetProgress("NumKills", 17);
    SetProgress("StoredGameTime", 3600);
    SetProgress("StoredBossRushTimeNormal", 65000);
    EXPECT_EQ(value("EnemiesKilled"), 17);
    EXPECT_EQ(value("TimePlayed"), 3600);
    EXPECT_EQ(value("BossRushTimeNormal"), 65000);
    // The difficulties are stored separately, so the time set for Normal must not show up on Easy.
    EXPECT_EQ(value("BossRushTimeEasy"), -1);

    struct SCase {
        const char* szChunk;
        const char* szKey;
        int32_t iValue;
    };
    // Each chunk replaces the whole Scenario table, so no function of an earlier row remains.
    // Fractions are cut: 99.9 gives 99 and 3.75 gives 3. The percentage is already on a scale of
    // 100, so 0.5 is cut to 0 and reported as -1, no value. A table without Level falls back to 1,
    // but an explicit level 0 gives -1.
    const SCase kCases[] = {
        {"Scenario = {GetGameProgressPctInTable = function() return {GameProgressPct = 0.5} end}",
         "CompletionPercentaje", -1},
        {"Scenario = {GetGameProgressPctInTable = function() return {GameProgressPct = 99.9} end}",
         "CompletionPercentaje", 99},
        {"Scenario = {GetGameProgressPctInTable = function() return {Other = 50.5} end}", "CompletionPercentaje", -1},
        {"Scenario = {GetLevelInTable = function() return {} end}", "LevelReached", 1},
        {"Scenario = {GetLevelInTable = function() return {Level = 7} end}", "LevelReached", 7},
        {"Scenario = {GetLevelInTable = function() return {Level = 3.75} end}", "LevelReached", 3},
        {"Scenario = {GetLevelInTable = function() return {Level = 0} end}", "LevelReached", -1},
    };
    for (const SCase& c : kCases) {
        RunLua(c.szChunk);
        EXPECT_EQ(value(c.szKey), c.iValue) << c.szChunk;
    }
}

TEST_F(Scoreboards, RangeRequestFromRankZeroStartsAtRankOne) {
    // Users 101 to 140 get the scores 999 down to 960, so the best score on this descending board
    // is 999.
    for (uint64_t u = 1; u <= 40; ++u) Service().SetLeaderboardScore("EnemiesKilled", 100 + u, 1000 - int32_t(u));
    // Ties with the user of u = 5 and so lands near the top, inside the requested range. With this
    // entry the board holds 41.
    Service().SetLeaderboardScore("EnemiesKilled", kOwnId, 995);
    // Renames the user after sign-in, so the new name can reach the sign-in manager only through a
    // later refresh.
    Service().SetPersonaName(kOwnId, "Hero (online)", false);
    SRankingReply reply;
    ASSERT_TRUE(Manager().RequestRankingByRange(&OnRanking, &reply, CStrId("EnemiesKilled"), 0));
    EXPECT_FALSE(Manager().RequestRankingByRange(&OnRanking, &reply, CStrId("EnemiesKilled"), 1))
        << "one request at a time";
    FinishRequest();
    ASSERT_EQ(reply.iCalls, 1);
    EXPECT_EQ(reply.iCode, 0);
    EXPECT_EQ(reply.iEntryCount, 41);
    ASSERT_FALSE(reply.ranks.empty());
    // The start rank 0 is raised to 1, and the range then ends at 1 + 23 = 24, well short of the
    // 41 entries.
    EXPECT_EQ(reply.ranks.front(), 1);
    EXPECT_EQ(reply.scores.front(), 999);
    // 23 rows from the first, both ends included.
    EXPECT_EQ(reply.ranks.back(), 24);
    EXPECT_STREQ(CSignInManager::GetInstance()->GetUserName().CStr(), "Hero (online)")
        << "the user's own row names the user";
}

// An unknown key is refused at once, without starting a job. The Update call shows that no
// callback was left queued either.
TEST_F(Scoreboards, RankingRequestsNeedADefinition) {
    SRankingReply reply;
    EXPECT_FALSE(Manager().RequestRankingByRange(&OnRanking, &reply, CStrId("NoSuchBoard"), 1));
    EXPECT_FALSE(Manager().RequestFriendRanking(&OnRanking, &reply, CStrId("NoSuchBoard")));
    EXPECT_TRUE(Manager().IsIdle());
    Manager().Update();
    EXPECT_EQ(reply.iCalls, 0);
}

TEST_F(Scoreboards, FriendRowsAndAnUnknownBoardGiveNoRows) {
    // Naming a user without the third argument makes him a friend here; user 13 gets a score but
    // no such call, so his fastest time must not appear.
    Service().SetPersonaName(11, "Friend1");
    Service().SetPersonaName(12, "Friend2");
    Service().SetLeaderboardScore("BossRushTimeEasy", 11, 90000);
    Service().SetLeaderboardScore("BossRushTimeEasy", 12, 80000);
    Service().SetLeaderboardScore("BossRushTimeEasy", 13, 70000);  // not a friend
    SRankingReply reply;
    ASSERT_TRUE(Manager().RequestFriendRanking(&OnRanking, &reply, CStrId("BossRushTimeEasy")));
    FinishRequest();
    ASSERT_EQ(reply.iCalls, 1);
    EXPECT_EQ(reply.iCode, 0);
    // The lower time ranks first, so 80000 comes before 90000.
    EXPECT_EQ(reply.names, (std::vector<std::string>{"Friend2", "Friend1"}));

    // The manager knows this key but the service has no such board. The request therefore starts,
    // unlike one without a definition, and ends with code 0 and no rows.
    CScoreboardDefinition lost;
    lost.m_idKey = CStrId("BoardTheServiceLacks");
    ASSERT_TRUE(Manager().AddDefinition(lost.m_idKey, lost));
    SRankingReply none;
    ASSERT_TRUE(Manager().RequestRankingByRange(&OnRanking, &none, lost.m_idKey, 1));
    FinishRequest();
    EXPECT_EQ(none.iCalls, 1);
    EXPECT_EQ(none.iCode, 0);
    EXPECT_TRUE(none.ranks.empty());
}

TEST_F(Scoreboards, RowsSortByRankWithTheUnrankedLast) {
    base::global::CRntList<CScoreboard> rows;
    // Holds a tie, an unranked -1 and a 0. A plain ascending sort would put -1 first; SortRows
    // must move it to the end and still keep 0 at the front.
    const int32_t kRanks[] = {5, -1, 3, 3, 0};
    for (int32_t i = 0; i < 5; ++i) {
        CScoreboard row;
        row.m_iRank = kRanks[i];
        // The score carries the arrival index, which makes the order of the two rows of rank 3
        // visible after sorting.
        row.m_iScore = i;
        rows.PushBack(row);
    }
    SScoreboardList sorted;
    CScoreboardManager::SortRows(rows, sorted);
    std::vector<int32_t> ranks, arrival;
    for (const CScoreboard& row : sorted.m_Rows) {
        ranks.push_back(row.m_iRank);
        arrival.push_back(row.m_iScore);
    }
    EXPECT_EQ(ranks, (std::vector<int32_t>{0, 3, 3, 5, -1}));
    EXPECT_EQ(arrival, (std::vector<int32_t>{4, 2, 3, 0, 1})) << "equal ranks keep their arrival order";
}

TEST_F(Scoreboards, RecordsKeepTheBetterOfHeldAndCurrentScores) {
    // Easy holds 65000 against a current 70000, and the lower time wins. The other user's 60000
    // then pushes the own entry to rank 2.
    Service().SetLeaderboardScore("BossRushTimeEasy", kOwnId, 65000);
    Service().SetLeaderboardScore("BossRushTimeEasy", 20, 60000);
    Service().SetLeaderboardScore("EnemiesKilled", kOwnId, 45);
    SetProgress("StoredBossRushTimeEasy", 70000);
    SetProgress("NumKills", 40);
    // Hard has a current time but no held score, so the upload creates the first entry and gets
    // rank 1.
    SetProgress("StoredBossRushTimeHard", 30000);
    CScoreboardManager::TKeyList keys;
    // Normal is defined but has no value, and NoBoard has no definition. Neither may stop the
    // request or the boards listed after it.
    for (const char* szKey : {"BossRushTimeEasy", "EnemiesKilled", "BossRushTimeNormal", "BossRushTimeHard", "NoBoard"})
        keys.PushBack(CStrId(szKey));
    SRecordsReply reply;
    ASSERT_TRUE(Manager().RequestRecordRankings(&OnRecords, &reply, keys));
    FinishRequest();
    ASSERT_EQ(reply.iCalls, 1);
    EXPECT_EQ(reply.iCode, 0);

    const CScoreboard* pEasy = Manager().GetScoreboard(CStrId("BossRushTimeEasy"));
    ASSERT_NE(pEasy, nullptr);
    EXPECT_EQ(pEasy->m_iScore, 65000) << "a slower time keeps the held one";
    EXPECT_EQ(pEasy->m_iRank, 2);
    const CScoreboard* pKills = Manager().GetScoreboard(CStrId("EnemiesKilled"));
    ASSERT_NE(pKills, nullptr);
    EXPECT_EQ(pKills->m_iScore, 45) << "descending: the higher held count";
    EXPECT_EQ(pKills->m_iRank, 1);
    const CScoreboard* pNormal = Manager().GetScoreboard(CStrId("BossRushTimeNormal"));
    ASSERT_NE(pNormal, nullptr);
    // Rank 0 marks a board that was skipped for lack of a value; a failed upload leaves -1
    // instead.
    EXPECT_EQ(pNormal->m_iRank, 0) << "no value: nothing uploaded";
    EXPECT_EQ(pNormal->m_iScore, -1);
    EXPECT_EQ(Manager().GetScoreboard(CStrId("NoBoard")), nullptr);
    EXPECT_EQ(Manager().GetScoreboard(CStrId("TimePlayed")), nullptr) << "only the listed boards";
    EXPECT_EQ(Manager().GetScoreboard(CStrId("BossRushTimeHard"))->m_iRank, 1);

    // Nothing was uploaded for the board without a value.
    SRankingReply normal;
    ASSERT_TRUE(Manager().RequestRankingByRange(&OnRanking, &normal, CStrId("BossRushTimeNormal"), 1));
    FinishRequest();
    EXPECT_EQ(normal.iEntryCount, 0);
}

TEST_F(Scoreboards, AFailedUploadLeavesRankMinusOne) {
    SetProgress("NumKills", 12);
    // Makes the service's calls fail while the provider still has a value, 12. The request as a
    // whole reports code 0, so the failure shows only in the rank of the board.
    Service().SetCallIOFailure(true);
    SRecordsReply reply;
    CScoreboardManager::TKeyList keys;
    keys.PushBack(CStrId("EnemiesKilled"));
    ASSERT_TRUE(Manager().RequestRecordRankings(&OnRecords, &reply, keys));
    FinishRequest();
    EXPECT_EQ(reply.iCode, 0);
    ASSERT_NE(Manager().GetScoreboard(CStrId("EnemiesKilled")), nullptr);
    EXPECT_EQ(Manager().GetScoreboard(CStrId("EnemiesKilled"))->m_iRank, -1);
}

namespace {
// Carries the manager along because a callback receives nothing but its user pointer. It must
// outlive both requests, as the second one writes into it.
struct SChain {
    CScoreboardManager* pManager = nullptr;
    bool bStarted = false;
    SRankingReply second;
};
void StartNextFromCallback(void* pUserData, int32_t) {
    auto& chain = *static_cast<SChain*>(pUserData);
    // Requests are refused while another runs, so this succeeds only if the manager has released
    // the finished one before calling back.
    chain.bStarted = chain.pManager->RequestFriendRanking(&OnRanking, &chain.second, CStrId("EnemiesKilled"));
}
}  // namespace

TEST_F(Scoreboards, ACallbackMayStartTheNextRequest) {
    SChain chain;
    chain.pManager = &Manager();
    ASSERT_TRUE(Manager().RequestAllRecordRankings(&StartNextFromCallback, &chain));
    FinishRequest();
    EXPECT_TRUE(chain.bStarted);
    FinishRequest();
    EXPECT_EQ(chain.second.iCalls, 1);
    // No script function is installed, so the provider falls back to level 1, and that value was
    // uploaded without the key being listed.
    EXPECT_EQ(Manager().GetScoreboard(CStrId("LevelReached"))->m_iScore, 1) << "every board was in the upload";
}

TEST_F(Scoreboards, ShutdownJoinsARunningJobAndDropsTheCallback) {
    // With the find result held back the job cannot finish, so Shutdown meets it while it is still
    // running.
    Service().WithholdCallback(steam::SLeaderboardFindResult::kId, true);
    SRankingReply reply;
    ASSERT_TRUE(Manager().RequestRankingByRange(&OnRanking, &reply, CStrId("EnemiesKilled"), 1));
    // TearDown calls Shutdown again on the same instance, so a second call has to be harmless.
    Manager().Shutdown();
    EXPECT_FALSE(CScoreboardManager::HasWorker());
    EXPECT_TRUE(Manager().IsIdle());
    EXPECT_EQ(Manager().GetDefinitionCount(), 0);
    // Update is where a finished request calls back; running it once more shows that Shutdown
    // dropped the callback for good.
    Manager().Update();
    EXPECT_EQ(reply.iCalls, 0);
    // The service is one object shared by the tests, so the setting is taken back here.
    Service().WithholdCallback(steam::SLeaderboardFindResult::kId, false);
}
