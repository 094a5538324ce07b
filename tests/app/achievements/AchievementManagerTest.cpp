// The game's achievement manager over the Steam layer and the local service:
// start-up on its thread, unlocks by API name and short id, sign-out.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <string>
#include <thread>

#include "base/log/LogCapture.h"
#include "game/core/script/ScriptState.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "services/achievements/AchievementManager.h"
#include "services/achievements/AchievementTable.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"

using base::sys::win::steamworks::CSteamManager;

namespace {

steam::CLocalSteamService& Service() { return steam::CLocalSteamService::Get(); }

// Stands in as the crash filter installer: it drops the filter it is given, so starting the Steam
// layer in a test installs no crash handler through it.
void NoCrashFilter(CSteamManager::TCrashFilter) {}

// Ids count from 1 and table rows from 0, so id 17 reads row 16. Nothing checks the range: an id
// must lie between 1 and the table's 23 rows.
const char* ApiName(int iId) { return AchievementTable[iId - 1].textKey.CStr(); }

class AchievementManager : public ::testing::Test {
protected:
    void SetUp() override {
        Service().Reset();
        win32::SetTestClock(100000);
        CSteamManager::SetCrashFilterInstaller(&NoCrashFilter);
    }
    void TearDown() override {
        // The manager goes first, while Steam, the frozen clock and the local service are still in
        // place for it; what SetUp put in is taken back after that.
        CAchievementManager::DestroyInstance();
        SteamStop();
        CSteamManager::SetCrashFilterInstaller(nullptr);
        win32::UseRealClock();
        Service().Reset();
    }
    // Steam knows the first iCount achievements of the table; those in bEarned are achieved.
    static void StartSteam(int iCount, std::initializer_list<int> earned = {}) {
        // The achievements are added before Steam starts, so they are there when it first looks.
        // StartSteam(16, {2, 5}) adds ids 1 to 16 with 2 and 5 achieved; an earned id above iCount
        // would have no effect.
        for (int i = 1; i <= iCount; ++i) {
            bool bEarned = false;
            for (int e : earned) bEarned = bEarned || e == i;
            Service().AddAchievement(ApiName(i), bEarned);
        }
        // A failed ASSERT returns from this helper alone, before achievements are enabled; the
        // calling test still runs on.
        ASSERT_TRUE(SteamStart());
        SteamEnableAchievements();
    }
    // Runs the manager's frame step until start-up ends (the start-up thread's
    // wait passes at once on the frozen clock).
    static CAchievementManager* InitAndWait(const char* szCallback = "") {
        CAchievementManager* p = CAchievementManager::GetInstance();
        p->Init(szCallback);
        // Start-up needs both sides: Update on this thread and time for the start-up thread. The 1
        // ms sleep is real time, not the frozen clock, and 2000 rounds bound the wait, so a
        // start-up that hangs fails the test instead of blocking it.
        for (int i = 0; i < 2000 && !p->IsReady(); ++i) {
            p->Update();
            if (!p->IsReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(p->IsReady());
        return p;
    }
};

}  // namespace

// No Update runs between Init and the first checks, so the manager is still starting when the
// unlocks are tried. The table is already registered by then (23 entries), so the refusal comes
// from the state and not from an unknown name.
TEST_F(AchievementManager, UnlocksBeforeStartUpEndsAreRefusedAndForgotten) {
    StartSteam(23);
    CAchievementManager* p = CAchievementManager::GetInstance();
    p->Init("");
    EXPECT_EQ(p->GetState(), CAchievementManager::E_STATE_STARTING);
    EXPECT_TRUE(CAchievementManager::HasStartupThread());
    EXPECT_EQ(p->GetCount(), 23);
    // Cleared so that the count below covers the two refused unlocks and none of the calls made by
    // start-up.
    Service().ClearCallLog();
    EXPECT_FALSE(p->UnlockAchievement(ApiName(1)));
    EXPECT_FALSE(p->UnlockById(1, ApiName(1)));
    EXPECT_FALSE(p->Find(ApiName(1))->m_bUnlocked);
    EXPECT_EQ(Service().CountCalls("SetAchievement"), 0);

    // This calls Init a second time while the first start-up is still under way; the manager must
    // still end up ready.
    p = InitAndWait();
    EXPECT_FALSE(CAchievementManager::HasStartupThread());
    EXPECT_EQ(p->GetState(), CAchievementManager::E_STATE_READY);
    EXPECT_FALSE(Service().IsAchieved(ApiName(1))) << "the early unlock was not remembered";

    EXPECT_TRUE(p->UnlockAchievement(ApiName(1)));
    EXPECT_TRUE(Service().IsAchieved(ApiName(1)));
    EXPECT_TRUE(p->Find(ApiName(1))->m_bUnlocked);
    Service().ClearCallLog();
    EXPECT_FALSE(p->UnlockAchievement(ApiName(1))) << "already unlocked";
    EXPECT_EQ(Service().CountCalls("GetAchievement") + Service().CountCalls("SetAchievement"), 0)
        << "Steam is not asked again";
}

TEST_F(AchievementManager, ShortIdsReachTheSameRows) {
    StartSteam(23);
    CAchievementManager* p = InitAndWait();
    EXPECT_TRUE(p->UnlockAchievement("FinishTheBossRushModeOnEasy"));
    EXPECT_TRUE(Service().IsAchieved("17_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_EASY"));
    EXPECT_EQ(p->Find("FinishTheBossRushModeOnEasy"), p->Find("17_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_EASY"));
    EXPECT_EQ(p->Find("FinishTheBossRushModeOnEasy")->m_iId, 17);
    EXPECT_FALSE(p->UnlockAchievement("17_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_EASY"));
    EXPECT_TRUE(p->UnlockAchievement("ObtainAllTheSkills"));
    EXPECT_TRUE(Service().IsAchieved("13_ACHIEVEMENT_OBTAIN_ALL_THE_SKILLS"));
    // This short id cannot be worked out from its API name, which ends in QUICK, so the look-up
    // has to go through the table's id column.
    EXPECT_TRUE(p->UnlockAchievement("FinishTheGameUnderTime"));
    EXPECT_TRUE(Service().IsAchieved("14_ACHIEVEMENT_FINISH_THE_GAME_QUICK"));

    // The last name differs from a real short id in case alone: the match is case-sensitive.
    for (const char* szName : {"", "NoSuchAchievement", "finishthebossrushmodeoneasy"})
        EXPECT_FALSE(p->UnlockAchievement(szName)) << szName;
    EXPECT_FALSE(p->UnlockAchievement(nullptr));
    // 24 is one past the last id and 0 one before the first.
    EXPECT_FALSE(p->UnlockById(24, "x"));
    EXPECT_FALSE(p->UnlockById(0, "x"));
}

TEST_F(AchievementManager, SteamDecidesWhatIsEnabledAndAlreadyEarned) {
    StartSteam(16, {2, 5});
    CAchievementManager* p = InitAndWait();
    EXPECT_TRUE(p->Find(ApiName(16))->m_bEnabled);
    EXPECT_TRUE(p->Find(ApiName(2))->m_bUnlocked);
    EXPECT_TRUE(p->Find(ApiName(5))->m_bUnlocked);
    EXPECT_FALSE(p->Find(ApiName(3))->m_bUnlocked);
    // Steam was given ids 1 to 16, so the table's other seven rows stay registered but disabled,
    // and unlocking them is refused.
    for (int iId = 17; iId <= 23; ++iId) {
        EXPECT_FALSE(p->Find(ApiName(iId))->m_bEnabled) << iId;
        EXPECT_FALSE(p->UnlockAchievement(ApiName(iId))) << iId;
    }
    EXPECT_FALSE(p->UnlockAchievement(ApiName(2))) << "earned before the game started";

    // Capturing begins after start-up, so the 23 lines are one per entry, disabled ones included.
    // Line index 1 is id 2 and index 22 is id 23.
    base::log::CLogCapture capture("achievements");
    p->PrintAchievements();
    ASSERT_EQ(capture.Lines().size(), 23u);
    EXPECT_NE(capture.Lines()[1].find("2 02_ACHIEVEMENT_DEFEAT_THE_NECROMANCER UNLOCKED ENABLED"), std::string::npos)
        << capture.Lines()[1];
    EXPECT_NE(capture.Lines()[22].find("23 23_ACHIEVEMENT_KILL_1000_ENEMIES LOCKED DISABLED"), std::string::npos)
        << capture.Lines()[22];
}

// StartSteam is not called here, yet start-up must still reach the ready state with the whole
// table registered.
TEST_F(AchievementManager, WithoutSteamEveryAchievementStaysDisabled) {
    CAchievementManager* p = InitAndWait();
    EXPECT_EQ(p->GetCount(), 23);
    EXPECT_FALSE(p->Find(ApiName(1))->m_bEnabled);
    EXPECT_FALSE(p->UnlockAchievement(ApiName(1)));
    EXPECT_FALSE(p->UnlockById(1, ApiName(1))) << "Steam has no index for it";
}

TEST_F(AchievementManager, CallbackRunsOnceWhenStartUpEnds) {
    StartSteam(23);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    ASSERT_EQ(luaL_dostring(g_pScriptState, "Ach = {n = 0}; function Ach.OnReady() Ach.n = Ach.n + 1 end"), 0);
    CAchievementManager* p = InitAndWait("Ach.OnReady");
    // A second Init with the same callback on a ready manager, followed by an Update, must leave
    // the counter at 1.
    p->Init("Ach.OnReady");
    p->Update();
    ASSERT_EQ(luaL_dostring(g_pScriptState, "return Ach.n"), 0);
    EXPECT_EQ(lua_tointeger(g_pScriptState, -1), 1);
    lua_pop(g_pScriptState, 1);
    DestroyScriptState();
}

TEST_F(AchievementManager, SignOutForgetsEverythingUntilInitRunsAgain) {
    StartSteam(23);
    // The test defines no such script function, so start-up also has to finish when its callback
    // names nothing that can run.
    CAchievementManager* p = InitAndWait("Some.Function");
    EXPECT_STREQ(p->GetCallback(), "Some.Function");
    p->Reset();
    EXPECT_FALSE(p->IsReady());
    EXPECT_EQ(p->GetState(), CAchievementManager::E_STATE_NOT_STARTED);
    EXPECT_EQ(p->GetCount(), 0);
    EXPECT_STREQ(p->GetCallback(), "");
    EXPECT_FALSE(p->UnlockAchievement(ApiName(3)));

    // A sign-out during start-up also ends the start-up thread.
    p->Init("");
    EXPECT_TRUE(CAchievementManager::HasStartupThread());
    p->Reset();
    EXPECT_FALSE(CAchievementManager::HasStartupThread());

    // A start-up cut short by Reset must not keep the next one from finishing.
    p = InitAndWait();
    EXPECT_TRUE(p->UnlockAchievement(ApiName(3)));
}

TEST_F(AchievementManager, TheTableRegisteredTwiceKeepsOneEntryPerIdAndItsFlags) {
    CAchievementManager* p = CAchievementManager::GetInstance();
    p->RegisterAchievementTable();
    p->RegisterAchievementTable();
    EXPECT_EQ(p->GetCount(), 23);
    // Number 99 and the key "Other" are new; the fifth row's short id alone gets the entry
    // refused.
    EXPECT_FALSE(p->AddAchievement(99, 1, base::global::CStrId("Other"), AchievementTable[4].id)) << "id present";
    for (int32_t i = 0; i < kAchievementCount; ++i) {
        const SAchievementRow& row = AchievementTable[i];
        EXPECT_EQ(row.iNumber, i + 1);
        EXPECT_EQ(p->Find(row.id.CStr()), p->Find(row.textKey.CStr())) << row.id.CStr();
        EXPECT_EQ(p->Find(row.id.CStr())->m_iId, i + 1);
        // The last row (index 22, id 23) has flag 0 and the others 1, and the second registration
        // must not change that.
        EXPECT_EQ(p->GetFlag(row.id.CStr()), i == 22 ? 0 : 1) << row.id.CStr();
    }
    EXPECT_STREQ(AchievementTable[kAchievementObtainAllTheSkills].id.CStr(), "ObtainAllTheSkills");
    EXPECT_STREQ(AchievementTable[kAchievementKill1000Enemies].id.CStr(), "Kill1000Enemies");
    // The constants are row indexes, one below the ids. The four boss rush rows follow each other:
    // easy is row 16 (id 17), so adding 3 gives row 19 (id 20).
    EXPECT_STREQ(AchievementTable[kAchievementBossRushEasy + 3].textKey.CStr(),
                 "20_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_HARDCORE");
    EXPECT_EQ(AchievementTable[13].id, base::global::CStrId("FinishTheGameUnderTime"));
    EXPECT_EQ(AchievementTable[13].textKey, base::global::CStrId("14_ACHIEVEMENT_FINISH_THE_GAME_QUICK"));
}

TEST_F(AchievementManager, UnlockingByIdComparesIdentity) {
    StartSteam(23);
    CAchievementManager* p = InitAndWait();
    EXPECT_TRUE(p->UnlockAchievement(AchievementTable[kAchievementKill1000Enemies].id));
    EXPECT_TRUE(Service().IsAchieved("23_ACHIEVEMENT_KILL_1000_ENEMIES"));
    // The short id and the text key are different identifiers for one row, so the unlock made
    // through the first is seen through the second.
    EXPECT_FALSE(p->UnlockAchievement(AchievementTable[kAchievementKill1000Enemies].textKey)) << "already unlocked";
    EXPECT_TRUE(p->UnlockAchievement(AchievementTable[0].textKey));
    // A near miss, in lower case and with the letter l where the digit 1 belongs, must find no
    // row; nor may a default-constructed id.
    EXPECT_FALSE(p->UnlockAchievement(base::global::CStrId("killl000enemies")));
    EXPECT_FALSE(p->UnlockAchievement(base::global::CStrId()));
}
