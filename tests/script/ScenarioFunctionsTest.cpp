// The scenario family from scripts: requests, the mode they wait for, the
// level path, the player, destruction, and the argument rules of the bindings.
#include <string>

#include "base/mem/Memory.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/core/script/SScriptApiTables.h"
#include "script/ScriptApi.h"
#include "script/game/ScenarioFunctions.h"
#include "tests/game/flow/ScenarioFlowTest.h"

using base::global::CRntString;

namespace {

// Fixture that adds the script functions to the scenario flow tests. A script call files a
// scenario request and may ask for a mode; the manager's Update() then switches the mode or serves
// the request. The tests step Update() by hand to look at the states in between.
class ScenarioFunctionsTest : public ScenarioFlowTest {
protected:
    void SetUp() override {
        // The tables are set before the base set-up, so that they are there for whatever script
        // state it works with, and removed after its teardown.
        SScriptApiTables tables;
        AddScriptApiTables(tables);
        SetScriptApiTables(tables);
        ScenarioFlowTest::SetUp();
    }
    void TearDown() override {
        ScenarioFlowTest::TearDown();
        SetScriptApiTables(SScriptApiTables());
    }
    // Runs Lua text; "" or its error.
    static std::string Try(const char* pszCode) {
        // Unlike a plain run, an error does not fail the test but is returned, so that its exact
        // text can be compared. It is copied before the pop, which may free Lua's own string.
        if (luaL_dostring(g_pScriptState, pszCode) == 0) return "";
        std::string error = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return error;
    }
    // The three modes, with the named one current.
    void EnterMode(const char* pszMode) {
        // The modes are added before one is requested by name. The switch is then made directly
        // and not through Update(), so no scenario request is served on the way.
        AddTestMode(m_pManager, "MAINMENU");
        AddTestMode(m_pManager, "INGAME");
        AddTestMode(m_pManager, "RECOVERY");
        m_pManager->RequestGameMode(CRntString(pszMode));
        m_pManager->SwitchGameMode();
    }
    std::string CurrentMode() const { return m_pManager->GetCurrentGameModeName(); }
};

TEST_F(ScenarioFunctionsTest, LoadScenarioFromTheMainMenuRequestsIngameAndLoadsAfterTheSwitch) {
    EnterMode("MAINMENU");
    ASSERT_EQ(Try("Game.LoadScenario('LevelA', 'RoomA', '', '')"), "");
    // The script hears of the request as soon as it is made, while the mode is still the main
    // menu.
    EXPECT_EQ(Log(), "Request:LevelA:RoomA::false;");
    EXPECT_TRUE(m_pManager->IsGameModeChangePending());
    EXPECT_TRUE(Request().bPending);
    EXPECT_EQ(CurrentMode(), "MAINMENU");
    // One step does one thing: this Update() changes the mode and leaves the scenario request
    // waiting, and the next one loads it.
    m_pManager->Update(0.01f);  // switches
    EXPECT_EQ(CurrentMode(), "INGAME");
    m_pManager->Update(0.01f);  // serves
    EXPECT_FALSE(Request().bPending);
    // An assertion, because the next line reads through the pointer.
    ASSERT_NE(m_pManager->GetScenario(), nullptr);
    EXPECT_STREQ(m_pManager->GetScenario()->GetScenarioID().CStr(), "RoomA");
}

TEST_F(ScenarioFunctionsTest, TheThreeLoadsFillTheRequestAndOnlyTwoAskForIngame) {
    // One row for each loading call, with the fields in which the three differ. The level,
    // scenario, start point and player class are the same in every row and are checked below as
    // fixed texts.
    struct SCase {
        const char* pszCall;
        bool bFadeIn;
        const char* pszTeleporter;
        const char* pszCamera;
        bool bAsksForIngame;
    };
    const SCase aCases[] = {
        {"Game.LoadScenario('LevelA', 'RoomB', 'Start01', 'hero')", true, "", "", true},
        {"Game.LoadScenarioWithoutFadeIn('LevelA', 'RoomB', 'Start01', 'hero')", false, "", "", true},
        {"Game.LoadScenarioWithTeleporter('LevelA', 'RoomB', 'Start01', 'hero', 'Gate01', 'Cams.Intro')", true,
         "Gate01", "Cams.Intro", false},
    };
    EnterMode("MAINMENU");
    for (const SCase& c : aCases) {
        // Both the mode request and the scenario request are reset, so that a row cannot pass on
        // what the row before it left pending.
        m_pManager->CancelModeRequest();
        Request() = SScenarioRequest();
        ASSERT_EQ(Try(c.pszCall), "") << c.pszCall;
        const SScenarioRequest& request = Request();
        EXPECT_TRUE(request.bPending) << c.pszCall;
        EXPECT_STREQ(request.sLevel.CStr(), "LevelA");
        EXPECT_STREQ(request.sScenario.CStr(), "RoomB");
        EXPECT_STREQ(request.sStartPoint.CStr(), "Start01");
        EXPECT_STREQ(request.sPlayerClass.CStr(), "hero");
        EXPECT_EQ(request.bFadeIn, c.bFadeIn) << c.pszCall;
        EXPECT_STREQ(request.sTeleporter.CStr(), c.pszTeleporter) << c.pszCall;
        // The last argument of the teleporter call ends up in the text kept for after the load.
        EXPECT_STREQ(request.sAfterLoad.CStr(), c.pszCamera) << c.pszCall;
        EXPECT_FALSE(request.bReload);
        // The teleporter call does not ask for a mode, so the one who uses it has to be in INGAME
        // already.
        EXPECT_EQ(m_pManager->IsGameModeChangePending(), c.bAsksForIngame) << c.pszCall;
    }
    // Without a switch the teleporter's request waits in the main menu.
    m_pManager->Update(0.01f);
    // Two steps, as many as the switch and the load need when a mode was asked for.
    m_pManager->Update(0.01f);
    EXPECT_TRUE(Request().bPending);
    EXPECT_EQ(m_pManager->GetScenario(), nullptr);
}

TEST_F(ScenarioFunctionsTest, InIngameNoModeIsRequestedAndLetterCaseOfTheModeIsIgnored) {
    // Only the lower-case name is registered and made current. If the comparison with "INGAME"
    // minded letter case, the load below would leave a mode request pending.
    AddTestMode(m_pManager, "ingame");
    m_pManager->RequestGameMode(CRntString("ingame"));
    m_pManager->SwitchGameMode();
    ASSERT_EQ(Try("Game.LoadScenario('LevelA', 'RoomA', '', '')"), "");
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());
    EXPECT_TRUE(Request().bPending);
}

TEST_F(ScenarioFunctionsTest, TheDefaultPathGoesBetweenTheLevelsFolderAndTheLevel) {
    struct SCase {
        const char* pszPath;
        const char* pszScene;
    };
    // The path is inserted as it stands and brings its own slash: "maps/levels/" + "D/" + "L/" +
    // "S/" + "S.bqvsd". The scenario name is used twice, as folder and as file.
    const SCase aCases[] = {{"D/", "maps/levels/D/L/S/S.bqvsd"}, {"", "maps/levels/L/S/S.bqvsd"}};
    EnterMode("INGAME");
    for (const SCase& c : aCases) {
        const std::string code =
            std::string("Game.SetDefaultPath('") + c.pszPath + "'); Game.LoadScenario('L', 'S', '', '')";
        ASSERT_EQ(Try(code.c_str()), "") << c.pszPath;
        // INGAME is already current, so a single step serves the request.
        m_pManager->Update(0.01f);
        EXPECT_FALSE(Request().bPending) << c.pszPath;
        EXPECT_STREQ(m_pManager->GetLoadedSceneId().GetText(), c.pszScene) << c.pszPath;
    }
    // A path that leaves the levels folder is refused and the last one stays.
    EXPECT_EQ(Try("Game.SetDefaultPath('../x/')"), "");
    // The path from the last row is still there, and the refusal raised no Lua error.
    EXPECT_STREQ(m_pManager->GetDefaultPath().CStr(), "");
}

TEST_F(ScenarioFunctionsTest, AnEmptyPlayerClassWithNoPlayerMakesNone) {
    EnterMode("INGAME");
    ASSERT_EQ(Try("Game.LoadScenario('LevelA', 'RoomA', '', '')"), "");
    m_pManager->Update(0.01f);
    ASSERT_NE(m_pManager->GetScenario(), nullptr);
    EXPECT_EQ(m_pManager->GetPlayer(), nullptr);
    // The log has no trace of a created player either, so none was made and dropped again.
    EXPECT_EQ(Log().find("Created:"), std::string::npos) << Log();
}

TEST_F(ScenarioFunctionsTest, DestroyCurrentScenarioDestroysThePlayerOnlyWhenAsked) {
    for (bool bDestroyPlayer : {false, true}) {
        CEntity* pPlayer = MakePlayer("hero", "Hero");
        ASSERT_NE(pPlayer, nullptr);
        m_pManager->SetScenario(
            base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA")));
        // Making the player may have written to the log, so it is emptied before the call under
        // test.
        Run("log = ''");
        ASSERT_EQ(Try(bDestroyPlayer ? "Game.DestroyCurrentScenario(true)" : "Game.DestroyCurrentScenario(false)"), "");
        EXPECT_EQ(m_pManager->GetScenario(), nullptr);
        EXPECT_EQ(Log(), "ScenarioDestroyed;");
        // A player to be destroyed is frozen at once but stays until the pending entities are
        // destroyed. The pointer must not be used after that step.
        EXPECT_EQ(pPlayer->IsFrozen(), bDestroyPlayer);
        m_pManager->DestroyPendingEntities();
        // Looked up by name, because the pointer may be gone by now.
        EXPECT_EQ(Find("Hero") != nullptr, !bDestroyPlayer);
        // The first round leaves the player alive. It is removed here so that the next round can
        // make a new "Hero".
        if (CEntity* pLeft = Find("Hero")) {
            m_pManager->DestroyEntity(pLeft);
            m_pManager->DestroyPendingEntities();
        }
    }
}

TEST_F(ScenarioFunctionsTest, ReloadFromTheMainMenuRequestsIngame) {
    EnterMode("MAINMENU");
    ASSERT_EQ(Try("Game.ReloadCurrentScenario()"), "");
    EXPECT_TRUE(m_pManager->IsGameModeChangePending());
}

TEST_F(ScenarioFunctionsTest, ArgumentRulesOfTheBindings) {
    struct SCase {
        const char* pszCode;
        const char* pszError;
        const char* pszPath;  // the default path afterwards
    };
    // The rows run in order against the same manager, so each expected path includes what earlier
    // rows set: "5" stays through the failed calls after it.
    const SCase aCases[] = {
        // Too many arguments: nothing happens.
        {"Game.SetDefaultPath('A/', 'B/')", "", ""},
        {"Game.SetDefaultPath()",
         "[string \"Game.SetDefaultPath()\"]:1: bad argument #1 to 'SetDefaultPath' (string "
         "expected, got no value)",
         ""},
        // A number arrives as its text.
        {"Game.SetDefaultPath(5)", "", "5"},
        {"Game.DestroyCurrentScenario(nil)",
         "[string \"Game.DestroyCurrentScenario(nil)\"]:1: bad argument #1 to "
         "'DestroyCurrentScenario' (boolean expected, got nil)",
         "5"},
        {"Game.LoadScenario('LevelA', 'RoomA', '')",
         "[string \"Game.LoadScenario('LevelA', 'RoomA', '')\"]:1: bad "
         "argument #4 to 'LoadScenario' (string expected, got no value)",
         "5"},
    };
    for (const SCase& c : aCases) {
        // The message is compared whole. Its prefix quotes the code itself, because luaL_dostring
        // uses the text it runs as the chunk name.
        EXPECT_EQ(Try(c.pszCode), c.pszError) << c.pszCode;
        EXPECT_STREQ(m_pManager->GetDefaultPath().CStr(), c.pszPath) << c.pszCode;
    }
    // The LoadScenario row failed on its missing fourth argument before any request was filed.
    EXPECT_FALSE(Request().bPending);
    // Without a scenario, and with an argument too many, these do nothing and answer nothing.
    for (const char* pszCall : {"Game.ShowScenario()", "Game.HideScenario()", "Game.ShowScenario(1)"}) {
        // The number of returned values goes into r and is checked by the next line, so a returned
        // nil would count as an answer.
        EXPECT_EQ(Try((std::string("r = select('#', ") + pszCall + ")").c_str()), "") << pszCall;
        Run("assert(r == 0)");
    }
}

TEST_F(ScenarioFunctionsTest, CombatZonesPlatformsAndTheRecorderMode) {
    ASSERT_EQ(Try("zones = Game.GetAllCombatZones()"), "");
    // With no zones the answer is an empty table and not nil, so scripts can loop over it without
    // a check.
    Run("assert(type(zones) == 'table' and next(zones) == nil)");
    // Only a "COMBATZONE" of the zone class counts.
    AddTestComponent<CCombatZoneComponent>(Filed("ZoneA"), "COMBATZONE");
    AddTestComponent<CCombatZoneComponent>(Filed("ZoneB"), "COMBATZONE");
    // The right key on another class, followed by the right class under another key. Neither may
    // appear in the result.
    AddTestComponent<CRecordingComponent>(Filed("NotAZone"), "COMBATZONE");
    AddTestComponent<CCombatZoneComponent>(Filed("Elsewhere"), "ZONE");
    // The table is keyed by entity name, and Lua's # operator does not count such keys, so the
    // entries are counted in a loop.
    ASSERT_EQ(Try("zones = Game.GetAllCombatZones(); n = 0; for k, v in pairs(zones) do n = n + 1 end"), "");
    Run("assert(n == 2 and zones.ZoneA == 'ZoneA' and zones.ZoneB == 'ZoneB')");

    // Every platform among the game's entities forgets its riders.
    CEntity* pRider = Filed("Rider");
    auto* pLift = AddTestComponent<CMovingPlatform>(Filed("Lift01"), "MOVEMENT");
    auto* pFerry = AddTestComponent<CMovingPlatform>(Filed("Ferry01"), "MOVEMENT");
    // One rider is put on both platforms, so a function that stopped at the first platform would
    // leave it on the other.
    pLift->AddPassenger(pRider);
    pFerry->AddPassenger(pRider);
    EXPECT_EQ(Try("Game.DetachAllEntitiesFromPlatforms()"), "");
    EXPECT_TRUE(pLift->GetAttached().IsEmpty());
    EXPECT_TRUE(pFerry->GetAttached().IsEmpty());

    struct SCase {
        const char* pszCode;
        uint8_t uMode;
    };
    // The number is cut to a whole and its low byte is stored: 0x1234 becomes 0x34, -1 has all
    // bits set and becomes 0xFF, and 2.5 becomes 2.
    for (const SCase& c : {SCase{"r = select('#', Game.SetGameRecorderMode(0x1234))", 0x34},
                           SCase{"r = select('#', Game.SetGameRecorderMode(-1))", 0xFF},
                           SCase{"r = select('#', Game.SetGameRecorderMode(2.5))", 2}}) {
        ASSERT_EQ(Try(c.pszCode), "") << c.pszCode;
        Run("assert(r == 0)");
        EXPECT_EQ(GetStoredGameRecorderMode(), c.uMode) << c.pszCode;
    }
}

}  // namespace
