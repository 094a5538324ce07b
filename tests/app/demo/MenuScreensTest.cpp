// The main menu's screens played in process on the built demo folder: the
// room select's rows scroll under the keys with their scroll bar, and the
// room select's and the options' panels are framed; frames read back.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayTransform.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Stage.h"
#include "gui/widgets/IDataSet.h"
#include "gui/widgets/ItemRenderer.h"
#include "gui/widgets/List.h"
#include "gui/widgets/Model3D.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/Scroller.h"
#include "gui/widgets/SpriteGrid.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/signin/SignInManager.h"
#include "tests/app/demo/DemoFrame.h"
#include "tests/support/image/ImageCompare.h"
#include "window/WindowLayer.h"

namespace fs = std::filesystem;
using base::global::CRntString;

namespace {

// DIK codes.
constexpr uint8_t kKeyEnter = 28;
constexpr uint8_t kKeyEscape = 1;
constexpr uint8_t kKeyDown = 208;
constexpr uint8_t kKeyUp = 200;
// A key is held this many frames and left up as many.
constexpr int kPressFrames = 4;
constexpr int kFrameLimit = 3000;
constexpr uint32_t kShrink = 4;
constexpr uint32_t kGoldenTolerance = 6;

// The room select's entries in the list's order and the rows it shows at once.
const std::vector<std::string> kRoomEntries = {"HALL", "CHASM",    "CRYPT", "GALLERY", "THRONE", "WARD",
                                               "KEEP", "BARRACKS", "VAULT", "SANCTUM", "BACK"};
constexpr int32_t kRoomRows = 7;

GUI::CDisplayObject* FindGUI(const char* szPath) {
    GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    GUI::CDisplayObjectContainer* pRoot = pGui != nullptr ? pGui->GetRoot() : nullptr;
    return pRoot != nullptr ? pRoot->FindDescendant(CRntString(szPath)) : nullptr;
}

std::string MenuScreen() {
    lua_getglobal(g_pScriptState, "menu_root");
    std::string sName;
    if (lua_istable(g_pScriptState, -1)) {
        lua_getfield(g_pScriptState, -1, "screenName");
        if (lua_isstring(g_pScriptState, -1)) sName = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
    }
    lua_pop(g_pScriptState, 1);
    return sName;
}

bool InSettledMode(const char* szWanted) {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || pManager->IsLoading() || pManager->IsGameModeChangePending()) return false;
    const char* szMode = pManager->GetCurrentGameModeName();
    if (szMode == nullptr || std::strcmp(szMode, szWanted) != 0) return false;
    const CScreenFader* pFader = pManager->GetScreenFader();
    return pFader == nullptr || (pFader->GetPendingFadeIn() == nullptr && !pFader->IsFadedOut());
}

bool MenuSettled() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || pManager->IsLoading() || pManager->IsGameModeChangePending()) return false;
    const char* szMode = pManager->GetCurrentGameModeName();
    if (szMode == nullptr || std::strcmp(szMode, "MAINMENU") != 0) return false;
    const CScreenFader* pFader = pManager->GetScreenFader();
    return pFader == nullptr || (pFader->GetPendingFadeIn() == nullptr && !pFader->IsFadedOut());
}

// One step of the run: keys to press one after the other, then a wait until
// the condition has held a few frames, then a look at what is shown.
struct SStep {
    std::vector<uint8_t> keys;
    std::function<bool()> ready;
    std::function<void()> look;
};

struct SRun {
    std::vector<SStep> steps;
    size_t uStep = 0;
    size_t uKey = 0;
    int iKeyFrame = 0;
    int iHeld = 0;
    int iFrame = 0;
};
SRun g_run;

int StepFrame() {
    const int iResult = RunFrame();
    SRun& run = g_run;
    if (++run.iFrame >= kFrameLimit || run.uStep >= run.steps.size()) {
        SetQuitRequested();
        return iResult;
    }
    SStep& step = run.steps[run.uStep];
    if (run.uKey < step.keys.size()) {
        dinput::SetKeyDown(step.keys[run.uKey], run.iKeyFrame < kPressFrames);
        if (++run.iKeyFrame >= 2 * kPressFrames) {
            run.iKeyFrame = 0;
            ++run.uKey;
        }
        return iResult;
    }
    run.iHeld = step.ready() ? run.iHeld + 1 : 0;
    if (run.iHeld < 5) return iResult;
    if (step.look) step.look();
    run.iHeld = 0;
    run.uKey = 0;
    ++run.uStep;
    return iResult;
}

// What the room select shows after each key.
struct SRoomSelectLook {
    std::string sSelected;
    int32_t iFirstShown = -1;
    float fScrollPercent = -1.0f;
    // The selected row's top and bottom, and the pane's, in screen fractions.
    float fRowTop = -1.0f, fRowBottom = -1.0f, fPaneTop = -1.0f, fPaneBottom = -1.0f;
    // The thumb's top, its track's top and bottom.
    float fThumbTop = -1.0f, fThumbBottom = -1.0f, fTrackTop = -1.0f, fTrackBottom = -1.0f;
};

float Top(GUI::CDisplayObject* pObject) {
    return GUI::SDisplayTransform::ResolveOnScreen(pObject->GetGlobals().m_transform).y;
}

float Bottom(GUI::CDisplayObject* pObject) {
    const GUI::SDisplayTransform& t = pObject->GetGlobals().m_transform;
    return Top(pObject) + t.m_fSizeY * t.m_fScaleY;
}

SRoomSelectLook LookAtRoomSelect() {
    SRoomSelectLook look;
    auto* pList = dynamic_cast<GUI::CList*>(FindGUI("MainMenu.RoomSelectScreen.EntryPane.EntryList"));
    auto* pPane = dynamic_cast<GUI::CScrollPane*>(FindGUI("MainMenu.RoomSelectScreen.EntryPane"));
    auto* pScroller = dynamic_cast<GUI::CScroller*>(FindGUI("MainMenu.RoomSelectScreen.EntryScrollBar.Scroller"));
    GUI::CDisplayObject* pTrack = FindGUI("MainMenu.RoomSelectScreen.EntryScrollTrack");
    if (pList == nullptr || pPane == nullptr || pScroller == nullptr || pTrack == nullptr) return look;
    if (pList->GetDataSet() != nullptr && pList->GetSelected() >= 0)
        look.sSelected = pList->GetDataSet()->GetId(static_cast<uint32_t>(pList->GetSelected())).CStr();
    look.iFirstShown = pList->GetFirstShown();
    look.fScrollPercent = pScroller->GetScrollPercent();
    if (GUI::CDisplayObject* pRow = pList->GetSelectedRenderer()) {
        look.fRowTop = Top(pRow);
        look.fRowBottom = Bottom(pRow);
    }
    look.fPaneTop = Top(pPane);
    look.fPaneBottom = Bottom(pPane);
    look.fThumbTop = Top(pScroller);
    look.fThumbBottom = Bottom(pScroller);
    look.fTrackTop = Top(pTrack);
    look.fTrackBottom = Bottom(pTrack);
    return look;
}

// A frame's panel: its 9-grid's size and cells.
struct SFrameLook {
    bool bFound = false;
    uint32_t uColumns = 0, uRows = 0;
    float fSizeX = 0.0f, fSizeY = 0.0f;
    bool bDrawn = false;
};

SFrameLook LookAtFrame(const char* szPath) {
    SFrameLook look;
    auto* pGrid = dynamic_cast<GUI::CSpriteGrid*>(FindGUI(szPath));
    if (pGrid == nullptr) return look;
    look.bFound = true;
    look.uColumns = pGrid->GetColumns();
    look.uRows = pGrid->GetRows();
    look.fSizeX = pGrid->GetLocal().m_transform.m_fSizeX;
    look.fSizeY = pGrid->GetLocal().m_transform.m_fSizeY;
    look.bDrawn = pGrid->GetSpriteGrid2D() != nullptr;
    return look;
}

void ExpectGolden(const char* szName, const test::image::SImage& frame) {
    ASSERT_FALSE(frame.rgba.empty()) << szName << ": no frame read back";
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(GOLDEN_DIR, szName, frame, kGoldenTolerance);
    EXPECT_TRUE(result.bMatch) << szName << ": " << result.sMessage;
}

class MenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        m_previous = fs::current_path();
        // Each case its own folder: ctest runs them side by side.
        m_dir = m_previous / "scratch" / "MenuScreensTest" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::copy(DEMO_DIR, m_dir / "program", fs::copy_options::recursive);
        m_settings = (m_dir / "settings").string() + "/";
        fs::current_path(m_dir / "program");
        win32::ResetWindowStandIn();
        ResetWindowLayer();
        ResetFrameLoop();
        dinput::ResetDirectInput();
        SetSaveDataFolder(m_settings.c_str());
        win32::SetTestClock(1000);
        g_run = SRun();
    }
    void TearDown() override {
        ShutdownGame();
        dinput::ResetDirectInput();
        win32::UseRealClock();
        SetSaveDataFolder(nullptr);
        ResetWindowLayer();
        win32::ResetWindowStandIn();
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    void Play() {
        InitGame();
        CGameManager* pManager = CGameManager::GetInstancePtr();
        ASSERT_NE(pManager, nullptr);
        pManager->RequestGameMode(CRntString("MAINMENU"));
        if (CSignInManager* pSignIn = CSignInManager::GetInstance()) pSignIn->SignIn(0, "");
        WindowHooks.FrameHook = &StepFrame;
        win32::SetHeadlessFrameLimit(static_cast<uint32_t>(kFrameLimit) + 10);
        PumpMessages();
        ASSERT_EQ(g_run.uStep, g_run.steps.size())
            << "the run stopped at step " << g_run.uStep << ", the menu's screen: " << MenuScreen();
    }

    fs::path m_previous;
    fs::path m_dir;
    std::string m_settings;
};

// Down walks the room select's entries in order: the list shows seven rows
// and scrolls them so the selected entry is always one of them, inside the
// pane; the scroll bar's thumb follows the rows shown from the track's top to
// its bottom; past BACK the list comes back to HALL and the thumb to the top,
// Up from HALL goes to BACK at the bottom, and Enter there goes back.
TEST_F(MenuScreensTest, TheRoomSelectScrollsItsRowsToTheSelectedEntryAndItsScrollBarFollows) {
    std::vector<SRoomSelectLook> looks;
    test::image::SImage scrolled;
    auto onRoomSelect = [] { return MenuSettled() && MenuScreen() == "RoomSelectScreen"; };
    g_run.steps.push_back({{}, [] { return MenuSettled() && MenuScreen() == "MainMenuFrontScreen"; }, nullptr});
    g_run.steps.push_back(
        {{kKeyDown, kKeyDown, kKeyEnter}, onRoomSelect, [&] { looks.push_back(LookAtRoomSelect()); }});
    for (size_t i = 1; i <= kRoomEntries.size(); ++i) {
        g_run.steps.push_back({{kKeyDown}, onRoomSelect, [&, i] {
                                   looks.push_back(LookAtRoomSelect());
                                   if (i == 9) scrolled = demo_test::ReadBackBuffer(kShrink);
                               }});
    }
    g_run.steps.push_back({{kKeyUp}, onRoomSelect, [&] { looks.push_back(LookAtRoomSelect()); }});
    // Enter on BACK, shown by the last row of the scrolled list, is BACK's.
    g_run.steps.push_back(
        {{kKeyEnter}, [] { return MenuSettled() && MenuScreen() == "MainMenuFrontScreen"; }, nullptr});
    Play();

    const int32_t iSteps = static_cast<int32_t>(kRoomEntries.size()) - kRoomRows;
    ASSERT_EQ(looks.size(), kRoomEntries.size() + 2);
    for (size_t i = 0; i < looks.size(); ++i) {
        const SRoomSelectLook& look = looks[i];
        // After i Downs entry i (wrapping), after the last Up entry 10.
        const size_t uEntry = i + 1 == looks.size() ? kRoomEntries.size() - 1 : i % kRoomEntries.size();
        SCOPED_TRACE("look " + std::to_string(i) + ", entry " + kRoomEntries[uEntry]);
        EXPECT_EQ(look.sSelected, kRoomEntries[uEntry]);
        const int32_t iEntry = static_cast<int32_t>(uEntry);
        const int32_t iFirst = i + 1 == looks.size() ? iSteps : std::max(0, iEntry - kRoomRows + 1);
        EXPECT_EQ(look.iFirstShown, iFirst);
        EXPECT_NEAR(look.fScrollPercent, static_cast<float>(iFirst) / static_cast<float>(iSteps), 1e-4f);
        // The selected row is inside the pane, the pane on the screen.
        EXPECT_GE(look.fRowTop, look.fPaneTop - 1e-4f);
        EXPECT_LE(look.fRowBottom, look.fPaneBottom + 1e-4f);
        EXPECT_GE(look.fPaneTop, 0.0f);
        EXPECT_LE(look.fPaneBottom, 1.0f);
        // The thumb lies on its track, at its top at 0 % and its bottom at 100 %.
        EXPECT_GE(look.fThumbTop, look.fTrackTop - 1e-4f);
        EXPECT_LE(look.fThumbBottom, look.fTrackBottom + 1e-4f);
        const float fTravel = (look.fTrackBottom - look.fTrackTop) - (look.fThumbBottom - look.fThumbTop);
        EXPECT_NEAR(look.fThumbTop - look.fTrackTop, look.fScrollPercent * fTravel, 1e-3f);
    }
    ExpectGolden("room_select_sanctum", scrolled);
}

// The room select's and the options' panels are framed by a 9-grid of the
// frame's parts, drawn at the size the screen gives it.
TEST_F(MenuScreensTest, TheRoomSelectAndTheOptionsShowTheirFramedPanels) {
    SFrameLook roomFrame, optionsFrame;
    test::image::SImage room, options;
    auto onScreen = [](const char* szScreen) {
        return [szScreen] { return MenuSettled() && MenuScreen() == szScreen; };
    };
    g_run.steps.push_back({{}, onScreen("MainMenuFrontScreen"), nullptr});
    g_run.steps.push_back({{kKeyDown, kKeyDown, kKeyEnter}, onScreen("RoomSelectScreen"), [&] {
                               roomFrame = LookAtFrame("MainMenu.RoomSelectScreen.Frame");
                               room = demo_test::ReadBackBuffer(kShrink);
                           }});
    // Cancel goes back; OPTIONS is one up from EXTRAS.
    g_run.steps.push_back({{kKeyEscape}, onScreen("MainMenuFrontScreen"), nullptr});
    g_run.steps.push_back({{kKeyUp, kKeyEnter}, onScreen("OptionsScreen"), [&] {
                               optionsFrame = LookAtFrame("MainMenu.OptionsScreen.Frame");
                               options = demo_test::ReadBackBuffer(kShrink);
                           }});
    Play();

    struct {
        const char* szName;
        const SFrameLook& look;
        float fSizeX, fSizeY;
    } const kFrames[] = {{"room select", roomFrame, 0.47f, 0.6f}, {"options", optionsFrame, 0.62f, 0.6f}};
    for (const auto& frame : kFrames) {
        SCOPED_TRACE(frame.szName);
        ASSERT_TRUE(frame.look.bFound) << "no frame";
        EXPECT_EQ(frame.look.uColumns, 3u);
        EXPECT_EQ(frame.look.uRows, 3u);
        EXPECT_NEAR(frame.look.fSizeX, frame.fSizeX, 1e-4f);
        EXPECT_NEAR(frame.look.fSizeY, frame.fSizeY, 1e-4f);
        EXPECT_TRUE(frame.look.bDrawn) << "the frame has no grid to draw";
    }
    ExpectGolden("room_select", room);
    ExpectGolden("options", options);
}

// The in-game menu's first screen shows the hero turning in its model view:
// the view made its entity of the class "heroview" in the scene slot of the stage
// "3D", its angle grows while the menu is open, the stage is off while the
// options cover the screen, and the view is released with the menu.
TEST_F(MenuScreensTest, TheIngameMenuShowsTheHeroTurningInItsModelView) {
    struct SViewLook {
        bool bFound = false;
        bool bStageOn = false;
        std::string sEntityClass;
        int32_t iSlot = -1;
        float fAngle = 0.0f;
    };
    auto lookAtView = [] {
        SViewLook look;
        const GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
        const GUI::CStage* pStage = pGui != nullptr ? pGui->FindStage("3D") : nullptr;
        look.bStageOn = pStage != nullptr && pStage->IsEnabled();
        auto* pView = dynamic_cast<GUI::CModel3D*>(FindGUI("IngameMenu.IngameMenuStartScreen.HeroView"));
        if (pView == nullptr) return look;
        look.bFound = true;
        const CEntity* pEntity = pView->GetMainEntity();
        const CRntString* pClass = pEntity != nullptr ? pEntity->GetCharClassName() : nullptr;
        if (pClass != nullptr) look.sEntityClass = pClass->CStr();
        look.iSlot = pView->GetSceneSlot();
        look.fAngle = pView->GetLocal().m_transform.m_fAngle;
        return look;
    };
    SViewLook opened, later, underOptions, back, closed;
    test::image::SImage menu;
    auto inMenu = [] { return InSettledMode("INGAME_MENU") && MenuScreen() == "IngameMenuStartScreen"; };
    g_run.steps.push_back({{}, [] { return MenuSettled() && MenuScreen() == "MainMenuFrontScreen"; }, nullptr});
    // EXTRAS, HALL.
    g_run.steps.push_back(
        {{kKeyDown, kKeyDown, kKeyEnter}, [] { return MenuSettled() && MenuScreen() == "RoomSelectScreen"; }, nullptr});
    g_run.steps.push_back(
        {{kKeyEnter}, [] { return InSettledMode("INGAME") && CGameManager::Get().GetPlayer() != nullptr; }, nullptr});
    g_run.steps.push_back({{kKeyEscape}, inMenu, [&] { opened = lookAtView(); }});
    g_run.steps.push_back({{},
                           [&] { return inMenu() && lookAtView().fAngle > opened.fAngle + 0.5f; },
                           [&] {
                               later = lookAtView();
                               menu = demo_test::ReadBackBuffer(kShrink);
                           }});
    // OPTIONS over the screen hides the view's stage; cancel shows it again.
    g_run.steps.push_back({{kKeyDown, kKeyEnter},
                           [] { return InSettledMode("INGAME_MENU") && MenuScreen() == "OptionsScreen"; },
                           [&] { underOptions = lookAtView(); }});
    g_run.steps.push_back({{kKeyEscape}, inMenu, [&] { back = lookAtView(); }});
    g_run.steps.push_back({{kKeyEscape}, [] { return InSettledMode("INGAME"); }, [&] { closed = lookAtView(); }});
    Play();

    ASSERT_TRUE(opened.bFound) << "no model view in the in-game menu";
    EXPECT_EQ(opened.sEntityClass, "heroview");
    EXPECT_EQ(opened.iSlot, 3) << "the view is not in the slot of the stage \"3D\"";
    EXPECT_GT(later.fAngle, opened.fAngle) << "the hero does not turn";
    EXPECT_TRUE(opened.bStageOn);
    EXPECT_FALSE(underOptions.bStageOn) << "the hero shows over the options";
    EXPECT_TRUE(back.bStageOn) << "the hero is gone once back from the options";
    EXPECT_TRUE(back.bFound);
    EXPECT_FALSE(closed.bFound) << "the view outlived the menu";
    ExpectGolden("ingame_menu_hero", menu);
}

}  // namespace
