// The program's own run, from its start-up through the intro and the main menu
// into the demo room, in this process on a copy of the built demo folder with
// the clock frozen (each frame takes the same time, so the room comes at the
// same frame on any machine). The frame capture of the README's run
// (DUSKMERE_CAPTURE_FRAME, DUSKMERE_CAPTURE_FILE) writes a frame of the room;
// it must show the hero, the floor and the block, and matches its golden image
// at an eighth of its size. The intro's own case reads frames back from the
// device: the legal notice, the main menu with its entries and the room with the
// HUD, each image matching its golden one at a quarter of its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/GameInit.h"
#include "app/main/GameMain.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "graphics/d3d9/DeviceContext.h"
#include "gui/core/GUIManager.h"
#include "gui/hud/HUD.h"
#include "gui/widgets/IDataSet.h"
#include "gui/widgets/List.h"
#include "gui/widgets/ProgressBar.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Surface.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/steam/SteamFacade.h"
#include "tests/app/demo/DemoFrame.h"
#include "tests/app/main/ProgramRunFixture.h"
#include "tests/support/image/ImageCompare.h"
#include "window/WindowLayer.h"

namespace {

using base::math::CVector3D;

// The frame the capture writes: with the frozen clock the room is ready (loaded,
// faded in) at frame 1183, and the hero stands still (no key is held in the room). Room frames are the costly ones: few
// are drawn.
constexpr uint32_t kCaptureFrame = 1240;
// Frames the room must have been ready before the capture.
constexpr uint32_t kSettleFrames = 30;
constexpr uint32_t kShrink = 8;
constexpr uint32_t kGoldenTolerance = 6;
constexpr uint32_t kGoldenStrayPercent = 2;
constexpr uint32_t kGoldenStrayLimit = 48;
// The block's near top corner, facing the start point, and a point of the floor
// between the hero and the block.
const CVector3D kBlockCorner(3000.0f, 320.0f, 0.0f);
const CVector3D kFloorPoint(2700.0f, 0.0f, 0.0f);

struct SAtCapture {
    bool bInRoom = false;
    CVector3D vPlayer;
    bool bPlayerOnScreen = false;
    bool bBlockOnScreen = false;
    bool bFloorOnScreen = false;
};

uint32_t g_uFrames = 0;
uint32_t g_uReadyAt = 0;
SAtCapture g_atCapture;

// The front end waits for the player: as a player would, the run presses Enter
// on the title once the main menu has faded in (signing the keyboard's user
// in), and again on "NEW GAME", each held for a few frames.
constexpr uint8_t kKeyEnter = 28;
constexpr uint32_t kSignInFrame = 37;
constexpr uint32_t kNewGameFrame = 46;
constexpr uint32_t kKeyHeldFrames = 3;
uint32_t g_uFrontEndFrames = 0;

void PlayFrontEnd() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    const char* szMode = pManager != nullptr ? pManager->GetCurrentGameModeName() : nullptr;
    if (szMode == nullptr || std::strcmp(szMode, "MAINMENU") != 0) {
        if (g_uFrontEndFrames > 0) dinput::SetKeyDown(kKeyEnter, false);
        return;
    }
    ++g_uFrontEndFrames;
    const bool bDown = (g_uFrontEndFrames >= kSignInFrame && g_uFrontEndFrames < kSignInFrame + kKeyHeldFrames) ||
                       (g_uFrontEndFrames >= kNewGameFrame && g_uFrontEndFrames < kNewGameFrame + kKeyHeldFrames);
    dinput::SetKeyDown(kKeyEnter, bDown);
}

bool IsRoomShown() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || pManager->IsLoading() || pManager->GetScenario() == nullptr) return false;
    const char* szMode = pManager->GetCurrentGameModeName();
    if (szMode == nullptr || std::strcmp(szMode, "INGAME") != 0 || pManager->GetPlayer() == nullptr) return false;
    const CScreenFader* pFader = pManager->GetScreenFader();
    return pFader == nullptr || (pFader->GetPendingFadeIn() == nullptr && !pFader->IsFadedOut());
}

bool OnScreen(const CVector3D& vPoint) {
    d3d9::D3DVIEWPORT9 viewport = {};
    CEngine::GetInstance()->GetSceneSlotViewport(0, viewport);
    int iX = -1;
    int iY = -1;
    CEngine::GetInstance()->WorldToScreen(vPoint, iX, iY);
    return iX >= 0 && iY >= 0 && iX < static_cast<int>(viewport.Width) && iY < static_cast<int>(viewport.Height);
}

// The frame loop's frame, counted; at the captured frame what it shows is noted
// and the run ends (as a closed window ends it).
int CountedFrame() {
    PlayFrontEnd();
    const int iResult = RunFrame();
    ++g_uFrames;
    if (g_uReadyAt == 0 && IsRoomShown()) g_uReadyAt = g_uFrames;
    if (g_uFrames < kCaptureFrame) return iResult;
    g_atCapture.bInRoom = IsRoomShown();
    if (CEntity* pPlayer = CGameManager::GetInstance()->GetPlayer()) {
        g_atCapture.vPlayer = pPlayer->GetPosition();
        g_atCapture.bPlayerOnScreen = OnScreen(g_atCapture.vPlayer);
    }
    g_atCapture.bBlockOnScreen = OnScreen(kBlockCorner);
    g_atCapture.bFloorOnScreen = OnScreen(kFloorPoint);
    return 0;
}

test::image::SImage Shrink(const test::image::SImage& full, uint32_t uShrink = kShrink) {
    return demo_test::Shrink(full, uShrink);
}

// The program run in this process with the frame hook until the hook ends it
// (or the frame limit); a capture frame of 0 captures none.
class ProgramFrameTest : public ProgramRunFixture {
protected:
    void RunInProcess(int (*pHook)(), uint32_t uFrameLimit, uint32_t uCaptureFrame, const std::string& sCapture) {
        CopyDemo();
        const fs::path previous = fs::current_path();
        const std::string sFrame = std::to_string(uCaptureFrame);
        fs::current_path(m_game);
        ::setenv("HOME", m_home.c_str(), 1);
        ::unsetenv("LOCAL_STEAM_DIR");
        if (uCaptureFrame > 0) {
            ::setenv("DUSKMERE_CAPTURE_FRAME", sFrame.c_str(), 1);
            ::setenv("DUSKMERE_CAPTURE_FILE", sCapture.c_str(), 1);
        }
        win32::SetTestClock(1000);
        g_uFrontEndFrames = 0;
        dinput::ResetDirectInput();
        base::mem::InstallGlobalAllocator();
        ASSERT_TRUE(SteamStart());
        // As main does: every paint runs the Steam callbacks.
        WindowHooks.OverlayCallbacksHook = &SteamRunCallbacks;
        WindowHooks.OverlayActiveHook = &SteamIsOverlayActive;
        InitSettingsPaths();
        CreateApplication();
        ASSERT_TRUE(CheckStartup());
        WindowHooks.FrameHook = pHook;
        win32::SetHeadlessFrameLimit(uFrameLimit);
        PumpMessages();
        ShutdownGame();
        SteamStop();
        WindowHooks.OverlayCallbacksHook = nullptr;
        WindowHooks.OverlayActiveHook = nullptr;
        win32::UseRealClock();
        dinput::ResetDirectInput();
        ::unsetenv("DUSKMERE_CAPTURE_FRAME");
        ::unsetenv("DUSKMERE_CAPTURE_FILE");
        fs::current_path(previous);
    }
};

// The README's run with a frame captured in the room: the player stands on the
// room's start point, and the frame shows him, the floor and the block.
TEST_F(ProgramFrameTest, ACapturedFrameOfTheRoomShowsTheHeroTheFloorAndTheBlock) {
    const std::string sCapture = (m_dir / "frame.png").string();
    RunInProcess(&CountedFrame, kCaptureFrame + 10, kCaptureFrame, sCapture);

    ASSERT_EQ(g_uFrames, kCaptureFrame) << "the run ended early";
    ASSERT_TRUE(g_atCapture.bInRoom) << "the room is not shown at the captured frame";
    ASSERT_GT(g_uReadyAt, 0u);
    EXPECT_LE(g_uReadyAt + kSettleFrames, kCaptureFrame)
        << "the room was ready at frame " << g_uReadyAt << ": the capture comes too soon after it";
    // On "StartPoint0", standing on the floor.
    EXPECT_NEAR(g_atCapture.vPlayer.x, 2400.0f, 1.0f);
    EXPECT_NEAR(g_atCapture.vPlayer.y, 90.0f, 5.0f);
    EXPECT_TRUE(g_atCapture.bPlayerOnScreen) << "the hero is out of the frame";
    EXPECT_TRUE(g_atCapture.bBlockOnScreen) << "the block's edge is out of the frame";
    EXPECT_TRUE(g_atCapture.bFloorOnScreen) << "the floor before the block is out of the frame";

    test::image::SImage full;
    ASSERT_TRUE(test::image::ReadPng(sCapture, full)) << "no frame written to " << sCapture;
    EXPECT_EQ(full.uWidth, 1280u);
    EXPECT_EQ(full.uHeight, 720u);
    const test::image::SImage small = Shrink(full);
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(GOLDEN_DIR, "program_room", small, kGoldenTolerance);
    if (!result.bMatch) {
        const uint32_t uStrayAllowed = small.uWidth * small.uHeight * kGoldenStrayPercent / 100;
        EXPECT_TRUE(result.uDifferentPixels > 0 && result.uDifferentPixels <= uStrayAllowed &&
                    result.uLargestDifference <= kGoldenStrayLimit)
            << result.sMessage << " (largest difference " << result.uLargestDifference << ")";
    }
}

// ---- The intro played into the room

// The legal notice is faded in (0.1 s of black, 1 s of fade) and holds for 4 s.
constexpr uint32_t kLegalFrame = 150;
// The main menu's frame read back: it has faded in (0.1 s of black, 0.5 s of fade),
// the title gave way to the list, and "NEW GAME" has not been chosen yet.
constexpr uint32_t kMenuFrame = 42;
// Frames the room has been ready, the HUD's player area on, before its frame.
constexpr uint32_t kHUDFrame = 30;
constexpr uint32_t kGUIShrink = 4;

struct SIntroRun {
    uint32_t uFrames = 0;
    uint32_t uMenuFrames = 0;
    uint32_t uReadyAt = 0;
    test::image::SImage legal, menu, hud;
    bool bLegalShown = false;
    std::vector<std::string> menuEntries;
    float fLifeShown = -1.0f;
    // The hero's height on the first frame the room shows.
    float fHeroYShown = -1.0f;
};
SIntroRun g_intro;

// The back buffer as the frame left it, shrunk by kGUIShrink.
test::image::SImage ReadBack() { return demo_test::ReadBackBuffer(kGUIShrink); }

const char* CurrentMode() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    const char* szMode = pManager != nullptr ? pManager->GetCurrentGameModeName() : nullptr;
    return szMode != nullptr ? szMode : "";
}

GUI::CDisplayObject* FindGUI(const char* szPath) {
    GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    GUI::CDisplayObjectContainer* pRoot = pGui != nullptr ? pGui->GetRoot() : nullptr;
    return pRoot != nullptr ? pRoot->FindDescendant(base::global::CRntString(szPath)) : nullptr;
}

// Reads back the legal notice, the main menu's entries and, once the room is ready, the
// room with the HUD's player area switched on (as the hero's combat mode will);
// the run ends after the HUD's frame.
int IntroFrame() {
    PlayFrontEnd();
    const int iResult = RunFrame();
    SIntroRun& run = g_intro;
    ++run.uFrames;
    if (run.uFrames == kLegalFrame) {
        run.legal = ReadBack();
        GUI::CDisplayObject* pLegal = FindGUI("IntroLogos.LegalSplash");
        run.bLegalShown = pLegal != nullptr && pLegal->GetLocal().m_bEnabled;
    }
    if (std::strcmp(CurrentMode(), "MAINMENU") == 0 && ++run.uMenuFrames == kMenuFrame) {
        run.menu = ReadBack();
        auto* pList = dynamic_cast<GUI::CList*>(FindGUI("MainMenu.MainMenuFrontScreen.EntryList"));
        if (GUI::IDataSet* pData = pList != nullptr ? pList->GetDataSet() : nullptr) {
            for (uint32_t i = 0; i < pData->GetCount(); ++i) run.menuEntries.push_back(pData->GetId(i).CStr());
        }
    }
    if (run.uReadyAt == 0 && IsRoomShown()) {
        run.uReadyAt = run.uFrames;
        run.fHeroYShown = CGameManager::GetInstance()->GetPlayer()->GetPosition().y;
        GUI::CHUD::SetHUDIndicatorActive(true);
    }
    if (run.uReadyAt > 0 && run.uFrames == run.uReadyAt + kHUDFrame) {
        run.hud = ReadBack();
        if (auto* pBar = dynamic_cast<GUI::CProgressBar*>(FindGUI("HUD.PlayerHUD.LifeBar")))
            run.fLifeShown = pBar->GetProgressPct();
        return 0;
    }
    return iResult;
}

void ExpectGolden(const char* szName, const test::image::SImage& frame) {
    ASSERT_FALSE(frame.rgba.empty()) << szName << ": no frame read back";
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(GOLDEN_DIR, szName, frame, kGoldenTolerance);
    if (result.bMatch) return;
    const uint32_t uStrayAllowed = frame.uWidth * frame.uHeight * kGoldenStrayPercent / 100;
    EXPECT_TRUE(result.uDifferentPixels > 0 && result.uDifferentPixels <= uStrayAllowed &&
                result.uLargestDifference <= kGoldenStrayLimit)
        << szName << ": " << result.sMessage << " (largest difference " << result.uLargestDifference << ")";
}

// The front end drawn from the demo's GUI scripts: the legal notice's splash,
// the main menu with the entries its screen script gave its list, and the room
// with the HUD's life bar full, bound to the hero's life. The menu fades to
// black before the room's load, so the room fades in and shows the hero
// standing: in his first half second he is held where the start point put him,
// on the floor's surface.
TEST_F(ProgramFrameTest, TheIntroShowsTheSplashesTheMainMenuAndTheRoomWithTheHUD) {
    g_intro = SIntroRun();
    RunInProcess(&IntroFrame, 1400, 0, "");
    const SIntroRun& run = g_intro;
    EXPECT_TRUE(run.bLegalShown) << "the legal notice is not the splash shown at frame " << kLegalFrame;
    EXPECT_EQ(run.menuEntries, (std::vector<std::string>{"NEW GAME", "OPTIONS", "EXTRAS", "EXIT"}));
    EXPECT_GT(run.uMenuFrames, kMenuFrame) << "the menu did not hold until its frame";
    ASSERT_GT(run.uReadyAt, 0u) << "the room never showed";
    EXPECT_LE(run.uReadyAt, 1250u) << "the menu holds the room back too long";
    EXPECT_NEAR(run.fHeroYShown, 90.0f, 5.0f) << "the room showed before the hero stood on the floor";
    EXPECT_FLOAT_EQ(run.fLifeShown, 1.0f);
    ExpectGolden("intro_legal", run.legal);
    ExpectGolden("main_menu", run.menu);
    ExpectGolden("room_hud", run.hud);
}

// ---- The strips beside the game area

// Frames after the room's fade-in began at which the back buffer is read: the
// room is then half covered and the blurred scene under the fade.
constexpr uint32_t kFadeFrames[] = {15, 35};

struct SStripRun {
    uint32_t uFrames = 0;
    uint32_t uFadeAt = 0;
    std::vector<test::image::SImage> frames;
};
SStripRun g_strips;

int StripFrame() {
    PlayFrontEnd();
    const int iResult = RunFrame();
    SStripRun& run = g_strips;
    ++run.uFrames;
    if (run.uFadeAt == 0 && IsRoomShown()) run.uFadeAt = run.uFrames;
    if (run.uFadeAt == 0) return iResult;
    for (uint32_t uAfter : kFadeFrames) {
        if (run.uFrames == run.uFadeAt + uAfter) run.frames.push_back(demo_test::ReadBackBuffer(1));
    }
    return run.frames.size() == std::size(kFadeFrames) ? 0 : iResult;
}

// The brightest channel of the columns [uFrom, uTo) of the image.
uint32_t Brightest(const test::image::SImage& image, uint32_t uFrom, uint32_t uTo) {
    uint32_t uMax = 0;
    for (uint32_t y = 0; y < image.uHeight; ++y) {
        for (uint32_t x = uFrom; x < uTo; ++x) {
            const uint8_t* pPixel = image.At(x, y);
            for (uint32_t c = 0; c < 3; ++c) uMax = std::max<uint32_t>(uMax, pPixel[c]);
        }
    }
    return uMax;
}

// At 1280 x 720 the 5:3 game area is 1200 columns wide, centred: the fade
// covers it, and the 40 columns each side of it stay black while the room
// fades in, though the post-process blurs the scene up to the area's edges.
TEST_F(ProgramFrameTest, TheStripsBesideTheGameAreaStayBlackWhileTheRoomFadesIn) {
    g_strips = SStripRun();
    RunInProcess(&StripFrame, 1400, 0, "");
    const SStripRun& run = g_strips;
    ASSERT_GT(run.uFadeAt, 0u) << "the room never faded in";
    ASSERT_EQ(run.frames.size(), std::size(kFadeFrames));
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const test::image::SImage& frame = run.frames[i];
        SCOPED_TRACE("frame " + std::to_string(kFadeFrames[i]) + " of the fade-in");
        ASSERT_EQ(frame.uWidth, 1280u);
        ASSERT_EQ(frame.uHeight, 720u);
        EXPECT_LE(Brightest(frame, 0, 40), 1u) << "the left strip is lit";
        EXPECT_LE(Brightest(frame, 1240, 1280), 1u) << "the right strip is lit";
        EXPECT_GT(Brightest(frame, 40, 1240), 20u) << "the room does not show through the fade";
    }
}

}  // namespace
