// The slow-motion, cutscene and scheduled-call family from scripts: the end
// callback and its parameters, scheduled calls across a scenario load, the
// cutscene launches in and out of play, the cutscene mode, the grab, the
// surface types and the collision ids.
#include <string>
#include <vector>

#include "engine/facade/Engine.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/script/SScriptApiTables.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/modes/CutsceneMode.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "platform/win32/Clock.h"
#include "script/ScriptApi.h"
#include "tests/game/flow/ScenarioFlowTest.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

std::vector<std::string> g_Calls;

class SlomoCutsceneFunctionsTest : public ScenarioFlowTest {
protected:
    void SetUp() override {
        SScriptApiTables tables;
        AddScriptApiTables(tables);
        SetScriptApiTables(tables);
        CScheduledFunctionManager::DestroyInstance();
        ScenarioFlowTest::SetUp();
        g_Calls.clear();
    }
    void TearDown() override {
        CCutscenePlayer::DestroyInstance();
        CScheduledFunctionManager::DestroyInstance();
        ScenarioFlowTest::TearDown();
        SetScriptApiTables(SScriptApiTables());
        CEngine::GetInstance()->SetCinematicMode(false);
        CEngine::DestroyInstance();
    }
    // Runs Lua text; "" or its error.
    static std::string Try(const std::string& code) {
        if (luaL_dostring(g_pScriptState, code.c_str()) == 0) return "";
        std::string error = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return error;
    }
    // tostring of the expression's value.
    static std::string Eval(const std::string& expression) {
        const std::string error = Try("r = tostring(" + expression + ")");
        if (!error.empty()) return "error: " + error;
        lua_getglobal(g_pScriptState, "r");
        std::string s = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return s;
    }
    // A frame of the given real milliseconds, then the slow motion's update.
    void Frame(uint32_t uMs) {
        win32::AdvanceTestClock(uMs);
        CFrameTimer::GetInstance()->Tick(1.0f);
        m_pManager->UpdateSlomo();
    }
    // Test modes "MAINMENU" and "INGAME" beside the built "CUTSCENE" mode; the named one current.
    CCutsceneMode* EnterModes(const char* pszCurrent) {
        AddTestMode(m_pManager, "MAINMENU");
        AddTestMode(m_pManager, "INGAME");
        auto* pCutscene = dynamic_cast<CCutsceneMode*>(m_pManager->GetGameMode(CRntString("CUTSCENE")));
        EXPECT_NE(pCutscene, nullptr);
        m_pManager->RequestGameMode(CRntString(pszCurrent));
        m_pManager->SwitchGameMode();
        return pCutscene;
    }
    std::string Requested() const {
        return m_pManager->IsGameModeChangePending() ? m_pManager->GetRequestedGameMode().CStr() : "";
    }
};

TEST_F(SlomoCutsceneFunctionsTest, TheEndCallbackRunsOnceWhenTimedSlowMotionRunsOut) {
    ASSERT_EQ(Try("n = 0; function F() n = n + 1 end; Game.CallbackOnEndSlomo('F'); Game.SetSlomoFor(0.3, 2)"), "");
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.3f);
    Frame(1000);
    Frame(950);
    EXPECT_EQ(Eval("n"), "0");
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.3f);
    Frame(100);
    EXPECT_EQ(Eval("n"), "1");
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
    // Taken out before it ran: nothing calls it again.
    ASSERT_EQ(Try("Game.SetSlomo(0.5)"), "");
    Frame(3000);
    EXPECT_EQ(Eval("n"), "1");
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);

    // SetSlomo, and SetSlomoFor without a duration, end the slow motion at once.
    for (const char* pszCall : {"Game.SetSlomo(0.25)", "Game.SetSlomoFor(0.25, 0)"}) {
        ASSERT_EQ(Try(std::string("n = 0; Game.CallbackOnEndSlomo('F'); ") + pszCall), "") << pszCall;
        EXPECT_EQ(Eval("n"), "1") << pszCall;
        EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.25f) << pszCall;
    }
}

TEST_F(SlomoCutsceneFunctionsTest, EndCallbackParametersAreNamedByTheLetterPosition) {
    Run("function G(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end\n"
        "  got = table.concat(t, ',') end");
    struct SCase {
        const char* pszArgs;
        const char* pszGot;
    };
    const SCase aCases[] = {
        // The x reads no value; its place counts, so the text is Param3.
        {"'G', 'ixs', 3, 'txt'", "3,nil,txt"},
        // b is the value's truth; f a float; i rounded to even.
        {"'G', 'bbfi', 0, false, 1.5, 2.5", "true,false,1.5,2"},
        {"'G', ''", ""},
    };
    for (const SCase& c : aCases) {
        ASSERT_EQ(Try(std::string("got = nil; Game.CallbackOnEndSlomoWithParams(") + c.pszArgs + ")"), "") << c.pszArgs;
        ASSERT_EQ(Try("Game.SetSlomo(1)"), "");
        EXPECT_EQ(Eval("got"), c.pszGot) << c.pszArgs;
    }
    // A value of the wrong type raises before anything is stored: the older callback stays.
    ASSERT_EQ(Try("got = nil; Game.CallbackOnEndSlomoWithParams('G', 's', 'kept')"), "");
    EXPECT_NE(Try("Game.CallbackOnEndSlomoWithParams('G', 'xi', 'three')")
                  .find("bad argument #3 to 'CallbackOnEndSlomoWithParams' (number expected, got string)"),
              std::string::npos);
    ASSERT_EQ(Try("Game.SetSlomo(1)"), "");
    EXPECT_EQ(Eval("got"), "kept");
}

TEST_F(SlomoCutsceneFunctionsTest, ScheduledCallsCountIdsAndOnlyPersistentOnesOutliveAScenarioLoad) {
    Run("calls = '' function S(a) calls = calls .. 'S' .. tostring(a) .. ';' end\n"
        "function P() calls = calls .. 'P;' end");
    for (const char* pszBad : {"Game.AddSF(1, nil, '')", "Game.AddSF(1, {}, '')", "Game.AddPSF(1, true, '')"})
        EXPECT_EQ(Eval(pszBad), "-1") << pszBad;
    EXPECT_EQ(Eval("Game.AddSF(0.5, S, 'i', 7)"), "0");
    // A function by its name: the name cancels it (a closure has none).
    EXPECT_EQ(Eval("Game.AddPSF(0.5, 'P', '')"), "1");
    EXPECT_EQ(Eval("Game.AddGUISF(0.5, 'P', '')"), "2");
    EXPECT_EQ(Eval("Game.AddSF(0.5, S, 'i', 8)"), "3");
    // Cancelled by id, and by name without regard to letter case.
    ASSERT_EQ(Try("Game.DelSFByID(3)"), "");
    ASSERT_EQ(Try("Game.DelSF('p')"), "");
    EXPECT_EQ(Eval("Game.AddPSF(0.5, P, '')"), "4");

    SetRequest("LevelA", "RoomA");
    m_pManager->LoadScenario(Request());
    CScheduledFunctionManager* pCalls = CScheduledFunctionManager::GetInstance();
    pCalls->Update(false, 0.0f);  // the added calls join
    pCalls->Update(false, 1.0f);
    EXPECT_EQ(Eval("calls"), "P;");
    EXPECT_EQ(Eval("Game.AddSF(0, S, 'i', 1)"), "5");
}

TEST_F(SlomoCutsceneFunctionsTest, LaunchesPlayInGameAndGoThroughTheCutsceneModeElsewhere) {
    CCutsceneMode* pMode = EnterModes("MAINMENU");
    ASSERT_NE(pMode, nullptr);
    CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstance();

    // At a frame: the mode is requested and the player starts it all the same.
    const CRntString sPending = pMode->GetPendingCutscene();
    ASSERT_EQ(Try("Game.LaunchCutsceneAtFrame('cuts/TakeA', 40)"), "");
    EXPECT_EQ(Requested(), "CUTSCENE");
    EXPECT_STREQ(pPlayer->GetName().CStr(), "cuts/TakeA");
    EXPECT_EQ(pPlayer->GetStartFrame(), 40);
    EXPECT_NE(pPlayer->GetCurrent(), nullptr);
    EXPECT_EQ(pMode->GetPendingCutscene(), sPending);
    pPlayer->StopCurrent();
    m_pManager->CancelModeRequest();

    // The others hand it to the cutscene mode.
    for (const char* pszCall : {"Game.LaunchCutscene('cuts/TakeB')", "Game.LaunchCutsceneSyncLoad('cuts/TakeB')",
                                "Game.LaunchCutsceneInViewerMode('cuts/TakeB')"}) {
        ASSERT_EQ(Try(pszCall), "") << pszCall;
        EXPECT_EQ(Requested(), "CUTSCENE") << pszCall;
        EXPECT_EQ(pMode->GetPendingCutscene(), CRntString("cuts/TakeB")) << pszCall;
        EXPECT_EQ(pPlayer->GetCurrent(), nullptr) << pszCall;
        m_pManager->CancelModeRequest();
    }

    // In play the player starts it; no mode is requested.
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    ASSERT_EQ(Try("Game.LaunchCutsceneInViewerMode('cuts/TakeC')"), "");
    EXPECT_EQ(Requested(), "");
    EXPECT_STREQ(pPlayer->GetName().CStr(), "cuts/TakeC");
    EXPECT_EQ(pPlayer->GetStartFrame(), 0);
    EXPECT_FALSE(pPlayer->IsViewerMode());
}

TEST_F(SlomoCutsceneFunctionsTest, SetCutsceneModeRequestsTheModeUnlessCurrentAndTheForcedOneReleasesAllPacks) {
    CCutsceneMode* pMode = EnterModes("MAINMENU");
    ASSERT_NE(pMode, nullptr);
    ASSERT_EQ(Try("Game.SetCutsceneMode('cuts/TakeA')"), "");
    EXPECT_EQ(pMode->GetPendingCutscene(), CRntString("cuts/TakeA"));
    EXPECT_EQ(Requested(), "CUTSCENE");
    EXPECT_EQ(m_pManager->GetPackReleaseMode(), 2);
    m_pManager->SwitchGameMode();
    ASSERT_STREQ(m_pManager->GetCurrentGameModeName(), "CUTSCENE");

    ASSERT_EQ(Try("Game.SetCutsceneMode('cuts/TakeB', false)"), "");
    EXPECT_EQ(Requested(), "");
    ASSERT_EQ(Try("Game.SetCutsceneModeForceUnloadPacks('cuts/TakeB', 1)"), "");
    EXPECT_EQ(Requested(), "CUTSCENE");
    EXPECT_EQ(m_pManager->GetPackReleaseMode(), 1);
    EXPECT_EQ(Try("Game.SetCutsceneMode()"),
              "[string \"Game.SetCutsceneMode()\"]:1: bad argument #1 to 'SetCutsceneMode' (string expected, got no "
              "value)");
}

TEST_F(SlomoCutsceneFunctionsTest, SkipUpdateListPreloadsAndTheLastCameraView) {
    CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstance();
    // Nothing to skip: no skip waits for the next cutscene.
    Run("start_to_skip_message = { Hide = function(t) note('Hide:' .. tostring(t)) end }");
    ASSERT_EQ(Try("Game.ForceSkipCutscene()"), "");
    EXPECT_FALSE(pPlayer->IsSkipping());
    EXPECT_EQ(Log(), "Hide:0;");
    pPlayer->Play(CRntString("cuts/TakeA"), 0, false, CCutscenePlayer::kCacherAsync);
    ASSERT_EQ(Try("Game.ForceSkipCutscene()"), "");
    EXPECT_TRUE(pPlayer->IsSkipping());
    pPlayer->StopCurrent();

    ASSERT_NE(Filed("Crate01"), nullptr);
    ASSERT_EQ(Try("Game.AddEntityToUpdateInCutscene('Crate01'); Game.AddEntityToUpdateInCutscene('Nobody')"), "");
    ASSERT_EQ(pPlayer->GetUpdateList().GetCount(), 1);
    EXPECT_EQ(Eval("Game.GetCutsceneEntityLike('ate0') == Game.GetEntity('Crate01')"), "true");
    EXPECT_EQ(Try("Game.GetCutsceneEntity('Nobody')"),
              "[string \"Game.GetCutsceneEntity('Nobody')\"]:1: Entity 'Nobody' not found");
    ASSERT_EQ(Try("Game.RemoveEntityToUpdateInCutscene('Crate01')"), "");
    EXPECT_EQ(pPlayer->GetUpdateList().GetCount(), 0);

    ASSERT_EQ(Try("Game.PreloadCutscene('cuts/TakeP')"), "");
    ASSERT_EQ(m_pManager->GetCutscenesToPreload().GetCount(), 1);
    m_pManager->PreloadCutscenes();
    ASSERT_EQ(CCharClassManager::GetInstance()->GetPreloadedCutscenes().GetCount(), 1);
    // A preloaded cutscene that plays stops before its data goes.
    pPlayer->Play(CRntString("cuts/TakeP"), 0, false, CCutscenePlayer::kCacherAsync);
    ASSERT_TRUE(CCutscenePlayer::IsPreloaded(pPlayer->GetCurrent()));
    ASSERT_EQ(Try("Game.DeletePreloadedCutscenes()"), "");
    EXPECT_EQ(pPlayer->GetCurrent(), nullptr);
    EXPECT_EQ(CCharClassManager::GetInstance()->GetPreloadedCutscenes().GetCount(), 0);

    pPlayer->StoreCameraView(base::math::CVector3D(1.0f, 2.0f, 3.0f), base::math::CVector3D(0.0f, 0.0f, 1.0f), 0.7f);
    EXPECT_EQ(Eval("Game.GetLastCutsceneCameraPos().y + Game.GetLastCutsceneCameraDir().z"), "3");
    EXPECT_EQ(Eval("Game.GetLastCutsceneCameraFOV()"), Eval("0.69999998807907"));

    ASSERT_EQ(Try("Game.SetCinematicMode(true)"), "");
    EXPECT_TRUE(CEngine::GetInstance()->IsCinematicMode());
    ASSERT_EQ(Try("Game.SetShowingRollingText(true); Game.SetShowingPresentationSlates(true)"), "");
    EXPECT_TRUE(m_pManager->IsShowingRollingText());
    EXPECT_TRUE(m_pManager->IsShowingPresentationSlates());
}

TEST_F(SlomoCutsceneFunctionsTest, GrabNeedsBothEntitiesAndTheGrabComponentAndRaisesTheGrabStartAround) {
    CEntity* pHero = Filed("Hero");
    CEntity* pCrate = Filed("Crate01");
    ASSERT_NE(pCrate, nullptr);
    // Left out of the entity updates: without grab tracks the first placement would end the grab.
    AddTestComponent<CGrabComponent>(pCrate, "GRAB")->SetUpdatePeriod(-1.0f);
    ASSERT_EQ(Try("Game.Grab('Hero', 'Crate01', 'Lift')"), "");
    EXPECT_TRUE(CGrabComponent::Of(pCrate)->GetGrabbedByName().IsEmpty());  // the grabber has no grab component
    CGrabComponent* pGrab = AddTestComponent<CGrabComponent>(pHero, "GRAB");
    pGrab->SetUpdatePeriod(-1.0f);
    ASSERT_EQ(Try("Game.Grab('Hero', 'Nobody', 'Lift'); Game.Grab('Nobody', 'Crate01', 'Lift')"), "");
    EXPECT_TRUE(pGrab->GetGrabbingName().IsEmpty());
    ASSERT_EQ(Try("Game.Grab('Hero', 'Crate01', 'Lift')"), "");
    EXPECT_TRUE(pGrab->GetGrabbingName() == "Crate01");
    EXPECT_TRUE(CGrabComponent::Of(pCrate)->GetGrabbedByName() == "Hero");
    EXPECT_TRUE(g_Calls.empty());
    pGrab->CancelGrab();
    // With an attack component the grab start is raised around the grab and lowered after it.
    CAttackComponent* pAttack = AddTestComponent<CAttackComponent>(pHero, "ATTACK");
    pAttack->SetGrabStarting(true);
    ASSERT_EQ(Try("Game.Grab('Hero', 'Crate01', 'Throw')"), "");
    EXPECT_TRUE(pGrab->GetGrabbingName() == "Crate01");
    EXPECT_FALSE(pAttack->IsGrabStarting());
}

TEST_F(SlomoCutsceneFunctionsTest, SurfaceTypesSetTheFlagsOfTheFirstMatch) {
    // One triangle of the ledge's own collision.
    m_Files.Put("Ledge01.obj", "v 0 0 0\nv 100 0 0\nv 0 100 0\nf 1 2 3\n");
    auto* pCollision = AddTestComponent<CScenarioCollisionComponent>(Filed("Ledge01"), "SCENARIOCOLLISION");
    pCollision->LoadCollision(CRntString("Ledge01.obj"));
    ASSERT_EQ(pCollision->GetPolygons().GetCount(), 1);
    CScenarioPoly* pPolygon = pCollision->GetPolygons().GetHead()->m_value;
    // The name and flags of the polygon, "unchanged" when the flags stayed as they were.
    auto Result = [pPolygon] {
        return std::string(pPolygon->GetName().CStr()) + ":" +
               (pPolygon->GetFlags() == 99 ? std::string("unchanged") : std::to_string(pPolygon->GetFlags()));
    };
    struct SCase {
        const char* pszType;
        const char* pszResult;
    };
    const SCase aCases[] = {
        {"AUTOHANG", "AUTOHANG:1"},
        {"noautohang", "noautohang:4"},
        {"NOHANG-NOAUTONHANG", "NOHANG-NOAUTONHANG:6"},
        {"NOHANG-NOAUTOHANG-NODROPDOWN", "NOHANG-NOAUTOHANG-NODROPDOWN:134"},
        {"NOHANG", "NOHANG:2"},
        {"SPIKE_DAMAGE_1", "SPIKE_DAMAGE_1:14"},
        // "DAMAGE" is looked for with its letter case.
        {"spike_damage", "spike_damage:unchanged"},
        {"Reflect_Electricity_Ray", "Reflect_Electricity_Ray:150"},
        {"ILVARO_TRESSPASSABLE", "ILVARO_TRESSPASSABLE:38"},
        {"SLOWFALL", "SLOWFALL:65"},
        {"ICE", "ICE:unchanged"},
    };
    for (const SCase& c : aCases) {
        pPolygon->SetFlags(99);
        ASSERT_EQ(Try(std::string("Game.SetSurfaceTypeID('Ledge01', '") + c.pszType + "')"), "") << c.pszType;
        EXPECT_EQ(Result(), c.pszResult);
    }
    // An entity without the component, and no entity: nothing.
    ASSERT_NE(Filed("Crate01"), nullptr);
    pPolygon->SetFlags(99);
    ASSERT_EQ(Try("Game.SetSurfaceTypeID('Crate01', 'NOHANG'); Game.SetSurfaceTypeID('Nobody', 'NOHANG')"), "");
    EXPECT_EQ(Result(), "ICE:unchanged");
}

TEST_F(SlomoCutsceneFunctionsTest, CollisionIdsSwitchTheScenarioPolygons) {
    ASSERT_EQ(Try("Game.DisableCollisionID('DoorA')"), "");  // no scenario: nothing
    auto* pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(pScenario);
    const char* apszIDs[] = {"DoorA", "DoorA", "DoorB"};
    for (const char* pszID : apszIDs) {
        auto* pPolygon = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        pPolygon->SetCollisionID(CRntString(pszID));
        pPolygon->SetEnabled(true);
        pScenario->GetPolygons().PushBack(pPolygon);
    }
    auto Enabled = [&] {
        std::string s;
        for (const CScenarioPoly* pPolygon : pScenario->GetPolygons()) s += pPolygon->IsEnabled() ? "1" : "0";
        return s;
    };
    ASSERT_EQ(Try("Game.DisableCollisionID('DoorA')"), "");
    EXPECT_EQ(Enabled(), "001");
    ASSERT_EQ(Try("Game.EnableCollisionID('DoorA')"), "");
    EXPECT_EQ(Enabled(), "111");
}

}  // namespace
