// The in-game mode: its buttons, pause, menu checks, GUI, blur and the way it
// leaves a level.
#include "tests/game/flow/modes/ModesTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/log/LogCapture.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/script/LuaNamedFunction.h"
#include "game/core/script/ScheduledFunction.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/core/GUIManager.h"
#include "tests/game/flow/GameCameraSupport.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/files/ScratchFiles.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using Strings = std::vector<std::string>;

// A camera controller of the class the menu check looks for.
class CTestAnimatedCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CTestAnimatedCameraCtrl, CCameraCtrl)
};
// The type is defined under a name other than the class's own, and that name is what makes the
// menu check take it for an animated camera.
DEFINE_TYPE_AS(CTestAnimatedCameraCtrl, "CAnimatedCameraCtrl") {}

namespace {

// These sit at file scope because the blockers in CanOpenMenuStopsAtEachBlocker are plain function
// pointers made from lambdas without captures, which can reach neither locals nor members of their
// own accord. The controller is created by a test and deleted by it, while the other two are only
// borrowed.
CTestAnimatedCameraCtrl* g_pCameraCtrl = nullptr;
CCameraComponent* g_pCamera = nullptr;  // owned by its entity
CTestLife* g_pPlayerLife = nullptr;     // owned by the player entity
// The player's life state, when there is a player.
void SetPlayerLifeState(int32_t iState) {
    // Without a player this does nothing, so a test may ask for any state whether or not it called
    // AddPlayer.
    if (g_pPlayerLife != nullptr) g_pPlayerLife->ForceState(iState);
}

}  // namespace

class IngameModeTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        // The globals outlive each fixture object, so a pointer from the previous test is dropped
        // before this one starts.
        g_pCameraCtrl = nullptr;
        g_pPlayerLife = nullptr;
        FadeIn();
    }
    void TearDown() override {
        base::mem::Delete(g_pCameraCtrl);
        g_pCameraCtrl = nullptr;
        g_pPlayerLife = nullptr;
        ModesTest::TearDown();
        // The entities that used the class went with the manager.
        base::mem::Delete(m_pHoldClass);
        m_pHoldClass = nullptr;
        m_pOrbEffectFiles.reset();
    }

public:
    // Gives the player an animation whose current action ignores the start button over its frames.
    void HoldIgnoreStartAction(CEntity* pPlayer) {
        // The class and the component are built on the first call only; later calls just start the
        // action again. The class belongs to the fixture, which deletes it after the entities that
        // use it.
        if (m_pHoldClass == nullptr) {
            m_pHoldClass = test_support::LoadClassSource(
                "class Hero\n"
                "anim hold 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
                "track \"Ignore Start Button\"\n"
                "range 0 29\n"
                "anim walk 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
            ASSERT_NE(m_pHoldClass, nullptr);
            // The player gets the class before the component fills its actions, because "hold" and
            // "walk" are defined nowhere else. Of the two, only "hold" carries the track that
            // ignores the start button, on frames 0 to 29.
            pPlayer->SetCharClass(m_pHoldClass, m_pHoldClass->GetName());
            m_pHold = AddTestComponent<CAnimationComponent>(pPlayer, "ANIMATION");
            m_pHold->PopulateActions("DEFAULT");
        }
        // Outside the block above, since the action has to be started on every call, also after
        // StopAllActions.
        ASSERT_NE(m_pHold->SetAction(CRntString("hold"), true, false, false), nullptr);
    }
    CCharClass* m_pHoldClass = nullptr;
    CAnimationComponent* m_pHold = nullptr;

protected:
    // A filed player entity "Hero" with an input component.
    CEntity* AddPlayer() {
        CEntity* pPlayer = Filed("Hero");
        m_pAnyInput = AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
        g_pPlayerLife = AddTestComponent<CTestLife>(pPlayer, "LIFE");
        // Forced to alive so that the life check does not block the menu before a test wants it
        // to.
        g_pPlayerLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        return pPlayer;
    }
    // Enters play from nothing, with the script calls of the entry dropped.
    void EnterPlay() {
        Switch("INGAME");
        Calls();
        m_GUI.events.clear();
    }
    void PressStart(float fTime) {
        // The press is timed by the published game time, so it must be published first. Within a
        // test, presses less than a quarter of a second apart are ignored.
        base::global::PublishGameTime(fTime);
        Ingame()->OnStartPressed();
    }
    void PressSelect(float fTime) {
        base::global::PublishGameTime(fTime);
        Ingame()->OnSelectPressed();
    }
    std::string Requested() const { return m_pManager->GetRequestedGameMode().CStr(); }

    // Puts the orb effects' files where the pools load them from.
    void ProvideOrbEffects() {
        // Has to run before play is entered, because the entry is what fills the pools. The files
        // exist until the fixture's tear-down.
        m_pOrbEffectFiles = std::make_unique<test_support::CScratchFiles>();
        for (const char* szPath : {"system/fx/generic/xp_single.bcptl", "system/fx/generic/xp.bcptl",
                                   "system/fx/generic/neutral_single.bcptl", "system/fx/generic/neutral.bcptl"})
            m_pOrbEffectFiles->Put(szPath, std::string("fx"));
    }
    // The effects held by the four orb pools, in pool order.
    std::vector<uint32_t> OrbPoolCounts() const {
        std::vector<uint32_t> counts;
        for (int32_t i = 0; i < CGameManager::E_NUM_ORB_POOLS; ++i)
            counts.push_back(m_pManager->GetOrbPool(static_cast<CGameManager::EOrbPool>(i)).GetCount());
        return counts;
    }
    // Once filled, the first and third pools hold seven effects and the second and fourth three.
    // Comparing the whole list shows which pool was missed, where a total would not.
    const std::vector<uint32_t> kFullOrbPools{7, 3, 7, 3};
    const std::vector<uint32_t> kEmptyOrbPools{0, 0, 0, 0};

    CComponent* m_pAnyInput = nullptr;
    std::unique_ptr<test_support::CScratchFiles> m_pOrbEffectFiles;
};

TEST_F(IngameModeTest, StartAndSelectShareTheQuarterSecondLockOut) {
    EnterPlay();
    PressStart(10.0f);
    EXPECT_EQ(Requested(), "INGAME_MENU");
    // Withdrawing the request leaves the time of the press in place, so the lock-out from 10.0
    // still applies.
    m_pManager->CancelModeRequest();
    Calls();

    PressStart(10.2f);    // too soon: the menu does not open again
    PressSelect(10.24f);  // select shares the time of the last accepted press
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());
    EXPECT_EQ(Calls(), Strings{});
    // Refused presses do not move the stored time. Had the one at 10.2 been stored, the press at
    // 10.3 would come only 0.1 s later and be refused as well.
    EXPECT_FLOAT_EQ(Ingame()->GetLastButtonTime(), 10.0f);

    // 0.3 s after the accepted press at 10.0, so the lock-out is over.
    PressSelect(10.3f);
    EXPECT_EQ(Calls(), Strings{"ingame_tab_selector.OnFoldedButtonActivated()"});
    EXPECT_FLOAT_EQ(Ingame()->GetLastButtonTime(), 10.3f);
}

TEST_F(IngameModeTest, ForbiddenFlagAnswersStartAndSelectWithTheMessage) {
    EnterPlay();
    // Nothing else blocks the menu at this point, so the messages below can only come from the
    // flag.
    ASSERT_TRUE(Ingame()->CanOpenMenu());
    // A triggered scenario change forbids the button.
    Ingame()->SetStartButtonForbidden(true);
    ASSERT_TRUE(Ingame()->IsStartButtonForbidden());
    // Switched off beforehand, so the last check would notice a select press that opened the book.
    m_GUI.Find("TravelBook")->Object()->SetEnabled(false);

    // The presses are a full second apart; closer than the lock-out, the second would show no
    // message.
    PressStart(11.0f);
    PressSelect(12.0f);
    EXPECT_EQ(Calls(), (Strings{"forbidden_message.Show()", "forbidden_message.Show()"}));
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());
    EXPECT_FALSE(m_GUI.Find("TravelBook")->IsEnabled());
}

TEST_F(IngameModeTest, SelectOpensTheTravelBookOnlyWhenTheScriptAllowsIt) {
    EnterPlay();
    struct SCase {
        const char* szScript;
        bool bOpens;
    };
    // A missing function or an answer that is not a boolean counts as a refusal. The last case
    // removes the function from the shared script state, so no case that should open the book can
    // follow it.
    const SCase cases[] = {
        {"canOpenTravelBook = true", true},
        {"canOpenTravelBook = false", false},
        {"canOpenTravelBook = 'yes'", false},  // not a boolean
        {"ingame_tab_selector.CanOpenTravelBook = nil", false},
    };
    float fTime = 20.0f;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szScript);
        ASSERT_EQ(Run(c.szScript), "");
        // Both objects are put back for each case, because a book opened by the case before has
        // hidden the HUD.
        m_GUI.Find("TravelBook")->Object()->SetEnabled(false);
        m_GUI.Find("HUD")->Object()->SetEnabled(true);
        // Advancing by a second per case, 21, 22, 23 and 24, keeps every press clear of the
        // lock-out.
        PressSelect(fTime += 1.0f);
        EXPECT_EQ(m_GUI.Find("TravelBook")->IsEnabled(), c.bOpens);
        EXPECT_EQ(m_GUI.Find("HUD")->IsEnabled(), !c.bOpens);
        EXPECT_EQ(Calls(), c.bOpens ? Strings{"ingame_tab_selector.OnFoldedButtonActivated()"}
                                    : Strings{"forbidden_message.Show()"});
    }
}

TEST_F(IngameModeTest, PausingMessageFreezesTheWorldAndSilencesStart) {
    CEntity* pPlayer = AddPlayer();
    CEntity* pBat = Filed("Bat");
    AddTestComponent<CRecordingComponent>(pBat, "AI");
    (void)pPlayer;
    EnterPlay();
    CScheduledFunctionManager* pCalls = CScheduledFunctionManager::GetInstance();
    // Neither persistent nor meant to run while paused, so a pausing message has to hold its
    // countdown.
    pCalls->Add(false, false, 5.0f,
                base::mem::New<CLuaNamedFunction>(base::mem::E_ALLOC_LUA, CRntString("x.y"), g_pScriptState),
                CRntString(""), nullptr);

    // The pausing round must come first: the call is added once, and its delay carries over from
    // one round to the next.
    for (bool bPausing : {true, false}) {
        SCOPED_TRACE(bPausing);
        m_GUI.SetMessages(true, true, bPausing);
        EXPECT_EQ(Ingame()->IsPaused(), bPausing);
        EXPECT_EQ(m_pManager->IsGameModePaused(), bPausing);
        CRecordingComponent::s_Calls.clear();
        m_pManager->Update(0.5f);  // the added call becomes active
        m_pManager->Update(0.5f);
        // The recorded text holds the time step, so only an update of the bat by the full 0.5 s
        // counts.
        const bool bUpdated = std::count(CRecordingComponent::s_Calls.begin(), CRecordingComponent::s_Calls.end(),
                                         std::string("Update:Bat:0.5")) > 0;
        EXPECT_EQ(bUpdated, !bPausing);
        ASSERT_EQ(pCalls->GetActive().GetCount(), 1);
        // In the pausing round the call is activated but loses no time. In the second it is
        // already active, so both updates count: 5.0 - 2 * 0.5 = 4.0.
        EXPECT_FLOAT_EQ(pCalls->GetActive().GetHead()->m_value->m_fDelay, bPausing ? 5.0f : 4.0f);
        Calls();
        PressStart(bPausing ? 30.0f : 40.0f);
        if (bPausing) {
            // Start gives no answer at all under a pausing message, not even the forbidden message
            // that other blockers bring up.
            EXPECT_EQ(Calls(), Strings{});
            EXPECT_FALSE(m_pManager->IsGameModeChangePending());
        } else {
            EXPECT_EQ(Requested(), "INGAME_MENU");
        }
        // Takes back the request made by start in the second round, so that nothing is pending for
        // the check that follows.
        m_pManager->CancelModeRequest();
    }
    // Only the mode's flag or a pausing style pause: a pausing message of a disabled manager does not.
    m_GUI.SetMessages(false, true, true);
    EXPECT_FALSE(Ingame()->IsPaused());
}

TEST_F(IngameModeTest, TogglingPauseTwiceEndsUnpausedAndUpdating) {
    // The main camera the mode makes is the real camera component.
    test::RegisterByName(CCameraComponent::GetStaticType());
    EnterPlay();
    // TogglePause returns the new state, true for paused.
    EXPECT_TRUE(Ingame()->TogglePause());
    EXPECT_FALSE(SceneUpdating());
    EXPECT_FALSE(Ingame()->TogglePause());
    EXPECT_TRUE(SceneUpdating());
    EXPECT_EQ(Calls(), Strings{"forbidden_message.Hide(0)"});

    // Paused with the free camera running, the scene keeps updating.
    CCameraComponent* pCamera = CCameraComponent::Of(m_pManager->GetCamera());
    ASSERT_NE(pCamera, nullptr);
    CCameraCtrl* pFree = test::NewFreeCameraCtrl(pCamera);
    // The free camera is meant to be used while the game is paused, so its controller overrides
    // the stop that pausing normally brings.
    pCamera->ActivateCtrl(pFree, true);
    Ingame()->TogglePause();
    EXPECT_TRUE(SceneUpdating());
    pCamera->DeactivateAll();
    // The pause is still set. With the free camera gone, working out the visibility again stops
    // the scene.
    Ingame()->UpdateSceneVisibility();
    EXPECT_FALSE(SceneUpdating());
    Ingame()->TogglePause();
    // The test made the controller and deletes it, after DeactivateAll has taken it out of the
    // camera.
    base::mem::Delete(pFree);
}

TEST_F(IngameModeTest, CanOpenMenuStopsAtEachBlocker) {
    CEntity* pPlayer = AddPlayer();
    EnterPlay();
    ASSERT_EQ(m_pManager->GetPlayer(), pPlayer);
    CScreenFader* pFader = m_pManager->GetScreenFader();
    struct SCase {
        const char* szWhat;
        // A function pointer takes no captures, so each blocker receives the fixture, the input
        // component and the fader as arguments and fetches the rest from the globals.
        void (*pfnBlock)(IngameModeTest&, CComponent* pInput, CScreenFader* pFader);
    };
    const SCase cases[] = {
        {"paused", [](IngameModeTest& t, CComponent*, CScreenFader*) { t.Ingame()->TogglePause(); }},
        {"pausing message",
         [](IngameModeTest& t, CComponent*, CScreenFader*) { t.m_GUI.SetMessages(true, true, true); }},
        {"animated camera",
         [](IngameModeTest&, CComponent*, CScreenFader*) {
             g_pCameraCtrl = base::mem::New<CTestAnimatedCameraCtrl>(base::mem::E_ALLOC_LOGIC);
             g_pCamera->ActivateCtrl(g_pCameraCtrl, true);
         }},
        {"fade-in waiting",
         [](IngameModeTest&, CComponent*, CScreenFader* f) { f->FadeIn(base::math::CVector3D(), 1.0f, 0.0f); }},
        {"still fading",
         [](IngameModeTest&, CComponent*, CScreenFader* f) { f->StartFadeIn(CScreenFader::SFadeInRequest(), 10.0f); }},
        {"faded out", [](IngameModeTest&, CComponent*, CScreenFader* f) { f->FadeOut(base::math::CVector3D(), 0.0f); }},
        {"input disabled", [](IngameModeTest&, CComponent* p, CScreenFader*) { p->SetEnabled(false); }},
        {"player dead", [](IngameModeTest&, CComponent*, CScreenFader*) { SetPlayerLifeState(4); }},
        {"ignore start button",
         [](IngameModeTest& t, CComponent*, CScreenFader*) {
             // The player comes from the game manager because the lambda cannot capture the local
             // pointer.
             t.HoldIgnoreStartAction(CGameManager::GetInstance()->GetPlayer());
         }},
    };
    // The camera of the animated controller.
    g_pCamera = AddTestComponent<CCameraComponent>(Filed("Cam"), "CAMERA");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Checked before each blocker is applied, so the refusal below comes from this one alone
        // and a failed undo of the previous case is caught here.
        ASSERT_TRUE(Ingame()->CanOpenMenu());
        c.pfnBlock(*this, m_pAnyInput, pFader);
        EXPECT_FALSE(Ingame()->CanOpenMenu());
        // Undo.
        if (Ingame()->IsPauseFlagSet()) Ingame()->TogglePause();
        m_GUI.SetMessages(true, false);
        // Deactivated before the controller is deleted, so the camera does not keep a pointer to
        // freed memory.
        g_pCamera->DeactivateAll();
        base::mem::Delete(g_pCameraCtrl);
        g_pCameraCtrl = nullptr;
        pFader->Update(5.0f);  // a waiting fade-in of no duration starts and ends
        FadeIn();
        m_pAnyInput->SetEnabled(true);
        SetPlayerLifeState(1);
        // The component is missing until the last case has run, since HoldIgnoreStartAction makes
        // it on demand.
        if (m_pHold != nullptr) m_pHold->StopAllActions();
    }
    EXPECT_TRUE(Ingame()->CanOpenMenu());
    // An action without the key leaves the button alone.
    ASSERT_NE(m_pHold->SetAction(CRntString("walk"), true, false, false), nullptr);
    EXPECT_TRUE(Ingame()->CanOpenMenu());
}

TEST_F(IngameModeTest, WithoutAPlayerTheMenuChecksSkipThePlayer) {
    EnterPlay();
    // Has no effect, as there is no life component; a state left from another test cannot reach
    // this one either.
    SetPlayerLifeState(4);
    ASSERT_EQ(m_pManager->GetPlayer(), nullptr);
    EXPECT_TRUE(Ingame()->CanOpenMenu());
    PressStart(50.0f);
    EXPECT_EQ(Requested(), "INGAME_MENU");
}

TEST_F(IngameModeTest, BlockedStartShowsTheForbiddenMessage) {
    AddPlayer();
    EnterPlay();
    // Set after the entry, so play starts normally and only the button press meets a dead player.
    SetPlayerLifeState(4);
    PressStart(60.0f);
    EXPECT_EQ(Calls(), Strings{"forbidden_message.Show()"});
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());
}

TEST_F(IngameModeTest, EnteringPlayBuildsTheGUIAndAnnouncesThePlayer) {
    CEntity* pPlayer = AddPlayer();
    // The test owns this class. Before deleting it, the test takes it off the player, who would
    // otherwise point to freed memory.
    CTestCharClass* pClass = base::mem::New<CTestCharClass>(base::mem::E_ALLOC_LOGIC);
    pPlayer->SetCharClass(pClass, CRntString("hero_class"));
    ProvideOrbEffects();
    // Empty before the entry, so the full pools found later are the work of the entry.
    ASSERT_EQ(OrbPoolCounts(), kEmptyOrbPools);
    Switch("INGAME");
    // The HUD is created before the minimap, which hangs in a frame of the HUD.
    EXPECT_EQ(m_GUI.events, (Strings{"Create:TravelBook", "Create:HUD", "Create:Minimap", "Create:IngameMenu"}));
    EXPECT_TRUE(GUI::CGUIManager::GetInstance()->IsSkippingInput()) << "the entry flushes the GUI's input";
    EXPECT_EQ(Calls(), Strings{"OnNewPlayerCreated(Hero,hero_class)"});
    EXPECT_EQ(m_GUI.Find("Minimap")->Parent(), m_GUI.MinimapFrame());
    EXPECT_EQ(m_GUI.Find("TravelBook")->sScript, "gui/scripts/ingame_tab_selector.lua");
    EXPECT_EQ(m_GUI.Find("IngameMenu")->sScript, "gui/scripts/menu_root.lua");
    // The menu object is made with the rest but stays disabled until the menu is opened.
    EXPECT_FALSE(m_GUI.Find("IngameMenu")->IsEnabled());
    EXPECT_TRUE(m_GUI.Find("HUD")->IsEnabled());
    // The orb effects and the main camera come with the entry.
    EXPECT_EQ(OrbPoolCounts(), kFullOrbPools);
    EXPECT_NE(Find("MainCamera"), nullptr);
    pPlayer->SetCharClass(nullptr, CRntString(""));
    base::mem::Delete(pClass);
}

TEST_F(IngameModeTest, MissingGUIScriptsLeaveTheirObjectsOut) {
    // The scripts are removed before the entry, which is when the objects are made from them.
    m_GUI.gui.RemoveScript("gui/scripts/hud.lua");
    m_GUI.gui.RemoveScript("gui/scripts/menu_root.lua");
    // The capture has to be in place before the switch, since the line is logged during the entry.
    base::log::CLogCapture lines("game");
    Switch("INGAME");
    EXPECT_EQ(Ingame()->GetHUD(), nullptr);
    EXPECT_NE(lines.Text().find("the HUD script \"gui/scripts/hud.lua\" made no HUD; the room is played without one"),
              std::string::npos)
        << lines.Text();
    EXPECT_EQ(Ingame()->GetIngameMenu(), nullptr);
    ASSERT_NE(m_GUI.Find("Minimap"), nullptr);
    EXPECT_EQ(m_GUI.Find("Minimap")->Parent(), m_GUI.gui.Root());  // no HUD frame: the root
    // An object the GUI destroyed reads as none, and opening the menu still asks for the menu mode.
    m_GUI.gui.Root()->DestroyChildren();
    EXPECT_EQ(Ingame()->GetTravelBook(), nullptr);
    PressStart(70.0f);
    // The request does not depend on a menu object being there.
    EXPECT_EQ(Requested(), "INGAME_MENU");
}

TEST_F(IngameModeTest, OpeningTheMenuHidesThePlayGUIAndHandsOverToTheMenuMode) {
    EnterPlay();
    Ingame()->SetIngameMenuNextScreen(CRntString("gui/scripts/NoSuchScreen.lua"));
    base::log::CLogCapture lines("game");
    Ingame()->OpenIngameMenu();
    EXPECT_NE(lines.Text().find("in-game menu: the screen script \"gui/scripts/NoSuchScreen.lua\" did not load; the "
                                "menu shows no screen"),
              std::string::npos)
        << lines.Text();
    EXPECT_FALSE(m_GUI.Find("HUD")->IsEnabled());
    EXPECT_FALSE(m_GUI.Find("TravelBook")->IsEnabled());
    EXPECT_TRUE(m_GUI.Find("IngameMenu")->IsEnabled());
    // The next screen is used once, and one that is no library is not pushed.
    EXPECT_EQ(Ingame()->GetMenuNextScreen(), CRntString(""));
    EXPECT_EQ(Calls(), Strings{});
    // These three values decide how the menu mode behaves: no play time is counted, and closing
    // calls this function and then pops the items.
    EXPECT_FALSE(Menu()->IsCountingPlayTime());
    EXPECT_TRUE(Menu()->IsOpenedFromStart());
    EXPECT_EQ(Menu()->GetClosingCallback(), CRntString("menu_root.OnIngameMenuClosed"));
    EXPECT_EQ(Requested(), "INGAME_MENU");
}

TEST_F(IngameModeTest, ReturningFromTheMenuKeepsTheGUIAndTheOrbEffects) {
    // The files must be there before the entry, or the full pools asserted below would not be
    // reached.
    ProvideOrbEffects();
    EnterPlay();
    ASSERT_EQ(OrbPoolCounts(), kFullOrbPools);
    // An orb in flight over the menu and back.
    ASSERT_TRUE(m_pManager->DropPX(5.0f, base::math::CVector3D(), base::math::CVector3D()));
    // Kept to compare the pointer after the return: the orb must still carry the same effect, not
    // a new one put in its place.
    const engine::items::effect::IEffect* pInFlight = m_pManager->GetPXOrb(0).GetState().m_pEffect;
    Switch("INGAME_MENU");
    // Going to the menu unloads nothing, unlike leaving the level for another mode.
    EXPECT_EQ(m_pManager->GetUnloadFlags(), 0);
    EXPECT_EQ(Calls(), Strings{"forbidden_message.Hide(0)"});
    m_GUI.events.clear();
    // All three are set to the opposite of what play needs, so the checks after the switch pass
    // only if the return sets each of them.
    m_GUI.Find("IngameMenu")->Object()->SetEnabled(true);
    m_GUI.Find("HUD")->Object()->SetEnabled(false);
    m_GUI.Find("TravelBook")->Object()->SetEnabled(true);

    Switch("INGAME");
    // The events were cleared above, so a sum of 0 means that no object was created a second time.
    EXPECT_EQ(m_GUI.Count("Create:HUD") + m_GUI.Count("Create:TravelBook") + m_GUI.Count("Create:IngameMenu") +
                  m_GUI.Count("Create:Minimap"),
              0);
    EXPECT_FALSE(m_GUI.Find("IngameMenu")->IsEnabled());
    EXPECT_TRUE(m_GUI.Find("HUD")->IsEnabled());
    EXPECT_FALSE(m_GUI.Find("TravelBook")->IsEnabled());
    EXPECT_EQ(OrbPoolCounts(), kFullOrbPools);
    EXPECT_TRUE(m_pManager->GetPXOrb(0).IsActive());
    EXPECT_EQ(m_pManager->GetPXOrb(0).GetState().m_pEffect, pInFlight);
}

TEST_F(IngameModeTest, LeavingTheLevelReleasesTheGUIAndUnloadsByTheNextMode) {
    struct SCase {
        const char* szNext;
        int32_t iFlags;
        bool bKeepsOrbEffects;
    };
    // A cutscene keeps the orb effects and unloads with different flags; the main menu and the
    // credits are treated alike and empty the pools.
    const SCase cases[] = {{"CUTSCENE", 11, true}, {"MAINMENU", 27, false}, {"CREDITS", 27, false}};
    ProvideOrbEffects();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szNext);
        EnterPlay();
        ASSERT_EQ(OrbPoolCounts(), kFullOrbPools);
        CScheduledFunctionManager* pCalls = CScheduledFunctionManager::GetInstance();
        auto add = [&](bool bPersistent, bool bWhilePaused) {
            pCalls->Add(bPersistent, bWhilePaused, 5.0f,
                        base::mem::New<CLuaNamedFunction>(base::mem::E_ALLOC_LUA, CRntString("x.y"), g_pScriptState),
                        CRntString(""), nullptr);
        };
        add(false, false);  // AddSF
        add(true, false);   // AddPSF
        add(true, true);    // AddGUISF
        CCharClassManager* pClasses = CCharClassManager::GetInstance();
        // Registered only when missing, because the class may have survived the exit of the case
        // before.
        if (pClasses->FindCharClass(CRntString("BatClass")) == nullptr)
            pClasses->RegisterCharClass(CRntString("BatClass"), base::mem::New<CCharClass>(base::mem::E_ALLOC_LOGIC));
        // The shown message is accepted first.
        m_GUI.SetMessages(true, true);
        // Cleared so that the first event found later is the first one of the exit itself.
        m_GUI.events.clear();
        // Exit is called directly and only learns the name of the next mode, so no mode has to be
        // switched to and the manager's state can be read right after it.
        Ingame()->Exit(CRntString(c.szNext));
        // A level left for good deletes every character class.
        if (c.iFlags == 27) {
            EXPECT_EQ(pClasses->FindCharClass(CRntString("BatClass")), nullptr);
        }
        EXPECT_EQ(m_pManager->GetUnloadFlags(), c.iFlags);
        EXPECT_EQ(OrbPoolCounts(), c.bKeepsOrbEffects ? kFullOrbPools : kEmptyOrbPools);
        // Of the three calls added, the ordinary one is dropped and the two persistent ones
        // remain. They are still in the list of added calls, since no update has activated them.
        EXPECT_EQ(pCalls->GetAdded().GetCount(), 2);
        for (const char* szName : {"HUD", "Minimap", "TravelBook", "IngameMenu"})
            EXPECT_EQ(m_GUI.Find(szName), nullptr);
        // The shown message is accepted before any GUI object is destroyed.
        EXPECT_EQ(m_GUI.events.front(), "Accept");
        EXPECT_EQ(Ingame()->GetHUD(), nullptr);
        // Removes the persistent calls; left in, they would add to the count of the next case.
        pCalls->ClearByPersistence(true);
    }
}

TEST_F(IngameModeTest, BlurFadesOutAfterTheMenu) {
    EnterPlay();
    Ingame()->SetBlurLevel(1.0f);
    int iFrames = 0;
    // The limit of 100 frames ends the loop if the blur never reaches 0.
    while (Ingame()->GetBlurLevel() > 0.0f && iFrames < 100) {
        Ingame()->Update(1.0f / 60.0f);
        ++iFrames;
    }
    // The count fits a loss of 4 * dt of the level per frame, cut to 0 below 0.01. Each frame of
    // 1/60 s leaves 14/15: about 0.0105 after 66 frames and 0.0098 after 67.
    EXPECT_EQ(iFrames, 67);
    EXPECT_EQ(LastBlur(), 0.0f);

    Ingame()->SetBlurLevel(1.0f);
    // One long step takes the whole level, 4 * 0.25 = 1, and does not go below 0.
    Ingame()->Update(0.25f);
    EXPECT_EQ(Ingame()->GetBlurLevel(), 0.0f);

    Ingame()->SetBlurLevel(1.0f);
    Ingame()->Update(0.01f);
    // 1 - 4 * 0.01 = 0.96. The next update would leave about 0.92 if the faded-out screen did not
    // cut the blur to 0.
    EXPECT_NEAR(LastBlur(), 0.96f, 1e-5f);
    m_pManager->GetScreenFader()->FadeOut(base::math::CVector3D(), 0.0f);
    Ingame()->Update(0.01f);
    EXPECT_EQ(Ingame()->GetBlurLevel(), 0.0f);
}

TEST_F(IngameModeTest, ResetAndReloadRebuildTheMenuAndTheTravelBook) {
    EnterPlay();
    Ingame()->ResetIngameMenuGUI(CRntString("gui/scripts/other_root.lua"), CRntString("gui/scripts/OtherStart.lua"));
    // The old menu is destroyed with the first screen it had so far; the new one takes effect only
    // for the rebuilt menu.
    EXPECT_EQ(Calls(), Strings{"menu_root.Destroy(gui/scripts/IngameMenuStartScreen.lua)"});
    EXPECT_EQ(m_GUI.Find("IngameMenu")->sScript, "gui/scripts/other_root.lua");
    EXPECT_EQ(Ingame()->GetMenuFirstScreen(), CRntString("gui/scripts/OtherStart.lua"));

    // Goes back to the usual root script before the reload is tried, and both records are then
    // cleared so that only the reload shows in them.
    Ingame()->ResetIngameMenuGUI(CRntString("gui/scripts/menu_root.lua"), CRntString(""));
    m_GUI.events.clear();
    Calls();
    Ingame()->OnLuaLibrariesReloaded(0);
    EXPECT_EQ(Calls(), Strings{"menu_root.OnLuaLibrariesReloaded()"});
    // A reload destroys and recreates only the travel book. The menu object stays and is told of
    // it through its script.
    EXPECT_EQ(m_GUI.events, (Strings{"Destroy:TravelBook", "Create:TravelBook"}));
}

TEST_F(IngameModeTest, ShutDownTakesTheQTEManagerAndTheCutscenePlayerAlong) {
    // Both singletons must exist first, or finding none after the shutdown would prove nothing.
    ASSERT_NE(CQTEManager::GetInstance(), nullptr);
    ASSERT_NE(CCutscenePlayer::GetInstance(), nullptr);
    // From here m_pManager points to a destroyed manager and must not be used until it is assigned
    // again below.
    CGameManager::DestroyInstance();
    EXPECT_EQ(CQTEManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(CCutscenePlayer::GetInstancePtr(), nullptr);
    // A fresh manager for the fixture's tear-down.
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
}
