// The recovery mode: back to the checkpoint, the request again, then play.
#include "tests/game/flow/modes/ModesTestSupport.h"

#include "game/core/blackboard/BlackboardSection.h"
#include "game/flow/modes/RecoveryMode.h"

using base::global::CRntString;
using Strings = std::vector<std::string>;

class RecoveryModeTest : public ModesTest {
protected:
    // The "GAME" value of a blackboard, or "<none>".
    static std::string GameValue(CBlackboard& blackboard, const char* szName) {
        CRntString sValue("<none>");
        if (CBlackboard::CSection* pGame = blackboard.GetSection(CRntString("GAME"))) pGame->GetString(CRntString(szName), sValue);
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
    game.SetString(CRntString("GAME"), CRntString("Player"), "Hero");
    FillRequest();

    Switch("RECOVERY");
    EXPECT_EQ(Recovery()->GetRequest().sTeleporter, CRntString("Tele1"));
    EXPECT_TRUE(Recovery()->GetRequest().bClearVolatile);
    Calls();
    Recovery()->Update(0.1f);

    EXPECT_EQ(GameValue(game, "Progress"), "checkpoint");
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

TEST_F(RecoveryModeTest, AMissingPlayerValueLeavesTheClassEmpty) {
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
