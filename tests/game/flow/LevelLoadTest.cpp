// The level load: the level script and its failures, the start point, the
// one-shot fade-in, the teleporter, the after-load action and the blackboard keys.
#include "tests/game/flow/ScenarioFlowTest.h"

#include "base/mem/Memory.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/SLogicCamera.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

std::vector<std::string>& SeamCalls() {
    // A static inside the function is built on first use and shared by the test classes and the
    // tests. It lives until the program ends, which is why SetUp empties it.
    static std::vector<std::string> s_calls;
    return s_calls;
}

std::string Text(CBlackboard& blackboard, const char* szSection, const char* szName) {
    auto* pElement = blackboard.GetSections().Find(CRntString(szSection));
    // This text remains when the blackboard has no such section, so a missing section reads
    // differently from an empty value.
    CRntString sValue("<none>");
    if (pElement != nullptr) pElement->GetValue()->GetString(CRntString(szName), sValue);
    return sValue.CStr();
}

}  // namespace

// A player movement that records its messages as the message recorder does and notes
// each state reset.
class CTestPlayerMovement : public CPlayerMovement {
    DECLARE_TYPE(CTestPlayerMovement, CPlayerMovement)
public:
    int32_t OnMessage(SComponentMessage& message) override {
        float fValue = 0.0f;
        message.m_Parameters.ReadFormat("f", &fValue);
        char szValue[32];
        // The "%g" format drops trailing zeros, so a parameter of -1.0 is recorded as "DirX=-1".
        // The expected strings in the tests rely on that form.
        std::snprintf(szValue, sizeof(szValue), "%g", static_cast<double>(fValue));
        CMessageRecorder::s_Messages.push_back(std::string(message.m_sName.CStr()) + "=" + szValue);
        // The message is reported as handled without going to CPlayerMovement::OnMessage, so the
        // real movement does not act on it; the test sees only what was sent.
        return E_MESSAGE_HANDLED;
    }
    void ResetState(bool bRestart) override {
        // A reset without an owner is not noted, as there is no name to write. The base reset
        // below runs in either case, so the movement still behaves as the real one.
        if (m_pOwner != nullptr) SeamCalls().push_back(std::string("Reset:") + m_pOwner->GetName().CStr());
        CPlayerMovement::ResetState(bRestart);
    }
};
DEFINE_TYPE(CTestPlayerMovement) {}

// Gives the scenario a logic camera when the level load tells the player's components.
class CTestLogicCameraGiver : public CComponent {
    DECLARE_TYPE(CTestLogicCameraGiver, CComponent)
public:
    void OnLevelLoaded() override {
        // This relies on the load having made the scenario before it tells the components, as the
        // pointer is used without a check. It runs at every load, so a test that loads twice hands
        // over a new camera each time.
        CScenario* pScenario = CGameManager::GetInstance()->GetScenario();
        auto* pLogicCamera = base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, CRntString("CamA"));
        // With a rail controller the activation ends in the script's Scenario.ActivateRailCamera,
        // where a test can record it.
        pLogicCamera->m_sController = CRntString("RAIL");
        pScenario->AddLogicCamera(pLogicCamera);
    }
};
DEFINE_TYPE(CTestLogicCameraGiver) {}

class LevelLoadTest : public ScenarioFlowTest {
protected:
    void SetUp() override {
        ScenarioFlowTest::SetUp();
        SeamCalls().clear();
    }
    // Loads the request's level at once.
    void Load() { m_pManager->LoadLevel(); }
    // A player whose movement is a player movement.
    CEntity* MakeMovingPlayer() {
        // The class text names its components by class name, so CTestPlayerMovement can be made
        // from it only because it is a declared type of its own.
        PutPlayerClass("hero",
                       "prop \"Volatile\" b 0\n"
                       "component INPUT CInputComponent 0 0\n"
                       "component MOVEMENT CTestPlayerMovement 0 0\n");
        CEntity* pPlayer = m_pManager->CreatePlayer(CRntString("hero"), CRntString("Hero"));
        m_pManager->FileLooseEntities();
        return pPlayer;
    }
    static CPlayerMovement* MovementOf(CEntity* pPlayer) {
        // The cast is unchecked: the player must have a CPlayerMovement under "MOVEMENT", as one
        // from MakeMovingPlayer does. The component of a MakePlayer player must not be passed
        // through here.
        return static_cast<CPlayerMovement*>(pPlayer->GetComponentByName("MOVEMENT"));
    }
};

TEST_F(LevelLoadTest, ScriptFailuresShowTheirMessageAndSkipTheScenarioCallbacks) {
    struct SCase {
        const char* szName;
        bool bScript;
        bool bSetResult;
        bool bInitResult;
        const char* szMessage;  // "" for none
        const char* szLog;
    };
    // The cases follow the order of the load: script file, Scenario.SetCurrentScenario,
    // Scenario.InitScenario, then the loaded callback. Each failure stops the load at its step, so
    // the expected log grows by one call from case to case.
    const SCase cases[] = {
        {"no script", false, true, true, "Level LUA Load Error|File 'maps/levels/LevelA/RoomA/RoomA.lua'|Check LOG",
         ""},
        {"set fails", true, false, true, "Scenario.SetCurrentScenario failed|ScenarioID 'RoomA'|Check LOG",
         "Set:RoomA;"},
        {"init fails", true, true, false, "Scenario.InitScenario failed|LevelID 'LevelA'|ScenarioID 'RoomA'|Check LOG",
         "Set:RoomA;Init:LevelA:RoomA:Start01:false;"},
        {"ready", true, true, true, "", "Set:RoomA;Init:LevelA:RoomA:Start01:false;Loaded:LevelA:RoomA:false;"},
    };
    for (const SCase& c : cases) {
        if (c.bScript) PutLevelScript("LevelA", "RoomA", "RoomA.loaded = true\n");
        else m_Files.Remove("maps/levels/LevelA/RoomA/RoomA.lc");
        // Each case has to find its level script through the files, so a library left loaded by
        // the case before must go first.
        CLuaLibraryManager::GetInstance()->ReleaseLibrary(CRntString("RoomA"));
        // The two flags are set in every case, because the script state keeps its values from one
        // pass of the loop to the next.
        Run(c.bSetResult ? "Scenario.setResult = true" : "Scenario.setResult = false");
        Run(c.bInitResult ? "Scenario.initResult = true" : "Scenario.initResult = false");
        Run("log = ''");
        // Messages still waiting from earlier would be counted as this load's, and the check for
        // exactly one message would fail.
        FlushGuiMessages();
        SetRequest("LevelA", "RoomA", "", "Start01");
        Load();
        if (c.szMessage[0] == '\0') {
            EXPECT_TRUE(GuiMessages().empty()) << c.szName;
        } else {
            const std::vector<std::string> messages = GuiMessages();
            ASSERT_EQ(messages.size(), 1u) << c.szName;
            // The table holds only the part that differs; the tail "|Debug|100" is the same for
            // every failure.
            EXPECT_EQ(messages[0], std::string(c.szMessage) + "|Debug|100") << c.szName;
        }
        EXPECT_EQ(Log(), c.szLog) << c.szName;
        // A failed load also uses up its request and ends the loading state. Otherwise the same
        // failing load would stay pending.
        EXPECT_FALSE(Request().bPending) << c.szName;
        EXPECT_FALSE(m_pManager->IsLoading()) << c.szName;
    }
}

TEST_F(LevelLoadTest, AStartPointPlacesThePlayerAndSendsItsFacing) {
    struct SCase {
        float fHeading;
        const char* szDirX;
    };
    CEntity* pPlayer = MakeMovingPlayer();
    ASSERT_NE(pPlayer, nullptr);
    ASSERT_TRUE(CTypedObject::IsA(pPlayer->GetComponentByName("MOVEMENT"), CTestPlayerMovement::GetStaticType()));
    CEntity* pStart = Filed("Start01");
    pStart->SetPosition(false, CVector3D(120.0f, 40.0f, 0.0f));
    // Only the sign of the heading's y counts, and only a positive one faces right: 1.5 sends 1,
    // while -1.5 and 0 both send -1.
    for (const SCase c : {SCase{-1.5f, "-1"}, SCase{1.5f, "1"}, SCase{0.0f, "-1"}}) {
        pStart->SetDirection(CVector3D(0.0f, c.fHeading, 0.0f));
        CMessageRecorder::s_Messages.clear();
        SeamCalls().clear();
        // The player must be moving before the load, or the zero velocity checked below would
        // prove nothing.
        MovementOf(pPlayer)->SetVelocity(CVector3D(1.0f, 2.0f, 3.0f));
        // The arguments are level, scenario, player class and start point. With the class left
        // empty the load keeps the player that is already there.
        SetRequest("LevelA", "RoomA", "", "Start01");
        Load();
        EXPECT_EQ(pPlayer->GetPosition().x, 120.0f);
        EXPECT_EQ(pPlayer->GetPosition().y, 40.0f);
        EXPECT_EQ(pPlayer->GetDirection().y, c.fHeading);
        // Both messages carry the same sign, and their order counts: DirX comes before ViewDirX.
        const std::vector<std::string> expected = {std::string("DirX=") + c.szDirX,
                                                   std::string("ViewDirX=") + c.szDirX};
        EXPECT_EQ(CMessageRecorder::s_Messages, expected) << c.fHeading;
        // The movement is placed anew: stopped and its state reset (the load's own
        // re-anchoring resets it too).
        ASSERT_FALSE(SeamCalls().empty());
        EXPECT_EQ(SeamCalls().back(), "Reset:Hero");
        EXPECT_EQ(MovementOf(pPlayer)->GetFrameVelocity(), CVector3D());
    }
}

TEST_F(LevelLoadTest, AStartPointMovesAPlayerWithoutPlayerMovementButSendsNothing) {
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    CEntity* pStart = Filed("Start01");
    pStart->SetPosition(false, CVector3D(120.0f, 40.0f, 0.0f));
    CMessageRecorder::s_Messages.clear();
    SetRequest("LevelA", "RoomA", "", "Start01");
    Load();
    EXPECT_EQ(pPlayer->GetPosition().x, 120.0f);
    // The position is set on the entity itself and so needs no movement component. The facing
    // messages depend on a player movement, and this player has none.
    EXPECT_TRUE(CMessageRecorder::s_Messages.empty());
}

TEST_F(LevelLoadTest, OnArrivalAStartPointActivatesItsRailCameraAndWithoutScriptComponentCallsNoFunction) {
    // OnArrive would leave "Arrive:" in the log if it were called. The start point names it below,
    // but its entity has no script component to call it through.
    PutLevelScript("LevelA", "RoomA", "function RoomA.OnArrive(s, p) note('Arrive:' .. s .. ':' .. p) end\n");
    CEntity* pCamera = Filed("MainCamera");
    AddTestComponent<CCameraComponent>(pCamera, "CAMERA");
    Run("Scenario = Scenario or {}\n"
        "Scenario.ActivateRailCamera = function(n, b) note('Rail:' .. n .. ':' .. tostring(b)) end");
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    // The giver must be on the player before the load, since it adds "CamA" to the scenario from
    // the load's own OnLevelLoaded; without it the start point's camera name would match nothing.
    AddTestComponent<CTestLogicCameraGiver>(pPlayer, "GIVER");
    CEntity* pStart = Filed("Start01");
    pStart->SetPosition(false, CVector3D(120.0f, 40.0f, 0.0f));
    auto* pStartPoint = AddTestComponent<CStartPointComponent>(pStart, "STARTPOINT");
    pStartPoint->m_sFunction = "OnArrive";
    struct SCase {
        const char* m_pRail;
        const char* m_pLogged;
    };
    // An empty camera name must activate nothing, and "CamA" must reach the script. The expected
    // text stops before the boolean, so this test leaves that value open.
    for (const SCase& c : {SCase{"", nullptr}, SCase{"CamA", "Rail:CamA:"}}) {
        SCOPED_TRACE(c.m_pRail);
        pStartPoint->m_sRailCamera = c.m_pRail;
        Run("log = ''");
        SetRequest("LevelA", "RoomA", "", "Start01");
        Load();
        EXPECT_EQ(pPlayer->GetPosition().x, 120.0f);
        EXPECT_EQ(Log().find("Arrive"), std::string::npos) << Log();
        if (c.m_pLogged != nullptr) {
            EXPECT_NE(Log().find(c.m_pLogged), std::string::npos) << Log();
        } else {
            EXPECT_EQ(Log().find("Rail:"), std::string::npos) << Log();
        }
    }
}

TEST_F(LevelLoadTest, AMissingStartPointLeavesThePlayerWhereItWas) {
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    pPlayer->SetPosition(false, CVector3D(5.0f, 6.0f, 7.0f));
    CMessageRecorder::s_Messages.clear();
    // No entity has this name. The load still goes through, and the player keeps both its position
    // and its facing.
    SetRequest("LevelA", "RoomA", "", "Nowhere");
    Load();
    EXPECT_EQ(pPlayer->GetPosition().x, 5.0f);
    EXPECT_TRUE(CMessageRecorder::s_Messages.empty());
}

TEST_F(LevelLoadTest, AOneShotFadeInTimeIsUsedOnceThenTheDefault) {
    CScreenFader* pFader = m_pManager->GetScreenFader();
    ASSERT_NE(pFader, nullptr);
    m_pManager->SetFadeInTimeOnce(2.0f);
    m_pManager->SetUseTransitioner(false);
    // The first pass uses up the one-shot time of 2 seconds. Nothing sets it again, so the second
    // pass falls back to the default of 0.1.
    for (const float fExpected : {2.0f, 0.1f}) {
        // A fade over zero seconds is finished at once, so the load starts from a black screen and
        // has something to fade in from.
        m_pManager->FadeOutToBlack(0.0f);
        ASSERT_TRUE(pFader->IsFadedOut());
        SetRequest("LevelA", "RoomA");
        Request().bFadeIn = true;
        Load();
        ASSERT_NE(pFader->GetPendingFadeIn(), nullptr) << fExpected;
        EXPECT_EQ(pFader->GetPendingFadeIn()->m_fDuration, fExpected);
        EXPECT_EQ(pFader->GetPendingFadeIn()->m_fDelay, 1.0f);
        // A negative time means that no one-shot value is set. The load puts it back to that, and
        // it also turns the transitioner on again after the single load without it.
        EXPECT_LT(m_pManager->GetFadeInTimeOnce(), 0.0f);
        EXPECT_TRUE(m_pManager->IsUsingTransitioner());
    }
}

TEST_F(LevelLoadTest, ATeleporterArrivalIsFourHundredUnitsAboveIt) {
    CEntity* pPlayer = MakeMovingPlayer();
    ASSERT_NE(pPlayer, nullptr);
    // The facing starts away from zero so that the reset to 0 by the arrival can be seen below.
    pPlayer->SetDirection(CVector3D(0.0f, 1.5f, 0.0f));
    CEntity* pTeleporter = Filed("Tele01");
    pTeleporter->SetPosition(false, CVector3D(10.0f, 20.0f, 30.0f));
    SetRequest("LevelA", "RoomA");
    Request().sTeleporter = "Tele01";
    Load();
    EXPECT_EQ(pPlayer->GetPosition().x, 10.0f);
    EXPECT_EQ(pPlayer->GetPosition().y, 20.0f);
    // The teleporter stands at z 30, and 30 + 400 gives 430; x and y are taken over unchanged.
    EXPECT_EQ(pPlayer->GetPosition().z, 430.0f);
    EXPECT_EQ(pPlayer->GetDirection().y, 0.0f);
    // Unlike a start point, which leaves the player at rest, this arrival gives a velocity of -1
    // along z, the axis on which the player was raised.
    EXPECT_EQ(MovementOf(pPlayer)->GetFrameVelocity(), CVector3D(0.0f, 0.0f, -1.0f));
}

TEST_F(LevelLoadTest, AnAfterLoadNameWithADotIsCalledOneWithoutActivatesThatLogicCamera) {
    CEntity* pCamera = Filed("MainCamera");
    AddTestComponent<CCameraComponent>(pCamera, "CAMERA");
    Run("Cams = { Intro = function() note('Intro') end }");
    // The camera component hands a rail camera to the script.
    Run("Scenario = Scenario or {}\n"
        "Scenario.ActivateRailCamera = function(n, b) note('Rail:' .. n .. ':' .. tostring(b)) end");
    // The scenario gets its logic camera as the logic file would give it.
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    AddTestComponent<CTestLogicCameraGiver>(pPlayer, "GIVER");
    SetRequest("LevelA", "RoomA");
    // The dot makes the name a path to a script function, here the field Intro of the global table
    // Cams.
    Request().sAfterLoad = "Cams.Intro";
    Load();
    EXPECT_NE(Log().find("Intro;"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Rail:"), std::string::npos) << Log();

    // The log must be emptied between the loads, or the "Intro;" of the first would break the last
    // check.
    Run("log = ''");
    SetRequest("LevelA", "RoomA");
    // Without a dot the name is looked up among the scenario's logic cameras, and the giver on the
    // player has added "CamA" by then.
    Request().sAfterLoad = "CamA";
    Load();
    EXPECT_NE(Log().find("Rail:CamA:true;"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Intro;"), std::string::npos);
}

TEST_F(LevelLoadTest, TheLoadAllowsTheInGameStartButtonAgain) {
    CGameModeBase* pIngame = AddTestMode(m_pManager, "INGAME");
    ASSERT_NE(pIngame, nullptr);
    // No mode switch or frame update is run by the test between this line and the check, so it is
    // the load that has to clear the flag.
    pIngame->SetStartButtonForbidden(true);
    SetRequest("LevelA", "RoomA");
    Load();
    EXPECT_FALSE(pIngame->IsStartButtonForbidden());
}

TEST_F(LevelLoadTest, ANewPlayerIsMadeFromTheRequestedClassUnderItsCapitalisedName) {
    // The file and the class are named "mage", and the entity made from them becomes "Mage". The
    // blackboard sections below go by the class name, not by the entity's.
    PutPlayerClass("mage", "component INPUT CInputComponent 0 0\n");
    SetRequest("LevelA", "RoomA", "mage", "Start01");
    Load();
    CEntity* pPlayer = m_pManager->GetPlayer();
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_STREQ(pPlayer->GetName().CStr(), "Mage");
    EXPECT_TRUE(pPlayer->IsUpdatedElsewhere());
    EXPECT_NE(Log().find("Created:Mage:mage;"), std::string::npos) << Log();
    CBlackboard& game = m_pManager->GetGameBlackboard();
    // The player's section records where this load took it, including the start point's name,
    // although the test has made no entity called "Start01". The "GAME" section holds which class
    // is being played.
    EXPECT_EQ(Text(game, "mage", "LevelID"), "LevelA");
    EXPECT_EQ(Text(game, "mage", "ScenarioID"), "RoomA");
    EXPECT_EQ(Text(game, "mage", "StartPoint"), "Start01");
    EXPECT_EQ(Text(game, "GAME", "Player"), "mage");
    // The scenario's own animation set joins the player's.
    EXPECT_TRUE(m_pManager->GetAnimSetsToLoad().Contains(CRntString("ROOMA")));
}

TEST_F(LevelLoadTest, AReloadCallsOnReloadedAndKeepsTheLoadedScript) {
    // The counter goes up each time the body of the script runs. "Reloaded:1" at the end therefore
    // proves that the second load kept the script in memory and did not run it again.
    PutLevelScript("LevelA", "RoomA",
                   "RoomA.loads = (RoomA.loads or 0) + 1\n"
                   "function RoomA.OnReloaded() note('Reloaded:' .. RoomA.loads) end\n");
    SetRequest("LevelA", "RoomA");
    Load();
    Run("log = ''");
    SetRequest("LevelA", "RoomA");
    Request().bReload = true;
    Request().bClearVolatile = false;
    // The old scenario has to be taken down as a step of its own before the load, and that step
    // writes the "ScenarioDestroyed" entry at the front of the log.
    m_pManager->UnloadForScenarioChange();
    Load();
    // The start point is empty, hence the two colons in a row, and the true after them is the
    // reload flag. OnReloaded comes last, after the loaded callback.
    EXPECT_EQ(Log(), "ScenarioDestroyed;Set:RoomA;Init:LevelA:RoomA::true;Loaded:LevelA:RoomA:true;Reloaded:1;");
}

// A level script that asks for the next scenario while it starts keeps that request.
TEST_F(LevelLoadTest, ARequestMadeDuringTheLoadStaysPending) {
    // Lua takes a plain function pointer, and a lambda converts to one only if it captures
    // nothing, so the manager is reached through a static. It is assigned in a separate statement
    // because a static's initialiser runs just once.
    static CGameManager* s_pManager = nullptr;
    s_pManager = m_pManager;
    lua_register(g_pScriptState, "RequestNext", [](lua_State*) -> int {
        s_pManager->RequestScenarioLoad(CRntString(""), CRntString("LevelA"), CRntString("RoomB"), CRntString(""),
                                        false, CRntString(""), CRntString(""));
        return 0;
    });
    PutLevelScript("LevelA", "RoomA", "");
    // This replaces the fixture's InitScenario. It returns true so that the load goes on to its
    // end after the request has been made.
    Run("Scenario.InitScenario = function() RequestNext() return true end");
    SetRequest("LevelA", "RoomA");
    Load();
    // The load must clear its own request before it runs the script. Clearing it at the end would
    // wipe out the one for RoomB, while RoomA is still the scenario that gets loaded.
    EXPECT_TRUE(Request().bPending);
    EXPECT_STREQ(Request().sScenario.CStr(), "RoomB");
    ASSERT_NE(m_pManager->GetScenario(), nullptr);
    EXPECT_STREQ(m_pManager->GetScenario()->GetScenarioID().CStr(), "RoomA");
}

TEST_F(LevelLoadTest, PlayerSectionNameFallsBackFromTheNameToTheBlackboardToTheClass) {
    // With no name, no player and no entry in the blackboard, the shared section "GAME" is the
    // last resort.
    EXPECT_STREQ(m_pManager->GetPlayerSectionName(CRntString("")).CStr(), "GAME");
    CEntity* pPlayer = MakePlayer("hero", "Hero");
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_STREQ(m_pManager->GetPlayerSectionName(CRntString("")).CStr(), "hero");
    // The blackboard's entry now wins over the class of the living player, so the answer changes
    // from "hero" to "mage" though the player is the same. A name passed in wins over both, as the
    // last line shows.
    m_pManager->GetGameBlackboard().SetString(CRntString("GAME"), CRntString("Player"), "mage");
    EXPECT_STREQ(m_pManager->GetPlayerSectionName(CRntString("")).CStr(), "mage");
    EXPECT_STREQ(m_pManager->GetPlayerSectionName(CRntString("rogue")).CStr(), "rogue");
}
