// The boss rush: timer, start grants, the end of a run, the menu, records and
// the scoreboard update with its ranks.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ScoreboardFixture.h"
#include "base/global/RntString.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/types/Props.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "services/achievements/AchievementManager.h"
#include "services/achievements/AchievementTable.h"
#include "services/scoreboards/BossRush.h"
#include "services/signin/SignInManager.h"
#include "services/system/IGameFlowServices.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

// What the game flow was asked, newest last.
std::vector<std::string> s_flow;
bool s_bHasMainMenu = true;
// The fake only stores the callback of a save. The test calls it when it likes and can look at the
// state while the save is still open.
void (*s_pfnSaveDone)(void*) = nullptr;
void* s_pSaveUser = nullptr;
float s_fPlayTime = 0.0f;
const char* s_szMode = "";

// The game flow the boss rush talks to: modes, scenario loads, saves, play time, difficulty.
class CTestGameFlowServices final : public IGameFlowServices {
public:
    const char* GetGameModeName() const override { return s_szMode; }
    // MAINMENU is the one mode that ever exists here, and the flag can take it away.
    bool HasGameMode(const char* szName) const override { return s_bHasMainMenu && std::string(szName) == "MAINMENU"; }
    void SetGameModeScreenScript(const char* szMode, const char* szScript) override {
        s_flow.push_back(std::string("screen ") + szMode + " " + szScript);
    }
    void RequestGameMode(const char* szName) override { s_flow.push_back(std::string("mode ") + szName); }
    // The log line holds character, level, scenario, landmark and fade, in that order. The last
    // two arguments are not recorded.
    void RequestScenarioLoad(const char* szCharacter, const char* szLevel, const char* szScenario,
                             const char* szLandmark, int32_t iFade, const char*, const char*) override {
        s_flow.push_back(std::string("load ") + szCharacter + " " + szLevel + " " + szScenario + " " + szLandmark +
                         " " + std::to_string(iFade));
    }
    // Nothing is saved and pfnDone is not called here, so what depends on the finished save stays
    // waiting.
    void SaveProfile(int32_t iKind, void (*pfnDone)(void*), void* pUser) override {
        s_flow.push_back("save " + std::to_string(iKind));
        s_pfnSaveDone = pfnDone;
        s_pSaveUser = pUser;
    }
    float GetTotalPlayTime() const override { return s_fPlayTime; }
    void SetTotalPlayTime(float f) override { s_fPlayTime = f; }
    // The profile's difficulty counts from 0, while scripts count from 1. The 1 given here
    // therefore shows up in Lua as "Apply 2".
    int32_t GetDifficulty() const override { return 1; }
};

// The object has no state of its own; everything it reports or records is in the variables above,
// which SetUp resets.
CTestGameFlowServices s_game;

class BossRushes : public ScoreboardFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, because the Lua calls and the blackboards used below
        // belong to it.
        ScoreboardFixture::SetUp();
        s_flow.clear();
        s_bHasMainMenu = true;
        s_pfnSaveDone = nullptr;
        // The play time before the run. A completed run must bring it back to this value.
        s_fPlayTime = 100.0f;
        s_szMode = "";
        SetGameFlowServices(&s_game);
        // The script side records every call of the tables the boss rush talks to.
        RunLua(R"(
            calls = {}
            local function rec(name) return function(...) local t = {name}
                for _, v in ipairs({...}) do t[#t + 1] = tostring(v) end
                calls[#calls + 1] = table.concat(t, " ") end end
            bossrush_timer = {SetText = rec("SetText"), SetRecordText = rec("SetRecordText"), Show = rec("Show"),
                              Hide = rec("Hide"), SetVisible = rec("SetVisible")}
            Difficulty = {ApplyDifficultySettings = rec("Apply")}
            SavingDialog = {Open = rec("Open"), Close = rec("Close")}
            Game = {SetCutsceneMode = rec("Cutscene")}
            Scenario = {DeleteNonVolatileCharclasses = rec("DeleteCharclasses")}
            function lastcall() return calls[#calls] end
            function hascall(s) for _, c in ipairs(calls) do if c == s then return 1 end end return 0 end
        )");
        // The test clock is set before InitTicks, so the frame timer starts from a known time and
        // real time plays no part in the results.
        win32::SetTestClock(200000);
        CFrameTimer::GetInstance()->InitTicks();
    }

    static CBossRush& Rush() { return *CBossRush::GetInstance(); }

    // Frames of at most 100 real milliseconds (the clock's longest step) at a time scale.
    void Frame(uint32_t uMs, float fTimeScale) {
        m_Game.m_fTimeScale = fTimeScale;
        // A long span is cut into steps of 100, because a longer one would be shortened by the
        // clock: 1000 ms become ten frames, and 250 ms would become 100, 100 and 50.
        for (uint32_t uLeft = uMs; uLeft > 0;) {
            const uint32_t uStep = uLeft < 100 ? uLeft : 100;
            uLeft -= uStep;
            win32::AdvanceTestClock(uStep);
            // The frame timer ticks first, so the boss rush sees the step of this frame and not of
            // the one before.
            CFrameTimer::GetInstance()->Tick(fTimeScale);
            Rush().Tick();
        }
    }

    // A result of -1 means the item has no value. The section PLAYER_INVENTORY itself must exist,
    // since the pointer is used unchecked.
    float Item(const char* szName) {
        float fValue = -1.0f;
        m_GameBlackboard.GetSection(CRntString("PLAYER_INVENTORY"))->GetFloat(CRntString(szName), fValue);
        return fValue;
    }

    void ReadyAchievements() {
        CAchievementManager* pAchievements = CAchievementManager::GetInstance();
        pAchievements->Init("");
        // Getting ready takes several updates, so this polls for up to 5000 rounds with a pause of
        // a millisecond between them instead of waiting forever.
        for (int i = 0; i < 5000 && !pAchievements->IsReady(); ++i) {
            pAchievements->Update();
            if (!pAchievements->IsReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(pAchievements->IsReady());
    }
};

}  // namespace

TEST_F(BossRushes, FormatTime) {
    // Tenths are cut off, not rounded: 59999 ms stay 00:59.9 and 99 ms show as 00:00.0. Minutes
    // run on past 59, so an hour is 60:00.0.
    const std::pair<int32_t, const char*> kCases[] = {
        {0, "00:00.0"}, {59999, "00:59.9"}, {3600000, "60:00.0"}, {61099, "01:01.0"}, {99, "00:00.0"}};
    for (const auto& [iMs, szText] : kCases) EXPECT_STREQ(CBossRush::FormatTime(iMs).CStr(), szText) << iMs;
}

TEST_F(BossRushes, StartGrantsTheItemsAndLoadsTheFirstArena) {
    m_GameBlackboard.SetFloat(CRntString("PLAYER_INVENTORY"), CRntString("ITEM_MAX_LIFE"), 250.0f);
    // This is above what the start grants, to show that a grant only raises a maximum. Current
    // life and magic are then filled up to 250 and 150.
    m_GameBlackboard.SetFloat(CRntString("PLAYER_INVENTORY"), CRntString("ITEM_MAX_MAGIC"), 150.0f);
    // The boots are held before the run, and the start takes them away: the value checked below is
    // 0.
    m_GameBlackboard.SetFloat(CRntString("PLAYER_INVENTORY"), CRntString("ITEM_DORWIN_MAGIC_BOOTS"), 1.0f);
    SetProgress("StoredBossRushTimeHard", 61250);
    // Reset takes the script's difficulty, so 3 becomes 2, the one whose record is stored under
    // the name ending in Hard.
    Rush().Reset(3);
    EXPECT_EQ(Rush().GetDifficulty(), 2);
    Rush().Start(true);

    EXPECT_TRUE(Rush().IsInBossRush());
    EXPECT_EQ(Rush().GetStatus(), CBossRush::E_STATUS_RUNNING);
    EXPECT_EQ(Rush().GetPreviousRecord(), 61250);
    EXPECT_EQ(Item("ITEM_CURRENT_LIFE"), 250.0f);
    EXPECT_EQ(Item("ITEM_MAX_MAGIC"), 150.0f) << "never lowered";
    EXPECT_EQ(Item("ITEM_CURRENT_MAGIC"), 150.0f);
    EXPECT_EQ(Item("ITEM_MAX_SECONDARY_WEAPON_AMMUNITION"), 5.0f);
    EXPECT_EQ(Item("ITEM_SECONDARY_WEAPON_AMMUNITION"), 5.0f);
    EXPECT_EQ(Item("ITEM_WEAPON_BOTTLE"), 1.0f);
    EXPECT_EQ(Item("ITEM_DORWIN_MAGIC_BOOTS"), 0.0f);
    // The previous record of 61250 ms is shown as 01:01.2, and it is set before the timer appears.
    EXPECT_EQ(LuaText("calls[1]"), "SetRecordText 01:01.2");
    EXPECT_EQ(LuaText("calls[2]"), "Show 00:00.0");
    EXPECT_EQ(LuaText("calls[3]"), "Apply 3") << "the run's difficulty while running";
    EXPECT_EQ(LuaText("lastcall()"), "SetVisible true");
    // The current mode was empty, so INGAME is asked for before the level is loaded. In the second
    // start the mode is already INGAME and only the load follows.
    EXPECT_EQ(s_flow, (std::vector<std::string>{"mode INGAME",
                                                "load dorwin c30_dorwin s900_steps_bridge_entrance StartPoint0 0"}));

    s_flow.clear();
    s_szMode = "INGAME";
    // Passing false turns off the chronological order, and the run then begins in a different
    // arena with a different character.
    Rush().Start(false);
    EXPECT_EQ(s_flow, (std::vector<std::string>{"load varen c10_varen s900_hall StartPoint0 0"}));
    EXPECT_FALSE(Rush().IsBossRushInChronologicalMode());
}

TEST_F(BossRushes, TheTimerCountsRealTimeAndStopsWithTheGame) {
    Rush().Reset(1);
    Rush().Start(true);
    Frame(100, 1.0f);
    EXPECT_EQ(Rush().GetElapsedTime(), 100);
    // At half speed the game's own time moves by 50 ms, but the timer must gain the full 100.
    Frame(100, 0.5f);
    EXPECT_EQ(Rush().GetElapsedTime(), 200) << "slow motion still counts real time";
    Frame(100, 0.0f);
    EXPECT_EQ(Rush().GetElapsedTime(), 200) << "a frozen game adds nothing";
    EXPECT_EQ(LuaText("lastcall()"), "SetText 00:00.2");

    Rush().StopTimer();
    // Only the first eight characters are compared, because Lua may print the float 0.3 with more
    // digits after it.
    EXPECT_EQ(LuaText("lastcall()").substr(0, 8), "Hide 0.3");
    Frame(100, 1.0f);
    EXPECT_EQ(Rush().GetElapsedTime(), 200);
    EXPECT_EQ(LuaText("lastcall()"), "SetText 00:00.2") << "the text is set while paused too";
    Rush().ShowTimer();
    EXPECT_EQ(LuaText("lastcall()"), "Show 00:00.2");
    Frame(50, 1.0f);
    // The count goes on from 200 and adds 50. The 100 ms that passed while the timer was stopped
    // are not made up for.
    EXPECT_EQ(Rush().GetElapsedTime(), 250);
}

TEST_F(BossRushes, CompletingWithoutARecordSavesItBeforeTheMenu) {
    ReadyAchievements();
    // The axe starts at 0 in both boards, so anything the run's grants leave behind would show
    // after the end.
    m_ProfileBlackboard.SetFloat(CRntString("PLAYER_INVENTORY"), CRntString("ITEM_WEAPON_AXE"), 0.0f);
    m_GameBlackboard.SetFloat(CRntString("PLAYER_INVENTORY"), CRntString("ITEM_WEAPON_AXE"), 0.0f);
    Rush().Reset(3);
    Rush().Start(true);
    // Start has already noted the play time of 100, so the 500 stands for time spent in the run.
    s_fPlayTime = 500.0f;
    Frame(1000, 1.0f);
    s_flow.clear();
    Rush().End(CBossRush::E_STATUS_COMPLETED, true);

    EXPECT_FALSE(Rush().IsInBossRush());
    EXPECT_EQ(GetProgress("StoredBossRushTimeHard"), 1000);
    EXPECT_EQ(s_fPlayTime, 100.0f) << "the play time of the run is given back";
    EXPECT_EQ(Item("ITEM_WEAPON_AXE"), 0.0f) << "the grants are undone";
    EXPECT_EQ(LuaInt("hascall('Apply 2')"), 1) << "the profile's difficulty again";
    EXPECT_EQ(LuaInt("hascall('Open #GUI_PROCESS001 true')"), 1);
    // The save callback has not been called yet, so no menu request may be in the list.
    EXPECT_EQ(s_flow, (std::vector<std::string>{"save 2"})) << "the menu waits for the save";
    EXPECT_EQ(LuaText("lastcall()"), "DeleteCharclasses");
    // Hard unlocks its own achievement and every lower one.
    const CAchievementManager& achievements = *CAchievementManager::GetInstance();
    EXPECT_TRUE(achievements.Find("FinishTheBossRushModeOnEasy")->m_bUnlocked);
    EXPECT_TRUE(achievements.Find("FinishTheBossRushModeOnNormal")->m_bUnlocked);
    EXPECT_TRUE(achievements.Find("FinishTheBossRushModeOnHard")->m_bUnlocked);
    EXPECT_FALSE(achievements.Find("FinishTheBossRushModeOnHardcore")->m_bUnlocked);

    ASSERT_NE(s_pfnSaveDone, nullptr);
    // Finishing the save by hand closes the dialog and only then sets the menu script and asks for
    // the main menu.
    s_pfnSaveDone(s_pSaveUser);
    EXPECT_EQ(LuaText("lastcall()"), "Close");
    EXPECT_EQ(s_flow, (std::vector<std::string>{"save 2", "screen MAINMENU gui/scripts/BossRushMainScreen.lua",
                                                "mode MAINMENU"}));

    CProps info;
    Rush().GetBossRushInfo(info);
    int32_t iValue = 0;
    bool bNew = false;
    // The info for the menu uses the script's numbering again, so it says 3 although the run's own
    // value is 2.
    EXPECT_TRUE(info.GetInt(CRntString("Difficulty"), iValue) && iValue == 3);
    EXPECT_TRUE(info.GetBool(CRntString("NewRecord"), bNew) && bNew);
    EXPECT_FALSE(info.HasValue(CRntString("NewRecordDiffText"))) << "no earlier record to beat";
    CRntString sText;
    EXPECT_TRUE(info.GetString(CRntString("TimeText"), sText));
    EXPECT_STREQ(sText.CStr(), "00:01.0");
    EXPECT_TRUE(info.GetString(CRntString("BestTimeText"), sText));
    // The 1000 ms just stored count as the record but not yet as the best time, so this text stays
    // empty.
    EXPECT_STREQ(sText.CStr(), "") << "no best time yet";
}

TEST_F(BossRushes, ASlowerRunKeepsTheRecordAndGoesStraightToTheMenu) {
    SetProgress("StoredBossRushTimeEasy", 500);
    Rush().Reset(1);
    Rush().Start(true);
    Frame(800, 1.0f);
    s_flow.clear();
    // Saving is asked for, but 800 ms do not beat 500. There is no new record, so neither the
    // dialog nor a save is wanted and the menu follows at once.
    Rush().End(CBossRush::E_STATUS_COMPLETED, true);
    EXPECT_EQ(GetProgress("StoredBossRushTimeEasy"), 500);
    EXPECT_EQ(LuaInt("hascall('Open #GUI_PROCESS001 true')"), 0);
    EXPECT_EQ(s_flow,
              (std::vector<std::string>{"screen MAINMENU gui/scripts/BossRushMainScreen.lua", "mode MAINMENU"}));
}

TEST_F(BossRushes, AFasterRunShowsTheDifference) {
    SetProgress("StoredBossRushTimeEasy", 5000);
    Rush().Reset(1);
    Rush().Start(true);
    Frame(1500, 1.0f);
    // With false the new record still goes into the progress data; only the profile save and its
    // dialog are left out.
    Rush().End(CBossRush::E_STATUS_COMPLETED, false);
    EXPECT_EQ(GetProgress("StoredBossRushTimeEasy"), 1500);
    EXPECT_EQ(s_flow.back(), "mode MAINMENU") << "without save nothing is saved";
    CProps info;
    Rush().GetBossRushInfo(info);
    CRntString sText;
    EXPECT_TRUE(info.GetString(CRntString("NewRecordDiffText"), sText));
    // The difference is the old record less the new one: 5000 - 1500 = 3500 ms.
    EXPECT_STREQ(sText.CStr(), "00:03.5");
}

TEST_F(BossRushes, AFailedRunPlaysTheDeathCutsceneAndStays) {
    Rush().Reset(2);
    Rush().Start(true);
    s_flow.clear();
    // The save flag is set, yet a failed run must ignore it and also must not lead to the menu.
    Rush().End(CBossRush::E_STATUS_FAILED, true);
    EXPECT_EQ(LuaInt(("hascall('Cutscene " + std::string(CBossRush::kDeathCutscene) + "')").c_str()), 1);
    EXPECT_TRUE(s_flow.empty()) << "no menu, no save";
    EXPECT_EQ(Rush().GetStatus(), CBossRush::E_STATUS_FAILED);
}

TEST_F(BossRushes, NoMainMenuModeMeansNoReturn) {
    s_bHasMainMenu = false;
    // Without the mode not even the screen script may be set, so the list stays empty.
    Rush().ReturnToMenu();
    EXPECT_TRUE(s_flow.empty());
}

TEST_F(BossRushes, ADifficultyOutsideTheTableTouchesNoRecord) {
    ReadyAchievements();
    // Reset takes the script's difficulty, one above the run's: 8, 4 and -1.
    for (int32_t iDifficulty : {9, 5, 0}) {
        // The four difficulties have the indices 0 to 3. Script value 5 gives 4, the first one
        // past the end, and 0 gives -1, just before the start.
        Rush().Reset(iDifficulty);
        Rush().Start(true);
        Frame(100, 1.0f);
        Rush().End(CBossRush::E_STATUS_COMPLETED, true);
        // GetProgress returns -1 for a time that was never stored, so all four names must still be
        // without a record.
        for (const char* szKey : {"StoredBossRushTimeEasy", "StoredBossRushTimeNormal", "StoredBossRushTimeHard",
                                  "StoredBossRushTimeHardcore"})
            EXPECT_EQ(GetProgress(szKey), -1) << szKey << " " << iDifficulty;
        // The boss rush achievements lie in the table one after another in order of difficulty, so
        // index i belongs to difficulty i.
        for (int32_t i = 0; i < CBossRush::kNumDifficulties; ++i)
            EXPECT_FALSE(CAchievementManager::GetInstance()
                             ->Find(AchievementTable[kAchievementBossRushEasy + i].id.CStr())
                             ->m_bUnlocked)
                << iDifficulty;
    }
}

TEST_F(BossRushes, CutsceneListsIgnoreLetterCase) {
    EXPECT_TRUE(CBossRush::IsBossIntroCutscene("Cutscenes/OssivarIntro/takes/01/ossivarintro01.BQVCU"));
    EXPECT_FALSE(CBossRush::IsBossIntroCutscene("cutscenes/reaverdeath/takes/01/reaverdeath01.bqvcu"));
    // The lists name single takes, not whole folders: take 05 of this cutscene counts as a boss
    // death and take 06, further down, does not.
    EXPECT_TRUE(CBossRush::IsBossDeathCutscene("cutscenes/reaverdeath/takes/05/reaverdeath05.bqvcu"));
    EXPECT_TRUE(CBossRush::IsBossDeathCutscene(
        "cutscenes/corvalethresurrecteddeath/takes/02/corvalethresurrecteddeath02.bqvcu"));
    EXPECT_FALSE(CBossRush::IsBossDeathCutscene("cutscenes/reaverdeath/takes/06/reaverdeath06.bqvcu"));
    // A null name is simply not in the list.
    EXPECT_FALSE(CBossRush::IsBossDeathCutscene(nullptr));
}

TEST_F(BossRushes, ScoreboardUpdateTakesTheHeldBestTimeAndTheRanks) {
    steam::CLocalSteamService& service = steam::CLocalSteamService::Get();
    service.SetPersonaName(11, "Friend1");
    service.SetPersonaName(12, "Friend2");
    service.SetPersonaName(13, "Friend3");
    service.SetLeaderboardScore("BossRushTimeNormal", 11, 40000);
    service.SetLeaderboardScore("BossRushTimeNormal", 12, 90000);
    service.SetLeaderboardScore("BossRushTimeNormal", 13, 50000);
    service.SetLeaderboardScore("BossRushTimeNormal", 20, 10000);  // not a friend
    // The player's own row. Lower times rank higher, so friends 11 and 13 are ahead of 60000 and
    // friend 12 is behind.
    service.SetLeaderboardScore("BossRushTimeNormal", kOwnId, 60000);
    // Script difficulty 2 is Normal, which selects both the board and the stored record used here.
    Rush().Reset(2);
    // The callback is handed over as a dotted name and writes each code it gets into a list, so a
    // second report would be seen.
    RunLua("reports = {} Boards = {} function Boards.OnDone(code) reports[#reports + 1] = code end");

    Rush().RequestScoreboardUpdateForScript("Boards.OnDone");
    EXPECT_FALSE(Rush().IsUploadPending()) << "the manager was idle";
    // The update takes two requests in a row, first the records and then the friends, and each has
    // to be finished before the next can be answered.
    FinishRequest();  // records
    FinishRequest();  // friends
    EXPECT_EQ(LuaText("table.concat(reports, ',')"), "0");
    EXPECT_EQ(Rush().GetGlobalRank(), 0) << "nothing of its own to upload";
    EXPECT_EQ(Rush().GetBestTime(), 60000) << "no record of its own: the board's time";
    EXPECT_EQ(GetProgress("StoredBossRushTimeNormal"), 60000);
    // The row with 10000 is faster too, but its owner is not a friend and does not count here.
    EXPECT_EQ(Rush().GetFriendsRank(), 3) << "two friends are faster";

    // A held record is kept when the board's row is not above it; the script
    // callback name was used once.
    SetProgress("StoredBossRushTimeNormal", 55000);
    // No callback is given this time, so the reports list must stay at the single 0 from the first
    // update.
    Rush().RequestScoreboardUpdate(nullptr, nullptr);
    FinishRequest();
    FinishRequest();
    EXPECT_EQ(Rush().GetBestTime(), 55000);
    // The uploaded 55000 is behind 10000, 40000 and 50000, which makes rank 4 overall. Among
    // friends only the last two are ahead, so that rank is 3.
    EXPECT_EQ(Rush().GetGlobalRank(), 4);
    EXPECT_EQ(Rush().GetFriendsRank(), 3);
    EXPECT_EQ(LuaText("table.concat(reports, ',')"), "0");
}

TEST_F(BossRushes, ScoreboardUpdateWaitsForABusyManagerAndReportsSignedOut) {
    // The report lives on the test's stack, and its address travels through the requests. Both
    // must be finished before the test returns.
    struct SReport {
        int iCalls = 0;
        int32_t iCode = -1;
    } report;
    auto onReport = [](void* pUser, int32_t iCode) {
        auto& r = *static_cast<SReport*>(pUser);
        ++r.iCalls;
        r.iCode = iCode;
    };
    // This request occupies the manager, so the update asked for next cannot start and has to
    // wait.
    ASSERT_TRUE(Manager().RequestAllRecordRankings(nullptr, nullptr));
    Rush().Reset(1);
    Rush().RequestScoreboardUpdate(onReport, &report);
    EXPECT_TRUE(Rush().IsUploadPending());
    FinishRequest();
    // Only the ranking request has finished. The waiting update has not run, so nothing may have
    // been reported yet.
    EXPECT_EQ(report.iCalls, 0);
    // Without a signed-in user the reply reports code 2.
    CSignInManager::DestroyInstance();
    // The manager is free again, so this call starts the waiting update and clears the pending
    // flag, even with no user signed in.
    Rush().TryUpload();
    EXPECT_FALSE(Rush().IsUploadPending());
    FinishRequest();
    // Exactly one report is expected: being signed out must neither swallow the answer nor give it
    // twice.
    EXPECT_EQ(report.iCalls, 1);
    EXPECT_EQ(report.iCode, CBossRush::kNotSignedInOnline);
}
