// The camera family from scripts: the values of the camera and its
// controllers, the rail camera's checks on a small logic path, the camera
// animations on their controllers, the safe zone, the combat camera's exact
// class and the team manager's combat settings.
#include <cfloat>
#include <string>
#include <vector>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/AnimatedByAxisCameraCtrl.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/camera/controllers/RailCameraCtrl.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "script/SRailCameraSetup.h"
#include "services/scoreboards/BossRush.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace camera_api_test {

// A controller with a variable of every letter (made in the zoom slot).
class CValuesCtrl : public CCameraCtrl {
    // The string "CValuesCtrl" in CreateCtrl below has to match this type name, because the base
    // component is given controllers to create by class name.
    DECLARE_TYPE(CValuesCtrl, CCameraCtrl)
public:
    // Scripts address the members without their "m_" prefix, so this one is 'iSteps' in the tests.
    // The first letter of what remains tells the binding which kind of value it handles.
    int32_t m_iSteps = 4;
    CRntString m_sMode;
    // The one vector among the variables. Script reads leave it out: it is nil in the table of
    // values, and asking for it alone gives no result at all.
    CVector3D m_vAim;
};
// Made in the level-up slot: derived from the combat camera.
class CDerivedCombatCtrl : public CCombatCameraCtrl {
    // Adds nothing to its base on purpose: the only difference from the combat camera is its type,
    // which is what the exact class check is tried on.
    DECLARE_TYPE(CDerivedCombatCtrl, CCombatCameraCtrl)
};
// A camera component that makes those two in their slots and the real classes elsewhere.
class CValuesCameraComponent : public CCameraComponent {
    DECLARE_TYPE(CValuesCameraComponent, CCameraComponent)

protected:
    // Receives the class name the base component wants for a slot and swaps two of them.
    // "CZoomCameraCtrl" becomes "CValuesCtrl" and "CLevelUpCameraCtrl" becomes
    // "CDerivedCombatCtrl", while a name such as "CRailCameraCtrl" passes through unchanged.
    CCameraCtrl* CreateCtrl(const char* szClass) const override {
        const std::string sClass(szClass);
        // The comparison goes through std::string because == on two char pointers would compare
        // addresses, not text.
        const char* szStandIn = sClass == "CZoomCameraCtrl"      ? "CValuesCtrl"
                                : sClass == "CLevelUpCameraCtrl" ? "CDerivedCombatCtrl"
                                                                 : szClass;
        // The qualified call reaches the base version; an unqualified one would come back into
        // this override without end.
        return CCameraComponent::CreateCtrl(szStandIn);
    }
};

// Each row names a member, its letter and its registered default; the 'v' row takes three numbers,
// one for each axis. The values test expects these defaults, so a change to 4 or "orbit" has to be
// made there too.
DEFINE_TYPE(CValuesCtrl) {
    TYPE_VAR(m_iSteps, 'i', 4);
    TYPE_VAR(m_sMode, 's', "orbit");
    TYPE_VAR(m_vAim, 'v', 1.0f, 2.0f, 3.0f);
}
DEFINE_TYPE(CDerivedCombatCtrl) {}
DEFINE_TYPE(CValuesCameraComponent) {}

// What the seams were asked, in order.
std::vector<std::string>& Calls() {
    static std::vector<std::string> s_calls;
    return s_calls;
}

// SetUp makes the engine, a hero who is the player and a boss, but no camera. A test that needs
// one calls MakeCamera first, which lets other tests see how the functions behave without it.
class CameraFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        // The types are registered before the first CreateComponent below, which asks for a
        // component by its type.
        RegisterAllTypes();
        Calls().clear();

        // The engine lives as a singleton across tests, so what is set up here is undone step by
        // step in TearDown.
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_pKeys = CGlobalRntStringsMng::GetInstance();
        m_pHero = Filed("Hero");
        m_pBoss = Filed("Boss01");
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests may
        // use both entities without checking them again.
        ASSERT_TRUE(m_pHero != nullptr && m_pBoss != nullptr);
        // With an input component under the input key the hero counts as the player, which the
        // last assertion of SetUp confirms. The '[PLAYER]' name in the rail camera calls depends
        // on it.
        CComponent* pInput = CreateComponent<CInputComponent>(CInputComponent::GetStaticType());
        pInput->Setup(m_pKeys->m_sINPUT, 0, 0.0f);
        m_pHero->AddComponent(pInput);
        m_pHero->UpdateComponentCache();
        ASSERT_EQ(m_pGame->GetPlayer(), m_pHero);
    }
    void TearDown() override {
        // The animation test may leave a boss rush started; destroying the singleton keeps that
        // state out of the next test.
        CBossRush::DestroyInstance();
        ScriptApiTest::TearDown();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        CTeamManager::DestroyInstance();
        // The registry goes last, after the entities, the engine and the team manager have been
        // taken down, since the components were created from its types.
        ShutdownTypeRegistry();
    }

    // The camera entity with its component after "Init".
    void MakeCamera() {
        // The helper returns void because the ASSERT macros leave the function with a plain
        // return.
        CEntity* pEntity = Filed("CameraMan");
        ASSERT_NE(pEntity, nullptr);
        // The pointer has the base type, but the type passed in is the derived one. That makes the
        // component use the CreateCtrl override above, so the zoom and level-up slots get the
        // test's own controllers.
        m_pCamera = CreateComponent<CCameraComponent>(CValuesCameraComponent::GetStaticType());
        ASSERT_NE(m_pCamera, nullptr);
        m_pCamera->Setup(m_pKeys->m_sCAMERA, 0, 0.0f);
        pEntity->AddComponent(m_pCamera);
        pEntity->UpdateComponentCache();
        SComponentMessage message(m_pKeys->m_sCAMERA, CRntString("Init"), E_MESSAGE_SET);
        CVector3D vPosition(0.0f, 0.0f, -1000.0f);
        CVector3D vDirection(0.0f, 0.0f, 1.0f);
        // The two "o" entries of the format carry pointers to these local vectors, not their
        // numbers. The message therefore has to be handled before this function returns, as it is
        // by the direct OnMessage call.
        CVector3D* pPosition = &vPosition;
        CVector3D* pDirection = &vDirection;
        message.m_Parameters.WriteFormat("fffoo", 45.0f, 100.0f, 60000.0f, pPosition, pDirection);
        ASSERT_EQ(m_pCamera->OnMessage(message), E_MESSAGE_HANDLED);
        // The game knows the camera by its entity, not by its component, and does so once "Init"
        // has been handled.
        ASSERT_EQ(m_pGame->GetCamera(), pEntity);
    }
    // Finds a controller by slot name, such as "RAIL", not by class name. It goes through
    // m_pCamera, so MakeCamera has to run first.
    CCameraCtrl* Ctrl(const char* pszName) const { return m_pCamera->GetCtrl(CRntString(pszName)); }
    // Gives the class name of the controller on top, or "none" when no controller is active, so a
    // test can compare both outcomes as plain text.
    std::string Top() const {
        CCameraCtrl* pTop = m_pCamera->GetTopCtrl();
        return pTop != nullptr ? pTop->GetType()->GetName() : "none";
    }

    const CGlobalRntStringsMng* m_pKeys = nullptr;
    // Stays null until MakeCamera has run; Ctrl and Top both go through it.
    CCameraComponent* m_pCamera = nullptr;
    CEntity* m_pHero = nullptr;
    CEntity* m_pBoss = nullptr;
};

// MakeCamera is left out here. The answers differ by function: those that return tables give an
// empty one, the yes-or-no ones give false, the single read gives no result, and the plain actions
// just raise no error.
TEST_F(CameraFunctionsTest, WithoutACameraEveryBindingDoesNothing) {
    // In Lua next(t) is nil only for an empty table and raises an error for nil itself, so the
    // check also proves that a table came back.
    EXPECT_EQ(RunFor("local t = Game.GetCameraValues() r = next(t) == nil"), "true");
    EXPECT_EQ(RunFor("local t = Game.SetCameraValues({fParamsInterp = 3}) r = next(t) == nil"), "true");
    EXPECT_EQ(RunFor("local t = Game.GetCameraCtrlValues('ZOOM') r = next(t) == nil"), "true");
    EXPECT_EQ(RunFor("r = Game.SetCameraCtrlValue('ZOOM', 'iSteps', 3)"), "false");
    // select('#', ...) counts the results, which tells "returned nothing" (0) apart from "returned
    // nil" (1).
    EXPECT_EQ(RunFor("r = select('#', Game.GetCameraCtrlValue('ZOOM', 'iSteps'))"), "0");
    EXPECT_EQ(RunFor("r = Game.RemoveAllEntitiesFromCameraSafeZone()"), "false");
    EXPECT_EQ(RunFor("r = Game.RestoreAllSafeZoneEntities()"), "false");
    EXPECT_EQ(RunFor("r = Game.AddEntityToCameraSafeZone('Hero')"), "false");
    // Run gives the error text, so an empty string means the script finished without raising. The
    // rail call passes all thirteen arguments, since a missing scalar would raise for a reason of
    // its own.
    EXPECT_EQ(
        Run("Game.PlayCameraAnimation({Frames = 3}) Game.AddForcedEntityToCombatCamera('Boss01')\n"
            "Game.SetRailCamera(false, '[PLAYER]', 'MaxWeightSubpath', 1, 2, 'Path', {}, {}, {}, {}, '', {}, {})"),
        "");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CameraFunctionsTest, ValuesReadAndWriteAsTablesAndOneByOne) {
    MakeCamera();
    // The camera component: short names, vectors left out.
    EXPECT_EQ(RunFor("local t = Game.GetCameraValues() r = t.fParamsInterp .. ' ' .. tostring(t.bRelativeToDirection)"),
              "1 true");
    // The setter answers with the values as they stand after the write, and the next line checks
    // that the component's own member changed as well.
    EXPECT_EQ(RunFor("local t = Game.SetCameraValues({fParamsInterp = 2.5}) r = t.fParamsInterp"), "2.5");
    EXPECT_FLOAT_EQ(m_pCamera->m_fParamsInterp, 2.5f);
    // An argument that is not a table raises nothing and yields an empty table.
    EXPECT_EQ(RunFor("local t = Game.SetCameraValues(7) r = next(t) == nil"), "true");

    // The steps and the mode are the registered defaults of CValuesCtrl. bEnabled is not declared
    // there, so the table covers inherited variables too.
    EXPECT_EQ(RunFor("local t = Game.GetCameraCtrlValues('ZOOM')\n"
                     "r = t.iSteps .. ' ' .. t.sMode .. ' ' .. tostring(t.bEnabled) .. ' ' .. tostring(t.vAim)"),
              "4 orbit true nil");
    EXPECT_EQ(RunFor("local t = Game.GetCameraCtrlValues('NOSUCH') r = next(t) == nil"), "true");
    EXPECT_EQ(Run("Game.SetCameraCtrlValues('ZOOM', {iSteps = 9, sMode = 'fixed'})"), "");
    // The cast holds because CreateCtrl put a CValuesCtrl in the zoom slot; with the real zoom
    // class there it would be invalid.
    auto* pDynamic = static_cast<CValuesCtrl*>(Ctrl("ZOOM"));
    EXPECT_EQ(pDynamic->m_iSteps, 9);
    EXPECT_STREQ(pDynamic->m_sMode.CStr(), "fixed");

    // One value: by the name's letter; a missing variable or controller answers false.
    EXPECT_EQ(RunFor("r = Game.SetCameraCtrlValue('ZOOM', 'fTrackLookAngleX', 20)"), "true");
    // This variable is not declared in CValuesCtrl but inherited from its base, so single writes
    // reach base members as well.
    EXPECT_FLOAT_EQ(pDynamic->m_fTrackLookAngleX, 20.0f);
    EXPECT_EQ(RunFor("r = Game.SetCameraCtrlValue('ZOOM', 'fNoSuch', 1)"), "false");
    EXPECT_EQ(RunFor("r = Game.SetCameraCtrlValue('NOSUCH', 'fTrackLookAngleX', 1)"), "false");

    // The expected text is the number of results, the Lua type and the value. "1 number 20" means
    // one result, a number, printed as 20.
    struct SCase {
        const char* m_pVariable;
        const char* m_pExpected;
    };
    // The expected values rest on the writes above: 20, 9 and "fixed" were set by script, while
    // bEnabled was never touched. The vector exists and the last name does not, yet both give no
    // result.
    const SCase cases[] = {
        {"fTrackLookAngleX", "1 number 20"}, {"iSteps", "1 number 9"}, {"bEnabled", "1 boolean true"},
        {"sMode", "1 string fixed"},         {"vAim", "0 nil nil"},    {"fNoSuch", "0 nil nil"},
    };
    for (const SCase& c : cases) {
        // The function is called twice, once to count its results and once to keep the value.
        // Going through the local v turns a missing result into nil; type() called directly on no
        // result would raise an error.
        EXPECT_EQ(RunFor(std::string("local n = select('#', Game.GetCameraCtrlValue('ZOOM', '") + c.m_pVariable +
                         "'))\nlocal v = Game.GetCameraCtrlValue('ZOOM', '" + c.m_pVariable +
                         "')\nr = n .. ' ' .. type(v) .. ' ' .. tostring(v)"),
                  c.m_pExpected)
            << c.m_pVariable;
    }
}

// A scenario with the path "PathA" of three two-point sub-paths and the logic cameras CamA to CamC.
CScenario* MakeRailScenario(CGameManager* pGame) {
    // The scenario and path names are arbitrary except for "PathA" and the camera names, which the
    // rail test passes as strings.
    auto* pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("l01"), CRntString("s01"));
    auto* pPath = base::mem::New<SLogicPath>(base::mem::E_ALLOC_LOGIC);
    pPath->m_sName = CRntString("PathA");
    for (int32_t i = 0; i < 3; ++i) {
        auto* pSubPath = base::mem::New<SLogicSubPath>(base::mem::E_ALLOC_LOGIC);
        SLogicPathNode node;
        // Sub-path i runs along x at a height of its own: for i = 2 it goes from (0, 200, 0) to
        // (1000, 200, 0).
        node.m_vPoint = CVector3D(0.0f, 100.0f * float(i), 0.0f);
        pSubPath->m_Nodes.PushBack(node);
        node.m_vPoint.x = 1000.0f;
        pSubPath->m_Nodes.PushBack(node);
        pPath->m_SubPaths.PushBack(pSubPath);
    }
    pScenario->AddLogicPath(pPath);
    // "CamZ" must stay out of this list, because the rail test uses it as the name of a logic
    // camera that does not exist.
    for (const char* pszName : {"CamA", "CamB", "CamC"})
        pScenario->AddLogicCamera(base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, CRntString(pszName)));
    pGame->SetScenario(pScenario);
    return pScenario;
}

TEST_F(CameraFunctionsTest, RailCameraChecksItsArgumentsAndActivatesOnlyOnSuccess) {
    MakeCamera();
    MakeRailScenario(m_pGame);
    // The cast itself checks nothing; the type check on the next line stops the test if the slot
    // holds some other class.
    auto* pRail = static_cast<CRailCameraCtrl*>(Ctrl("RAIL"));
    ASSERT_TRUE(CTypedObject::IsA(pRail, CRailCameraCtrl::GetStaticType()));
    // Holds everything after the blend mode, sized for the three sub-paths: three flags, three
    // lists of three numbers and six camera names, a start and an end for each sub-path.
    const std::string sTail =
        ", 1.5, 2.5, 'PathA', {true, false, true}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 'CamA', "
        "{'CamB', 'CamC'}, {'s1', 'e1', 's2', 'e2', 's3', 'e3'})";
    // Unknown blend mode: nothing changed.
    EXPECT_EQ(Run("Game.SetRailCamera(true, '[PLAYER]', 'Nearest'" + sTail), "");
    // The controller still has no mode, so an unknown mode name is refused before anything is
    // stored.
    EXPECT_EQ(pRail->GetMode(), CRailCameraCtrl::kNoMode);
    EXPECT_EQ(Top(), "none");

    // Lists that do not match the path: not activated, the path name left empty.
    EXPECT_EQ(Run("Game.SetRailCamera(true, 'Boss01', 'subpathsweightedaverage', 1.5, 2.5, 'PathA', {true, false}, "
                  "{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 'CamA', {'CamB'}, {'s1', 'e1', 's2', 'e2', 's3', 'e3'})"),
              "");
    // This failure is only partly without effect: the projected entity and the mode are already
    // stored when the lists are checked. What is held back is the path name, the activation and
    // the camera's target.
    EXPECT_EQ(pRail->GetProjectedEntity(), m_pBoss);
    EXPECT_EQ(pRail->GetMode(), 1);
    EXPECT_STREQ(pRail->GetPathName().CStr(), "");
    EXPECT_EQ(Top(), "none");
    EXPECT_EQ(m_pCamera->GetTargetEntity(), nullptr);
    // An unknown logic camera fails the same way.
    EXPECT_EQ(Run("Game.SetRailCamera(true, '[PLAYER]', 'MaxWeightSubpath', 1.5, 2.5, 'PathA', {true, false, true}, "
                  "{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 'CamZ', {}, {'s1', 'e1', 's2', 'e2', 's3', 'e3'})"),
              "");
    EXPECT_EQ(Top(), "none");

    // Accepted: the player is the target and "RAIL" is on top.
    EXPECT_EQ(Run("Game.SetRailCamera(true, '[PLAYER]', 'MAXWEIGHTSUBPATH'" + sTail), "");
    EXPECT_EQ(pRail->GetProjectedEntity(), m_pHero);
    // Capitals do not matter in the mode name. This spelling gives mode 0, and the lower-case name
    // used in the failed call above gave mode 1.
    EXPECT_EQ(pRail->GetMode(), 0);
    EXPECT_STREQ(pRail->GetPathName().CStr(), "PathA");
    // One entry for each sub-path, filled from the same position of every list. Entry 2 takes the
    // third numbers, 3, 6 and 9, and entry 1 takes the second flag, false.
    ASSERT_EQ(pRail->GetConfigs().GetCount(), 3u);
    EXPECT_FALSE(pRail->GetConfigs()[1].m_bEnabled);
    EXPECT_FLOAT_EQ(pRail->GetConfigs()[2].m_fInner, 3.0f);
    EXPECT_FLOAT_EQ(pRail->GetConfigs()[2].m_fOuter, 6.0f);
    EXPECT_FLOAT_EQ(pRail->GetConfigs()[2].m_fLookAhead, 9.0f);
    // The names lie in pairs, so entry i uses positions 2i and 2i + 1. For i = 1 these are
    // positions 2 and 3, "s2" and "e2".
    EXPECT_STREQ(pRail->GetConfigs()[1].m_sStartCamera.CStr(), "s2");
    EXPECT_STREQ(pRail->GetConfigs()[1].m_sEndCamera.CStr(), "e2");
    // Counts the names of the list, 'CamB' and 'CamC'; 'CamA', passed on its own before it, is not
    // included.
    EXPECT_EQ(pRail->GetNodeCameraCount(), 2u);
    EXPECT_EQ(Top(), "CRailCameraCtrl");
    EXPECT_EQ(m_pCamera->GetTargetEntity(), m_pHero);
    // While the rail runs the component's interpolation change speed is the rail's own.
    EXPECT_FLOAT_EQ(m_pCamera->m_fCurrentInterpChangeSpeed, 1.5f);

    // A missing trailing list fails the read; a nil list reads empty (and fails the count).
    EXPECT_EQ(Run("Game.SetRailCamera(true, '[PLAYER]', 'MaxWeightSubpath', 1, 2, 'PathA', {}, {}, {}, {}, '', {})"),
              "");
    // The name from the accepted call is still there, so a list that is missing altogether ends
    // the call before anything is stored.
    EXPECT_STREQ(pRail->GetPathName().CStr(), "PathA");
    EXPECT_EQ(
        Run("Game.SetRailCamera(true, '[PLAYER]', 'MaxWeightSubpath', 1, 2, 'PathA', nil, {}, {}, {}, '', {}, 5)"), "");
    // Here the call got past the reading, although one list is nil and another is the number 5. No
    // flags for three sub-paths then fail the check, and the earlier path name is cleared.
    EXPECT_STREQ(pRail->GetPathName().CStr(), "");
    // A missing scalar raises the argument error.
    EXPECT_NE(Run("Game.SetRailCamera(true, '[PLAYER]')").find("bad argument #3"), std::string::npos);
    m_pGame->SetScenario(nullptr);
}

TEST_F(CameraFunctionsTest, AnimationsStartTheirControllerAndActivateIt) {
    MakeCamera();
    // The callbacks are handed over by name, as 'Cam.Started', so Cam has to be a global table.
    // Each adds a word to the global list ends, which shows both how often and in which order they
    // ran.
    EXPECT_EQ(Run("ends = {} Cam = {} function Cam.Ended(...) ends[#ends + 1] = 'end' end\n"
                  "function Cam.Started() ends[#ends + 1] = 'start' end"),
              "");
    // Slowed time: the time-freeze power ends before the animation starts.
    CComponent* pAttack = CreateComponent<CIlvaroAttackComponent>(CIlvaroAttackComponent::GetStaticType());
    pAttack->Setup(CRntString("ATTACK"), 0, 0.0f);
    m_pHero->AddComponent(pAttack);
    m_pHero->UpdateComponentCache();
    // The clock has to run before the animation is played; otherwise the time scale of 1 and the
    // zero time left checked below would hold without the call doing anything.
    static_cast<CIlvaroAttackComponent*>(pAttack)->StartFreezeClock(4.0f, 0.5f);
    EXPECT_EQ(Run("Game.PlayCameraAnimation({AnimationPath = 'cams/intro.bccam', RawChange = true, "
                  "StartCallback = 'Cam.Started', EndCallback = 'Cam.Ended', IniFrame = 12})"),
              "");
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<CIlvaroAttackComponent*>(pAttack)->GetFreezeTimeLeft(), 0.0f);
    auto* pAnimated = CAnimatedCameraCtrl::Of(m_pCamera);
    ASSERT_NE(pAnimated, nullptr);
    EXPECT_EQ(Top(), "CAnimatedCameraCtrl");
    EXPECT_NE(pAnimated->GetAnimation(), nullptr);
    // Follows from RawChange = true in the call above.
    EXPECT_FALSE(pAnimated->IsBlendingThroughBase());
    EXPECT_EQ(pAnimated->GetState(), CAnimatedCameraCtrl::E_PLAYING);
    // The start frame is turned into seconds at 30 frames a second: 12 / 30 = 0.4.
    EXPECT_FLOAT_EQ(pAnimated->GetTime(), 0.4f);
    // The start callback has already run when the play call returns; no update of the camera is
    // needed.
    EXPECT_EQ(RunFor("r = table.concat(ends, ' ')"), "start");
    // Stopped from outside: the end callback once.
    EXPECT_EQ(Run("Game.StopCameraAnimation() Game.StopCameraAnimation()"), "");
    EXPECT_EQ(pAnimated->GetState(), CAnimatedCameraCtrl::E_FINISHED);
    // Two stops add a single "end", so stopping a finished animation does not report it again.
    EXPECT_EQ(RunFor("r = table.concat(ends, ' ')"), "start end");

    // The by-axis animation, except in the throne room during boss rush.
    struct SCase {
        bool m_bBossRush;
        const char* m_pScenario;
        bool m_bPlays;
    };
    // Only both conditions together hold the animation back. The second case changes the scenario
    // alone and the third the boss rush alone, and in each of them it plays.
    const SCase cases[] = {
        {true, "s920_harem_throne_room", false},
        {true, "s100_courtyard", true},
        {false, "s920_harem_throne_room", true},
    };
    auto* pByAxis = CAnimatedByAxisCameraCtrl::Of(m_pCamera);
    ASSERT_NE(pByAxis, nullptr);
    for (const SCase& c : cases) {
        // Both branches set the state outright, so no case depends on what the one before it left
        // behind.
        if (c.m_bBossRush) CBossRush::GetInstance()->Start(false);
        else CBossRush::DestroyInstance();
        // Without this the controller activated by an earlier case could still be on top and be
        // taken for the result of this one.
        m_pCamera->DeactivateAll();
        m_pGame->SetScenario(
            base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("l01"), CRntString(c.m_pScenario)));
        // The key has a space here and therefore needs Lua's bracket form; the other animation
        // function was given RawChange as one word.
        EXPECT_EQ(Run("Game.PlayCameraAnimationByAxis({AnimationPath = 'cams/walk.bccam', ['Raw Change'] = true})"),
                  "");
        EXPECT_EQ(Top(), c.m_bPlays ? "CAnimatedByAxisCameraCtrl" : "none") << c.m_pScenario;
    }
    m_pGame->SetScenario(nullptr);
    // The controller is on top but no update has run since the play call, so the animation has not
    // begun yet. Stopping it still takes it to the finished state and lets go of the animation.
    EXPECT_EQ(pByAxis->GetState(), CAnimatedByAxisCameraCtrl::E_BEFORE_START);
    EXPECT_EQ(Run("Game.StopCameraAnimationByAxis()"), "");
    EXPECT_EQ(pByAxis->GetState(), CAnimatedByAxisCameraCtrl::E_FINISHED);
    EXPECT_EQ(pByAxis->GetAnimation(), nullptr);
}

TEST_F(CameraFunctionsTest, SafeZoneRestoresTheSameEntitiesReset) {
    MakeCamera();
    // False does not mean that nothing was added. The same call two lines further on also answers
    // false, yet the zone then holds two entities.
    EXPECT_EQ(RunFor("r = Game.AddEntityToCameraSafeZone('Boss01')"), "false");
    EXPECT_EQ(RunFor("r = Game.AddEntityToCameraSafeZone('Nobody')"), "false");
    m_pCamera->SetTargetEntityByName(m_pHero->GetName());  // the zone holds the player alone
    EXPECT_EQ(RunFor("r = Game.AddEntityToCameraSafeZone('Boss01')"), "false");
    ASSERT_EQ(m_pCamera->GetSafeZoneEntities().GetCount(), 2);
    // Values unlike the reset ones are written through the reference; without them the checks
    // after the restore could not tell a reset entry from an untouched one.
    for (SSafeZoneEntity& entry : m_pCamera->GetSafeZoneEntities()) {
        entry.m_fDistX = 0.25f;
        entry.m_bInside = true;
    }

    // Removing and restoring all entities are the two calls in this test that answer true; adding
    // or removing a single one answers false even when it takes effect.
    EXPECT_EQ(RunFor("r = Game.RemoveAllEntitiesFromCameraSafeZone()"), "true");
    EXPECT_EQ(m_pCamera->GetSafeZoneEntities().GetCount(), 0);
    EXPECT_EQ(RunFor("r = Game.RestoreAllSafeZoneEntities()"), "true");
    std::vector<CEntity*> entities;
    for (const SSafeZoneEntity& entry : m_pCamera->GetSafeZoneEntities()) {
        entities.push_back(entry.m_wpEntity.Get());
        // Exact comparison works because the distance is assigned, not computed. The literal for
        // the y distance is the same float as FLT_MAX.
        EXPECT_EQ(entry.m_fDistX, FLT_MAX);
        EXPECT_EQ(entry.m_fDistY, 3.4028235e38f);
        EXPECT_FALSE(entry.m_bInside);
    }
    // The comparison includes the order: the boss comes first, although the hero was in the zone
    // before him.
    EXPECT_EQ(entities, (std::vector<CEntity*>{m_pBoss, m_pHero}));

    EXPECT_EQ(RunFor("r = Game.RemoveEntityFromCameraSafeZone('Boss01')"), "false");
    // The count falls from 2 to 1, so the removal worked in spite of its false answer.
    EXPECT_EQ(m_pCamera->GetSafeZoneEntities().GetCount(), 1);
    EXPECT_EQ(RunFor("r = Game.ResetCameraSafeZoneEntities()"), "false");
}

TEST_F(CameraFunctionsTest, CombatCameraIsTheExactClassOnly) {
    MakeCamera();
    EXPECT_NE(m_pCamera->GetCombatCameraCtrl(m_pKeys->m_sCOMBAT), nullptr);
    EXPECT_EQ(m_pCamera->GetCombatCameraCtrl(m_pKeys->m_sLEVELUP), nullptr);  // derived from it
    // The lookup by class name accepts a derived class, so the level-up slot is found here and
    // refused by the exact lookup above.
    EXPECT_NE(m_pCamera->GetCtrlOfClass(m_pKeys->m_sLEVELUP, "CCombatCameraCtrl"), nullptr);
    // A slot with a controller of another class and a slot name that does not exist both give
    // null, so callers cannot tell the two apart.
    EXPECT_EQ(m_pCamera->GetCombatCameraCtrl(m_pKeys->m_sFREECAMERA), nullptr);
    EXPECT_EQ(m_pCamera->GetCombatCameraCtrl(CRntString("NOSUCH")), nullptr);

    auto* pCombat = static_cast<CCombatCameraCtrl*>(m_pCamera->GetCombatCameraCtrl(m_pKeys->m_sCOMBAT));
    // The boss is added twice with an unknown name in between, which covers duplicates and missing
    // entities in one run.
    EXPECT_EQ(Run("Game.AddForcedEntityToCombatCamera('Boss01') Game.AddForcedEntityToCombatCamera('Nobody')\n"
                  "Game.AddForcedEntityToCombatCamera('Boss01')"),
              "");
    ASSERT_EQ(pCombat->GetForcedEntities().GetCount(), 1);  // listed once, an unknown name not at all
    EXPECT_EQ(pCombat->GetForcedEntities().GetHead()->m_value.Get(), m_pBoss);
    EXPECT_EQ(Run("Game.RemoveForcedEntityToCombatCamera('Boss01')"), "");
    EXPECT_EQ(pCombat->GetForcedEntities().GetCount(), 0);
}

// Needs no camera, since these settings belong to the team manager. TearDown destroys that
// singleton, so the first line can count on the default of 1200.
TEST_F(CameraFunctionsTest, TeamManagerKeepsCombatDistanceAndAttackLock) {
    EXPECT_EQ(RunFor("r = Game.GetMaxCombatDistance()"), "1200");
    EXPECT_EQ(RunFor("Game.SetMaxCombatDistance(5) r = Game.GetMaxCombatDistance()"), "5");
    // The 5 from the script before is still in force here, so the reset really has something to
    // undo.
    EXPECT_EQ(RunFor("Game.ResetMaxCombatDistance() r = Game.GetMaxCombatDistance()"), "1200");
    EXPECT_EQ(RunFor("r = Game.IsAttackLocked()"), "false");
    EXPECT_EQ(RunFor("Game.LockAttacks(true) r = Game.IsAttackLocked()"), "true");
    // Reads the lock from C++ to show that the script changed the shared team manager itself.
    EXPECT_TRUE(CTeamManager::GetInstance()->IsAttackLocked());
}

}  // namespace camera_api_test
