// The boss-rush and text-entry family from scripts: the info table before and
// after runs, records against the previous one, difficulties outside the four
// boards, restarts, the timer switches, the way back to the boss-rush menu and
// the on-screen text entry answered by the Steam stand-in.
#include <chrono>
#include <string>
#include <thread>

#include "app/game/GameInit.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/flow/modes/MainMenuMode.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "services/achievements/AchievementManager.h"
#include "services/input/text/VirtualKeyboard.h"
#include "services/scoreboards/BossRush.h"
#include "services/scoreboards/ScoreboardDefinition.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/signin/SignInManager.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::sys::win::steamworks::CSteamManager;

namespace {

steam::CLocalSteamService& Service() { return steam::CLocalSteamService::Get(); }
// Takes the place of the real installer, so starting Steam leaves the test program's crash
// handling alone.
void NoCrashFilter(CSteamManager::TCrashFilter) {}

class BossRushKeyboardFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        // The base fixture comes first, as Run below needs its script state.
        ScriptApiTest::SetUp();
        Service().Reset();
        CSteamManager::SetCrashFilterInstaller(&NoCrashFilter);
        // The tables the boss rush talks to record their calls.
        ASSERT_EQ(Run(R"(
            calls = {}
            local function rec(name) return function(...) local t = {name}
                for _, v in ipairs({...}) do t[#t + 1] = tostring(v) end
                calls[#calls + 1] = table.concat(t, " ") end end
            bossrush_timer = {SetText = rec("SetText"), SetRecordText = rec("SetRecordText"), Show = rec("Show"),
                              Hide = rec("Hide"), SetVisible = rec("SetVisible")}
            Difficulty = {ApplyDifficultySettings = rec("Apply")}
            SavingDialog = {Open = rec("Open"), Close = rec("Close")}
            Scenario = {DeleteNonVolatileCharclasses = rec("DeleteCharclasses")}
            function info() local t = Game.GetBossRushInfo(); local keys = {}
                for k, v in pairs(t) do keys[#keys + 1] = k .. "=" .. tostring(v) end
                table.sort(keys); return table.concat(keys, " ") end
        )"),
                  "");
        // Set before InitTicks, so that the timer's first step is measured from the test clock and
        // not from real time.
        win32::SetTestClock(200000);
        CFrameTimer::GetInstance()->InitTicks();
    }
    void TearDown() override {
        CBossRush::DestroyInstance();
        CVirtualKeyboard::DestroyInstance();
        CAchievementManager::DestroyInstance();
        // A test that does not touch the scoreboards may have no manager, so the pointer is
        // checked before the shutdown.
        if (CScoreboardManager* pManager = CScoreboardManager::GetInstancePtr()) pManager->Shutdown();
        CScoreboardManager::DestroyInstance();
        CSignInManager::DestroyInstance();
        SteamStop();
        CSteamManager::SetCrashFilterInstaller(nullptr);
        CFrameTimer::DestroyInstance();
        win32::UseRealClock();
        Service().Reset();
        ScriptApiTest::TearDown();
    }

    // Frames of 100 ms (the clock's longest step) advance the run's timer.
    static void Frames(int iCount) {
        // The order matters: the clock moves, the frame timer measures the step, and the boss rush
        // adds it. 850 frames therefore make 85000 ms.
        for (int i = 0; i < iCount; ++i) {
            win32::AdvanceTestClock(100);
            CFrameTimer::GetInstance()->Tick(1.0f);
            CBossRush::GetInstance()->Tick();
        }
    }
    void SetRecord(const char* pszKey, int32_t iMs) {
        m_pGame->GetGameBlackboard().SetInt(CRntString("GAME_PROGRESS"), CRntString(pszKey), iMs);
    }
    // A run at the difficulty, ended as completed after that many frames.
    std::string CompletedRun(int iDifficulty, int iFrames) {
        const std::string error =
            Run("Game.ResetBossRush(" + std::to_string(iDifficulty) + "); Game.StartBossRush(true)");
        // A script error ends the helper early and is handed back, so an empty result means the
        // reset, start and completion all worked.
        if (!error.empty()) return error;
        Frames(iFrames);
        return Run("Game.CompleteBossRush()");
    }
    // The achievements ready, Steam knowing all of them.
    static void ReadyAchievements() {
        // Steam has to know the achievements before it starts, or the manager would have nothing
        // to match its table with.
        for (const SAchievementRow& row : AchievementTable) Service().AddAchievement(row.textKey.CStr(), false);
        ASSERT_TRUE(SteamStart());
        SteamEnableAchievements();
        CAchievementManager* pAchievements = CAchievementManager::GetInstance();
        pAchievements->Init("");
        // Readiness arrives over several updates. The 5000 rounds of at least 1 ms bound the wait,
        // so a manager that never gets ready fails the check below and does not hang the test.
        for (int i = 0; i < 5000 && !pAchievements->IsReady(); ++i) {
            pAchievements->Update();
            if (!pAchievements->IsReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(pAchievements->IsReady());
    }
};

}  // namespace

TEST_F(BossRushKeyboardFunctionsTest, InfoBeforeAnyRunAndTheBestTimeOfAnUpdate) {
    // With no run yet the difficulty is 4, and -1 stands for a missing best time or ranking, whose
    // text is then empty.
    EXPECT_EQ(Eval("info()"),
              "BestTime=-1 BestTimeText= Difficulty=4 FriendsRanking=-1 GlobalRanking=-1 Status=0 Time=0 TimeText=");
    EXPECT_EQ(Eval("Game.IsInBossRush()"), "false");
    EXPECT_EQ(Eval("Game.IsBossRushInChronologicalMode()"), "true");

    // An update reloads the best time of the difficulty from the game blackboard.
    SetRecord("StoredBossRushTimeHardcore", 83456);
    EXPECT_EQ(Eval("Game.UpdateBossRushScoreboards('Boards.OnDone')"), "true");
    EXPECT_EQ(Eval("Game.GetBossRushInfo().BestTime"), "83456");
    // 83456 ms is 1 minute and 23.456 seconds. The tenths are cut and not rounded, otherwise the
    // text would end in .5.
    EXPECT_EQ(Eval("Game.GetBossRushInfo().BestTimeText"), "01:23.4");
    // A second argument makes the call return no value at all, which select counts as 0; that
    // differs from returning nil or false.
    EXPECT_EQ(Eval("select('#', Game.UpdateBossRushScoreboards('a', 'b'))"), "0") << "a read failure: no answer";

    EXPECT_EQ(Run("Game.AbortCurrentScoreboardTransaction()"), "");
    EXPECT_NE(CScoreboardManager::GetInstancePtr(), nullptr);
}

// The update ends on the leaderboards of the Steam stand-in; its function hears the code once.
TEST_F(BossRushKeyboardFunctionsTest, TheScoreboardUpdateTellsItsFunctionOnce) {
    for (const char* pszBoard : {"BossRushTimeEasy", "BossRushTimeNormal", "BossRushTimeHard", "BossRushTimeHardcore"})
        Service().AddLeaderboard(pszBoard, true);
    ASSERT_TRUE(SteamStart());
    SteamEnableLeaderboards();
    CScoreboardManager& manager = *CScoreboardManager::GetInstance();
    manager.Init();
    RegisterScoreboardDefinitions(manager);
    ASSERT_EQ(Run("reports = {}; Boards = {}; function Boards.OnDone(code) reports[#reports + 1] = code end"), "");

    // The list of reports grows over both rounds, so one report for each update gives "2" and then
    // "2,2".
    for (const char* pszReports : {"2", "2,2"}) {
        EXPECT_EQ(Eval("Game.UpdateBossRushScoreboards('Boards.OnDone')"), "true");
        for (int i = 0; i < 20000 && !manager.IsIdle(); ++i) {
            manager.Update();
            if (!manager.IsIdle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(manager.IsIdle());
        // One more update after the manager went idle shows that the report is not repeated.
        manager.Update();
        EXPECT_EQ(Eval("table.concat(reports, ',')"), pszReports) << "not signed in online";
    }
    // Signed in online, the update gets through to the ranks.
    CSignInManager::GetInstance()->SetSignedInOnline();
    ASSERT_EQ(Run("reports = {}; Game.UpdateBossRushScoreboards('Boards.OnDone')"), "");
    // Waits for the report itself, since the script function is what this part is about. The bound
    // turns a missing report into a failed comparison.
    for (int i = 0; i < 20000 && Eval("#reports") == "0"; ++i) {
        manager.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Eval("table.concat(reports, ',')"), "0");
}

TEST_F(BossRushKeyboardFunctionsTest, ACompletedRunComparesItsTimeWithThePreviousRecord) {
    struct SCase {
        int32_t iRecord;  // -1: none stored
        int iFrames;
        const char* pszNewRecord;
        const char* pszDiff;
    };
    const SCase kCases[] = {
        {90000, 850, "true", "00:05.0"},
        {90000, 950, "false", "nil"},
        {-1, 850, "true", "nil"},
    };
    // With a record of 90000 ms, 850 frames take 85000 ms and beat it by 5000 ms, "00:05.0"; 950
    // frames take 95000 ms and do not. Without a stored time the run is a new record, but there is
    // nothing to take a difference from.
    for (const SCase& c : kCases) {
        // Drops the record that the previous case may have stored, which would otherwise be the
        // one compared with.
        m_pGame->GetGameBlackboard().Clear();
        if (c.iRecord >= 0) SetRecord("StoredBossRushTimeHardcore", c.iRecord);
        ASSERT_EQ(CompletedRun(4, c.iFrames), "");
        EXPECT_EQ(Eval("Game.GetBossRushInfo().Status"), "2");
        EXPECT_EQ(Eval("Game.GetBossRushInfo().Time"), std::to_string(c.iFrames * 100));
        EXPECT_EQ(Eval("Game.GetBossRushInfo().NewRecord"), c.pszNewRecord) << c.iRecord << " " << c.iFrames;
        EXPECT_EQ(Eval("Game.GetBossRushInfo().NewRecordDiffText"), c.pszDiff) << c.iRecord << " " << c.iFrames;
        EXPECT_EQ(Eval("Game.IsInBossRush()"), "false");
    }
    EXPECT_EQ(Eval("Game.GetBossRushInfo().TimeText"), "01:25.0");

    // An aborted run has no record entry.
    ASSERT_EQ(Run("Game.StartBossRush(false)"), "");
    Frames(3);
    ASSERT_EQ(Run("Game.AbortBossRush()"), "");
    // Status is 0 before a run, 1 during it, 2 once completed and 4 after an abort.
    EXPECT_EQ(Eval("Game.GetBossRushInfo().Status"), "4");
    EXPECT_EQ(Eval("Game.GetBossRushInfo().NewRecord"), "nil");
}

// Difficulties outside 1 to 4 come through unclamped and reach no record, board
// or achievement; a run at 2 unlocks its own and the lower one's.
TEST_F(BossRushKeyboardFunctionsTest, DifficultiesOutsideTheFourBoardsStoreAndUnlockNothing) {
    ReadyAchievements();
    struct SCase {
        int iDifficulty;
        const char* pszShown;
        int iUnlocked;
        const char* pszRecords;
    };
    const SCase kCases[] = {{0, "0", 0, ""}, {5, "5", 0, ""}, {-3, "-3", 0, ""}, {2, "2", 2, "1=500"}};
    // The row that unlocks something stands last: the blackboard is cleared for each row but the
    // achievements are not, so its two unlocks would spoil the count of later rows.
    for (const SCase& c : kCases) {
        m_pGame->GetGameBlackboard().Clear();
        ASSERT_EQ(Run("Game.ResetBossRush(" + std::to_string(c.iDifficulty) + ")"), "");
        EXPECT_EQ(Eval("Game.GetBossRushInfo().Difficulty"), c.pszShown);
        EXPECT_EQ(Eval("Game.GetBossRushInfo().Status"), "0");
        ASSERT_EQ(CompletedRun(c.iDifficulty, 5), "");
        int iUnlocked = 0;
        for (int i = 0; i < CBossRush::kNumDifficulties; ++i)
            iUnlocked += CAchievementManager::GetInstance()->Find(CBossRush::GetAchievement(i))->m_bUnlocked ? 1 : 0;
        EXPECT_EQ(iUnlocked, c.iUnlocked) << c.iDifficulty;
        // Which best times the game blackboard holds.
        std::string records;
        for (int i = 0; i < CBossRush::kNumDifficulties; ++i) {
            int32_t iStored = -1;
            // Difficulties count from 1 and boards from 0, so a run at 2 is stored at index 1. Its
            // 5 frames of 100 ms give "1=500".
            if (CBossRush::ReadGameInt("GAME_PROGRESS", CBossRush::GetRecordKey(i), iStored))
                records += std::to_string(i) + "=" + std::to_string(iStored);
        }
        EXPECT_EQ(records, c.pszRecords) << c.iDifficulty;
    }
    EXPECT_EQ(Eval("Game.ResetBossRush('x')").find("bad argument #1") != std::string::npos, true);
    // The ends of the number line stay outside the boards, with no overflow on the way.
    ASSERT_EQ(Run("Game.ResetBossRush(-math.huge)"), "");
    // An infinite number is held at the edge of 32 bits. The lower edge is -2147483647, from which
    // the 1 for the board index can still be taken without overflow.
    EXPECT_EQ(Eval("Game.GetBossRushInfo().Difficulty"), "-2147483647");
    ASSERT_EQ(Run("Game.ResetBossRush(math.huge)"), "");
    EXPECT_EQ(Eval("Game.GetBossRushInfo().Difficulty"), "2147483647");
}

TEST_F(BossRushKeyboardFunctionsTest, RestartKeepsTheChronologicalFlagAndTheTimerSwitches) {
    // Outside a run the timer switches call no script.
    ASSERT_EQ(Run("Game.BossRushStopTimer()"), "");
    EXPECT_EQ(Eval("#calls"), "0");
    // The pause is remembered even though no run is on and no script hears of it.
    EXPECT_TRUE(CBossRush::GetInstance()->IsTimerPaused());
    ASSERT_EQ(Run("Game.BossRushRestoreTimer()"), "");
    EXPECT_EQ(Eval("#calls"), "0");
    EXPECT_FALSE(CBossRush::GetInstance()->IsTimerPaused());

    for (const char* pszFlag : {"false", "true"}) {
        ASSERT_EQ(Run(std::string("Game.ResetBossRush(2); Game.StartBossRush(") + pszFlag + ")"), "");
        // Puts 400 ms on the timer, so that the time of 0 after the restart proves it was set
        // back.
        Frames(4);
        // The list is emptied first, so that its last entry comes from the restart and not from
        // the start before it.
        ASSERT_EQ(Run("calls = {}; Game.RestartBossRush()"), "");
        EXPECT_EQ(Eval("Game.IsBossRushInChronologicalMode()"), pszFlag);
        EXPECT_EQ(Eval("Game.IsInBossRush()"), "true");
        EXPECT_EQ(Eval("Game.GetBossRushInfo().Status"), "1");
        EXPECT_EQ(Eval("Game.GetBossRushInfo().Time"), "0");
        EXPECT_EQ(Eval("calls[#calls]"), "SetVisible true");
    }

    ASSERT_EQ(Run("calls = {}; Game.BossRushStopTimer()"), "");
    // The fade time is a 32-bit float 0.3, and widening it to Lua's double brings out the extra
    // digits.
    EXPECT_EQ(Eval("calls[1]"), "Hide 0.30000001192093");
    Frames(2);
    // Two frames pass while the timer is stopped and add nothing; after the restore two more add
    // 200 ms.
    EXPECT_EQ(Eval("Game.GetBossRushInfo().Time"), "0");
    ASSERT_EQ(Run("calls = {}; Game.BossRushRestoreTimer()"), "");
    EXPECT_EQ(Eval("calls[1]"), "Show 00:00.0");
    Frames(2);
    EXPECT_EQ(Eval("Game.GetBossRushInfo().Time"), "200");
}

TEST_F(BossRushKeyboardFunctionsTest, GotoMenuOpensTheMainMenuOnTheBossRushScreen) {
    InstallGameInterfaces();
    // A mode change needs a main menu to go to, so without one the call is accepted and requests
    // nothing.
    ASSERT_EQ(Run("Game.BossRushGotoMenu()"), "");
    EXPECT_FALSE(m_pGame->IsGameModeChangePending()) << "no main menu: nothing";

    auto* pMenu = base::mem::New<CMainMenuMode>(base::mem::E_ALLOC_LOGIC);
    ASSERT_TRUE(m_pGame->AddGameMode(pMenu, false));
    ASSERT_EQ(Run("Game.BossRushGotoMenu()"), "");
    // The screen is stored in the menu mode itself, ready for when the requested change takes
    // place. At this point the change is only pending.
    EXPECT_STREQ(pMenu->GetNextScreen().CStr(), "gui/scripts/BossRushMainScreen.lua");
    ASSERT_TRUE(m_pGame->IsGameModeChangePending());
    EXPECT_STREQ(m_pGame->GetRequestedGameMode().CStr(), "MAINMENU");
    RemoveGameInterfaces();
}

TEST_F(BossRushKeyboardFunctionsTest, TheTextEntryCallsItsFunctionOnceWithTheEnteredText) {
    ASSERT_TRUE(SteamStart());
    ASSERT_EQ(Run("Notes = {got = {}}; function Notes.OnText(t) table.insert(Notes.got, tostring(t)) end"), "");
    // The answer is laid down before the keyboard opens, so that it is there when the entry is
    // asked for.
    Service().ScriptTextInput("RoomA", true);
    ASSERT_EQ(Run("Game.ShowVirtualKeyboard('Notes.OnText', 'Hero', 'T', 'D')"), "");
    CVirtualKeyboard* pKeyboard = CVirtualKeyboard::GetInstancePtr();
    ASSERT_NE(pKeyboard, nullptr);
    pKeyboard->Update();
    EXPECT_EQ(Eval("table.concat(Notes.got, '|')"), "RoomA");
    // Clearing the name is what keeps a later update from calling the function a second time;
    // title and description stay as given.
    EXPECT_STREQ(pKeyboard->GetScriptFunction(), "") << "the name is cleared";
    EXPECT_STREQ(pKeyboard->GetTitle(), "T");
    EXPECT_STREQ(pKeyboard->GetDescription(), "D");

    // An empty entry keeps the initial text.
    Service().ScriptTextInput("", true);
    ASSERT_EQ(Run("Game.ShowVirtualKeyboard('Notes.OnText', 'Hero', 'T2', 'D2')"), "");
    // The empty answer turns into the initial "Hero". No Update is called by the test this time,
    // and the text has still arrived.
    EXPECT_EQ(Eval("table.concat(Notes.got, '|')"), "RoomA|Hero");
    EXPECT_NE(Run("Game.ShowVirtualKeyboard('Notes.OnText', 'Hero', 'T')").find("bad argument #4"), std::string::npos);
    // The call with its fourth argument missing fails before the script function is reached, so
    // the list stays at two.
    EXPECT_EQ(Eval("#Notes.got"), "2");
}
