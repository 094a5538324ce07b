// The hero and the demo enemy fight in the demo room, played in process on the
// built demo folder as DemoRoomTest plays it: keys through the keyboard's test
// controls, the clock frozen so every frame takes the same time. Frames are
// read back a quarter of their size, as the room's golden images are.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"
#include "engine/scene/effects/SceneEffectParticleSystem.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/manager/SceneSlot.h"
#include "engine/scene/services/ISceneCamera.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/music/MusicManager.h"
#include "services/settings/Settings.h"
#include "services/signin/SignInManager.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundSystemFMOD.h"
#include "tests/app/demo/DemoFrame.h"
#include "tests/support/image/ImageCompare.h"
#include "window/WindowLayer.h"

namespace fs = std::filesystem;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The times an actor of the sound name was started. A sound ends by the
// sound system's own clock, so a short one may be over before the next frame
// looks: the starts are counted, not the actors playing.
int StartedSound(const char* szName) {
    sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    auto* pSystem = pSound != nullptr ? dynamic_cast<sound::CSoundSystemFMOD*>(pSound->GetSoundSystem()) : nullptr;
    return pSystem != nullptr ? pSystem->GetStartedActorCount(szName) : 0;
}

constexpr int kLoadFrameLimit = 900;
constexpr int kSettleFrames = 20;
// DIK code of the right key ("d").
constexpr uint8_t kKeyRight = 32;
// Frames are read back shrunk by this factor.
constexpr uint32_t kShrink = 4;
// An orb's spot: the pixels within this many of its projected place (the depth
// of field's blurred part of the image lies a pixel or two right of and below
// the sharp part).
constexpr int kOrbSpot = 2;
// A spot lies in the open (the bare backdrop or floor, no figure) when no channel
// varies by more than this across it in the frame before the drop.
constexpr int kOpenSpread = 6;
// An orb shows when a pixel of its spot differs by at least this much (the sum
// over the channels) from the same pixel in the frame before the drop.
constexpr int kOrbShows = 60;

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

int FightFrame() {
    const int iResult = RunFrame();
    if (!g_bFightReady) {
        AskForNewGameInMainMenu();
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

// The particle system of a particle-system effect (null for another effect or one without a system).
const qvapi::particle::CParticleSystem* ParticlesOf(engine::items::effect::IEffect* pEffect) {
    auto* pHandle = dynamic_cast<engine::items::effect::CParticleSystemEffect*>(pEffect);
    if (pHandle == nullptr || pHandle->GetParticleEffect() == nullptr) return nullptr;
    auto* pRender =
        dynamic_cast<engine::render::CRenderEffectParticleSystem*>(pHandle->GetParticleEffect()->GetRenderItem());
    return pRender != nullptr ? pRender->GetParticleSystem() : nullptr;
}

// The live particles of the effect's sets; those of its first set (an orb's core) in uFirst.
uint32_t LiveParticles(engine::items::effect::IEffect* pEffect, uint32_t& uFirst) {
    const qvapi::particle::CParticleSystem* pSystem = ParticlesOf(pEffect);
    uFirst = 0;
    if (pSystem == nullptr) return 0;
    uint32_t uLive = 0;
    for (uint32_t i = 0; i < pSystem->GetSetCount(); ++i) {
        if (const qvapi::particle::CParticleSet* pSet = pSystem->GetSet(i)) {
            uLive += pSet->GetLiveCount();
            if (i == 0) uFirst = pSet->GetLiveCount();
        }
    }
    return uLive;
}

// What one experience orb slot showed while its orb was in flight.
struct SOrbFlight {
    bool bSeen = false;
    float fAmount = 0.0f;
    std::string effect;   // the held effect's resource
    bool bShown = true;   // the effect visible every frame
    bool bPlaced = true;  // the effect at the orb every frame
    float fFirst = 0.0f;  // distance to the hero when it appeared
    float fFarthest = 0.0f;
    float fLast = 0.0f;  // distance in its last frame of flight
    int iFrames = 0;
    uint32_t uMostParticles = 0;  // its effect's sprites
    bool bCoreLit = false;        // its core sprite has come out
    std::string coreOut;          // frames after that without a core sprite
    int iOpenFrames = 0;          // frames it flew in the open
    int iFaintest = 0;            // its smallest difference on screen in those frames
    std::string unseen;           // frames in the open where it did not show
};

// The orb's spot on a frame read back: its place as the level camera draws it,
// shrunk as the frame is; false when the spot is not wholly on the frame.
bool OrbSpot(const CVector3D& position, const test::image::SImage& frame, int& iX, int& iY) {
    const engine::scene::CSceneSlot* pSlot = CEngine::GetInstance()->GetSceneSlot(CEngine::kLevelSlot);
    engine::scene::sceneItems::ISceneItem* pItem = pSlot != nullptr ? pSlot->GetCamera() : nullptr;
    auto* pSceneCamera = pItem != nullptr ? static_cast<engine::scene::services::ISceneCamera*>(pItem->GetInterface(
                                                engine::scene::services::ISceneCamera::kInterfaceName))
                                          : nullptr;
    engine::render::IRenderItem* pRenderItem = pSceneCamera != nullptr ? pSceneCamera->GetRenderItem() : nullptr;
    auto* pCamera = pRenderItem != nullptr
                        ? static_cast<engine::render::CRenderCamera*>(pRenderItem->GetInterface("CRenderCamera"))
                        : nullptr;
    if (pCamera == nullptr) return false;
    const CVector3D clip = pCamera->ProjectPoint(position);
    const float fWidth = static_cast<float>(frame.uWidth);
    const float fHeight = static_cast<float>(frame.uHeight);
    iX = static_cast<int>(std::floor((clip.x + 1.0f) * 0.5f * fWidth));
    iY = static_cast<int>(std::floor((1.0f - clip.y) * 0.5f * fHeight));
    return iX >= kOrbSpot && iY >= kOrbSpot && iX + kOrbSpot < static_cast<int>(frame.uWidth) &&
           iY + kOrbSpot < static_cast<int>(frame.uHeight);
}

// The largest spread of one channel across the spot.
int SpotSpread(const test::image::SImage& frame, int iX, int iY) {
    int iSpread = 0;
    for (int c = 0; c < 3; ++c) {
        int iLow = 255;
        int iHigh = 0;
        for (int y = iY - kOrbSpot; y <= iY + kOrbSpot; ++y) {
            for (int x = iX - kOrbSpot; x <= iX + kOrbSpot; ++x) {
                const int v = frame.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y))[c];
                iLow = std::min(iLow, v);
                iHigh = std::max(iHigh, v);
            }
        }
        iSpread = std::max(iSpread, iHigh - iLow);
    }
    return iSpread;
}

// The largest difference of a pixel of the spot between two frames (summed over the channels).
int SpotDifference(const test::image::SImage& a, const test::image::SImage& b, int iX, int iY) {
    int iLargest = 0;
    for (int y = iY - kOrbSpot; y <= iY + kOrbSpot; ++y) {
        for (int x = iX - kOrbSpot; x <= iX + kOrbSpot; ++x) {
            const uint8_t* p = a.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const uint8_t* q = b.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            iLargest = std::max(iLargest, std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]));
        }
    }
    return iLargest;
}

// Each experience orb in flight on the frame just drawn, where its spot was open
// in the frame before the drop: it shows there.
void WatchOrbSpots(std::array<SOrbFlight, CGameManager::kNumOrbs>& flights, const test::image::SImage& before,
                   const test::image::SImage& frame, int iFrame) {
    if (frame.rgba.empty() || frame.uWidth != before.uWidth || frame.uHeight != before.uHeight) return;
    const CGameManager& manager = CGameManager::Get();
    for (int32_t i = 0; i < CGameManager::kNumOrbs; ++i) {
        const CDroppablePX& orb = manager.GetPXOrb(i);
        int iX = 0;
        int iY = 0;
        if (!orb.IsActive() || !OrbSpot(orb.GetState().m_vPosition, frame, iX, iY)) continue;
        if (SpotSpread(before, iX, iY) > kOpenSpread) continue;
        SOrbFlight& flight = flights[i];
        const int iDifference = SpotDifference(frame, before, iX, iY);
        flight.iFaintest = flight.iOpenFrames == 0 ? iDifference : std::min(flight.iFaintest, iDifference);
        ++flight.iOpenFrames;
        if (iDifference < kOrbShows) flight.unseen += " " + std::to_string(iFrame);
    }
}

// The experience orbs in flight this frame, each recorded in its slot; the sum of their amounts.
float WatchPXOrbs(std::array<SOrbFlight, CGameManager::kNumOrbs>& flights, const CEntity& player, int iFrame,
                  int& iActive) {
    const CGameManager& manager = CGameManager::Get();
    float fInFlight = 0.0f;
    iActive = 0;
    for (int32_t i = 0; i < CGameManager::kNumOrbs; ++i) {
        const CDroppablePX& orb = manager.GetPXOrb(i);
        if (!orb.IsActive()) continue;
        const SDroppableOrbState& state = orb.GetState();
        SOrbFlight& flight = flights[i];
        const float fDistance = (state.m_vPosition - player.GetPosition()).Length();
        if (!flight.bSeen) {
            flight.bSeen = true;
            flight.fAmount = orb.GetAmount();
            flight.effect = state.m_pEffect != nullptr && state.m_pEffect->GetResourceName() != nullptr
                                ? state.m_pEffect->GetResourceName()
                                : "<none>";
            flight.fFirst = fDistance;
        }
        if (state.m_pEffect == nullptr || !state.m_pEffect->IsVisible()) {
            flight.bShown = false;
        } else {
            CVector3D vAt;
            if ((state.m_pEffect->GetWorldPosition(vAt) - state.m_vPosition).Length() > 0.01f) flight.bPlaced = false;
        }
        uint32_t uCore = 0;
        const uint32_t uLive = LiveParticles(state.m_pEffect, uCore);
        if (uLive > flight.uMostParticles) flight.uMostParticles = uLive;
        if (uCore > 0) flight.bCoreLit = true;
        else if (flight.bCoreLit) flight.coreOut += " " + std::to_string(iFrame);
        if (fDistance > flight.fFarthest) flight.fFarthest = fDistance;
        flight.fLast = fDistance;
        ++flight.iFrames;
        ++iActive;
        fInFlight += orb.GetAmount();
    }
    return fInFlight;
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
        g_bNewGameAsked = false;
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
// script's "OnDead" runs once; the definition's experience (30: a large orb of
// 25 and a small one of 5) comes out as orbs with the pools' effects, shown at
// the orbs, that fly to the hero and are collected, the experience credited orb
// by orb as each is taken and never before, showing on screen wherever they fly
// clear of the fighters; and after its death it leaves the room.
TEST_F(DemoFightTest, TheHeroStrikesTheGruntUntilItDiesAndLeavesTheRoom) {
    constexpr uint8_t kKeyLeft = 30;
    constexpr uint8_t kKeySquare = 37;
    constexpr int kPressEvery = 36;
    constexpr int kFightFrameLimit = 1500;
    constexpr int kLeaveFrameLimit = 300;
    constexpr double kGruntPX = 30.0;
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
    std::array<SOrbFlight, CGameManager::kNumOrbs> flights;
    int iOrbsFrame = -1;
    int iCollectedFrame = -1;
    double fPXAtOrbs = -1.0;
    std::vector<std::string> ledger;
    test::image::SImage beforeDrop;
    // The Grunt's sounds heard: the frame each first played (-1: never).
    std::map<std::string, int> heard = {{"grunt/hit", -1}, {"grunt/death", -1}, {"grunt/swing", -1}};
    std::map<std::string, int> startsBefore;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = CGameManager::GetInstance()->GetPlayer();
        CEntity* pGrunt = Grunt();
        if (pPlayer == nullptr) {
            ADD_FAILURE() << "the hero went at frame " << iFrame;
            return false;
        }
        for (auto& [sName, iFirst] : heard) {
            // The starts before the fight's first frame are not its own.
            if (startsBefore.count(sName) == 0) startsBefore[sName] = StartedSound(sName.c_str());
            if (iFirst < 0 && StartedSound(sName.c_str()) > startsBefore[sName]) iFirst = iFrame;
        }
        if (iFrame == 1) {
            EXPECT_EQ(luaL_dostring(g_pScriptState, "Game.SetPlayerInputEnabled(true, false)"), 0);
            fPXBefore = PlayerPX();
            const CGameManager& manager = CGameManager::Get();
            EXPECT_EQ(manager.GetOrbPool(CGameManager::E_ORB_POOL_PX_SMALL).GetCount(), 7u);
            EXPECT_EQ(manager.GetOrbPool(CGameManager::E_ORB_POOL_PX_LARGE).GetCount(), 3u);
            EXPECT_EQ(manager.GetOrbPool(CGameManager::E_ORB_POOL_ENERGY_SMALL).GetCount(), 7u);
            EXPECT_EQ(manager.GetOrbPool(CGameManager::E_ORB_POOL_ENERGY_LARGE).GetCount(), 3u);
        }
        // From the first orb on, what flies and what was credited make the Grunt's experience.
        int iActive = 0;
        const float fInFlight = WatchPXOrbs(flights, *pPlayer, iFrame, iActive);
        if (iActive > 0 && iOrbsFrame < 0) {
            iOrbsFrame = iFrame;
            fPXAtOrbs = PlayerPX();
        }
        if (iOrbsFrame >= 0) {
            const double fCredited = PlayerPX() - fPXBefore;
            if (std::fabs(fCredited + fInFlight - kGruntPX) > 1e-3)
                ledger.push_back("frame " + std::to_string(iFrame) + ": " + std::to_string(fCredited) + " credited, " +
                                 std::to_string(fInFlight) + " in flight");
            if (iActive == 0 && iCollectedFrame < 0) iCollectedFrame = iFrame;
        }
        if (ePhase == E_DEAD) {
            if (iActive > 0) WatchOrbSpots(flights, beforeDrop, demo_test::ReadBackBuffer(kShrink), iFrame);
            const CScenario* pScenario = CGameManager::Get().GetScenario();
            if (iLeftFrame < 0 &&
                (pGrunt == nullptr || pScenario == nullptr || !pScenario->GetEntities().Contains(pGrunt)))
                iLeftFrame = iFrame;
            if (iLeftFrame > 0 && iCollectedFrame > 0) {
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
            // The orbs come out inside the Grunt, hidden by its body in this frame.
            beforeDrop = demo_test::ReadBackBuffer(kShrink);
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
    EXPECT_GT(iLeftFrame, iDeathFrame) << "the Grunt stayed in the room";
    // Its club's swing, the blows it takes and its death sound through its class's sound events.
    EXPECT_GE(heard["grunt/swing"], 0) << "the Grunt's swing made no sound";
    EXPECT_GE(heard["grunt/hit"], 0) << "the blows the Grunt took made no sound";
    EXPECT_LT(heard["grunt/hit"], iDeathFrame);
    EXPECT_GE(heard["grunt/death"], iDeathFrame - 1) << "the Grunt's death made no sound";

    ASSERT_GE(iOrbsFrame, iDeathFrame) << "no orb appeared";
    ASSERT_FALSE(beforeDrop.rgba.empty()) << "the frame before the drop was not read back";
    EXPECT_DOUBLE_EQ(fPXAtOrbs, fPXBefore) << "experience credited before its orbs were taken";
    ASSERT_GT(iCollectedFrame, iOrbsFrame) << "orbs still in flight " << kLeaveFrameLimit << " frames after the death";
    EXPECT_DOUBLE_EQ(fPXAfter - fPXBefore, kGruntPX) << "the definition's experience reached the hero";
    std::string sLedger;
    for (const std::string& s : ledger) sLedger += "\n  " + s;
    EXPECT_TRUE(ledger.empty()) << "experience not accounted for by the orbs:" << sLedger;
    std::vector<std::string> effects;
    float fAmounts = 0.0f;
    for (const SOrbFlight& flight : flights) {
        if (!flight.bSeen) continue;
        SCOPED_TRACE("the orb of " + std::to_string(flight.fAmount));
        effects.push_back(flight.effect);
        fAmounts += flight.fAmount;
        EXPECT_TRUE(flight.bShown) << "its effect was hidden in flight";
        EXPECT_TRUE(flight.bPlaced) << "its effect lagged behind it";
        EXPECT_GT(flight.uMostParticles, 1u) << "its effect showed no sprites";
        EXPECT_TRUE(flight.bCoreLit) << "its core never came out";
        EXPECT_TRUE(flight.coreOut.empty()) << "its core went out in frames" << flight.coreOut;
        // It drifts out for half a second, then homes in on the hero until it touches him.
        EXPECT_GT(flight.iFrames, 10);
        EXPECT_GT(flight.fFarthest, flight.fFirst);
        EXPECT_LT(flight.fLast, flight.fFarthest - 20.0f);
        // On screen, wherever it flies clear of the fighters.
        EXPECT_GT(flight.iOpenFrames, 10) << "it never flew clear of the fighters";
        EXPECT_TRUE(flight.unseen.empty()) << "it did not show on screen in frames" << flight.unseen
                                           << " (its faintest difference " << flight.iFaintest << ")";
    }
    std::sort(effects.begin(), effects.end());
    EXPECT_EQ(effects, (std::vector<std::string>{"system/fx/generic/xp.bcptl", "system/fx/generic/xp_single.bcptl"}));
    EXPECT_FLOAT_EQ(fAmounts, static_cast<float>(kGruntPX));
    for (int32_t i = 0; i < CGameManager::kNumOrbs; ++i) EXPECT_FALSE(CGameManager::Get().GetPXOrb(i).IsActive());
}

}  // namespace

namespace {

// The name of the camera controller on top of the level camera.
std::string TopCameraName() {
    CEntity* pCamera = CGameManager::GetInstance()->GetCamera();
    CCameraComponent* pComponent =
        pCamera != nullptr ? pCamera->GetCachedComponentAs<CCameraComponent>(E_CACHED_CAMERA) : nullptr;
    CCameraCtrl* pTop = pComponent != nullptr ? pComponent->GetTopCtrl() : nullptr;
    return pTop != nullptr ? pTop->GetName().CStr() : "<none>";
}

// The fight's reactions and what the fight switches: walking into the combat
// zone the combat camera takes over and the music's combat track starts. The
// block pressed while walking toward the Grunt dodges forward; held, the block
// takes the Grunt's blows without a loss of life; pushed away from the Grunt
// while blocking, the hero dodges back, away from it. Once the Grunt is dead the
// level's following camera is back at once and the relax track once the combat
// music's timeout has run out.
TEST_F(DemoFightTest, TheHeroBlocksAndDodgesTheGruntAndTheFightSwitchesCameraAndMusic) {
    constexpr uint8_t kKeyLeft = 30;
    constexpr uint8_t kKeyBlock = 184;
    constexpr int kFrameLimit = 2400;
    // The block is pressed this far from the Grunt, farther than the nearest a
    // forward dodge may start from (three of the hero's radii and the Grunt's).
    constexpr float kBlockFrom = 260.0f;
    constexpr int kBlockedBlows = 2;
    constexpr float kRelaxTimeout = CMusicManager::kCombatTimeout + 2.0f;
    // Small frames: the fight is played, not looked at.
    struct SScreen {
        SScreen() { g_iScreenWidth = 320, g_iScreenHeight = 180; }
        ~SScreen() { g_iScreenWidth = kDefaultScreenWidth, g_iScreenHeight = kDefaultScreenHeight; }
    } screen;
    enum EPhase { E_WALK, E_BLOCK, E_DODGE_BACK, E_DEAD };
    EPhase ePhase = E_WALK;
    std::vector<std::string> cameras;
    std::vector<std::string> tracks;
    std::string sGruntAction;
    int iBlows = 0;
    int iBlowsBlocked = 0;
    bool bDodgedFront = false;
    float fLifeAtBlock = -1.0f;
    float fLifeAtDodge = -1.0f;
    float fHeroXBeforeDodge = 0.0f;
    float fHeroXAfterDodge = 0.0f;
    bool bDodgedBack = false;
    int iPushFrame = -1;
    int iDeathFrame = -1;
    int iRelaxFrame = -1;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = CGameManager::GetInstance()->GetPlayer();
        if (pPlayer == nullptr) {
            ADD_FAILURE() << "the hero went at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) {
            EXPECT_EQ(luaL_dostring(g_pScriptState, "Game.SetPlayerInputEnabled(true, false)"), 0);
        }
        const std::string sCamera = TopCameraName();
        if (cameras.empty() || cameras.back() != sCamera) cameras.push_back(sCamera);
        const CMusicManager* pMusic = CMusicManager::GetInstancePtr();
        const std::string sTrack = pMusic != nullptr ? pMusic->GetCurrentTrack().CStr() : "<no music>";
        if (tracks.empty() || tracks.back() != sTrack) tracks.push_back(sTrack);
        const std::string sHero = ActionOf(pPlayer);
        const CLifeComponent* pHeroLife = CLifeComponent::Of(pPlayer);
        const float fHeroLife = pHeroLife != nullptr ? pHeroLife->GetCurrentLife() : -1.0f;
        if (ePhase == E_DEAD) {
            if (pMusic != nullptr && pMusic->GetState() == CMusicManager::E_STATE_RELAX) {
                iRelaxFrame = iFrame;
                return false;
            }
            return iFrame < iDeathFrame + static_cast<int>(kRelaxTimeout * 60.0f);
        }
        CEntity* pGrunt = Grunt();
        const CLifeComponent* pGruntLife = pGrunt != nullptr ? CLifeComponent::Of(pGrunt) : nullptr;
        if (pGruntLife == nullptr) {
            ADD_FAILURE() << "no Grunt with a life at frame " << iFrame;
            return false;
        }
        if (pGruntLife->IsDead()) {
            iDeathFrame = iFrame;
            ePhase = E_DEAD;
            dinput::SetKeyDown(kKeyBlock, false);
            return true;
        }
        const float fApart = pGrunt->GetPosition().x - pPlayer->GetPosition().x;
        if (sHero == "dodgefront") bDodgedFront = true;
        // Each blow of the Grunt that starts while the hero blocks.
        const std::string sGrunt = ActionOf(pGrunt);
        if (sGrunt != sGruntAction && sGrunt.rfind("attack", 0) == 0) {
            ++iBlows;
            if (sHero == "block") ++iBlowsBlocked;
        }
        sGruntAction = sGrunt;
        if (ePhase == E_WALK && std::fabs(fApart) < kBlockFrom) {
            ePhase = E_BLOCK;
            fLifeAtBlock = fHeroLife;
        }
        if (ePhase == E_BLOCK && iBlowsBlocked >= kBlockedBlows && sGrunt.rfind("attack", 0) != 0 && sHero == "block") {
            ePhase = E_DODGE_BACK;
            iPushFrame = iFrame;
            fLifeAtDodge = fHeroLife;
            fHeroXBeforeDodge = pPlayer->GetPosition().x;
        }
        if (ePhase == E_DODGE_BACK && sHero == "dodgeback") bDodgedBack = true;
        if (ePhase == E_DODGE_BACK && bDodgedBack && sHero != "dodgeback") {
            fHeroXAfterDodge = pPlayer->GetPosition().x;
            EXPECT_EQ(luaL_dostring(g_pScriptState, "Game.KillAllEnemies()"), 0);
            ePhase = E_DEAD;
            iDeathFrame = iFrame;
            dinput::SetKeyDown(kKeyBlock, false);
            dinput::SetKeyDown(kKeyRight, false);
            dinput::SetKeyDown(kKeyLeft, false);
            return true;
        }
        dinput::SetKeyDown(kKeyLeft, ePhase == E_WALK || (ePhase == E_BLOCK && !bDodgedFront));
        dinput::SetKeyDown(kKeyBlock, ePhase != E_WALK);
        // Away from the Grunt, on its right, for a few frames.
        dinput::SetKeyDown(kKeyRight, ePhase == E_DODGE_BACK && iFrame - iPushFrame < 6);
        if (ePhase == E_DODGE_BACK && iFrame - iPushFrame > 60) {
            ADD_FAILURE() << "no back dodge within a second of the push (" << sHero << ")";
            return false;
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom(step, kFrameLimit + 10)) << "the room never became ready";
    auto joined = [](const std::vector<std::string>& names) {
        std::string s;
        for (const std::string& sName : names) s += (s.empty() ? "" : " ") + sName;
        return s;
    };
    EXPECT_TRUE(bDodgedFront) << "the block pressed toward the Grunt did not dodge forward";
    EXPECT_GE(iBlowsBlocked, kBlockedBlows) << iBlows << " blows of the Grunt, " << iBlowsBlocked << " while blocking";
    EXPECT_EQ(fLifeAtDodge, fLifeAtBlock) << "the blocked blows took life";
    EXPECT_TRUE(bDodgedBack) << "no back dodge from the block";
    EXPECT_GT(fHeroXAfterDodge, fHeroXBeforeDodge + 40.0f)
        << "the back dodge did not take the hero away from the Grunt";
    EXPECT_EQ(joined(cameras), "PUREFOLLOW COMBAT PUREFOLLOW") << "the cameras on top, in turn";
    EXPECT_EQ(joined(tracks),
              "streams/music/in_game/themea.wav streams/music/in_game/combata.wav streams/music/in_game/themea.wav")
        << "the music's tracks, in turn";
    EXPECT_GT(iRelaxFrame, iDeathFrame + static_cast<int>(CMusicManager::kCombatTimeout * 60.0f) - 60)
        << "the relax music came back before the combat music's timeout";
}

}  // namespace

namespace {

// The Grunt's axe: the hero walks into the fight and stops short of the Grunt,
// beyond the club's reach and farther than the throws' 400, where the Grunt is
// told to throw (in the room it chooses its club up close). The axe it takes in
// its hand on the throw flies from it toward the hero on its own, strikes him
// (his life falls only while the axe is at him), and goes afterwards.
TEST_F(DemoFightTest, TheGruntThrowsAnAxeThatFliesToTheHeroAndHurtsHim) {
    constexpr uint8_t kKeyLeft = 30;
    constexpr int kFrameLimit = 2400;
    constexpr int kGoneFrameLimit = 300;
    // The hero stops this far from the Grunt (the throws need 400 between them).
    constexpr float kStandOff = 700.0f;
    // The axe is at the hero within this distance of his centre.
    constexpr float kAtHero = 200.0f;
    struct SScreen {
        SScreen() { g_iScreenWidth = 320, g_iScreenHeight = 180; }
        ~SScreen() { g_iScreenWidth = kDefaultScreenWidth, g_iScreenHeight = kDefaultScreenHeight; }
    } screen;
    int iThrowFrame = -1;
    int iHeldFrames = 0;
    int iFlightFrame = -1;
    int iHitFrame = -1;
    int iGoneFrame = -1;
    CVector3D vAxeStart;
    float fAxeTravel = 0.0f;
    float fLastLife = -1.0f;
    float fLifeLost = 0.0f;
    std::vector<std::string> strayFalls;
    bool bOrdered = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = CGameManager::GetInstance()->GetPlayer();
        CEntity* pGrunt = Grunt();
        if (pPlayer == nullptr || pGrunt == nullptr) {
            ADD_FAILURE() << "the hero or the Grunt went at frame " << iFrame;
            return false;
        }
        if (iFrame == 1) EXPECT_EQ(luaL_dostring(g_pScriptState, "Game.SetPlayerInputEnabled(true, false)"), 0);
        CAIAttackComponent* pAttack = CAIAttackComponent::Of(pGrunt);
        if (pAttack == nullptr) {
            ADD_FAILURE() << "the Grunt has no attack component";
            return false;
        }
        if (iThrowFrame < 0 && ActionOf(pGrunt).rfind("attackthrowingaxe", 0) == 0) iThrowFrame = iFrame;
        if (pAttack->GetHeldWeapon() != nullptr) ++iHeldFrames;
        CEntity* pAxe = pAttack->GetLastThrownWeapon();
        if (pAxe != nullptr && iFlightFrame < 0) {
            iFlightFrame = iFrame;
            vAxeStart = pAxe->GetPosition();
        }
        if (pAxe != nullptr) fAxeTravel = std::max(fAxeTravel, (pAxe->GetPosition() - vAxeStart).Length());
        if (iFlightFrame > 0 && pAxe == nullptr && iGoneFrame < 0) iGoneFrame = iFrame;
        const CLifeComponent* pLife = CLifeComponent::Of(pPlayer);
        const float fLife = pLife != nullptr ? pLife->GetCurrentLife() : -1.0f;
        if (fLastLife >= 0.0f && fLife < fLastLife) {
            const bool bAxeAtHero =
                pAxe != nullptr && (pAxe->GetPosition() - pPlayer->GetPosition()).Length() < kAtHero;
            if (bAxeAtHero && iHitFrame < 0) {
                iHitFrame = iFrame;
                fLifeLost = fLastLife - fLife;
            } else {
                strayFalls.push_back("frame " + std::to_string(iFrame) + ": Grunt " + ActionOf(pGrunt));
            }
        }
        fLastLife = fLife;
        if (iGoneFrame > 0) return false;
        const float fApart = pGrunt->GetPosition().x - pPlayer->GetPosition().x;
        const bool bWalk = !bOrdered && std::fabs(fApart) > kStandOff;
        dinput::SetKeyDown(kKeyLeft, bWalk && fApart < 0.0f);
        dinput::SetKeyDown(kKeyRight, bWalk && fApart > 0.0f);
        if (!bOrdered && !bWalk && ActionOf(pGrunt).rfind("attack", 0) != 0) {
            bOrdered = true;
            EXPECT_TRUE(pAttack->LaunchAttackForAnimation(CRntString("attackthrowingaxe"))) << "the throw was refused";
        }
        return iFrame < (iFlightFrame > 0 ? iFlightFrame + kGoneFrameLimit : kFrameLimit);
    };
    ASSERT_TRUE(PlayRoom(step, kFrameLimit + kGoneFrameLimit + 10)) << "the room never became ready";
    ASSERT_TRUE(bOrdered) << "the hero never came within " << kStandOff << " of the Grunt";
    ASSERT_GT(iThrowFrame, 0) << "the Grunt never threw";
    EXPECT_GT(iHeldFrames, 0) << "the Grunt never held an axe";
    ASSERT_GT(iFlightFrame, iThrowFrame) << "no axe left the Grunt's hand";
    EXPECT_GT(fAxeTravel, 300.0f) << "the axe did not fly";
    EXPECT_GT(iHitFrame, iFlightFrame) << "the axe never struck the hero";
    EXPECT_FLOAT_EQ(fLifeLost, 8.0f) << "the axe's damage";
    std::string sStray;
    for (const std::string& s : strayFalls) sStray += "\n  " + s;
    EXPECT_TRUE(strayFalls.empty()) << "falls of the hero's life without the axe at him:" << sStray;
    EXPECT_GT(iGoneFrame, iHitFrame) << "the axe stayed in the room " << kGoneFrameLimit << " frames after the throw";
}

}  // namespace
