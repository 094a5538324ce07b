// The castle's rooms played in process on the built demo folder, as the demo
// room's tests play theirs: keys through the keyboard's test controls, the
// clock frozen so every frame takes the same time. A room is asked for from
// the main menu by the script call its way in makes.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/enemies/books/AIFlyingBookChaseState.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/ZombieCrawlerLife.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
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

// Has the script's room loads noted in "CastleTestAsked" instead of made, so
// a way out can be checked without the room it leads to.
void WatchTheWayOut() {
    RunLua(
        "CastleTestAsked = nil; Game.LoadScenario = function(l, r, s, c) CastleTestAsked = "
        "table.concat({tostring(l), tostring(r), tostring(s), tostring(c)}, ' ') end");
}

std::string AskedForRoom() {
    lua_getglobal(g_pScriptState, "CastleTestAsked");
    std::string sAsked = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "";
    lua_pop(g_pScriptState, 1);
    return sAsked;
}

float HeroLife() {
    CEntity* pHero = CGameManager::Get().GetPlayer();
    CLifeComponent* pLife = pHero != nullptr ? CLifeComponent::Of(pHero) : nullptr;
    return pLife != nullptr ? pLife->GetCurrentLife() : -1.0f;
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
// and walking right the hero leaves through the way out, which asks for the ward.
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
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            for (const char* szName :
                 {"Crypt_Skeleton01", "Crypt_Skeleton02", "Crypt_Crawler01", "Crypt_Crawler02", "Crypt_Book01",
                  "Crypt_CombatZone01", "Crypt_SpawnGroup01", "Crypt_Spawn01", "Crypt_TrapGroup01",
                  "Crypt_DartThrower01", "Crypt_Gate", "Crypt_Exit", "StartPoint0"}) {
                if (Named(szName) == nullptr) missing.push_back(szName);
            }
        }
        if (iFrame == 1) WatchTheWayOut();
        if (!AskedForRoom().empty()) {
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
    EXPECT_EQ(AskedForRoom(), "Castle Ward StartPoint0 hero") << "the crypt's way out did not lead to the ward";
}

// Standing in the crypt's combat zone the hero is come at by its dead in turns: the
// team manager hands each side's attack slot to one enemy at a time, and
// once the first attacker is gone another takes its slot. The flying book hovers in its own chase,
// keeps to the air and drains him.
TEST_F(CastleRoomsTest, TheCryptsDeadTakeTurnsAtTheHeroAndTheBookDrainsHimFromTheAir) {
    constexpr int kFrameLimit = 1500;
    std::set<CEntity*> attackers;
    int iFirstSlotFrame = -1;
    CEntity* pFirst = nullptr;
    size_t uMostInASlot = 0;
    bool bChasing = false;
    bool bDraining = false;
    float fLowestBook = 1.0e9f;
    float fHeroLife = -1.0f;
    const std::function<bool(int)> step = [&](int iFrame) {
        const CTeamManager* pTeam = CTeamManager::GetInstance();
        // Two seconds after the first attacker took its slot it is taken away.
        if (iFirstSlotFrame > 0 && iFrame == iFirstSlotFrame + 120 && pFirst != nullptr && attackers.size() == 1) {
            pFirst->Destroy();
        }
        for (int32_t iSlot = 0; iSlot < 2; ++iSlot) {
            size_t uInSlot = 0;
            for (const auto& member : pTeam->GetSlotList(iSlot)) {
                if (CEntity* pEntity = member.Get()) {
                    attackers.insert(pEntity);
                    ++uInSlot;
                    if (iFirstSlotFrame < 0) {
                        iFirstSlotFrame = iFrame;
                        pFirst = pEntity;
                    }
                }
            }
            if (uInSlot > uMostInASlot) uMostInASlot = uInSlot;
        }
        if (CEntity* pBook = Named("Crypt_Book01")) {
            if (pBook->GetPosition().y < fLowestBook) fLowestBook = pBook->GetPosition().y;
            auto* pAI = pBook->GetComponent<CAIComponent>(CRntString("AI"));
            auto* pChase = pAI != nullptr ? dynamic_cast<CAIFlyingBookChaseState*>(pAI->GetCurrentState()) : nullptr;
            if (pChase != nullptr) {
                bChasing = true;
                if (pChase->GetBookMode() == CAIFlyingBookChaseState::LifeLeech ||
                    pChase->GetBookMode() == CAIFlyingBookChaseState::MagicLeech) {
                    bDraining = true;
                }
            }
        }
        fHeroLife = HeroLife();
        // He walks into the combat zone (from x 900), among its dead, and stands there.
        CEntity* pHero = CGameManager::Get().GetPlayer();
        dinput::SetKeyDown(kKeyRight, pHero != nullptr && pHero->GetPosition().x < 2500.0f);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Crypt", step, kFrameLimit + 10)) << "the crypt never became ready";
    EXPECT_GE(attackers.size(), 2u) << "no second enemy got an attack slot";
    EXPECT_EQ(uMostInASlot, 1u) << "a side's attack slot was shared";
    EXPECT_LT(fHeroLife, 100.0f) << "the hero was never struck";
    EXPECT_TRUE(bChasing) << "the book never entered its chase";
    EXPECT_TRUE(bDraining) << "the book never drained the hero";
    EXPECT_GT(fLowestBook, 300.0f) << "the book came down from the air";
}

// With the dead gone, a crawler's legs are cut by a blow that takes it below
// its crazy life and it crawls. The dart thrower waits while the hero is in
// the crypt's left half; walking into the right half he is thrown at (its
// darts are "Projectile_Crypt_DartThrower01_1", "_3", ...) and struck.
TEST_F(CastleRoomsTest, ACrawlersLegsAreCutAndTheDartThrowerThrowsOnlyInTheRightHalf) {
    constexpr int kFrameLimit = 1400;
    bool bCrawling = false;
    double fThrownInLeftHalf = -1.0;
    bool bDartSeen = false;
    float fLifeBeforeDarts = -1.0f;
    float fLifeAfterDarts = -1.0f;
    // A blow that takes a walking crawler below its crazy life, while another walks.
    const auto strike = [](const char* szName) {
        CEntity* pCrawler = Named(szName);
        CLifeComponent* pLife = pCrawler != nullptr ? CLifeComponent::Of(pCrawler) : nullptr;
        if (pLife == nullptr) return;
        CLifeComponent::SDamageInfo hit;
        hit.m_pAttacker = CGameManager::Get().GetPlayer();
        hit.m_fDamage = 26.0f;
        pLife->ReceiveHit(hit);
    };
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            for (const char* szName :
                 {"Crypt_Skeleton01", "Crypt_Skeleton02", "Crypt_SpawnGroup01", "Crypt_Spawn01", "Crypt_Book01"}) {
                if (CEntity* pEntity = Named(szName)) pEntity->Destroy();
            }
        }
        // Its legs break on three blows in four; the second crawler is struck when the first kept them.
        if (iFrame == 60) strike("Crypt_Crawler01");
        if (iFrame == 200 && !bCrawling) strike("Crypt_Crawler02");
        for (const char* szName : {"Crypt_Crawler01", "Crypt_Crawler02"}) {
            CEntity* pCrawler = Named(szName);
            auto* pLife =
                pCrawler != nullptr ? dynamic_cast<CZombieCrawlerLife*>(CLifeComponent::Of(pCrawler)) : nullptr;
            if (pLife != nullptr && pLife->IsCrawling()) bCrawling = true;
            // Then the crawlers are taken away: the darts are for the hero.
            if (pCrawler != nullptr && iFrame == 350) pCrawler->Destroy();
        }
        CEntity* pHero = CGameManager::Get().GetPlayer();
        const float fX = pHero != nullptr ? pHero->GetPosition().x : 0.0f;
        if (iFrame == 400) fThrownInLeftHalf = LuaNumber("DartThrower", "iThrown");
        // From frame 400 the hero walks right, to stop at x 4000 in the thrower's half.
        dinput::SetKeyDown(kKeyRight, iFrame >= 400 && fX < 4000.0f);
        if (fLifeBeforeDarts < 0.0f && fX >= 3000.0f) fLifeBeforeDarts = HeroLife();
        if (Named("Projectile_Crypt_DartThrower01_1") != nullptr) bDartSeen = true;
        fLifeAfterDarts = HeroLife();
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Crypt", step, kFrameLimit + 10)) << "the crypt never became ready";
    EXPECT_TRUE(bCrawling) << "the crawler's legs were not cut";
    EXPECT_EQ(fThrownInLeftHalf, 0.0) << "the dart thrower threw while the hero was in the left half";
    EXPECT_GE(LuaNumber("DartThrower", "iThrown"), 2.0);
    EXPECT_TRUE(bDartSeen) << "no dart named after the thrower flew";
    ASSERT_GT(fLifeBeforeDarts, 0.0f) << "the hero never reached the thrower's half";
    EXPECT_LT(fLifeAfterDarts, fLifeBeforeDarts) << "no dart struck the hero";
}

}  // namespace
