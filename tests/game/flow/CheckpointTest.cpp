// Saved-game loading, the checkpoint restart, the reload after a death and the
// presaved games.
#include "tests/game/flow/ScenarioFlowTest.h"

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Entity.h"
#include "services/scoreboards/BossRush.h"
#include "tests/support/achievements/AchievementManagerTestAccess.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;

namespace {

// Starts from -1, which no test expects, so that a missing section cannot pass for a stored value.
float FloatOf(CBlackboard& blackboard, const char* szSection, const char* szName) {
    auto* pElement = blackboard.GetSections().Find(CRntString(szSection));
    float fValue = -1.0f;
    if (pElement != nullptr) pElement->GetValue()->GetFloat(CRntString(szName), fValue);
    return fValue;
}

// Gives the player a life and an inventory that mirrors the section "INVENTORY".
void GiveLifeAndInventory(CEntity* pPlayer) {
    // The components are handed to the player through AddComponent, and the tests do not delete
    // them. The inventory's section name has to be the one under which the tests store life and
    // magic in the checkpoint.
    auto* pInventory = base::mem::New<CInventoryComponent>(base::mem::E_ALLOC_LOGIC);
    pInventory->Setup(CRntString("INVENTORY"), 0, 0.0f);
    pInventory->SetSectionName(CRntString("INVENTORY"));
    pPlayer->AddComponent(pInventory);
    auto* pLife = base::mem::New<CTestLife>(base::mem::E_ALLOC_LOGIC);
    pLife->Setup(CRntString("LIFE"), 0, 0.0f);
    pPlayer->AddComponent(pLife);
    auto* pMagic = base::mem::New<CMagicComponent>(base::mem::E_ALLOC_LOGIC);
    pMagic->Setup(CRntString("MAGIC"), 0, 0.0f);
    pPlayer->AddComponent(pMagic);
    // Comes after the last AddComponent, so that the cache takes in the three new components.
    pPlayer->UpdateComponentCache();
}

// An absent section, an unreadable value and a stored false give the same result, so only a true
// answer says something definite.
bool BoolOf(CBlackboard& blackboard, const char* szSection, const char* szName) {
    auto* pElement = blackboard.GetSections().Find(CRntString(szSection));
    bool bValue = false;
    return pElement != nullptr && pElement->GetValue()->GetBool(CRntString(szName), bValue) && bValue;
}

}  // namespace

class CheckpointTest : public ScenarioFlowTest {
protected:
    // The base fixture goes first, because the difficulty is written through its m_pManager.
    void SetUp() override {
        ScenarioFlowTest::SetUp();
        // Stored difficulty 3 is level 2: the magic's refill floor is a quarter.
        m_pManager->GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Difficulty"), 3);
    }
    // The boss rush is a singleton and would stay active for the next test if the one that starts
    // it did not end it here.
    void TearDown() override {
        CBossRush::DestroyInstance();
        ScenarioFlowTest::TearDown();
    }
    // A checkpoint of the class's section with its level, scenario and start point.
    void PutCheckpoint(const char* szSection, const char* szLevel, const char* szScenario,
                       const char* szStart = "Start01") {
        // The entry "Player" in "GAME" names the section that holds the other three values: with
        // "hero" the level is read from LevelID in the section "hero".
        CBlackboard& checkpoint = m_pManager->GetCheckpointBlackboard();
        checkpoint.SetString(CRntString("GAME"), CRntString("Player"), szSection);
        checkpoint.SetString(CRntString(szSection), CRntString("LevelID"), szLevel);
        checkpoint.SetString(CRntString(szSection), CRntString("ScenarioID"), szScenario);
        checkpoint.SetString(CRntString(szSection), CRntString("StartPoint"), szStart);
    }
};

TEST_F(CheckpointTest, AReloadRestoresAtLeastTheMinimumLifeAndKeepsThePlayTime) {
    // With a maximum of 100, a stored life of 10 is raised to 50, while 80 lies above that floor
    // and stays. In the boss rush there is no floor: life stays at 10 and magic at 1.
    struct SCase {
        float fStored;
        bool bBossRush;
        float fExpected;
        float fExpectedMagic;
    };
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    GiveLifeAndInventory(pPlayer);
    // The magic's floor is a quarter of 40, none in the boss rush.
    for (const SCase c :
         {SCase{10.0f, false, 50.0f, 10.0f}, SCase{80.0f, false, 80.0f, 10.0f}, SCase{10.0f, true, 10.0f, 1.0f}}) {
        // The cases share one manager and one player, so each has to put the boss rush into its
        // own state.
        if (c.bBossRush) CBossRush::GetInstance()->Start(false);
        else CBossRush::DestroyInstance();
        PutCheckpoint("hero", "LevelA", "RoomA");
        CBlackboard& checkpoint = m_pManager->GetCheckpointBlackboard();
        checkpoint.SetFloat(CRntString("INVENTORY"), CRntString("ITEM_CURRENT_LIFE"), c.fStored);
        checkpoint.SetFloat(CRntString("INVENTORY"), CRntString("ITEM_MAX_LIFE"), 100.0f);
        checkpoint.SetFloat(CRntString("INVENTORY"), CRntString("ITEM_CURRENT_MAGIC"), 1.0f);
        checkpoint.SetFloat(CRntString("INVENTORY"), CRntString("ITEM_MAX_MAGIC"), 40.0f);
        // Differs from the running 321.0 set below, so the check after the reload tells which of
        // the two survives: the manager's time, not the stored one.
        checkpoint.SetFloat(CRntString("GAME"), CRntString("TotalPlayTime"), 7.0f);
        m_pManager->SetTotalPlayTime(321.0f);
        // Empties the script's log, so that the comparison below sees only the calls of this case.
        Run("log = ''");

        m_pManager->ReloadCurrentScenario();
        EXPECT_EQ(FloatOf(checkpoint, "INVENTORY", "ITEM_CURRENT_LIFE"), c.fExpected) << c.fStored << c.bBossRush;
        // The raised life has to reach the game blackboard too, not only the checkpoint it was
        // corrected in.
        EXPECT_EQ(FloatOf(m_pManager->GetGameBlackboard(), "INVENTORY", "ITEM_CURRENT_LIFE"), c.fExpected);
        EXPECT_EQ(FloatOf(checkpoint, "INVENTORY", "ITEM_CURRENT_MAGIC"), c.fExpectedMagic);
        EXPECT_EQ(m_pManager->GetTotalPlayTime(), 321.0f);
        const SScenarioRequest& request = Request();
        EXPECT_TRUE(request.bPending);
        EXPECT_TRUE(request.bReload);
        EXPECT_FALSE(request.bClearVolatile);
        EXPECT_STREQ(request.sScenario.CStr(), "RoomA");
        EXPECT_STREQ(request.sPlayerClass.CStr(), "hero");
        // The one string checks the order as well as the calls: the reinitialisation comes before
        // the request.
        EXPECT_EQ(Log(), "Reinit;Request:LevelA:RoomA:hero:false;");
        // Lifts the write protection, so that it does not carry over into the next case.
        m_pManager->GetGameBlackboard().m_bReadOnly = false;
    }
}

TEST_F(CheckpointTest, AReloadWithoutAStoredInventoryWritesNoLife) {
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    GiveLifeAndInventory(pPlayer);
    PutCheckpoint("hero", "LevelA", "RoomA");
    m_pManager->ReloadCurrentScenario();
    // The player has an inventory component, but the checkpoint has no section for it. The reload
    // must not create one just to store a minimum life, and it still has to make its request.
    EXPECT_EQ(m_pManager->GetCheckpointBlackboard().GetSections().Find(CRntString("INVENTORY")), nullptr);
    EXPECT_TRUE(Request().bPending);
    EXPECT_TRUE(Request().bReload);
}

TEST_F(CheckpointTest, SavedNamesThatFailTheCheckRequestNothing) {
    struct SCase {
        const char* szLevel;
        const char* szScenario;
        const char* szStart;
        bool bRequested;
    };
    // Level, scenario and start point are each tried with a bad name. "Game" and "Blackboard"
    // contain no special character and are refused as scenario names all the same. The last case
    // differs only in being valid, which shows that the rest of the checkpoint is in order.
    const SCase cases[] = {
        {"LevelA", "../x", "Start01", false},       {"LevelA", "Game", "Start01", false},
        {"../LevelA", "RoomA", "Start01", false},   {"LevelA", "RoomA", "x:y", false},
        {"LevelA", "Blackboard", "Start01", false}, {"LevelA", "RoomA", "Start01", true},
    };
    for (const SCase& c : cases) {
        // Checkpoint and request are reset, so that a pending request can only come from the call
        // in this case.
        m_pManager->GetCheckpointBlackboard().Clear();
        Request() = SScenarioRequest();
        PutCheckpoint("hero", c.szLevel, c.szScenario, c.szStart);
        EXPECT_EQ(m_pManager->RequestLoadFromCheckpoint(CRntString("Hero")), c.bRequested) << c.szScenario;
        EXPECT_EQ(Request().bPending, c.bRequested) << c.szLevel << "/" << c.szScenario;
        m_pManager->GetGameBlackboard().m_bReadOnly = false;
    }
}

TEST_F(CheckpointTest, TheSavedLogicCameraBecomesTheAfterLoadWhenItIsSafe) {
    for (const char* szCamera : {"CamA", "Cams.Intro", "os.exit;x", "../CamA"}) {
        m_pManager->GetCheckpointBlackboard().Clear();
        PutCheckpoint("hero", "LevelA", "RoomA");
        m_pManager->GetCheckpointBlackboard().SetString(CRntString("hero"), CRntString("LogicCamera"), szCamera);
        // A refused camera does not stop the load: the request is still made, only with an empty
        // sAfterLoad.
        ASSERT_TRUE(m_pManager->RequestLoadFromCheckpoint(CRntString("hero")));
        // Restates the expected rule: a semicolon or two dots in a row rule the name out, while
        // the single dot in "Cams.Intro" is allowed.
        const bool bSafe = std::strchr(szCamera, ';') == nullptr && std::strstr(szCamera, "..") == nullptr;
        EXPECT_STREQ(Request().sAfterLoad.CStr(), bSafe ? szCamera : "") << szCamera;
        m_pManager->GetGameBlackboard().m_bReadOnly = false;
    }
}

TEST_F(CheckpointTest, WithoutAGameSectionOrAPlayerTheCheckpointRequestsNothingOrAsksTheScript) {
    // This test has stored nothing in the checkpoint yet, so there is no level or scenario to ask
    // for.
    EXPECT_FALSE(m_pManager->RequestLoadFromCheckpoint(CRntString("")));
    EXPECT_FALSE(Request().bPending);
    // No name and no player: the script names the adventure's player ("Hero", class "hero").
    PutCheckpoint("hero", "LevelA", "RoomA");
    EXPECT_TRUE(m_pManager->RequestLoadFromCheckpoint(CRntString("")));
    EXPECT_STREQ(Request().sPlayerClass.CStr(), "hero");
}

TEST_F(CheckpointTest, ASavedGameLoadWaitsWhileTheAchievementsAreWritten) {
    SAchievementManagerTestAccess::SetWriting(true);
    // The call only leaves a request behind. Update keeps it while the achievements are being
    // written, and the first Update after that takes it up and clears it.
    EXPECT_EQ(m_pManager->LoadGame(CRntString("")), 0);
    EXPECT_TRUE(m_pManager->IsLoadRequested());
    m_pManager->Update(0.01f);
    EXPECT_TRUE(m_pManager->IsLoadRequested());
    SAchievementManagerTestAccess::SetWriting(false);
    m_pManager->Update(0.01f);
    EXPECT_FALSE(m_pManager->IsLoadRequested());
    // The manager is a singleton, so it is destroyed here to keep its state out of later tests.
    CAchievementManager::DestroyInstance();
}

TEST_F(CheckpointTest, AReadSavedGameRestartsFromItAndAFailedReadChangesNothing) {
    // Here 0 means success and 1 failure. The failure runs first, so its empty request and empty
    // checkpoint cannot be mixed up with what the success leaves behind.
    for (const int32_t iResult : {1, 0}) {
        m_pManager->GetCheckpointBlackboard().Clear();
        m_pManager->GetSaveDataBlackboard().Clear();
        m_pManager->GetSaveDataBlackboard().SetString(CRntString("GAME"), CRntString("Player"), "hero");
        m_pManager->GetSaveDataBlackboard().SetString(CRntString("hero"), CRntString("LevelID"), "LevelB");
        m_pManager->GetSaveDataBlackboard().SetString(CRntString("hero"), CRntString("ScenarioID"), "RoomB");
        m_pManager->GetSaveDataBlackboard().SetString(CRntString("hero"), CRntString("StartPoint"), "Start02");
        Run("log = ''");
        CSaveDataRecord::SResult result;
        result.iResult = iResult;
        // Calls the completion callback directly instead of reading a file; the save-data
        // blackboard was filled by hand above to match.
        CGameManager::OnSaveGameRead(m_pManager, nullptr, result);
        const bool bRead = iResult == 0;
        // Only a successful read copies the save data into the checkpoint, which was cleared at
        // the start of the case.
        EXPECT_EQ(m_pManager->GetCheckpointBlackboard().GetSections().GetCount() > 0, bRead) << iResult;
        EXPECT_EQ(Request().bPending, bRead) << iResult;
        // After a good read the script hears of the loaded save before the scenario is requested;
        // after a failed one it is not called at all.
        EXPECT_EQ(Log(), bRead ? "FromSave:;Request:LevelB:RoomB:hero:false;" : "") << iResult;
    }
    EXPECT_STREQ(Request().sStartPoint.CStr(), "Start02");
}

TEST_F(CheckpointTest, APresavedGameIsMarkedAndCopiedIntoEveryGameBlackboard) {
    // SetUp has stored the difficulty in the profile. It has to go, or the check below that the
    // profile blackboard is empty would fail.
    m_pManager->ClearProfileData();
    CBlackboard stored;
    stored.SetString(CRntString("GAME"), CRntString("Player"), "hero");
    stored.SetString(CRntString("hero"), CRntString("LevelID"), "LevelA");
    stored.SetString(CRntString("hero"), CRntString("ScenarioID"), "RoomA");
    stored.SetString(CRntString("hero"), CRntString("StartPoint"), "Start01");
    base::file::CRntFile file;
    // Lets the blackboard write itself, so the bytes placed in the test's files have the format
    // that the loader reads.
    ASSERT_TRUE(stored.Save(file));
    const std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
    m_Files.Put("presaveddata/Demo01/" + std::string(m_pManager->GetSaveDataBlackboard().GetFileName().CStr()), bytes);

    // The name becomes a part of the path, so one that climbs out of the folder is refused.
    EXPECT_FALSE(m_pManager->LoadGameFromAssets(CRntString("../Demo01"), false));
    ASSERT_TRUE(m_pManager->LoadGameFromAssets(CRntString("Demo01"), false));
    // The stored game does not contain this flag. The load adds it, and it has to appear in the
    // save data, the checkpoint and the game blackboard alike.
    EXPECT_TRUE(BoolOf(m_pManager->GetSaveDataBlackboard(), "GAME", "I_AM_A_CHEATER"));
    EXPECT_TRUE(BoolOf(m_pManager->GetCheckpointBlackboard(), "GAME", "I_AM_A_CHEATER"));
    EXPECT_TRUE(BoolOf(m_pManager->GetGameBlackboard(), "GAME", "I_AM_A_CHEATER"));
    // With false as the second argument the data is loaded but nothing is started; the call with
    // true further down also requests a mode change and the scenario.
    EXPECT_FALSE(Request().bPending);
    // The profile file is missing: that blackboard stays empty.
    EXPECT_EQ(m_pManager->GetProfileBlackboard().GetSections().GetCount(), 0);

    // Adds the mode that the next load asks for by name.
    AddTestMode(m_pManager, "INGAME");
    ASSERT_TRUE(m_pManager->LoadGameFromAssets(CRntString("Demo01"), true));
    EXPECT_TRUE(m_pManager->IsGameModeChangePending());
    EXPECT_STREQ(m_pManager->GetRequestedGameMode().CStr(), "INGAME");
    EXPECT_TRUE(Request().bPending);
    EXPECT_STREQ(Request().sScenario.CStr(), "RoomA");
}
