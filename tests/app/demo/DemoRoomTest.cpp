// The demo room played in process: the game starts on a copy of the built demo
// folder, goes straight to the main menu (whose script asks for the room), and
// once the room is loaded the frames get keys through the keyboard's test
// controls; the HUD's player area is switched on with the room. The clock is
// frozen, so every frame takes the same time. Frames are
// read back from the device and compared, a quarter of their size, with the
// golden images in golden/.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/ICamera.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "engine/render/model/IRenderAnimationSkeletal.h"
#include "engine/render/services/PostprocessStep.h"
#include "engine/spatial/Color.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/PureFollowCameraCtrl.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/enemies/skeleton/EnemyDef_SkeletonLight.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/camera/CameraScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/presets/LogicFXPreset.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "graphics/d3d9/DeviceContext.h"
#include "gui/hud/HUD.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Surface.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/input/InputManager.h"
#include "services/settings/Settings.h"
#include "services/signin/SignInManager.h"
#include "tests/app/demo/DemoFrame.h"
#include "tests/support/image/ImageCompare.h"
#include "tests/support/life/TestLife.h"
#include "window/WindowLayer.h"

namespace fs = std::filesystem;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// DIK codes of the in-game keys: right ("d"), cross ("Spc") and up ("w").
constexpr uint8_t kKeyRight = 32;
constexpr uint8_t kKeyCross = 57;
constexpr uint8_t kKeyUp = 17;
// Frames are compared a quarter of their size, so a pixel of an edge drawn a
// little apart changes an average a little.
constexpr uint32_t kShrink = 4;
constexpr uint32_t kGoldenTolerance = 6;
constexpr uint32_t kGoldenStrayPercent = 2;
constexpr uint32_t kGoldenMovingStrayPercent = 6;
constexpr uint32_t kGoldenStrayLimit = 48;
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
    if (pManager->GetPlayer() == nullptr || pManager->GetScenario() == nullptr) return false;
    // The fade-in after the load has started (it lasts 0.1 s, well within the frames
    // the room gets to settle), so frames do not depend on how fast the load ran.
    const CScreenFader* pFader = pManager->GetScreenFader();
    return pFader == nullptr || (pFader->GetPendingFadeIn() == nullptr && !pFader->IsFadedOut());
}

// The front end waits for the player: once the main menu shows, the room is
// asked for as its "NEW GAME" asks for it.
bool g_bNewGameAsked = false;

void AskForNewGameInMainMenu() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (g_bNewGameAsked || pManager == nullptr || pManager->IsGameModeChangePending()) return;
    const char* szMode = pManager->GetCurrentGameModeName();
    if (szMode == nullptr || std::strcmp(szMode, "MAINMENU") != 0) return;
    g_bNewGameAsked = true;
    EXPECT_EQ(luaL_dostring(g_pScriptState, "Init.NewGame()"), 0) << lua_tostring(g_pScriptState, -1);
}

int SteppedFrame() {
    const int iResult = RunFrame();
    if (!g_bRoomReady) {
        AskForNewGameInMainMenu();
        ++g_iWaited;
        g_iReadyFor = IsRoomReady() ? g_iReadyFor + 1 : 0;
        // The HUD's player area shows, as the hero's combat mode will switch it on.
        if (g_iReadyFor == 1) GUI::CHUD::SetHUDIndicatorActive(true);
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

// The back buffer as the last frame left it, shrunk by kShrink (box average).
test::image::SImage ReadFrame() { return demo_test::ReadBackBuffer(kShrink); }

// A frame read back matches its golden image: every pixel within kGoldenTolerance
// but for a few along moving edges (the follow camera's smoothing and the motion
// blur move them a little on a loaded machine), which stay within kGoldenStrayLimit.
// A frame taken while the hero and the camera move fast may give more such pixels.
void ExpectGolden(const char* szName, const test::image::SImage& frame, uint32_t uStrayPercent = kGoldenStrayPercent) {
    ASSERT_FALSE(frame.rgba.empty()) << szName << ": no frame read back";
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(GOLDEN_DIR, szName, frame, kGoldenTolerance);
    if (result.bMatch) return;
    const uint32_t uStrayAllowed = frame.uWidth * frame.uHeight * uStrayPercent / 100;
    EXPECT_TRUE(result.uDifferentPixels > 0 && result.uDifferentPixels <= uStrayAllowed &&
                result.uLargestDifference <= kGoldenStrayLimit)
        << szName << ": " << result.sMessage << " (largest difference " << result.uLargestDifference << ")";
}

// How many pixels differ from the frame's corner colour: a frame of one colour
// (black, or the fader's) shows nothing of the room.
uint32_t CountShapes(const test::image::SImage& frame) {
    uint32_t uCount = 0;
    if (frame.rgba.empty()) return 0;
    const uint8_t* pCorner = frame.At(frame.uWidth / 2, 0);
    for (uint32_t y = 0; y < frame.uHeight; ++y) {
        for (uint32_t x = 0; x < frame.uWidth; ++x) {
            const uint8_t* p = frame.At(x, y);
            if (std::abs(p[0] - pCorner[0]) + std::abs(p[1] - pCorner[1]) + std::abs(p[2] - pCorner[2]) > 24) ++uCount;
        }
    }
    return uCount;
}

CAnimationComponent* AnimationOf(CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetCachedComponentAs<CAnimationComponent>(E_CACHED_ANIMATION) : nullptr;
}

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
        g_iScreenWidth = demo_test::kSmallFrameWidth;
        g_iScreenHeight = demo_test::kSmallFrameHeight;
        win32::SetTestClock(1000);
        g_step = nullptr;
        g_iWaited = g_iReadyFor = g_iRoomFrame = 0;
        g_bRoomReady = false;
        g_bNewGameAsked = false;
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

    // For a test that reads frames back: they are drawn at the program's size.
    static void DrawProgramSizeFrames() {
        g_iScreenWidth = kDefaultScreenWidth;
        g_iScreenHeight = kDefaultScreenHeight;
    }

    // Starts the game, skips the intro for the main menu, and runs the room
    // with the step until it ends; false when the room never became ready.
    bool PlayRoom(std::function<bool(int)> step, uint32_t uMaxRoomFrames) {
        InitGame();
        CGameManager* pManager = CGameManager::GetInstancePtr();
        if (pManager == nullptr) return false;
        if (m_beforeRoom) m_beforeRoom();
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

    // Run once the game is made, before the room loads.
    std::function<void()> m_beforeRoom;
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
            outside.push_back("frame " + std::to_string(iFrame) + ": " + std::to_string(iX) + ", " +
                              std::to_string(iY));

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

// The same walk right, drawn at the program's size: frames 30 and 90 show the
// room as their golden images do. The walk ends at frame 90.
TEST_F(DemoRoomTest, FramesOfTheWalkUnderTheFollowingCameraMatchTheirGoldenImages) {
    DrawProgramSizeFrames();
    constexpr int kLastFrame = 90;
    test::image::SImage frame30;
    test::image::SImage frame90;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (Player() == nullptr) {
            ADD_FAILURE() << "the player went at frame " << iFrame;
            return false;
        }
        if (iFrame == 30) frame30 = ReadFrame();
        if (iFrame == kLastFrame) frame90 = ReadFrame();
        dinput::SetKeyDown(kKeyRight, true);
        dinput::SetKeyDown(kKeyCross, false);
        return iFrame < kLastFrame;
    };
    ASSERT_TRUE(PlayRoom(step, kLastFrame + 10)) << "the room never became ready";
    EXPECT_EQ(g_iRoomFrame, kLastFrame);
    EXPECT_GT(CountShapes(frame30), 100u) << "frame 30 shows nothing of the room";
    ExpectGolden("room_follow_030", frame30);
    ExpectGolden("room_follow_090", frame90);
}

// From the start point the player walks (right held: the run, moved by its
// root motion) the 2500 to the block's face without a jump.
TEST_F(DemoRoomTest, WalksTheWholeWayToTheBlock) {
    constexpr float kFace = 3000.0f;
    constexpr int kWalkFrameLimit = 600;
    // The floor is at y 0; standing, the player's centre is 90 above it.
    constexpr float kStandingY = 90.0f;
    float fStartX = 0.0f;
    float fHighest = 0.0f;
    int iThere = 0;
    float fWalkedX = 0.0f;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = Player();
        if (pPlayer == nullptr) {
            ADD_FAILURE() << "the player went at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            LoadSteps();
            fStartX = static_cast<float>(Step("PlayerToStart"));
            Step("InputOn");
            return true;
        }
        const CVector3D vPosition = pPlayer->GetPosition();
        fHighest = std::max(fHighest, vPosition.y);
        dinput::SetKeyDown(kKeyRight, true);
        if (vPosition.x >= kFace - pPlayer->GetRadius() - 10.0f) {
            iThere = iFrame;
            fWalkedX = vPosition.x - fStartX;
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        return iFrame < kWalkFrameLimit;
    };
    ASSERT_TRUE(PlayRoom(step, kWalkFrameLimit + 10)) << "the room never became ready";
    ASSERT_GT(iThere, 0) << "never walked to the block";
    EXPECT_GT(fWalkedX, 2400.0f) << "walked the 2500 to the face";
    EXPECT_LT(fHighest, kStandingY + 20.0f) << "the walk went without a jump";
    // 300 a second: about 8 s of frames at 60 a second.
    EXPECT_LT(iThere, 560);
}

// The same walk from the start point, drawn at the program's size: a frame of
// it under the following camera matches its golden image. The walk ends there.
TEST_F(DemoRoomTest, AFrameOfTheWalkToTheBlockMatchesItsGoldenImage) {
    DrawProgramSizeFrames();
    constexpr int kWalkGoldenFrame = 60;
    test::image::SImage walkFrame;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (Player() == nullptr) {
            ADD_FAILURE() << "the player went at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            LoadSteps();
            Step("PlayerToStart");
            Step("InputOn");
            return true;
        }
        dinput::SetKeyDown(kKeyRight, true);
        if (iFrame < kWalkGoldenFrame) return true;
        walkFrame = ReadFrame();
        dinput::SetKeyDown(kKeyRight, false);
        return false;
    };
    ASSERT_TRUE(PlayRoom(step, kWalkGoldenFrame + 10)) << "the room never became ready";
    ExpectGolden("room_walk", walkFrame);
}

// The program puts the player on the room's start point "StartPoint0", from
// where the block is in sight. Right held, it walks (the run, moved by its root
// motion) to the block's face and stops there; a jump straight up from the face
// catches the edge on the way down, the hero hangs, and up makes the climb lift
// it onto the block. Frames of the walk, the hang and the climb match their
// golden images.
TEST_F(DemoRoomTest, WalksToTheBlockCatchesItsEdgeHangsAndClimbsOntoIt) {
    DrawProgramSizeFrames();
    constexpr float kStartX = 2400.0f;
    constexpr float kFace = 3000.0f;
    constexpr float kTop = 320.0f;
    constexpr float kStandingY = 90.0f;
    constexpr int kFrameLimit = 500;
    constexpr int kWalkGoldenFrame = 40;
    // Frames into the hang and the climb whose pictures are compared; the hang's
    // comes once the following camera has come to rest after the jump.
    constexpr int kHangGoldenFrame = 40;
    constexpr int kHangFrames = 45;
    constexpr int kClimbGoldenFrame = 12;
    enum EPhase { E_WALK, E_JUMP, E_HANG, E_CLIMB, E_ON_TOP };
    EPhase ePhase = E_WALK;
    int iPhaseStart = 1;
    CVector3D vStart;
    float fPlacedY = 0.0f;
    float fHighestWalking = 0.0f;
    float fHangY = 0.0f;
    int iHangFrames = 0;
    std::vector<std::string> phases;
    test::image::SImage walkFrame;
    test::image::SImage hangFrame;
    test::image::SImage climbFrame;
    CVector3D vOnTop;
    const auto enter = [&](EPhase eNext, int iFrame, const char* szName) {
        ePhase = eNext;
        iPhaseStart = iFrame;
        phases.push_back(std::string(szName) + " at " + std::to_string(iFrame));
    };
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = Player();
        CAnimationComponent* pAnimation = AnimationOf(pPlayer);
        if (pPlayer == nullptr || pAnimation == nullptr) {
            ADD_FAILURE() << "the player or its animation went at frame " << iFrame;
            return false;
        }
        const CVector3D v = pPlayer->GetPosition();
        const int iIn = iFrame - iPhaseStart;
        if (iFrame == 1) {
            vStart = v;
            LoadSteps();
            Step("InputOn");
        }
        // The hero's movement first places him on the floor once the input is on.
        if (iFrame == 3) fPlacedY = v.y;
        switch (ePhase) {
            case E_WALK:
                if (iFrame == kWalkGoldenFrame) walkFrame = ReadFrame();
                fHighestWalking = std::max(fHighestWalking, v.y);
                dinput::SetKeyDown(kKeyRight, true);
                if (v.x >= kFace - pPlayer->GetRadius() - 10.0f) {
                    dinput::SetKeyDown(kKeyRight, false);
                    enter(E_JUMP, iFrame, "jump");
                }
                break;
            case E_JUMP:
                // Standing a moment at the face, then cross: straight up, no key towards the block.
                dinput::SetKeyDown(kKeyCross, iIn > 10 && iIn <= 18);
                if (pAnimation->CurrentActionNameContains("hang")) {
                    dinput::SetKeyDown(kKeyCross, false);
                    enter(E_HANG, iFrame, pAnimation->GetCurrentActionName().CStr());
                }
                break;
            case E_HANG:
                if (iIn == kHangGoldenFrame) hangFrame = ReadFrame();
                if (pAnimation->IsCurrentActionName("hang")) ++iHangFrames;
                fHangY = v.y;
                // Up once the hang has settled.
                dinput::SetKeyDown(kKeyUp, iHangFrames > kHangFrames);
                if (pAnimation->IsCurrentActionName("hangclimb")) {
                    dinput::SetKeyDown(kKeyUp, false);
                    enter(E_CLIMB, iFrame, "hangclimb");
                }
                break;
            case E_CLIMB:
                if (iIn == kClimbGoldenFrame) climbFrame = ReadFrame();
                if (!pAnimation->CurrentActionNameContains("hangclimb")) {
                    enter(E_ON_TOP, iFrame, pAnimation->GetCurrentActionName().CStr());
                }
                break;
            case E_ON_TOP:
                // A few frames standing on the block.
                if (iIn == 10) {
                    vOnTop = v;
                    return false;
                }
                break;
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom(step, kFrameLimit + 10)) << "the room never became ready";
    std::string sPhases;
    for (const std::string& sPhase : phases) sPhases += "\n  " + sPhase;
    EXPECT_NEAR(vStart.x, kStartX, 1.0f) << "the program put the player on \"StartPoint0\"";
    EXPECT_NEAR(fPlacedY, kStandingY, 5.0f);
    ASSERT_EQ(ePhase, E_ON_TOP) << "phases reached:" << sPhases;
    EXPECT_LT(fHighestWalking, kStandingY + 20.0f) << "the walk went without a jump";
    // Hanging, the hero's centre is well below the edge, its hands at it.
    EXPECT_LT(fHangY, kTop - 60.0f);
    EXPECT_GT(fHangY, kTop - 200.0f);
    EXPECT_GT(iHangFrames, kHangFrames);
    // The climb lifts it onto the block: past the face, standing on the top.
    EXPECT_GT(vOnTop.x, kFace);
    EXPECT_NEAR(vOnTop.y, kTop + kStandingY, 10.0f) << "phases:" << sPhases;
    ExpectGolden("block_walk", walkFrame);
    ExpectGolden("block_hang", hangFrame);
    // Mid-climb, hero and camera rise together: edges there move a little from run to run.
    ExpectGolden("block_climb", climbFrame, kGoldenMovingStrayPercent);
}

// The hero's and the enemy's models, skeletons and animations load through the
// game's own readers: each has its model with the nodes the movement asks for,
// and every animation of its class is an action whose file loaded with the
// class's length. The ones that do not are listed.
TEST_F(DemoRoomTest, HeroAndGruntLoadTheirModelsAndEveryAnimation) {
    std::vector<std::string> problems;
    int iActions = 0;
    const auto check = [&](CEntity* pEntity, const char* szWho) {
        if (pEntity == nullptr) {
            problems.push_back(std::string(szWho) + ": no entity");
            return;
        }
        auto* pUpdater = pEntity->GetCachedComponentAs<CModelUpdaterComponent>(E_CACHED_MODEL_UPDATER);
        if (pUpdater == nullptr || pUpdater->GetModel() == nullptr) {
            problems.push_back(std::string(szWho) + ": no model");
        } else {
            for (const char* szNode : {"DC_Root", "DC_Floor", "Pelvis", "Spine", "Head"}) {
                if (!pUpdater->HasNode(base::global::CStrId(szNode)))
                    problems.push_back(std::string(szWho) + ": no node " + szNode);
            }
        }
        CAnimationComponent* pAnim = AnimationOf(pEntity);
        CCharClass* pClass = CCharClass::From(pEntity->GetCharClass<CTypedObject>());
        if (pClass == nullptr) {
            problems.push_back(std::string(szWho) + ": no class");
            return;
        }
        const auto& animations = pClass->GetAnimations();
        for (uint32_t i = 0; i < animations.GetCount(); ++i) {
            const CCharClassAnim* pDef = animations[i];
            if (pDef == nullptr) continue;
            const std::string sWhat =
                std::string(szWho) + " " + pDef->m_sName.CStr() + " (" + pDef->m_sResource.CStr() + ")";
            CAction* pAction = pAnim->GetAction(pDef->m_sName);
            auto* pSkeletal = pAction != nullptr && pAction->m_pPlayback != nullptr
                                  ? pAction->m_pPlayback->GetSkeletalAnimation()
                                  : nullptr;
            ++iActions;
            if (pSkeletal == nullptr) {
                problems.push_back(sWhat + ": no animation");
            } else if (pSkeletal->GetFrameCount() <= 0) {
                problems.push_back(sWhat + ": its file did not load");
            } else if (static_cast<float>(pSkeletal->GetFrameCount()) !=
                       std::floor(pDef->m_fDuration * CCharClassAnim::kFramesPerSecond + 0.5f)) {
                problems.push_back(sWhat + ": " + std::to_string(pSkeletal->GetFrameCount()) +
                                   " frames, the class says " +
                                   std::to_string(pDef->m_fDuration * CCharClassAnim::kFramesPerSecond));
            } else {
                base::math::CMatrix4x4 m;
                if (!pSkeletal->GetNodeMatrix(base::global::CStrId("DC_Root"), 0.0f, m, false))
                    problems.push_back(sWhat + ": no \"DC_Root\" on the model");
            }
        }
    };
    const std::function<bool(int)> step = [&](int) {
        check(Player(), "hero");
        check(IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01")), "grunt");
        return false;
    };
    ASSERT_TRUE(PlayRoom(step, 10)) << "the room never became ready";
    EXPECT_GE(iActions, 30);
    std::string sList;
    for (const std::string& sProblem : problems) sList += "\n  " + sProblem;
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << sList;
}

// The definition the system script "Enemies" registered at start-up.
CEnemyDefinition* GruntDefinition() {
    return CEnemyDefinition::From(CTeamManager::GetInstance()->FindEnemyDefinition(CRntString("GruntDef")));
}

// The Grunt's class names the definition "GruntDef" in its AI, which the system script
// "Enemies" registers as the light skeleton's before the room loads: the Grunt joins the
// team holding it and takes its life from it.
TEST_F(DemoRoomTest, TheGruntJoinsTheTeamWithItsRegisteredDefinitionAndItsLife) {
    CEnemyDefinition* pDefinition = nullptr;
    m_beforeRoom = [&pDefinition]() {
        pDefinition = GruntDefinition();
        if (pDefinition != nullptr) pDefinition->m_fLife = 80.0f;
    };
    bool bChecked = false;
    const std::function<bool(int)> step = [&](int) {
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        if (pGrunt == nullptr) return true;
        CAIComponent* pAI = CAIComponent::Of(pGrunt);
        const CLifeComponent* pLife = CLifeComponent::Of(pGrunt);
        bChecked = true;
        if (pAI == nullptr || pLife == nullptr) {
            ADD_FAILURE() << "the Grunt has no AI or no life";
            return false;
        }
        EXPECT_EQ(pAI->GetEnemyDefinition(), pDefinition);
        bool bMember = false;
        for (const auto& member : CTeamManager::GetInstance()->GetMembers()) bMember |= member.Get() == pGrunt;
        EXPECT_TRUE(bMember);
        EXPECT_FLOAT_EQ(pLife->GetMaxLife(), 80.0f);
        return false;
    };
    ASSERT_TRUE(PlayRoom(step, 10)) << "the room never became ready";
    ASSERT_NE(pDefinition, nullptr);
    EXPECT_TRUE(CTypedObject::IsA(pDefinition, CEnemyDef_SkeletonLight::GetStaticType()));
    EXPECT_TRUE(bChecked);
}

// The system scripts "DamagePresets" and "Enemies" ran at start-up: the light-hit preset
// and the Grunt's "Axe" weaknesses are there when the room plays. The same room then
// serves the material rows on the Grunt's own model: a channel given as -1 keeps the
// model's value, one above 1 stores 1, and a transition starts from the current colour
// with the channels given.
TEST_F(DemoRoomTest, TheSystemScriptsRegisterTheirDataAndTheMaterialRowsRecolourTheGrunt) {
    bool bChecked = false;
    struct SColour {
        float r, g, b, a;
    };
    std::vector<SColour> seen;
    bool bRead = true;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            bChecked = true;
            const CLogicFXPreset* pPreset = CGameManager::Get().FindLogicFXPreset(CRntString("HitLight"));
            EXPECT_NE(pPreset, nullptr);
            if (pPreset != nullptr) {
                EXPECT_FLOAT_EQ(pPreset->m_fLowActSpeed, 0.4f);
            }
            const uint8_t* pFlags = CTeamManager::GetInstance()->GetWeaknesses(base::global::CStrId("Grunt"), "Axe");
            EXPECT_NE(pFlags, nullptr);
            if (pFlags != nullptr) {
                const uint8_t aExpected[7] = {0, 0, 0, 1, 0, 1, 0};
                for (int i = 0; i < 7; ++i) EXPECT_EQ(pFlags[i], aExpected[i]) << i;
            }
        }
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        CModelUpdaterComponent* pUpdater = pGrunt != nullptr ? CModelUpdaterComponent::Of(pGrunt) : nullptr;
        engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
        if (pModel == nullptr) {
            ADD_FAILURE() << "the Grunt has no model";
            return false;
        }
        const auto Read = [&]() {
            engine::spatial::CColor c;
            bRead &=
                pModel->GetMaterialProperty(base::global::CStrId("Torso"), base::global::CStrId("Constant0Color"), c);
            seen.push_back(SColour{c.r, c.g, c.b, c.a});
        };
        const auto Call = [&](const char* szCode) {
            EXPECT_EQ(luaL_dostring(g_pScriptState, szCode), 0) << szCode;
            Read();
        };
        if (iFrame == 1) {
            Read();
            Call("Game.SetMaterialProperty('RoomA_Grunt01', 'Torso', 'Constant0Color', 0.5, -1, -1, -1)");
            Call("Game.SetMaterialProperty('RoomA_Grunt01', 'Torso', 'Constant0Color', -1, 2, -1, -1)");
            Call(
                "Game.SetMaterialPropertyTransition('RoomA_Grunt01', 'Torso', 'Constant0Color', "
                "0, -1, -1, -1, 1, -1, 0, -1, 0.5)");
            return true;
        }
        Read();
        return iFrame < 60;  // the half-second transition has long ended
    };
    ASSERT_TRUE(PlayRoom(step, 70)) << "the room never became ready";
    EXPECT_TRUE(bChecked);
    EXPECT_TRUE(bRead) << "the Torso's colour did not read";
    ASSERT_GE(seen.size(), 6u);
    const SColour start = seen[0];
    const struct {
        size_t uIndex;
        float r, g, b, a;
    } cases[] = {{1, 0.5f, start.g, start.b, start.a},
                 {2, 0.5f, 1.0f, start.b, start.a},
                 {seen.size() - 1, 1.0f, 1.0f, 0.0f, start.a}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uIndex);
        EXPECT_NEAR(seen[c.uIndex].r, c.r, 1e-4f);
        EXPECT_NEAR(seen[c.uIndex].g, c.g, 1e-4f);
        EXPECT_NEAR(seen[c.uIndex].b, c.b, 1e-4f);
        EXPECT_NEAR(seen[c.uIndex].a, c.a, 1e-4f);
    }
    // The transition began at the given red 0, not at the current 0.5, keeping green.
    EXPECT_LT(seen[4].r, 0.25f);
    EXPECT_NEAR(seen[4].g, 1.0f, 1e-4f);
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

// A script reads and changes the follow camera's values; walking right (its
// run covers 300 a second) and then standing, the camera stays the follow
// camera, moves right with the player and keeps its lead ahead of it.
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
        dinput::SetKeyDown(kKeyRight, iFrame < 40);
        return iFrame < 120;
    };
    ASSERT_TRUE(PlayRoom(step, 130)) << "the room never became ready";
    EXPECT_DOUBLE_EQ(fAngle, 21.0);
    EXPECT_EQ(sTopCtrl, "PUREFOLLOW");
    EXPECT_GT(fPlayerMoved, 1.0f);
    // The start point faces the player right, so the camera leads ahead of him from
    // the start: it moves as far as he does and keeps its lead.
    EXPECT_NEAR(fCameraMoved, fPlayerMoved, 20.0f);
    EXPECT_NEAR(fLeadAtEnd, CPureFollowCameraCtrl::kLead, 20.0f);
}

// The Grunt's AI and its navigation switched off, and the Grunt stopped where it stands.
void StopTheGruntsAI(CEntity* pGrunt, CMovementComponent* pMove) {
    for (const char* szKey : {"AI", "AINAVIGATION"}) {
        if (CComponent* pComponent = pGrunt->GetComponentByName(szKey)) pComponent->SetEnabled(false);
    }
    const float fStopped = 0.0f;
    pMove->SetLocomotion(nullptr, nullptr, &fStopped);
}

// The enemy "Grunt", its AI switched off and stopped, stands on the room's floor
// playing "relax"; asked to walk toward the player at a walking speed (what its AI
// asks), it plays "walk" and its root motion carries it that way; speed 0 brings
// "relax" back.
TEST_F(DemoRoomTest, GruntStandsRelaxedWalksTowardThePlayerAndStopsAgain) {
    constexpr int kStillFrame = 10;
    constexpr int kWalkFrames = kStillFrame + 30;
    constexpr int kLastFrame = kStillFrame + 40;
    std::string sStanding, sWalking, sStopped;
    float fFloorGap = -1.0f;
    bool bAirborne = true;
    float fSide = 0.0f;
    float fStartX = 0.0f;
    float fWalkedX = 0.0f;
    const auto action = [](CEntity* pEntity) {
        CAnimationComponent* pAnim = AnimationOf(pEntity);
        return pAnim != nullptr && pAnim->GetCurrentAction() != nullptr
                   ? std::string(pAnim->GetCurrentActionName().CStr())
                   : std::string("<none>");
    };
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        CMovementComponent* pMove =
            pGrunt != nullptr ? pGrunt->GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT) : nullptr;
        if (pMove == nullptr || CEnemyMovement::From(pMove) == nullptr || Player() == nullptr) {
            ADD_FAILURE() << "no Grunt with an enemy movement, or no player, at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) StopTheGruntsAI(pGrunt, pMove);
        if (iFrame == kStillFrame) {
            sStanding = action(pGrunt);
            fFloorGap = pGrunt->GetPosition().y - pMove->GetFloorOffset();
            bAirborne = pMove->IsAirborne();
            fStartX = pGrunt->GetPosition().x;
            fSide = Player()->GetPosition().x > fStartX ? 1.0f : -1.0f;
            const CVector3D vToPlayer(fSide, 0.0f, 0.0f);
            const float fWalkingSpeed = 0.5f;
            pMove->SetLocomotion(&vToPlayer, &vToPlayer, &fWalkingSpeed);
        }
        if (iFrame == kWalkFrames) {
            sWalking = action(pGrunt);
            fWalkedX = (pGrunt->GetPosition().x - fStartX) * fSide;
            const float fStopped = 0.0f;
            pMove->SetLocomotion(nullptr, nullptr, &fStopped);
        }
        if (iFrame == kLastFrame) sStopped = action(pGrunt);
        return iFrame < kLastFrame;
    };
    ASSERT_TRUE(PlayRoom(step, kLastFrame + 10)) << "the room never became ready";
    EXPECT_EQ(sStanding, "relax");
    EXPECT_NEAR(fFloorGap, 0.0f, 1.0f) << "the Grunt stands on the floor (y 0)";
    EXPECT_FALSE(bAirborne);
    EXPECT_EQ(sWalking, "walk");
    EXPECT_GT(fWalkedX, 5.0f) << "the walk carried it toward the player";
    EXPECT_EQ(sStopped, "relax");
}

// Entity collision in the room: the player placed beside the Grunt (its AI
// off) and walking into it stops against its capsule; a grounded player does
// not push, so the Grunt keeps its place. (Both get an entity collision here when their classes
// list none.)
TEST_F(DemoRoomTest, PlayerWalkingIntoTheGruntStopsAgainstIt) {
    constexpr int kPressFrames = 90;
    float fGruntX = 0.0f;
    float fStartX = 0.0f;
    float fContactX = 0.0f;
    float fGruntEndX = 0.0f;
    float fPlayerEndX = 0.0f;
    const auto withCollision = [](CEntity* pEntity) {
        if (CEntityCollisionComponent::EnabledOf(*pEntity) != nullptr) return;
        auto* pCollision =
            CreateTypedObjectByName<CComponent>(CRntString("CEntityCollisionComponent"), base::mem::E_ALLOC_LOGIC);
        ASSERT_NE(pCollision, nullptr);
        pCollision->Setup(CRntString("ENTITYCOLLISION"), 0, 0.0f);
        pEntity->AddComponent(pCollision);
        pEntity->UpdateComponentCache();
    };
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = Player();
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        if (pPlayer == nullptr || pGrunt == nullptr) {
            ADD_FAILURE() << "no player or no Grunt at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            LoadSteps();
            Step("InputOn");
            StopTheGruntsAI(pGrunt, pGrunt->GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT));
            withCollision(pPlayer);
            withCollision(pGrunt);
            fGruntX = pGrunt->GetPosition().x;
            fContactX = fGruntX - (pPlayer->GetRadius() + pGrunt->GetRadius());
            fStartX = fContactX - 60.0f;
            const CVector3D& v = pPlayer->GetPosition();
            pPlayer->SetPosition(false, CVector3D(fStartX, v.y, pGrunt->GetPosition().z));
            return true;
        }
        dinput::SetKeyDown(kKeyRight, iFrame < kPressFrames);
        fPlayerEndX = pPlayer->GetPosition().x;
        fGruntEndX = pGrunt->GetPosition().x;
        return iFrame < kPressFrames + 5;
    };
    ASSERT_TRUE(PlayRoom(step, kPressFrames + 15)) << "the room never became ready";
    EXPECT_GT(fPlayerEndX, fStartX + 40.0f) << "the player walked toward the Grunt";
    EXPECT_LT(fPlayerEndX, fContactX + 1.0f) << "and stopped against it";
    EXPECT_NEAR(fGruntEndX, fGruntX, 1.0f) << "the Grunt keeps its place";
}

// The hero's first attack step, the Grunt (its AI off) standing within its reach: the
// Grunt's life falls once, not again while the blow's key lasts, and the attack
// answers that it hit. A recording life stands in for the Grunt's own while
// its class has none.
// A place on the floor inside the room's combat zone (x -100 to 2300).
constexpr float kInZoneX = 1500.0f;

TEST_F(DemoRoomTest, TheHerosFirstBlowHitsTheGruntOnce) {
    constexpr int kAttackFrames = 20;
    std::vector<float> lives;
    float fFull = 0.0f;
    bool bStarted = false;
    bool bAnswered = false;
    CVector3D vTip;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = Player();
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        CAttackComponent* pAttack = CAttackComponent::Of(pPlayer);
        if (pPlayer == nullptr || pGrunt == nullptr || pAttack == nullptr) {
            ADD_FAILURE() << "no player with an attack, or no Grunt, at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            if (CLifeComponent::Of(pGrunt) == nullptr) {
                auto* pLife = static_cast<CTestLife*>(CTestLife::Create(base::mem::E_ALLOC_LOGIC));
                pLife->Setup(CRntString("LIFE"), 0, 0.0f);
                pGrunt->AddComponent(pLife);
                pGrunt->UpdateComponentCache();
                pLife->ForceLife(100.0f, 100.0f);
                pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
            }
            StopTheGruntsAI(pGrunt, pGrunt->GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT));
            // Both inside the room's combat zone, where the Grunt fights.
            pPlayer->SetPosition(false, CVector3D(kInZoneX, pPlayer->GetPosition().y, pPlayer->GetPosition().z));
            const CVector3D& v = pPlayer->GetPosition();
            pPlayer->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
            pGrunt->SetPosition(false, CVector3D(v.x + 110.0f, v.y, v.z));
            bStarted = pAttack->PlayAttackAnimation(CRntString("attack_d"), true, false);
            fFull = CLifeComponent::Of(pGrunt)->GetCurrentLife();
            return true;
        }
        lives.push_back(CLifeComponent::Of(pGrunt)->GetCurrentLife());
        if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pPlayer))
            pModel->GetNodePosition(vTip, base::global::CStrId("DC_WHIP_04b"));
        SComponentMessage query(pAttack->GetKey(), CRntString("AnyEntityHittedOnCurrentCombo"), E_MESSAGE_QUERY);
        uint8_t uHitted = 0;
        if (pAttack->OnMessage(query) == E_MESSAGE_HANDLED) query.m_Parameters.ReadFormatFromStart("b", &uHitted);
        bAnswered = bAnswered || uHitted != 0;
        return iFrame < kAttackFrames;
    };
    ASSERT_TRUE(PlayRoom(step, kAttackFrames + 10)) << "the room never became ready";
    ASSERT_TRUE(bStarted) << "the attack action did not start";
    ASSERT_FALSE(lives.empty());
    int iFalls = 0;
    for (size_t i = 1; i < lives.size(); ++i) iFalls += lives[i] < lives[i - 1] ? 1 : 0;
    EXPECT_LT(lives.back(), fFull) << "the blow hit (the sword's tip at " << vTip.x << ", " << vTip.y << ", " << vTip.z
                                   << ")";
    EXPECT_EQ(iFalls + (lives.front() < fFull ? 1 : 0), 1) << "once";
    EXPECT_TRUE(bAnswered) << "AnyEntityHittedOnCurrentCombo";
}

// The direct-attack key ("k") pressed through the keyboard's test control: each
// press starts the hero's direct attack on the ground ("attack_d"), the Grunt
// standing within its reach (three blows of life left) loses life, and pressed
// until the Grunt dies, its script's "OnDead" runs once.
TEST_F(DemoRoomTest, TheDirectAttackKeyStartsTheHerosBlowsUntilTheGruntDies) {
    constexpr uint8_t kKeySquare = 37;
    // A press a little longer than the blow (half a second), and three blows left to the Grunt.
    constexpr int kPressEvery = 36;
    constexpr int kLastFrame = kPressEvery * 6;
    constexpr float kGruntLife = 30.0f;
    std::vector<float> lives;
    int iAttacks = 0;
    double fDeaths = -1.0;
    std::string sPrevious;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = Player();
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        CLifeComponent* pLife = CLifeComponent::Of(pGrunt);
        CAnimationComponent* pAnim = pPlayer != nullptr ? CAnimationComponent::Of(pPlayer) : nullptr;
        if (pPlayer == nullptr || pLife == nullptr || pAnim == nullptr) {
            ADD_FAILURE() << "no player with an animation, or no Grunt with a life, at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) pLife->SetLife(kGruntLife, false);
        const bool bPress = iFrame % kPressEvery == 1;
        if (bPress && !pLife->IsDead()) {
            // The Grunt back in reach in front of the hero, who faces it.
            const CVector3D& v = pPlayer->GetPosition();
            pPlayer->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
            pGrunt->SetPosition(false, CVector3D(v.x + 110.0f, v.y, v.z));
        }
        dinput::SetKeyDown(kKeySquare, bPress);
        const std::string sAction = pAnim->GetCurrentActionName().CStr();
        if (sAction == "attack_d" && sPrevious != "attack_d") ++iAttacks;
        sPrevious = sAction;
        lives.push_back(pLife->GetCurrentLife());
        if (pLife->IsDead() || iFrame >= kLastFrame) {
            lua_getglobal(g_pScriptState, "Grunt");
            if (lua_istable(g_pScriptState, -1)) {
                lua_getfield(g_pScriptState, -1, "iDeaths");
                fDeaths = lua_tonumber(g_pScriptState, -1);
                lua_pop(g_pScriptState, 1);
            }
            lua_pop(g_pScriptState, 1);
            return false;
        }
        return true;
    };
    ASSERT_TRUE(PlayRoom(step, kLastFrame + 10)) << "the room never became ready";
    ASSERT_FALSE(lives.empty());
    EXPECT_GE(iAttacks, 1) << "the key starts the direct attack";
    EXPECT_LT(lives.back(), lives.front()) << "the blows lower the Grunt's life";
    EXPECT_EQ(lives.back(), 0.0f) << "pressed until it died (" << iAttacks << " attacks)";
    EXPECT_EQ(fDeaths, 1.0) << "the script's OnDead ran once";
}

// Two presses of the direct-attack key ("k"), the second while the first blow's
// "Direct Attack" key covers its frame, link the blow into the whip's lash
// ("attack_dd"); the lash's "Damage Chain" key, through the boxes of the hero's
// "cachedattacks.bqvca" that the demo build writes, lowers the life of the
// Grunt standing in reach.
TEST_F(DemoRoomTest, ASecondPressInsideTheLinkKeyLashesTheGruntWithTheWhip) {
    constexpr uint8_t kKeySquare = 37;
    constexpr int kLastFrame = 200;
    int iCacheFrames = -1;
    bool bPressedAgain = false;
    bool bLinked = false;
    float fLifeAtLink = -1.0f;
    float fLifeAfter = -1.0f;
    int iChainHits = 0;
    int iFramesInLash = 0;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = Player();
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        CLifeComponent* pLife = CLifeComponent::Of(pGrunt);
        CAnimationComponent* pAnim = pPlayer != nullptr ? CAnimationComponent::Of(pPlayer) : nullptr;
        CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer);
        if (pLife == nullptr || pAnim == nullptr || pAttack == nullptr) {
            ADD_FAILURE() << "no player with an animation and attack, or no Grunt with a life, at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            iCacheFrames = pAttack->GetAttackCache().GetFrameCount(CRntString("attack_dd"));
            pLife->SetLife(100.0f, false);
            // Both inside the room's combat zone, where the Grunt fights.
            pPlayer->SetPosition(false, CVector3D(kInZoneX, pPlayer->GetPosition().y, pPlayer->GetPosition().z));
        }
        // The Grunt kept in reach in front of the hero, who faces it.
        if (!bLinked) {
            const CVector3D& v = pPlayer->GetPosition();
            pPlayer->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
            pGrunt->SetPosition(false, CVector3D(v.x + 110.0f, v.y, v.z));
        }
        const std::string sAction = pAnim->GetCurrentActionName().CStr();
        bool bDown = iFrame == 1;
        if (!bPressedAgain && sAction == "attack_d" && pAnim->GetCurrentFrame() >= 10 &&
            pAnim->GetCurrentFrame() <= 12) {
            bDown = true;
            bPressedAgain = true;
        }
        dinput::SetKeyDown(kKeySquare, bDown);
        if (sAction == "attack_dd") {
            if (!bLinked) fLifeAtLink = pLife->GetCurrentLife();
            bLinked = true;
            ++iFramesInLash;
            if (pAttack->GetChainEvent().HasHit(pGrunt->GetName())) iChainHits = 1;
        }
        fLifeAfter = pLife->GetCurrentLife();
        return iFrame < kLastFrame && !(bLinked && sAction != "attack_dd");
    };
    ASSERT_TRUE(PlayRoom(step, kLastFrame + 10)) << "the room never became ready";
    EXPECT_EQ(iCacheFrames, 15) << "the hero's cache file names the lash's 15 frames";
    ASSERT_TRUE(bPressedAgain) << "the first blow reached its link key";
    ASSERT_TRUE(bLinked) << "the second press linked into the lash";
    EXPECT_GT(iFramesInLash, 1);
    EXPECT_LT(fLifeAfter, fLifeAtLink) << "the lash's chain lowered the Grunt's life";
    EXPECT_EQ(iChainHits, 1) << "the Grunt stands in the chain key's hit list";
}

// The Grunt's definition drops 30 of experience when the hero kills it and 10
// of energy at its last life threshold (for a hero owning a power). Killed
// through the direct-attack key and every orb collected, the experience
// reaches "ITEM_PX" through the progression script, the statistics agree, and
// the energy fills the hero's magic by the dropped amount.
TEST_F(DemoRoomTest, KillingTheGruntGivesTheHeroItsExperienceAndEnergy) {
    constexpr uint8_t kKeySquare = 37;
    constexpr int kPressEvery = 36;
    constexpr int kLastFrame = kPressEvery * 6;
    constexpr float kDroppedPX = 30.0f;
    constexpr float kDroppedEnergy = 10.0f;
    constexpr float kStartEnergy = 20.0f;
    m_beforeRoom = []() {
        CEnemyDefinition* pDefinition = GruntDefinition();
        ASSERT_NE(pDefinition, nullptr);
        pDefinition->m_fLife = 30.0f;
        pDefinition->m_fPX = kDroppedPX;
        pDefinition->m_iEnergyNum = static_cast<int32_t>(kDroppedEnergy);
        pDefinition->m_iEnergyNumDrops = 1;
    };
    double fStatsBefore = -1.0;
    double fStatsAfter = -1.0;
    double fItemAfter = -1.0;
    float fEnergyAfter = -1.0f;
    bool bDead = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = Player();
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        CLifeComponent* pLife = CLifeComponent::Of(pGrunt);
        CMagicComponent* pMagic = CMagicComponent::Of(pPlayer);
        if (pPlayer == nullptr || pLife == nullptr || pMagic == nullptr) {
            ADD_FAILURE() << "no player with magic, or no Grunt with a life, at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            LoadSteps();
            fStatsBefore = Step("StatsPX");
            // Enemies drop energy for a player who owns a power.
            EXPECT_EQ(Step("ObtainLight"), 1.0);
            pMagic->SetEnergy(kStartEnergy, false);
        }
        const bool bPress = iFrame % kPressEvery == 1;
        if (bPress && !pLife->IsDead()) {
            const CVector3D& v = pPlayer->GetPosition();
            pPlayer->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
            pGrunt->SetPosition(false, CVector3D(v.x + 110.0f, v.y, v.z));
        }
        dinput::SetKeyDown(kKeySquare, bPress);
        if (pLife->IsDead() || iFrame >= kLastFrame) {
            bDead = pLife->IsDead();
            CGameManager::GetInstance()->CollectAllOrbs();
            fStatsAfter = Step("StatsPX");
            fItemAfter = Step("ItemPX");
            fEnergyAfter = pMagic->GetEnergy();
            return false;
        }
        return true;
    };
    ASSERT_TRUE(PlayRoom(step, kLastFrame + 10)) << "the room never became ready";
    ASSERT_TRUE(bDead) << "the blows killed the Grunt";
    EXPECT_DOUBLE_EQ(fStatsAfter - fStatsBefore, kDroppedPX);
    EXPECT_DOUBLE_EQ(fItemAfter, fStatsAfter) << "GetItemAmount and GetPXStats agree";
    EXPECT_FLOAT_EQ(fEnergyAfter, kStartEnergy + kDroppedEnergy);
}

// The program's own settings turn the edge smoothing off (no "l_config.ini"
// [GRAPHICS] section): once the camera has settled at the start, the room drawn
// without it is the room drawn with it, but for the smoothing of its edges.
int g_iSmoothings = 0;
void CountSmoothing(const char* szStep) {
    if (std::strcmp(szStep, "mlaa") == 0) ++g_iSmoothings;
}

TEST_F(DemoRoomTest, TheRoomLooksTheSameWithoutEdgeSmoothing) {
    DrawProgramSizeFrames();
    constexpr int kSmoothedFrame = 90;
    constexpr int kUnsmoothedFrame = 100;
    test::image::SImage smoothed;
    test::image::SImage unsmoothed;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            LoadSteps();
            Step("PlayerToStart");
        }
        if (iFrame == kSmoothedFrame) {
            smoothed = ReadFrame();
            EXPECT_GT(g_iSmoothings, 0) << "smoothed by default";
            ApplyGraphicsSettings({10, false, false});
            g_iSmoothings = 0;
        }
        if (iFrame == kUnsmoothedFrame) unsmoothed = ReadFrame();
        return iFrame < kUnsmoothedFrame;
    };
    g_iSmoothings = 0;
    engine::render::services::SetPostprocessStepObserver(&CountSmoothing);
    const bool bReady = PlayRoom(step, kUnsmoothedFrame + 10);
    engine::render::services::SetPostprocessStepObserver(nullptr);
    ASSERT_TRUE(bReady) << "the room never became ready";
    EXPECT_EQ(g_iSmoothings, 0) << "the settings turned the smoothing off";
    ASSERT_FALSE(smoothed.rgba.empty());
    ASSERT_EQ(unsmoothed.rgba.size(), smoothed.rgba.size());
    EXPECT_GT(CountShapes(unsmoothed), CountShapes(smoothed) / 2) << "the room shows without the smoothing";
    uint64_t uSum = 0;
    for (size_t i = 0; i < smoothed.rgba.size(); ++i)
        uSum += static_cast<uint64_t>(std::abs(smoothed.rgba[i] - unsmoothed.rgba[i]));
    const double fMean = static_cast<double>(uSum) / static_cast<double>(smoothed.rgba.size());
    EXPECT_LT(fMean, 2.0) << "mean difference per channel";
}

// The Grunt's life: one lethal record from the player takes its life to 0 and
// its state to dead and runs its script's "OnDead"; a second record finds
// nothing to hit.
TEST_F(DemoRoomTest, OneLethalHitFromThePlayerKillsTheGruntAndRunsItsScript) {
    int32_t iFirst = -1;
    int32_t iSecond = -1;
    float fLife = -1.0f;
    int32_t iState = -1;
    double fDeaths = -1.0;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame != 2) return iFrame < 2;
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pGrunt);
        if (pLife == nullptr || Player() == nullptr) {
            ADD_FAILURE() << "no Grunt with an enemy life, or no player";
            return false;
        }
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = 1000.0f;
        info.m_iStrength = 2;
        info.m_pAttacker = Player();
        info.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_CHAIN;
        iFirst = pLife->ReceiveHit(info);
        fLife = pLife->GetCurrentLife();
        iState = pLife->GetLifeState();
        CLifeComponent::SDamageInfo again(info);
        iSecond = pLife->ReceiveHit(again);
        lua_getglobal(g_pScriptState, "Grunt");
        if (lua_istable(g_pScriptState, -1)) {
            lua_getfield(g_pScriptState, -1, "iDeaths");
            fDeaths = lua_tonumber(g_pScriptState, -1);
            lua_pop(g_pScriptState, 1);
        }
        lua_pop(g_pScriptState, 1);
        return false;
    };
    ASSERT_TRUE(PlayRoom(step, 10)) << "the room never became ready";
    EXPECT_EQ(iFirst, CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(fLife, 0.0f);
    EXPECT_EQ(iState, CLifeComponent::E_LIFE_DEAD);
    EXPECT_EQ(fDeaths, 1.0) << "the script's OnDead ran once";
    EXPECT_EQ(iSecond, CLifeComponent::E_HIT_REFUSED);
}

// The hero's life: a record from the Grunt lowers it by its damage times the
// difficulty's damage-to-player multiplier; a lethal one starts the death
// sequence (input suspended, "guicallbacks.OnScenarioReload" at 2 s of the
// countdown). At its end RoomA reloads from the checkpoint its entry took and
// the hero stands in it alive again, the screen faded back in.
TEST_F(DemoRoomTest, TheGruntsHitsLowerTheHerosLifeAndALethalOneReloadsTheRoom) {
    float fExpected = -1.0f;
    float fAfterHit = -1.0f;
    bool bSuspended = false;
    float fReloadCalledAt = -1.0f;
    int iDeathFrame = -1;
    int iCountdownEnd = -1;
    std::string sReloaded;
    int32_t iStateAfter = -1;
    float fLifeAfter = -1.0f;
    float fMaxLife = -1.0f;
    bool bFadedAfter = true;
    const std::function<bool(int)> step = [&](int iFrame) {
        CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(Player());
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        if (iFrame == 2) {
            if (pLife == nullptr || pGrunt == nullptr) {
                ADD_FAILURE() << "no hero with a player life, or no Grunt";
                return false;
            }
            const float fMultiplier = CGameManager::GetInstancePtr()->GetDamageToPlayerMultiplier();
            fExpected = pLife->GetCurrentLife() - 10.0f * (fMultiplier >= 0.0f ? fMultiplier : 1.0f);
            CLifeComponent::SDamageInfo info;
            info.m_fDamage = 10.0f;
            info.m_iStrength = 1;
            info.m_pAttacker = pGrunt;
            pLife->ReceiveHit(info);
            fAfterHit = pLife->GetCurrentLife();
            // The reload callback and the scenario library's init note what they saw.
            luaL_dostring(g_pScriptState,
                          "guicallbacks = guicallbacks or {}\n"
                          "guicallbacks.OnScenarioReload = function(e) DemoReloadCalled = true end\n"
                          "local init = Scenario.InitScenario\n"
                          "Scenario.InitScenario = function(l, s, p, r)\n"
                          "  if r then DemoReloaded = s end\n"
                          "  return init(l, s, p, r)\n"
                          "end\n");
            CLifeComponent::SDamageInfo lethal(info);
            lethal.m_fDamage = 100000.0f;
            pLife->ReceiveHit(lethal);
            iDeathFrame = iFrame;
            CInputComponent* pInput = CInputComponent::Of(Player());
            bSuspended = pInput != nullptr && pInput->GetSuspendTime() > 0.0f;
            return true;
        }
        if (iDeathFrame < 0) return iFrame < 2;
        if (pLife == nullptr) return iFrame < iDeathFrame + 600;
        if (fReloadCalledAt < 0.0f) {
            lua_getglobal(g_pScriptState, "DemoReloadCalled");
            const bool bCalled = lua_toboolean(g_pScriptState, -1) != 0;
            lua_pop(g_pScriptState, 1);
            if (bCalled) fReloadCalledAt = pLife->GetReloadCountdown();
        }
        if (iCountdownEnd < 0 && iFrame > iDeathFrame + 30 && pLife->GetReloadCountdown() < 0.0f) {
            iCountdownEnd = iFrame;
        }
        if (iCountdownEnd < 0 || !sReloaded.empty()) {
            // Once the room is back, a few frames for the fade-in to start.
            if (!sReloaded.empty() && IsRoomReady()) {
                iStateAfter = pLife->GetLifeState();
                fLifeAfter = pLife->GetCurrentLife();
                fMaxLife = pLife->GetMaxLife();
                bFadedAfter = CGameManager::GetInstance()->GetScreenFader()->IsFadedOut();
                return false;
            }
            return iFrame < iDeathFrame + 600;
        }
        lua_getglobal(g_pScriptState, "DemoReloaded");
        if (lua_isstring(g_pScriptState, -1)) sReloaded = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return iFrame < iDeathFrame + 600;
    };
    ASSERT_TRUE(PlayRoom(step, 620)) << "the room never became ready";
    EXPECT_FLOAT_EQ(fAfterHit, fExpected);
    EXPECT_TRUE(bSuspended);
    EXPECT_NEAR(fReloadCalledAt, 2.0f, 0.1f);
    ASSERT_GT(iCountdownEnd, 0) << "the countdown never ended";
    EXPECT_EQ(sReloaded, "RoomA") << "the room reloaded";
    EXPECT_EQ(iStateAfter, CLifeComponent::E_LIFE_ALIVE);
    EXPECT_FLOAT_EQ(fLifeAfter, fMaxLife) << "the full life the room's checkpoint held";
    EXPECT_FALSE(bFadedAfter) << "the screen faded back in";
}

// The main camera carries the camera's script component: a script that writes
// its "VerticalOffset" reads the value back, and the camera component holds it.
TEST_F(DemoRoomTest, TheMainCamerasScriptComponentReadsBackItsVerticalOffset) {
    bool bScripted = false;
    bool bRan = false;
    double fRead = 0.0;
    float fHeld = 0.0f;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame != 2) return iFrame < 2;
        CEntity* pCamera = CGameManager::GetInstance()->GetCamera();
        if (pCamera == nullptr) {
            ADD_FAILURE() << "no main camera";
            return false;
        }
        bScripted = CTypedObject::IsA(pCamera->GetComponentByName("SCRIPT"), CCameraScriptComponent::GetStaticType());
        bRan = luaL_dostring(g_pScriptState,
                             "local camera = Game.GetCamera()\n"
                             "camera.VerticalOffset = 37\n"
                             "DemoCameraOffset = camera.VerticalOffset\n") == 0;
        lua_getglobal(g_pScriptState, "DemoCameraOffset");
        fRead = lua_tonumber(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        if (CCameraComponent* pComponent = CameraComponent()) fHeld = pComponent->m_fDesiredVerticalOffset;
        return false;
    };
    ASSERT_TRUE(PlayRoom(step, 10)) << "the room never became ready";
    EXPECT_TRUE(bScripted) << "the main camera's SCRIPT is the camera's script component";
    EXPECT_TRUE(bRan) << "the script raised";
    EXPECT_EQ(fRead, 37.0);
    EXPECT_FLOAT_EQ(fHeld, 37.0f);
}

// A level script spawns the demo enemy's class at the room's start point: the
// new entity takes the base name "prueba", stands where the start point stands,
// joins the room's scenario and plays the action it was given.
TEST_F(DemoRoomTest, AScriptSpawnsTheGruntAtTheStartPointPlayingItsAction) {
    bool bRan = false;
    bool bFound = false;
    bool bInScenario = false;
    CVector3D vPlace;
    CVector3D vSpawned;
    std::string sAction;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame != 2) return iFrame < 2;
        CEntity* pPlace = IEntityRegistry::Get().FindEntity(CRntString("StartPoint0"));
        if (pPlace == nullptr) {
            ADD_FAILURE() << "no StartPoint0 in the room";
            return false;
        }
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        const CRntString* pClass = pGrunt != nullptr ? pGrunt->GetCharClassName() : nullptr;
        if (pClass == nullptr) {
            ADD_FAILURE() << "no Grunt of a class in the room";
            return false;
        }
        vPlace = pPlace->GetPosition();
        const std::string sCall = std::string("Game.SpawnCharClass('") + pClass->CStr() + "', 'StartPoint0', 'attack')";
        bRan = luaL_dostring(g_pScriptState, sCall.c_str()) == 0;
        CEntity* pSpawned = IEntityRegistry::Get().FindEntity(CRntString("prueba"));
        bFound = pSpawned != nullptr;
        if (pSpawned == nullptr) return false;
        vSpawned = pSpawned->GetPosition();
        bInScenario = pSpawned->GetScenario() == CGameManager::GetInstance()->GetScenario() &&
                      CGameManager::GetInstance()->GetScenario()->GetEntities().Contains(pSpawned);
        CAnimationComponent* pAnim = AnimationOf(pSpawned);
        sAction = pAnim != nullptr ? pAnim->GetCurrentActionName().CStr() : "<no animation>";
        return false;
    };
    ASSERT_TRUE(PlayRoom(step, 10)) << "the room never became ready";
    EXPECT_TRUE(bRan) << "the script raised";
    ASSERT_TRUE(bFound) << "no entity \"prueba\"";
    EXPECT_EQ(vSpawned.x, vPlace.x);
    EXPECT_EQ(vSpawned.y, vPlace.y);
    EXPECT_EQ(vSpawned.z, vPlace.z);
    EXPECT_TRUE(bInScenario);
    EXPECT_EQ(sAction, "attack");
}

// The Grunt's "roar" carries a callback key (id 19 at frame 5: Time 0.5 s,
// Distance 25): the following camera's place leaves its controller's unshaken
// path while the shake lasts and comes back onto it after.
TEST_F(DemoRoomTest, TheGruntsRoarShakesTheFollowingCamera) {
    constexpr int kRoarFrame = 10;
    constexpr int kLastFrame = 100;
    std::string sAction;
    uint32_t uRoarAt = 0;
    // Per frame after the roar: the time since it (ms) and the distance off the path.
    std::vector<std::pair<uint32_t, float>> offsets;
    float fBefore = -1.0f;
    const std::function<bool(int)> step = [&](int iFrame) {
        CCameraComponent* pCamera = CameraComponent();
        CEntity* pGrunt = IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01"));
        if (pCamera == nullptr || pCamera->GetCameraItem() == nullptr || AnimationOf(pGrunt) == nullptr) {
            ADD_FAILURE() << "no camera item or no Grunt with an animation at frame " << iFrame;
            return false;
        }
        CVector3D vShaken;
        pCamera->GetCameraItem()->GetWorldPosition(vShaken);
        const float fOff = (vShaken - pCamera->GetTopCtrlPosition()).Length();
        if (iFrame < kRoarFrame) fBefore = std::max(fBefore, fOff);
        if (iFrame == kRoarFrame) {
            AnimationOf(pGrunt)->SetAction(CRntString("roar"), true, true, false);
            sAction = AnimationOf(pGrunt)->GetCurrentActionName().CStr();
            uRoarAt = win32::timeGetTime();
        }
        if (iFrame > kRoarFrame) offsets.emplace_back(win32::timeGetTime() - uRoarAt, fOff);
        return iFrame < kLastFrame;
    };
    ASSERT_TRUE(PlayRoom(step, kLastFrame + 10)) << "the room never became ready";
    EXPECT_EQ(sAction, "roar");
    EXPECT_LT(fBefore, 0.01f) << "unshaken before the roar";
    ASSERT_FALSE(offsets.empty());
    uint32_t uFirst = 0;
    uint32_t uLast = 0;
    float fLargest = 0.0f;
    for (const auto& [uTime, fOff] : offsets) {
        if (fOff < 0.01f) continue;
        if (uFirst == 0) uFirst = uTime;
        uLast = uTime;
        fLargest = std::max(fLargest, fOff);
    }
    EXPECT_GT(fLargest, 1.0f) << "the shake moved the camera off its path";
    // The key is 5 frames in (about 167 ms); the shake lasts 0.5 s.
    EXPECT_GT(uFirst, 100u);
    EXPECT_LT(uFirst, 300u);
    EXPECT_LE(uLast - uFirst, 560u);
    EXPECT_LT(offsets.back().second, 0.01f) << "back on its path after the shake";
    EXPECT_GT(offsets.back().first, uLast + 300u);
}

}  // namespace
