// The hero and the demo enemy fight in the demo room, played in process on the
// built demo folder as DemoRoomTest plays it: keys through the keyboard's test
// controls, the clock frozen so every frame takes the same time.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "app/signin/SignInManager.h"
#include "app/window/WindowLayer.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"

namespace fs = std::filesystem;
using base::global::CRntString;

namespace {

constexpr int kLoadFrameLimit = 900;
constexpr int kSettleFrames = 20;
// DIK code of the right key ("d").
constexpr uint8_t kKeyRight = 32;

std::function<bool(int)> g_fightStep;
int g_iFightWaited = 0;
int g_iFightReadyFor = 0;
int g_iFightFrame = 0;
bool g_bFightReady = false;

bool FightRoomReady() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || pManager->IsLoading() || pManager->IsGameModeChangePending()) return false;
    if (std::strcmp(pManager->GetCurrentGameModeName(), "INGAME") != 0) return false;
    if (pManager->GetPlayer() == nullptr || pManager->GetScenario() == nullptr) return false;
    const CScreenFader* pFader = pManager->GetScreenFader();
    return pFader == nullptr || (pFader->GetPendingFadeIn() == nullptr && !pFader->IsFadedOut());
}

int FightFrame() {
    const int iResult = RunFrame();
    if (!g_bFightReady) {
        ++g_iFightWaited;
        g_iFightReadyFor = FightRoomReady() ? g_iFightReadyFor + 1 : 0;
        if (g_iFightReadyFor >= kSettleFrames) {
            g_bFightReady = true;
        } else if (g_iFightWaited >= kLoadFrameLimit) {
            SetQuitRequested();
        }
        return iResult;
    }
    ++g_iFightFrame;
    if (!g_fightStep || !g_fightStep(g_iFightFrame)) SetQuitRequested();
    return iResult;
}

CEntity* Grunt() { return IEntityRegistry::Get().FindEntity(CRntString("RoomA_Grunt01")); }

std::string ActionOf(CEntity* pEntity) {
    CAnimationComponent* pAnimation = pEntity != nullptr ? CAnimationComponent::Of(pEntity) : nullptr;
    return pAnimation != nullptr && pAnimation->GetCurrentAction() != nullptr
               ? std::string(pAnimation->GetCurrentActionName().CStr())
               : std::string("<none>");
}

// The player's experience as the progression statistics give it.
double PlayerPX() {
    if (luaL_dostring(g_pScriptState, "return Game.GetPXStats().PX") != 0) {
        ADD_FAILURE() << lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return -1.0;
    }
    const double fPX = lua_tonumber(g_pScriptState, -1);
    lua_pop(g_pScriptState, 1);
    return fPX;
}

class DemoFightTest : public ::testing::Test {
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
        g_fightStep = nullptr;
        g_iFightWaited = g_iFightReadyFor = g_iFightFrame = 0;
        g_bFightReady = false;
    }
    void TearDown() override {
        ShutdownGame();
        g_fightStep = nullptr;
        dinput::ResetDirectInput();
        win32::UseRealClock();
        SetSaveDataFolder(nullptr);
        ResetWindowLayer();
        win32::ResetWindowStandIn();
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    // Starts the game, skips the intro for the main menu, and runs the room with the
    // step until it ends; false when the room never became ready.
    static bool PlayRoom(std::function<bool(int)> step, uint32_t uMaxRoomFrames) {
        InitGame();
        CGameManager* pManager = CGameManager::GetInstancePtr();
        if (pManager == nullptr) return false;
        pManager->RequestGameMode(CRntString("MAINMENU"));
        if (CSignInManager* pSignIn = CSignInManager::GetInstance()) pSignIn->SignIn(0, "");
        WindowHooks.FrameHook = &FightFrame;
        g_fightStep = std::move(step);
        win32::SetHeadlessFrameLimit(static_cast<uint32_t>(kLoadFrameLimit) + uMaxRoomFrames);
        PumpMessages();
        return g_bFightReady;
    }

    fs::path m_previous;
    fs::path m_dir;
    std::string m_settings;
};

// The hero walks left (key "a") to the Grunt, which walks to meet him, and strikes
// it with the direct-attack key ("k") until it dies, within a bounded number of
// frames. Each fall of the Grunt's life comes with one of the hero's blows; its
// script's "OnDead" runs once, the definition's experience drop reaches the hero
// (the demo data has no orb effects, so the drop credits it at once), and after
// its death it leaves the room.
TEST_F(DemoFightTest, TheHeroStrikesTheGruntUntilItDiesAndLeavesTheRoom) {
    constexpr uint8_t kKeyLeft = 30;
    constexpr uint8_t kKeySquare = 37;
    constexpr int kPressEvery = 36;
    constexpr int kFightFrameLimit = 1500;
    constexpr int kLeaveFrameLimit = 300;
    // Near enough for the hero's blow (his radius 40, the Grunt's 50, the sword's reach).
    constexpr float kReach = 120.0f;
    enum EPhase { E_WALK, E_FIGHT, E_DEAD };
    EPhase ePhase = E_WALK;
    int iDeathFrame = -1;
    int iLeftFrame = -1;
    int iPressFrame = -1;
    float fLastLife = -1.0f;
    int iFalls = 0;
    std::vector<std::string> strayFalls;
    double fDeaths = -1.0;
    double fPXBefore = -1.0;
    double fPXAfter = -1.0;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = CGameManager::GetInstance()->GetPlayer();
        CEntity* pGrunt = Grunt();
        if (pPlayer == nullptr) {
            ADD_FAILURE() << "the hero went at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            EXPECT_EQ(luaL_dostring(g_pScriptState, "Game.SetPlayerInputEnabled(true, false)"), 0);
            fPXBefore = PlayerPX();
        }
        if (ePhase == E_DEAD) {
            const CScenario* pScenario = CGameManager::Get().GetScenario();
            if (pGrunt == nullptr || pScenario == nullptr || !pScenario->GetEntities().Contains(pGrunt)) {
                iLeftFrame = iFrame;
                CGameManager::GetInstance()->CollectAllOrbs();
                fPXAfter = PlayerPX();
                return false;
            }
            return iFrame < iDeathFrame + kLeaveFrameLimit;
        }
        CLifeComponent* pLife = CLifeComponent::Of(pGrunt);
        if (pLife == nullptr) {
            ADD_FAILURE() << "no Grunt with a life at frame " << iFrame;
            return false;
        }
        const float fLife = pLife->GetCurrentLife();
        if (fLastLife >= 0.0f && fLife < fLastLife) {
            ++iFalls;
            // A blow's sphere covers its frames 4 to 9 (the press lands a frame later).
            if (iPressFrame < 0 || iFrame - iPressFrame > 16)
                strayFalls.push_back("frame " + std::to_string(iFrame) + ": " + ActionOf(pPlayer));
        }
        fLastLife = fLife;
        if (pLife->IsDead()) {
            dinput::SetKeyDown(kKeyLeft, false);
            dinput::SetKeyDown(kKeySquare, false);
            ePhase = E_DEAD;
            iDeathFrame = iFrame;
            lua_getglobal(g_pScriptState, "Grunt");
            if (lua_istable(g_pScriptState, -1)) {
                lua_getfield(g_pScriptState, -1, "iDeaths");
                fDeaths = lua_tonumber(g_pScriptState, -1);
                lua_pop(g_pScriptState, 1);
            }
            lua_pop(g_pScriptState, 1);
            return true;
        }
        const float fApart = pGrunt->GetPosition().x - pPlayer->GetPosition().x;
        if (ePhase == E_WALK && std::fabs(fApart) < kReach) ePhase = E_FIGHT;
        // Knocked back out of reach: the hero walks after it once his blow is over.
        if (ePhase == E_FIGHT && std::fabs(fApart) > kReach + 60.0f && iFrame - iPressFrame > kPressEvery)
            ePhase = E_WALK;
        dinput::SetKeyDown(kKeyLeft, ePhase == E_WALK && fApart < 0.0f);
        dinput::SetKeyDown(kKeyRight, ePhase == E_WALK && fApart > 0.0f);
        const bool bPress = ePhase == E_FIGHT && (iPressFrame < 0 || iFrame - iPressFrame >= kPressEvery);
        if (bPress) iPressFrame = iFrame;
        dinput::SetKeyDown(kKeySquare, bPress);
        return iFrame < kFightFrameLimit;
    };
    ASSERT_TRUE(PlayRoom(step, kFightFrameLimit + kLeaveFrameLimit + 10)) << "the room never became ready";
    ASSERT_GT(iDeathFrame, 0) << "the Grunt still lives after " << kFightFrameLimit << " frames (" << iFalls
                              << " hits, life " << fLastLife << ")";
    EXPECT_GE(iFalls, 2) << "the Grunt's life fell blow by blow";
    std::string sStray;
    for (const std::string& s : strayFalls) sStray += "\n  " + s;
    EXPECT_TRUE(strayFalls.empty()) << "falls without a blow:" << sStray;
    EXPECT_EQ(fLastLife, 0.0f);
    EXPECT_EQ(fDeaths, 1.0) << "the script's OnDead ran once";
    EXPECT_DOUBLE_EQ(fPXAfter - fPXBefore, 30.0) << "the definition's experience reached the hero";
    EXPECT_GT(iLeftFrame, iDeathFrame) << "the Grunt stayed in the room";
}

}  // namespace
