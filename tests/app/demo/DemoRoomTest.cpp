// The demo room played in process: the game starts on a copy of the built demo
// folder, goes straight to the main menu (whose script asks for the room), and
// once the room is loaded the frames get keys through the keyboard's test
// controls. The clock is frozen, so every frame takes the same time.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "app/input/InputManager.h"
#include "app/signin/SignInManager.h"
#include "app/window/WindowLayer.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/items/Engine.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/PureFollowCameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"

namespace fs = std::filesystem;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// DIK codes of the in-game keys: right ("d") and cross ("Spc").
constexpr uint8_t kKeyRight = 32;
constexpr uint8_t kKeyCross = 57;
// Frames the room may take to load; frames it gets to settle before the keys.
constexpr int kLoadFrameLimit = 900;
constexpr int kSettleFrames = 20;

// The step the frame hook runs after each frame once the room is ready; it
// gets the frame number counted from 1 and returns false to end the run.
std::function<bool(int)> g_step;
int g_iWaited = 0;
int g_iReadyFor = 0;
int g_iRoomFrame = 0;
bool g_bRoomReady = false;

bool IsRoomReady() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || pManager->IsLoading() || pManager->IsGameModeChangePending()) return false;
    if (std::strcmp(pManager->GetCurrentGameModeName(), "INGAME") != 0) return false;
    return pManager->GetPlayer() != nullptr && pManager->GetScenario() != nullptr;
}

int SteppedFrame() {
    const int iResult = RunFrame();
    if (!g_bRoomReady) {
        ++g_iWaited;
        g_iReadyFor = IsRoomReady() ? g_iReadyFor + 1 : 0;
        if (g_iReadyFor >= kSettleFrames) {
            g_bRoomReady = true;
        } else if (g_iWaited >= kLoadFrameLimit) {
            SetQuitRequested();
        }
        return iResult;
    }
    ++g_iRoomFrame;
    if (!g_step || !g_step(g_iRoomFrame)) SetQuitRequested();
    return iResult;
}

CEntity* Player() { return CGameManager::GetInstance()->GetPlayer(); }

CCameraComponent* CameraComponent() {
    CEntity* pCamera = CGameManager::GetInstance()->GetCamera();
    return pCamera != nullptr ? pCamera->GetCachedComponentAs<CCameraComponent>(E_CACHED_CAMERA) : nullptr;
}

class DemoRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_previous = fs::current_path();
        m_dir = m_previous / "scratch" / pInfo->name();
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
        g_step = nullptr;
        g_iWaited = g_iReadyFor = g_iRoomFrame = 0;
        g_bRoomReady = false;
    }
    void TearDown() override {
        ShutdownGame();
        g_step = nullptr;
        dinput::ResetDirectInput();
        win32::UseRealClock();
        SetSaveDataFolder(nullptr);
        ResetWindowLayer();
        win32::ResetWindowStandIn();
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    // Starts the game, skips the intro for the main menu, and runs the room
    // with the step until it ends; false when the room never became ready.
    bool PlayRoom(std::function<bool(int)> step, uint32_t uMaxRoomFrames) {
        InitGame();
        CGameManager* pManager = CGameManager::GetInstancePtr();
        if (pManager == nullptr) return false;
        pManager->RequestGameMode(CRntString("MAINMENU"));
        // The front end signs the user in from the keyboard (device 0) before play;
        // without a signed-in device the keyboard's directions give no axis.
        if (CSignInManager* pSignIn = CSignInManager::GetInstance()) pSignIn->SignIn(0, "");
        WindowHooks.FrameHook = &SteppedFrame;
        g_step = std::move(step);
        win32::SetHeadlessFrameLimit(static_cast<uint32_t>(kLoadFrameLimit) + uMaxRoomFrames);
        PumpMessages();
        return g_bRoomReady;
    }

    // Loads the test's step script into the game's script state.
    static void LoadSteps() {
        ASSERT_NE(g_pScriptState, nullptr);
        ASSERT_EQ(luaL_dofile(g_pScriptState, STEPS_SCRIPT), 0) << lua_tostring(g_pScriptState, -1);
    }
    // Runs DemoSteps.<name>() and returns its number; a raised error fails the test.
    static double Step(const char* szName) {
        lua_State* pState = g_pScriptState;
        lua_getglobal(pState, "DemoSteps");
        lua_getfield(pState, -1, szName);
        lua_remove(pState, -2);
        if (lua_pcall(pState, 0, 1, 0) != 0) {
            ADD_FAILURE() << "DemoSteps." << szName << ": " << lua_tostring(pState, -1);
            lua_pop(pState, 1);
            return 0.0;
        }
        const double fResult = lua_tonumber(pState, -1);
        lua_pop(pState, 1);
        return fResult;
    }

    fs::path m_previous;
    fs::path m_dir;
    std::string m_settings;
};

// Right for 2 s, then cross: the player walks right and jumps, and never
// leaves the screen.
TEST_F(DemoRoomTest, WalksAndJumpsUnderTheFollowingCamera) {
    constexpr int kWalkFrames = 120;
    constexpr int kCrossFrames = 8;
    constexpr int kLastFrame = 170;
    float fStartX = 0.0f;
    float fGroundY = 0.0f;
    float fHighestY = -1.0e9f;
    float fWalkedX = 0.0f;
    std::vector<std::string> outside;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = Player();
        if (pPlayer == nullptr) {
            ADD_FAILURE() << "the player went at frame " << iFrame;
            return false;
        }
        const CVector3D vPosition = pPlayer->GetPosition();
        if (iFrame == 1) {
            fStartX = vPosition.x;
            fGroundY = vPosition.y;
        }
        if (iFrame > kWalkFrames) fHighestY = std::max(fHighestY, vPosition.y);
        if (iFrame == kWalkFrames) fWalkedX = vPosition.x - fStartX;

        d3d9::D3DVIEWPORT9 viewport = {};
        CEngine::GetInstance()->GetSceneSlotViewport(0, viewport);
        int iX = -1;
        int iY = -1;
        CEngine::GetInstance()->WorldToScreen(vPosition, iX, iY);
        if (iX < 0 || iY < 0 || iX >= static_cast<int>(viewport.Width) || iY >= static_cast<int>(viewport.Height))
            outside.push_back("frame " + std::to_string(iFrame) + ": " + std::to_string(iX) + ", " + std::to_string(iY));

        dinput::SetKeyDown(kKeyRight, iFrame < kWalkFrames);
        dinput::SetKeyDown(kKeyCross, iFrame >= kWalkFrames && iFrame < kWalkFrames + kCrossFrames);
        return iFrame < kLastFrame;
    };
    ASSERT_TRUE(PlayRoom(step, kLastFrame + 10)) << "the room never became ready";
    EXPECT_EQ(g_iRoomFrame, kLastFrame);
    EXPECT_GT(fWalkedX, 1.0f) << "the player did not walk right";
    EXPECT_GT(fHighestY - fGroundY, 50.0f) << "the player did not jump";
    EXPECT_TRUE(outside.empty()) << "off screen at " << outside.front() << " and " << outside.size() - 1 << " more";
}

// A script puts the player on the start point with its input off: the right key
// moves nothing; with the input on again the same key walks it right.
TEST_F(DemoRoomTest, ScriptedPlayerMovesRightOnlyWithItsInputOn) {
    double fMovedWhileOff = -1.0;
    double fMovedWhileOn = -1.0;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            LoadSteps();
            Step("PlayerToStart");
        }
        if (iFrame == 31) {
            fMovedWhileOff = Step("MovedRight");
            Step("InputOn");
        }
        if (iFrame == 91) fMovedWhileOn = Step("MovedRight");
        dinput::SetKeyDown(kKeyRight, iFrame < 91);
        return iFrame < 91;
    };
    ASSERT_TRUE(PlayRoom(step, 100)) << "the room never became ready";
    EXPECT_NEAR(fMovedWhileOff, 0.0, 0.01);
    EXPECT_GT(fMovedWhileOn, 0.5);
}

// A script reads and changes the follow camera's values; walking right, the
// camera stays the follow camera and moves right with the player.
TEST_F(DemoRoomTest, ScriptTunedFollowCameraFollowsThePlayer) {
    double fAngle = 0.0;
    float fCameraStartX = 0.0f;
    float fPlayerStartX = 0.0f;
    float fCameraMoved = 0.0f;
    float fPlayerMoved = 0.0f;
    float fLeadAtEnd = 0.0f;
    std::string sTopCtrl;
    const std::function<bool(int)> step = [&](int iFrame) {
        CCameraComponent* pCamera = CameraComponent();
        if (pCamera == nullptr || Player() == nullptr) {
            ADD_FAILURE() << "no camera or no player at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            LoadSteps();
            fAngle = Step("TuneFollowCamera");
            fCameraStartX = pCamera->GetTopCtrlPosition().x;
            fPlayerStartX = Player()->GetPosition().x;
        }
        if (iFrame == 120) {
            fCameraMoved = pCamera->GetTopCtrlPosition().x - fCameraStartX;
            fPlayerMoved = Player()->GetPosition().x - fPlayerStartX;
            fLeadAtEnd = pCamera->GetTopCtrlPosition().x - Player()->GetPosition().x;
            CCameraCtrl* pTop = pCamera->GetTopCtrl();
            sTopCtrl = pTop != nullptr ? pTop->GetName().CStr() : "<none>";
        }
        dinput::SetKeyDown(kKeyRight, iFrame < 100);
        return iFrame < 120;
    };
    ASSERT_TRUE(PlayRoom(step, 130)) << "the room never became ready";
    EXPECT_DOUBLE_EQ(fAngle, 21.0);
    EXPECT_EQ(sTopCtrl, "PUREFOLLOW");
    EXPECT_GT(fPlayerMoved, 1.0f);
    // Facing right, the camera settles its lead ahead of the player.
    EXPECT_GT(fCameraMoved, fPlayerMoved);
    EXPECT_NEAR(fLeadAtEnd, CPureFollowCameraCtrl::kLead, 20.0f);
}

}  // namespace
