// The program's own run, from its start-up through the intro and the main menu
// into the demo room, in this process on a copy of the built demo folder with
// the clock frozen (each frame takes the same time, so the room comes at the
// same frame on any machine). The frame capture of the README's run
// (DUSKMERE_CAPTURE_FRAME, DUSKMERE_CAPTURE_FILE) writes a frame of the room;
// it must show the hero, the floor and the block, and matches its golden image
// at an eighth of its size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/frame/FrameLoop.h"
#include "app/game/GameInit.h"
#include "app/main/GameMain.h"
#include "app/steam/SteamFacade.h"
#include "app/window/WindowLayer.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "platform/d3d9/Device.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "tests/app/main/ProgramRunFixture.h"
#include "tests/support/image/ImageCompare.h"

namespace {

using base::math::CVector3D;

// The frame the capture writes: with the frozen clock the room is ready (loaded,
// faded in) at frame 1115, and the hero stands still (nobody is signed in, so
// the keys do not move him). Room frames are the costly ones: few are drawn.
constexpr uint32_t kCaptureFrame = 1160;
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

test::image::SImage Shrink(const test::image::SImage& full) {
    test::image::SImage small;
    small.uWidth = full.uWidth / kShrink;
    small.uHeight = full.uHeight / kShrink;
    small.rgba.resize(size_t{small.uWidth} * small.uHeight * 4);
    for (uint32_t y = 0; y < small.uHeight; ++y) {
        for (uint32_t x = 0; x < small.uWidth; ++x) {
            for (uint32_t c = 0; c < 4; ++c) {
                uint32_t uSum = 0;
                for (uint32_t dy = 0; dy < kShrink; ++dy) {
                    for (uint32_t dx = 0; dx < kShrink; ++dx) uSum += full.At(x * kShrink + dx, y * kShrink + dy)[c];
                }
                small.rgba[(size_t{y} * small.uWidth + x) * 4 + c] = static_cast<uint8_t>(uSum / (kShrink * kShrink));
            }
        }
    }
    return small;
}

using ProgramFrameTest = ProgramRunFixture;

// The README's run with a frame captured in the room: the player stands on the
// room's start point, and the frame shows him, the floor and the block.
TEST_F(ProgramFrameTest, ACapturedFrameOfTheRoomShowsTheHeroTheFloorAndTheBlock) {
    CopyDemo();
    const fs::path previous = fs::current_path();
    const std::string sCapture = (m_dir / "frame.png").string();
    const std::string sFrame = std::to_string(kCaptureFrame);
    fs::current_path(m_game);
    ::setenv("HOME", m_home.c_str(), 1);
    ::unsetenv("LOCAL_STEAM_DIR");
    ::setenv("DUSKMERE_CAPTURE_FRAME", sFrame.c_str(), 1);
    ::setenv("DUSKMERE_CAPTURE_FILE", sCapture.c_str(), 1);
    win32::SetTestClock(1000);
    base::mem::InstallGlobalAllocator();
    ASSERT_TRUE(SteamStart());
    // As main does: every paint runs the Steam callbacks.
    WindowHooks.OverlayCallbacksHook = &SteamRunCallbacks;
    WindowHooks.OverlayActiveHook = &SteamIsOverlayActive;
    InitSettingsPaths();
    CreateApplication();
    ASSERT_TRUE(CheckStartup());
    WindowHooks.FrameHook = &CountedFrame;
    win32::SetHeadlessFrameLimit(kCaptureFrame + 10);
    PumpMessages();
    ShutdownGame();
    SteamStop();
    WindowHooks.OverlayCallbacksHook = nullptr;
    WindowHooks.OverlayActiveHook = nullptr;
    win32::UseRealClock();
    ::unsetenv("DUSKMERE_CAPTURE_FRAME");
    ::unsetenv("DUSKMERE_CAPTURE_FILE");
    fs::current_path(previous);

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

}  // namespace
