// The recovery mode: back to the checkpoint, the request again, then play.
#include "tests/game/flow/modes/ModesTestSupport.h"

#include <algorithm>

#include "game/core/blackboard/BlackboardSection.h"
#include "game/flow/modes/RecoveryMode.h"

using base::global::CRntString;
using Strings = std::vector<std::string>;

// Checks that the recovery mode puts the checkpoint's blackboard values back and issues the
// pending scenario request again, with the player class taken from the game blackboard. Some tests
// step the mode alone through Recovery()->Update, others run whole frames of the game manager,
// where mode switches and loads also happen. Both sides share the manager's scenario request and
// its two blackboards, so the tests prepare these first and read them back afterwards, together
// with the recorded calls.
class RecoveryModeTest : public ModesTest {
protected:
    // The "GAME" value of a blackboard, or "<none>".
    static std::string GameValue(CBlackboard& blackboard, const char* szName) {
        CRntString sValue("<none>");
        if (CBlackboard::CSection* pGame = blackboard.GetSection(CRntString("GAME")))
            pGame->GetString(CRntString(szName), sValue);
        return sValue.CStr();
    }
    // A pending request with every text and flag set.
    void FillRequest() {
        SScenarioRequest& request = m_pManager->GetScenarioRequest();
        request.bPending = true;
        request.sLevel = "LevelA";
        request.sScenario = "RoomA";
        request.sStartPoint = "Door1";
        request.sPlayerClass = "OldClass";
        request.sAfterLoad = "Level.OnLoaded";
        request.bFadeIn = true;
        request.bReload = false;
        request.bClearVolatile = true;
        request.sTeleporter = "Tele1";
        request.bSkipRecovery = false;
    }
};

TEST_F(RecoveryModeTest, UpdateRestoresTheCheckpointAndIssuesTheRequestAgain) {
    m_pManager->GetCheckpointBlackboard().SetString(CRntString("GAME"), CRntString("Progress"), "checkpoint");
    CBlackboard& game = m_pManager->GetGameBlackboard();
    game.SetString(CRntString("GAME"), CRntString("Progress"), "after the checkpoint");
    // "Player" is set only here, not in the checkpoint, and differs from the request's "OldClass".
    // "Hero" in the result therefore proves that the class comes from the game blackboard and
    // survives the restore.
    game.SetString(CRntString("GAME"), CRntString("Player"), "Hero");
    FillRequest();

    Switch("RECOVERY");
    EXPECT_EQ(Recovery()->GetRequest().sTeleporter, CRntString("Tele1"));
    EXPECT_TRUE(Recovery()->GetRequest().bClearVolatile);
    // Drops the calls recorded during the switch, so the exact comparison at the end sees only
    // those of Update.
    Calls();
    Recovery()->Update(0.1f);

    EXPECT_EQ(GameValue(game, "Progress"), "checkpoint");
    // The restore must copy: the checkpoint keeps its value for a later recovery.
    EXPECT_EQ(GameValue(m_pManager->GetCheckpointBlackboard(), "Progress"), "checkpoint");
    const SScenarioRequest& request = m_pManager->GetScenarioRequest();
    EXPECT_TRUE(request.bPending);
    EXPECT_TRUE(request.bSkipRecovery);
    EXPECT_EQ(request.sPlayerClass, CRntString("Hero"));
    EXPECT_EQ(request.sStartPoint, CRntString("Door1"));
    EXPECT_EQ(request.sAfterLoad, CRntString("Level.OnLoaded"));
    EXPECT_EQ(std::string(m_pManager->GetRequestedGameMode().CStr()), "INGAME");
    EXPECT_EQ(Calls(), Strings{"OnLoadScenarioRequest(LevelA,RoomA,Hero,false)"});
}

TEST_F(RecoveryModeTest, ADivertedLoadRunsTheFrameAfterTheSwitchBack) {
    // Play with progress past the checkpoint; the load is diverted as the manager's
    // scenario step does when a scenario cannot be loaded directly.
    Switch("INGAME");
    m_pManager->SetLoadWaitLimit(0);
    m_pManager->GetCheckpointBlackboard().SetString(CRntString("GAME"), CRntString("Progress"), "checkpoint");
    m_pManager->GetGameBlackboard().SetString(CRntString("GAME"), CRntString("Progress"), "later");
    m_pManager->GetGameBlackboard().SetString(CRntString("GAME"), CRntString("Player"), "Hero");
    FillRequest();
    m_pManager->RequestGameMode(CRntString("RECOVERY"));
    Calls();

    Strings modes;
    std::vector<bool> pending;
    // Sampled after each frame: the first ends in RECOVERY with the request still pending, the
    // second in INGAME with it consumed.
    for (int i = 0; i < 2; ++i) {
        m_pManager->Update(0.02f);
        modes.emplace_back(m_pManager->GetCurrentGameModeName());
        pending.push_back(m_pManager->GetScenarioRequest().bPending);
    }
    // The switch to recovery, then its step, the switch back and the load in one frame.
    EXPECT_EQ(modes, (Strings{"RECOVERY", "INGAME"}));
    EXPECT_EQ(pending, (std::vector<bool>{true, false}));
    const Strings calls = Calls();
    // A count of exactly 1 also catches a load that is diverted a second time, while other
    // recorded calls don't matter.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnLoadScenarioRequest(LevelA,RoomA,Hero,false)"), 1);
    EXPECT_EQ(GameValue(m_pManager->GetGameBlackboard(), "Progress"), "checkpoint");
}

TEST_F(RecoveryModeTest, ARequestCarryingTheRetryFlagLoadsDirectly) {
    Switch("INGAME");
    m_pManager->SetLoadWaitLimit(0);
    FillRequest();
    // Update sets this flag on the request it issues again; here it is set by hand, without
    // passing through recovery.
    m_pManager->GetScenarioRequest().bSkipRecovery = true;
    Calls();
    m_pManager->Update(0.02f);
    EXPECT_FALSE(m_pManager->GetScenarioRequest().bPending);
    // A mode requested during the first frame would become current in this one, so a late
    // diversion would show.
    m_pManager->Update(0.02f);
    EXPECT_EQ(std::string(m_pManager->GetCurrentGameModeName()), "INGAME");
    for (const std::string& s : Calls()) EXPECT_EQ(s.find("OnLoadScenarioRequest"), std::string::npos) << s;
}

TEST_F(RecoveryModeTest, AMissingPlayerValueLeavesTheClassEmpty) {
    // No "Player" value is stored, so "OldClass" must give way to an empty class, seen as the
    // empty third argument of the call.
    FillRequest();
    Switch("RECOVERY");
    Calls();
    Recovery()->Update(0.1f);
    EXPECT_EQ(m_pManager->GetScenarioRequest().sPlayerClass, CRntString(""));
    EXPECT_EQ(Calls(), Strings{"OnLoadScenarioRequest(LevelA,RoomA,,false)"});
}

TEST_F(RecoveryModeTest, AnswersAsAnUnpausedModeWithoutButtons) {
    CRecoveryMode* pMode = Recovery();
    ASSERT_NE(pMode, nullptr);
    EXPECT_FALSE(pMode->IsPaused());
    EXPECT_FALSE(pMode->TogglePause());
    EXPECT_FALSE(pMode->UpdatesWhilePaused());
}
