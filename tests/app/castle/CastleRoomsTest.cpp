// The castle's rooms played in process on the built demo folder, as the demo
// room's tests play theirs: keys through the keyboard's test controls, the
// clock frozen so every frame takes the same time. A room is asked for from
// the main menu by the script call its way in makes.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/states/AIState.h"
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
#include "services/settings/Settings.h"
#include "services/signin/SignInManager.h"
#include "window/WindowLayer.h"

namespace fs = std::filesystem;
using base::global::CRntString;

namespace {

constexpr int kLoadFrameLimit = 900;
constexpr int kSettleFrames = 20;
// DIK code of the right key ("d").
constexpr uint8_t kKeyRight = 32;

std::function<bool(int)> g_step;
std::string g_sRoom;
int g_iWaited = 0;
int g_iReadyFor = 0;
int g_iFrame = 0;
bool g_bReady = false;
bool g_bAsked = false;

bool RoomReady() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || pManager->IsLoading() || pManager->IsGameModeChangePending()) return false;
    if (std::strcmp(pManager->GetCurrentGameModeName(), "INGAME") != 0) return false;
    if (pManager->GetPlayer() == nullptr || pManager->GetScenario() == nullptr) return false;
    const CScreenFader* pFader = pManager->GetScreenFader();
    return pFader == nullptr || (pFader->GetPendingFadeIn() == nullptr && !pFader->IsFadedOut());
}

bool RunLua(const std::string& sText) {
    if (luaL_dostring(g_pScriptState, sText.c_str()) == 0) return true;
    ADD_FAILURE() << sText << ": " << lua_tostring(g_pScriptState, -1);
    lua_pop(g_pScriptState, 1);
    return false;
}

// A number field of a script table, -1 when there is none.
double LuaNumber(const char* szTable, const char* szField) {
    lua_getglobal(g_pScriptState, szTable);
    double fValue = -1.0;
    if (lua_istable(g_pScriptState, -1)) {
        lua_getfield(g_pScriptState, -1, szField);
        if (lua_isnumber(g_pScriptState, -1)) fValue = lua_tonumber(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
    }
    lua_pop(g_pScriptState, 1);
    return fValue;
}

// A bool field of a script table, false when there is none.
bool LuaBool(const char* szTable, const char* szField) {
    lua_getglobal(g_pScriptState, szTable);
    bool bValue = false;
    if (lua_istable(g_pScriptState, -1)) {
        lua_getfield(g_pScriptState, -1, szField);
        bValue = lua_toboolean(g_pScriptState, -1) != 0;
        lua_pop(g_pScriptState, 1);
    }
    lua_pop(g_pScriptState, 1);
    return bValue;
}

// Once the main menu shows, the room is asked for.
void AskForRoomInMainMenu() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (g_bAsked || pManager == nullptr || pManager->IsGameModeChangePending()) return;
    const char* szMode = pManager->GetCurrentGameModeName();
    if (szMode == nullptr || std::strcmp(szMode, "MAINMENU") != 0) return;
    g_bAsked = true;
    RunLua("Game.LoadScenario(\"Castle\", \"" + g_sRoom + "\", \"StartPoint0\", \"hero\")");
}

int RoomFrame() {
    const int iResult = RunFrame();
    if (!g_bReady) {
        AskForRoomInMainMenu();
        ++g_iWaited;
        g_iReadyFor = RoomReady() ? g_iReadyFor + 1 : 0;
        if (g_iReadyFor >= kSettleFrames) {
            g_bReady = true;
            RunLua("Game.SetPlayerInputEnabled(true, false)");
        } else if (g_iWaited >= kLoadFrameLimit) {
            SetQuitRequested();
        }
        return iResult;
    }
    ++g_iFrame;
    if (!g_step || !g_step(g_iFrame)) SetQuitRequested();
    return iResult;
}

CEntity* Named(const char* szName) { return IEntityRegistry::Get().FindEntity(CRntString(szName)); }

std::string ScenarioName() {
    const CScenario* pScenario = CGameManager::Get().GetScenario();
    return pScenario != nullptr ? std::string(pScenario->GetScenarioID().CStr()) : std::string();
}

std::string ModeName() {
    const char* szMode = CGameManager::Get().GetCurrentGameModeName();
    return szMode != nullptr ? std::string(szMode) : std::string();
}

class CastleRoomsTest : public ::testing::Test {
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
        // Small frames: the rooms are played, not looked at.
        g_iScreenWidth = 320;
        g_iScreenHeight = 180;
        win32::SetTestClock(1000);
        g_step = nullptr;
        g_iWaited = g_iReadyFor = g_iFrame = 0;
        g_bReady = g_bAsked = false;
    }
    void TearDown() override {
        ShutdownGame();
        g_step = nullptr;
        dinput::ResetDirectInput();
        win32::UseRealClock();
        SetSaveDataFolder(nullptr);
        g_iScreenWidth = kDefaultScreenWidth;
        g_iScreenHeight = kDefaultScreenHeight;
        ResetWindowLayer();
        win32::ResetWindowStandIn();
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    // Starts the game, skips the intro for the main menu, asks for the castle's
    // room and runs it with the step until it ends; false when it never became ready.
    static bool PlayRoom(const char* szRoom, std::function<bool(int)> step, uint32_t uMaxRoomFrames) {
        g_sRoom = szRoom;
        InitGame();
        CGameManager* pManager = CGameManager::GetInstancePtr();
        if (pManager == nullptr) return false;
        pManager->RequestGameMode(CRntString("MAINMENU"));
        if (CSignInManager* pSignIn = CSignInManager::GetInstance()) pSignIn->SignIn(0, "");
        WindowHooks.FrameHook = &RoomFrame;
        g_step = std::move(step);
        win32::SetHeadlessFrameLimit(static_cast<uint32_t>(kLoadFrameLimit) + uMaxRoomFrames);
        PumpMessages();
        return g_bReady;
    }

    fs::path m_previous;
    fs::path m_dir;
    std::string m_settings;
};

// Walking right the hero passes through the gallery's way out into the
// throne room, and through the throne room's back to the main menu.
TEST_F(CastleRoomsTest, TheGallerysWayOutLeadsThroughTheThroneRoomBackToTheMainMenu) {
    constexpr int kFrameLimit = 3000;
    std::vector<std::string> rooms;
    bool bMainMenu = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) rooms.push_back(ScenarioName());
        if (ModeName() == "MAINMENU") {
            bMainMenu = true;
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        const std::string sRoom = ScenarioName();
        if (!sRoom.empty() && sRoom != rooms.back()) rooms.push_back(sRoom);
        // The hero walks right whenever he stands in a room.
        dinput::SetKeyDown(kKeyRight, RoomReady());
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Gallery", step, kFrameLimit + 10)) << "the gallery never became ready";
    std::string sRooms;
    for (const std::string& s : rooms) sRooms += " " + s;
    EXPECT_EQ(sRooms, " Gallery Throne");
    EXPECT_TRUE(bMainMenu) << "the throne room's way out did not lead to the main menu";
}

// The crypt holds its dead, its combat zone, its spawn group, its gate and its
// way out. Struck down all at once (the script's KillAllEnemies, once the
// spawn point's skeleton has come), one of the light skeletons rises again
// from its remains with half its life while the rest leave the room; struck
// down again it is finished. Once none of the dead is left the gate opens,
// and walking right the hero leaves through the way out into the gallery.
TEST_F(CastleRoomsTest, ASkeletonStruckDownInTheCryptRisesAgainAndTheClearedCryptOpensItsGate) {
    constexpr int kFrameLimit = 5000;
    const char* const kSkeletons[] = {"Crypt_Skeleton01", "Crypt_Skeleton02", "Crypt_Spawn01_skeleton"};
    std::vector<std::string> missing;
    int iFirstKill = -1;
    int iRisenFrame = -1;
    int iSecondKill = -1;
    int iGateFrame = -1;
    float fRisenLife = -1.0f;
    std::string sRisen;
    bool bGallery = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            for (const char* szName :
                 {"Crypt_Skeleton01", "Crypt_Skeleton02", "Crypt_Crawler01", "Crypt_Crawler02", "Crypt_CombatZone01",
                  "Crypt_SpawnGroup01", "Crypt_Spawn01", "Crypt_Gate", "Crypt_Exit", "StartPoint0"}) {
                if (Named(szName) == nullptr) missing.push_back(szName);
            }
        }
        if (ScenarioName() == "Gallery") {
            bGallery = true;
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        if (iFirstKill < 0 && Named("Crypt_Spawn01_skeleton") != nullptr) {
            iFirstKill = iFrame;
            RunLua("Game.KillAllEnemies()");
        }
        if (iFirstKill > 0 && iRisenFrame < 0 && LuaNumber("Skeleton", "iRisen") >= 1.0) {
            iRisenFrame = iFrame;
            for (const char* szName : kSkeletons) {
                CEntity* pSkeleton = Named(szName);
                CLifeComponent* pLife = pSkeleton != nullptr ? CLifeComponent::Of(pSkeleton) : nullptr;
                if (pLife == nullptr || pLife->IsDead()) continue;
                sRisen = szName;
                fRisenLife = pLife->GetCurrentLife();
            }
        }
        // A second later the risen skeleton is struck down again.
        if (iRisenFrame > 0 && iSecondKill < 0 && iFrame > iRisenFrame + 60) {
            iSecondKill = iFrame;
            RunLua("Game.KillAllEnemies()");
        }
        if (iGateFrame < 0 && LuaBool("Crypt", "bGateOpen")) iGateFrame = iFrame;
        dinput::SetKeyDown(kKeyRight, iGateFrame > 0 && RoomReady());
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Crypt", step, kFrameLimit + 10)) << "the crypt never became ready";
    std::string sMissing;
    for (const std::string& s : missing) sMissing += " " + s;
    EXPECT_TRUE(missing.empty()) << "not in the crypt:" << sMissing;
    ASSERT_GT(iFirstKill, 0) << "the spawn point made no skeleton";
    ASSERT_GT(iRisenFrame, 0) << "no skeleton rose again within " << kFrameLimit << " frames ("
                              << LuaNumber("Skeleton", "iDeaths") << " skeleton deaths)";
    EXPECT_FALSE(sRisen.empty()) << "the risen skeleton is not alive";
    EXPECT_FLOAT_EQ(fRisenLife, 15.0f) << sRisen << " rose with half of its 30";
    EXPECT_EQ(LuaNumber("ZombieCrawler", "iDeaths"), 2.0);
    EXPECT_GT(iGateFrame, iSecondKill) << "the gate opened before the risen skeleton was struck down again";
    EXPECT_TRUE(bGallery) << "the crypt's way out did not lead to the gallery";
}

// The guard hall's guards, one of each kind in its four sections, fight the
// hero, whose life is put back after each blow he takes. He walks right while
// the nearest guard is out of his reach, else stands and strikes ("k") every
// 36 frames once that guard has struck him. Each guard is placed, chases
// him in its own chase state (the gate guard, which keeps its spot, in the
// standing one), attacks him with its definition's attacks and falls to his
// blows; once all five have left the room the gate opens, and walking right
// the hero leaves through the way out into the gallery.
TEST_F(CastleRoomsTest, TheGuardHallsGuardsChaseAttackAndFallToTheHeroAndTheGateOpens) {
    constexpr uint8_t kKeySquare = 37;
    constexpr int kPressEvery = 36;
    constexpr int kFrameLimit = 8000;
    // Near enough to a guard for the hero's blow.
    constexpr float kReach = 120.0f;
    // Frames of a guard's attacks after which the hero strikes back even unstruck.
    constexpr int kPatience = 240;
    // Guards this near take part in the fight.
    constexpr float kNear = 400.0f;
    struct SGuard {
        const char* szName;
        const char* szChaseState;  // the class of its chase
        std::map<std::string, int> states;
        std::map<std::string, int> attacks;
        int iStruckHero = 0;
        bool bPlaced = false;
    };
    SGuard guards[] = {
        {"Ward_Zombie01", "CAIZombieChaseState", {}, {}, 0, false},
        {"Ward_Scaven01", "CAIChaseState", {}, {}, 0, false},
        {"Ward_ArmouredSkeleton01", "CAIChaseState", {}, {}, 0, false},
        {"Ward_Werewolf01", "CAIChaseState", {}, {}, 0, false},
        {"Ward_GateGuard01", "CAIStandState", {}, {}, 0, false},
    };
    std::vector<std::string> missing;
    int iGateFrame = -1;
    bool bGallery = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            for (const char* szName : {"Ward_CombatZoneA", "Ward_CombatZoneB", "Ward_CombatZoneC", "Ward_CombatZoneD",
                                       "Ward_Gate", "Ward_Exit", "Ward_Lamp01", "StartPoint0"}) {
                if (Named(szName) == nullptr) missing.push_back(szName);
            }
            for (SGuard& guard : guards) guard.bPlaced = Named(guard.szName) != nullptr;
        }
        if (ScenarioName() == "Gallery") {
            bGallery = true;
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        CEntity* pPlayer = CGameManager::Get().GetPlayer();
        CLifeComponent* pPlayerLife = pPlayer != nullptr ? CLifeComponent::Of(pPlayer) : nullptr;
        const bool bStruck = pPlayerLife != nullptr && pPlayerLife->GetCurrentLife() < pPlayerLife->GetMaxLife();
        for (SGuard& guard : guards) {
            CEntity* pGuard = Named(guard.szName);
            if (pGuard == nullptr) continue;
            const CAIComponent* pAI = CAIComponent::Of(pGuard);
            const CAIState* pState = pAI != nullptr ? pAI->GetCurrentState() : nullptr;
            if (pState != nullptr) ++guard.states[pState->GetType()->GetName()];
            const CAnimationComponent* pAnimation = CAnimationComponent::Of(pGuard);
            if (pAnimation == nullptr || pAnimation->GetCurrentAction() == nullptr) continue;
            const std::string sAction = pAnimation->GetCurrentActionName().CStr();
            if (sAction.rfind("attack", 0) != 0) continue;
            ++guard.attacks[sAction];
            if (bStruck) ++guard.iStruckHero;
        }
        if (bStruck) pPlayerLife->SetLife(pPlayerLife->GetMaxLife(), false);
        if (iGateFrame < 0 && LuaBool("Ward", "bGateOpen")) iGateFrame = iFrame;
        // The nearest guard left; the hero strikes back at the nearest once it
        // has struck him, and holds while a guard near him that has begun to
        // attack has not struck him yet (each unless it has attacked long enough).
        const SGuard* pNearest = nullptr;
        float fNearest = 0.0f;
        bool bStrike = true;
        for (SGuard& guard : guards) {
            const CEntity* pGuard = Named(guard.szName);
            if (pGuard == nullptr || pPlayer == nullptr) continue;
            const float fDistance = std::fabs(pGuard->GetPosition().x - pPlayer->GetPosition().x);
            if (pNearest == nullptr || fDistance < fNearest) {
                pNearest = &guard;
                fNearest = fDistance;
            }
            int iAttackFrames = 0;
            for (const auto& [sAttack, iFrames] : guard.attacks) iAttackFrames += iFrames;
            if (fDistance < kNear && !guard.attacks.empty() && guard.iStruckHero == 0 && iAttackFrames <= kPatience)
                bStrike = false;
        }
        bStrike = bStrike && pNearest != nullptr && fNearest <= kReach;
        if (bStrike) {
            int iAttackFrames = 0;
            for (const auto& [sAttack, iFrames] : pNearest->attacks) iAttackFrames += iFrames;
            bStrike = pNearest->iStruckHero > 0 || iAttackFrames > kPatience;
        }
        if (iGateFrame < 0) {
            const bool bWalk = pNearest != nullptr && fNearest > kReach;
            dinput::SetKeyDown(kKeyRight, bWalk);
            dinput::SetKeyDown(kKeySquare, bStrike && !bWalk && iFrame % kPressEvery < 3);
        } else {
            dinput::SetKeyDown(kKeySquare, false);
            dinput::SetKeyDown(kKeyRight, RoomReady());
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Ward", step, kFrameLimit + 10)) << "the guard hall never became ready";
    std::string sMissing;
    for (const std::string& s : missing) sMissing += " " + s;
    EXPECT_TRUE(missing.empty()) << "not in the guard hall:" << sMissing;
    for (const SGuard& guard : guards) {
        std::string sStates;
        for (const auto& [sState, iFrames] : guard.states) sStates += " " + sState + ":" + std::to_string(iFrames);
        std::string sAttacks;
        for (const auto& [sAttack, iFrames] : guard.attacks) sAttacks += " " + sAttack + ":" + std::to_string(iFrames);
        const std::string sGuard = std::string(guard.szName) + " states" + sStates + ", attacks" + sAttacks +
                                   ", frames striking the hero " + std::to_string(guard.iStruckHero);
        std::printf("%s\n", sGuard.c_str());
        SCOPED_TRACE(sGuard);
        EXPECT_TRUE(guard.bPlaced);
        EXPECT_GT(guard.states.count(guard.szChaseState), 0u) << "it never chased";
        EXPECT_FALSE(guard.attacks.empty()) << "it never attacked";
        EXPECT_GT(guard.iStruckHero, 0) << "none of its attacks struck the hero";
        lua_getglobal(g_pScriptState, "WardEnemies");
        lua_getfield(g_pScriptState, -1, "tDead");
        lua_getfield(g_pScriptState, -1, guard.szName);
        EXPECT_TRUE(lua_toboolean(g_pScriptState, -1)) << "it did not die";
        lua_pop(g_pScriptState, 3);
    }
    EXPECT_EQ(LuaNumber("WardEnemies", "iDeaths"), 5.0);
    EXPECT_GT(iGateFrame, 0) << "the gate never opened";
    EXPECT_TRUE(bGallery) << "the guard hall's way out did not lead to the gallery";
}

}  // namespace
