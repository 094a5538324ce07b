// Scenario requests, the scenario change around the level load, the destruction
// of a scenario by flags, the frame update's serving of a request and the
// minimum time under the loading screen.
#include "tests/game/flow/ScenarioFlowTest.h"

#include "base/mem/Memory.h"

using base::global::CRntString;

namespace {

// Callers hand the result straight to SetScenario and don't delete it themselves.
CScenario* NewScenario(const char* szLevel, const char* szScenario) {
    return base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString(szLevel), CRntString(szScenario));
}

}  // namespace

// The seven arguments are all different, so two fields swapped on the way into the request would
// show up. The reload and volatile flags aren't arguments; the request sets them itself.
TEST_F(ScenarioFlowTest, RequestStoresTheRequestLocksTheBlackboardAndTellsTheGui) {
    ASSERT_TRUE(m_pManager->RequestScenarioLoad(CRntString("hero"), CRntString("LevelA"), CRntString("RoomA"),
                                                CRntString("Start01"), true, CRntString("Tele01"),
                                                CRntString("Cams.Intro")));
    const SScenarioRequest& request = Request();
    EXPECT_TRUE(request.bPending);
    EXPECT_STREQ(request.sLevel.CStr(), "LevelA");
    EXPECT_STREQ(request.sScenario.CStr(), "RoomA");
    EXPECT_STREQ(request.sStartPoint.CStr(), "Start01");
    EXPECT_STREQ(request.sPlayerClass.CStr(), "hero");
    EXPECT_STREQ(request.sTeleporter.CStr(), "Tele01");
    EXPECT_STREQ(request.sAfterLoad.CStr(), "Cams.Intro");
    EXPECT_TRUE(request.bFadeIn);
    EXPECT_FALSE(request.bReload);
    EXPECT_TRUE(request.bClearVolatile);
    EXPECT_TRUE(m_pManager->GetGameBlackboard().m_bReadOnly);
    // The callback gets level, scenario, class and reload flag, while the call takes the class
    // first. The final "false" is bReload, not the fade-in, which is true here.
    EXPECT_EQ(Log(), "Request:LevelA:RoomA:hero:false;");
}

// Names become paths and script names: a failing one requests nothing.
TEST_F(ScenarioFlowTest, UnsafeOrReservedNamesRequestNothing) {
    struct SCase {
        const char* szClass;
        const char* szLevel;
        const char* szScenario;
        const char* szStart;
    };
    // Each row spoils one argument and leaves the others valid. An empty start point is not a
    // reason to refuse, as the in-game mode test below requests with one and succeeds. "Game",
    // "GUI", "Scenario" and "string" are well-formed but reserved, since the scenario's name also
    // becomes the name of a global script table.
    const SCase cases[] = {
        {"hero", "../LevelA", "RoomA", ""}, {"hero", "LevelA", "..", ""},     {"hero", "LevelA", "Room/A", ""},
        {"hero", "LevelA", "Game", ""},     {"hero", "LevelA", "GUI", ""},    {"hero", "LevelA", "Scenario", ""},
        {"hero", "LevelA", "string", ""},   {"he:ro", "LevelA", "RoomA", ""}, {"hero", "LevelA", "RoomA", "/x"},
        {"hero", "", "RoomA", ""},          {"hero", "LevelA", "", ""},       {"hero", "LevelA", "RoomA", "a b"},
    };
    for (const SCase& c : cases) {
        EXPECT_FALSE(m_pManager->RequestScenarioLoad(CRntString(c.szClass), CRntString(c.szLevel),
                                                     CRntString(c.szScenario), CRntString(c.szStart), true,
                                                     CRntString(""), CRntString("")))
            << c.szLevel << "/" << c.szScenario << " " << c.szClass << " " << c.szStart;
    }
    // Checked once after all twelve rows: nothing resets this state in between, so a single row
    // that set the flag, locked the blackboard or called the GUI would fail here.
    EXPECT_FALSE(Request().bPending);
    EXPECT_FALSE(m_pManager->GetGameBlackboard().m_bReadOnly);
    EXPECT_EQ(Log(), "");
}

// Checks the name rule by itself, then through SetDefaultPath, which relies on it for folder
// names.
TEST_F(ScenarioFlowTest, SafeNameCheck) {
    struct SCase {
        const char* szName;
        bool bFolders;
        bool bSafe;
    };
    // An empty name passes here, although RequestScenarioLoad refuses an empty level or scenario.
    // With bFolders a slash may separate or end parts but not lead, and the dot rules hold for
    // each part: "a/b" and "dlc/" pass, "/abs", "a/../b" and "a/.b" fail. A backslash fails even
    // with folders allowed, and so does a letter outside ASCII.
    const SCase cases[] = {
        {"", false, true},         {"Room_A-2", false, true}, {"a.b", false, true},          {"a..b", false, false},
        {".hidden", false, false}, {"end.", false, false},    {"c:x", false, false},         {"a/b", false, false},
        {"a/b", true, true},       {"dlc/", true, true},      {"/abs", true, false},         {"a/../b", true, false},
        {"a/.b", true, false},     {"a\\b", true, false},     {"caf\xc3\xa9", false, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CGameManager::IsSafeFlowName(CRntString(c.szName), c.bFolders), c.bSafe) << c.szName;
    // The refused path goes first, so the final check also shows that a good path is still
    // accepted after a refusal.
    EXPECT_FALSE(m_pManager->SetDefaultPath(CRntString("../up/")));
    EXPECT_TRUE(m_pManager->SetDefaultPath(CRntString("dlc/")));
    EXPECT_STREQ(m_pManager->GetDefaultPath().CStr(), "dlc/");
}

// An empty class in the request means "same player": the unload must leave both the entity and its
// loaded class alone, and must not report a destroyed player to the GUI.
TEST_F(ScenarioFlowTest, AnEmptyPlayerClassKeepsThePlayer) {
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    SetRequest("LevelA", "RoomA", "");
    m_pManager->UnloadForScenarioChange();
    EXPECT_EQ(m_pManager->GetPlayer(), pPlayer);
    EXPECT_NE(CCharClassManager::GetInstance()->FindCharClass(CRntString("hero")), nullptr);
    // The unload leaves the loading state on; LoadScenario is what ends it, as the load tests
    // below check.
    EXPECT_TRUE(m_pManager->IsLoading());
    EXPECT_EQ(Log().find("Destroyed:"), std::string::npos) << Log();
}

TEST_F(ScenarioFlowTest, AnotherPlayerClassDestroysThePlayerAndDeletesTheClasses) {
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    // No entity uses "guard". Its removal shows that a change of player class clears loaded
    // classes in general and not just the one the old player had.
    PutPlayerClass("guard", "prop \"Volatile\" b 0\n");
    CCharClassManager::GetInstance()->LoadCharClass(CRntString("guard"),
                                                    CRntString("actors/characters/guard/charclasses/guard.bqvad"));
    ASSERT_NE(CCharClassManager::GetInstance()->FindCharClass(CRntString("guard")), nullptr);
    // Taken while the player lives: after the unload the raw pointer may dangle, and only the weak
    // one can still be asked.
    auto wpPlayer = WeakOf(pPlayer);
    SetRequest("LevelA", "RoomA", "mage");
    m_pManager->UnloadForScenarioChange();
    EXPECT_EQ(wpPlayer.Get(), nullptr);
    EXPECT_EQ(m_pManager->GetPlayer(), nullptr);
    EXPECT_NE(Log().find("Destroyed:Hero:hero;"), std::string::npos) << Log();
    // DeleteAll(5): the persistent classes and the player's.
    EXPECT_EQ(CCharClassManager::GetInstance()->FindCharClass(CRntString("hero")), nullptr);
    EXPECT_EQ(CCharClassManager::GetInstance()->FindCharClass(CRntString("guard")), nullptr);
}

// The two values differ by the bit of value 8 (9 = 8 + 1). With 1 the other entities go and the
// player stays; with 9 the player and its class go too.
TEST_F(ScenarioFlowTest, DestroyFlagsNineDeleteThePlayerAndItsClassOneKeepsIt) {
    struct SCase {
        int32_t iFlags;
        bool bPlayerLives;
    };
    for (const SCase c : {SCase{1, true}, SCase{9, false}}) {
        CEntity* pPlayer = MakePlayer("hero", "Hero");
        ASSERT_NE(pPlayer, nullptr);
        // The control entity: it must die in both rounds, so a surviving player is spared by the
        // flags and not because nothing was destroyed.
        CEntity* pOther = Filed("Bat");
        auto wpPlayer = WeakOf(pPlayer);
        auto wpOther = WeakOf(pOther);
        m_pManager->SetScenario(NewScenario("LevelA", "RoomA"));
        m_pManager->DestroyScenario(c.iFlags);
        EXPECT_EQ(m_pManager->GetScenario(), nullptr);
        EXPECT_EQ(wpOther.Get(), nullptr) << c.iFlags;
        EXPECT_EQ(wpPlayer.Get() != nullptr, c.bPlayerLives) << c.iFlags;
        EXPECT_EQ(Find("Hero") != nullptr, c.bPlayerLives) << c.iFlags;
        EXPECT_EQ(CCharClassManager::GetInstance()->FindCharClass(CRntString("hero")) != nullptr, c.bPlayerLives)
            << c.iFlags;
        EXPECT_NE(Log().find("ScenarioDestroyed"), std::string::npos);
        // After the round with flags 1 the player still lives, and the next round makes another
        // one under the same name, so it is removed first.
        if (CEntity* pLeft = Find("Hero")) {
            m_pManager->DestroyEntity(pLeft);
            m_pManager->DestroyPendingEntities();
        }
        // Starts the next round without loaded classes, so "hero" is loaded again and its absence
        // at the end is due to the flags.
        CCharClassManager::DestroyInstance();
    }
}

TEST_F(ScenarioFlowTest, OnExitRunsAndAReloadKeepsTheLevelScriptLibrary) {
    PutLevelScript("LevelA", "RoomA", "function RoomA.OnExit() note('Exit') end\n");
    // Both rounds pass the same destroy flag; only bReload differs. The round that drops the
    // library comes first, so the second import starts from nothing.
    for (const bool bReload : {false, true}) {
        CLuaLibraryManager* pLibraries = CLuaLibraryManager::GetInstance();
        // The import asks for the ".lua" name, while PutLevelScript stores the text as ".lc".
        ASSERT_NE(pLibraries->ImportLibraryWithName(CRntString("RoomA"),
                                                    CRntString("maps/levels/LevelA/RoomA/RoomA.lua"), false),
                  0);
        m_pManager->SetScenario(NewScenario("LevelA", "RoomA"));
        Request().bReload = bReload;
        // Emptied just before the destruction, so the exact comparison below sees its entries
        // alone.
        Run("log = ''");
        m_pManager->DestroyScenario(CGameManager::E_DESTROY_LEVEL_SCRIPT);
        // OnExit lives in the level script's library, so it has to run before that library is
        // dropped; the log also puts it ahead of the GUI callback.
        EXPECT_EQ(Log(), "Exit;ScenarioDestroyed;");
        EXPECT_EQ(pLibraries->FindLibrary(CRntString("RoomA")) != nullptr, bReload) << bReload;
    }
}

TEST_F(ScenarioFlowTest, VolatileBlackboardIsClearedOnlyWithItsFlag) {
    // The cast gives both entries the same type, which a braced list in a range loop needs.
    for (const int32_t iFlags : {0, int32_t(CGameManager::E_DESTROY_VOLATILE)}) {
        // Set anew in each round. The check looks for the whole section, so clearing must remove
        // "TEMP" itself and not just its values.
        m_pManager->GetVolatileBlackboard().SetInt(CRntString("TEMP"), CRntString("Count"), 3);
        m_pManager->DestroyScenario(iFlags);
        const bool bKept = m_pManager->GetVolatileBlackboard().GetSections().Find(CRntString("TEMP")) != nullptr;
        EXPECT_EQ(bKept, iFlags == 0);
    }
}

// The current scenario's ID picks the global script table, here RoomA. The format string describes
// the arguments: "si" is a text and then an integer.
TEST_F(ScenarioFlowTest, CallLevelScriptFunctionCallsTheScenarioLibraryWithoutBlanks) {
    Run("RoomA = { Answer = function(a, b) return 'got ' .. a .. ' ' .. tostring(b) end,"
        " Number = function() return 5 end }");
    // The table already exists, but without a current scenario there is no name to look it up by,
    // so the result is empty.
    EXPECT_STREQ(m_pManager->CallLevelScriptFunction("Answer", "si", "x", 4).CStr(), "");
    m_pManager->SetScenario(NewScenario("LevelA", "RoomA"));
    // Blanks are removed anywhere in the name, not only at its ends: " Ans wer " calls Answer.
    EXPECT_STREQ(m_pManager->CallLevelScriptFunction(" Ans wer ", "si", "x", 4).CStr(), "got x 4");
    // Only a text result comes back. A number gives an empty string, just as a missing function
    // does, so a caller can't tell the two apart.
    EXPECT_STREQ(m_pManager->CallLevelScriptFunction("Number", "").CStr(), "");
    EXPECT_STREQ(m_pManager->CallLevelScriptFunction("Missing", "").CStr(), "");
    Run(("RoomA.Long = function() return string.rep('x', 300) end"));
    // A longer text is cut instead of refused: 300 characters come back as 255.
    EXPECT_EQ(m_pManager->CallLevelScriptFunction("Long", "").GetLength(), 255);
}

// The load keeps the loading screen for 2.5 s of game clock; with no loading-screen
// thread to tick that clock the wait ticks it itself, so it ends.
TEST_F(ScenarioFlowTest, ALoadWaitsTwoAndAHalfSecondsOfGameClockAndEndsWithoutASecondThread) {
    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    // The game clock doesn't start at zero for the load, so the wait is measured as a difference.
    const float fBefore = pTimer->GetGameTime();
    SetRequest("LevelA", "RoomA");
    m_pManager->LoadScenario(Request());
    const float fWaited = pTimer->GetGameTime() - fBefore;
    EXPECT_GE(fWaited, CGameManager::kMinLoadScreenTime);
    // The upper bound shows that the wait stops soon after 2.5 s, within 0.1 s, and doesn't run on
    // to some larger limit.
    EXPECT_LT(fWaited, CGameManager::kMinLoadScreenTime + 0.1f);
    EXPECT_FALSE(m_pManager->IsLoading());
    EXPECT_FALSE(Request().bPending);
    ASSERT_NE(m_pManager->GetScenario(), nullptr);
    EXPECT_STREQ(m_pManager->GetScenario()->GetScenarioID().CStr(), "RoomA");
    // The scene's ID is built from the request: level folder, scenario folder, then the scenario's
    // name again as the file.
    EXPECT_STREQ(m_pManager->GetLoadedSceneId().GetText(), "maps/levels/LevelA/RoomA/RoomA.bqvsd");
}

// The wait is bounded in real time: with a limit of 0 it gives up before the game
// clock passed 2.5 s, and the load still ends.
TEST_F(ScenarioFlowTest, TheLoadWaitEndsAfterItsRealTimeLimit) {
    // Has to be set before LoadScenario, which does all its waiting inside the one call.
    m_pManager->SetLoadWaitLimit(0);
    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    const float fBefore = pTimer->GetGameTime();
    SetRequest("LevelA", "RoomA");
    m_pManager->LoadScenario(Request());
    EXPECT_LT(pTimer->GetGameTime() - fBefore, CGameManager::kMinLoadScreenTime);
    EXPECT_FALSE(m_pManager->IsLoading());
}

// A request made in another mode isn't lost or refused; it stays pending across frames until the
// in-game mode is current.
TEST_F(ScenarioFlowTest, TheFrameServesARequestOnlyInTheIngameMode) {
    AddTestMode(m_pManager, "MAINMENU");
    AddTestMode(m_pManager, "INGAME");
    AddTestMode(m_pManager, "RECOVERY");
    m_pManager->RequestGameMode(CRntString("MAINMENU"));
    // Switches at once, so the first Update below already runs in MAINMENU and doesn't spend
    // itself on the switch.
    m_pManager->SwitchGameMode();
    ASSERT_TRUE(m_pManager->RequestScenarioLoad(CRntString(""), CRntString("LevelA"), CRntString("RoomA"),
                                                CRntString(""), false, CRntString(""), CRntString("")));
    m_pManager->Update(0.01f);
    EXPECT_TRUE(Request().bPending);
    EXPECT_EQ(m_pManager->GetScenario(), nullptr);

    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->Update(0.01f);  // switches
    m_pManager->Update(0.01f);  // serves
    EXPECT_FALSE(Request().bPending);
    ASSERT_NE(m_pManager->GetScenario(), nullptr);
    EXPECT_STREQ(m_pManager->GetScenario()->GetLevelID().CStr(), "LevelA");
    // RequestScenarioLoad locked the blackboard; serving the request has to unlock it again.
    EXPECT_FALSE(m_pManager->GetGameBlackboard().m_bReadOnly);
}

// RECOVERY isn't registered here, unlike in the test above, because this path doesn't go through
// it.
TEST_F(ScenarioFlowTest, ALoadDirectlyFlagServesOnceWithoutTheRecoveryPass) {
    AddTestMode(m_pManager, "INGAME");
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    m_pManager->SetLoadDirectly(true);
    SetRequest("LevelA", "RoomA");
    m_pManager->Update(0.01f);
    // The flag is good for one load: the frame that serves the request also clears it.
    EXPECT_FALSE(m_pManager->IsLoadDirectly());
    EXPECT_FALSE(Request().bPending);
    EXPECT_NE(m_pManager->GetScenario(), nullptr);
}

// The flags decide whether a player survives, and the return value tells the caller which: the
// player itself, or null.
TEST_F(ScenarioFlowTest, UnloadGameUsesTheModeFlagsAndReturnsThePlayerLeft) {
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    m_pManager->SetScenario(NewScenario("LevelA", "RoomA"));
    m_pManager->AddAnimSetToLoad(CRntString("ROPE"));
    m_pManager->SetUnloadFlags(CGameManager::E_DESTROY_ENTITIES);
    EXPECT_EQ(m_pManager->UnloadGame(), pPlayer);
    EXPECT_EQ(m_pManager->GetScenario(), nullptr);
    EXPECT_EQ(m_pManager->GetAnimSetsToLoad().GetCount(), 0);

    // This second unload starts without a scenario, which the first one removed, and must still
    // take the player and empty the class registry.
    m_pManager->SetUnloadFlags(CGameManager::E_DESTROY_ENTITIES | CGameManager::E_DESTROY_PLAYER |
                               CGameManager::E_DESTROY_ALL_CLASSES);
    EXPECT_EQ(m_pManager->UnloadGame(), nullptr);
    EXPECT_EQ(Find("Hero"), nullptr);
    EXPECT_EQ(CCharClassManager::GetInstance()->GetRegistry().GetCount(), 0);
}
