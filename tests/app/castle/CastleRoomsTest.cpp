// The castle's rooms played in process on the built demo folder, as the demo
// room's tests play theirs: keys through the keyboard's test controls, the
// clock frozen so every frame takes the same time. A room is asked for from
// the main menu by the script call its way in makes.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/enemy/ThrowerAttackComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/enemies/books/AIFlyingBookChaseState.h"
#include "game/components/life/BreathComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/ZombieCrawlerLife.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/puzzles/PuzzleRayComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/components/script/devices/StartPointScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/widgets/ProgressBar.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "script/types/DisplayObjectScriptType.h"
#include "services/settings/Settings.h"
#include "services/signin/SignInManager.h"
#include "window/WindowLayer.h"

namespace fs = std::filesystem;
using base::global::CRntString;

namespace {

constexpr int kLoadFrameLimit = 900;
constexpr int kSettleFrames = 20;
// DIK codes of the right key ("d"), jump ("Spc"), use ("f"), down ("s") and up ("w").
constexpr uint8_t kKeyRight = 32;
constexpr uint8_t kKeyJump = 57;
constexpr uint8_t kKeyUse = 33;
constexpr uint8_t kKeyDown = 31;
constexpr uint8_t kKeyUp = 17;
// DIK code of the select key ("b").
constexpr uint8_t kKeySelect = 48;

std::function<bool(int)> g_step;
std::string g_sRoom;
// Script run in the main menu just before the room is asked for.
std::string g_sBeforeRoom;
// The room is asked for once this allows it (none: at once), by g_sAskRoom
// when it is set, else by loading g_sRoom at "StartPoint0".
std::function<bool()> g_roomMayBeAsked;
std::string g_sAskRoom;
bool g_bBeforeRoomRun = false;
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
    if (!g_bBeforeRoomRun) {
        g_bBeforeRoomRun = true;
        if (!g_sBeforeRoom.empty()) RunLua(g_sBeforeRoom);
    }
    if (g_roomMayBeAsked && !g_roomMayBeAsked()) return;
    g_bAsked = true;
    RunLua(!g_sAskRoom.empty() ? g_sAskRoom
                               : "Game.LoadScenario(\"Castle\", \"" + g_sRoom + "\", \"StartPoint0\", \"hero\")");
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

// The entities of a pooled class in play (taken from its pool).
int TakenFromPool(const char* szClass) {
    const CEntityPoolManager::TPool* pPool = CEntityPoolManager::GetInstance()->FindPool(CRntString(szClass));
    int iTaken = 0;
    if (pPool != nullptr)
        for (const CEntityPoolManager::SPooledEntity& entry : *pPool) iTaken += entry.m_bFree ? 0 : 1;
    return pPool != nullptr ? iTaken : -1;
}

CEntity* Named(const char* szName) { return IEntityRegistry::Get().FindEntity(CRntString(szName)); }

std::string ScenarioName() {
    const CScenario* pScenario = CGameManager::Get().GetScenario();
    return pScenario != nullptr ? std::string(pScenario->GetScenarioID().CStr()) : std::string();
}

// The hero's current action, "" without one.
std::string HeroAction() {
    CEntity* pHero = CGameManager::Get().GetPlayer();
    const CAnimationComponent* pAnimation = pHero != nullptr ? CAnimationComponent::Of(pHero) : nullptr;
    return pAnimation != nullptr ? std::string(pAnimation->GetCurrentActionName().CStr()) : std::string();
}

CPlayerMovement* HeroMovement() {
    CEntity* pHero = CGameManager::Get().GetPlayer();
    return pHero != nullptr ? pHero->GetPlayerMovement() : nullptr;
}

std::string ModeName() {
    const char* szMode = CGameManager::Get().GetCurrentGameModeName();
    return szMode != nullptr ? std::string(szMode) : std::string();
}

// A text field of a script table, empty when there is none.
std::string LuaText(const char* szTable, const char* szField) {
    lua_getglobal(g_pScriptState, szTable);
    std::string sValue;
    if (lua_istable(g_pScriptState, -1)) {
        lua_getfield(g_pScriptState, -1, szField);
        if (lua_isstring(g_pScriptState, -1)) sValue = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
    }
    lua_pop(g_pScriptState, 1);
    return sValue;
}

bool IsShown(GUI::CDisplayObject* pObject) { return pObject != nullptr && pObject->GetLocal().m_bEnabled; }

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
        ResetRun();
    }
    static void ResetRun() {
        g_step = nullptr;
        g_sBeforeRoom.clear();
        g_roomMayBeAsked = nullptr;
        g_sAskRoom.clear();
        g_iWaited = g_iReadyFor = g_iFrame = 0;
        g_bReady = g_bAsked = g_bBeforeRoomRun = false;
    }
    // Ends the game played and readies the next run of the same test, on the same settings folder.
    void NextRun() {
        ShutdownGame();
        dinput::ResetDirectInput();
        win32::ResetWindowStandIn();
        ResetWindowLayer();
        ResetFrameLoop();
        SetSaveDataFolder(m_settings.c_str());
        win32::SetTestClock(1000);
        ResetRun();
    }
    void TearDown() override {
        ShutdownGame();
        g_step = nullptr;
        g_roomMayBeAsked = nullptr;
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
// sanctum, and, each boss struck down, through the sanctum's way out into the
// throne room and through the throne room's back to the main menu.
TEST_F(CastleRoomsTest, TheGallerysWayOutLeadsThroughTheSanctumAndTheThroneRoomBackToTheMainMenu) {
    constexpr int kFrameLimit = 7000;
    std::vector<std::string> rooms;
    bool bMainMenu = false;
    int iBossRoomFrames = 0;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) rooms.push_back(ScenarioName());
        if (ModeName() == "MAINMENU") {
            bMainMenu = true;
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        const std::string sRoom = ScenarioName();
        // Each room's count starts on its arrival (one room may follow another without a frame between).
        if (!sRoom.empty() && sRoom != rooms.back()) {
            rooms.push_back(sRoom);
            iBossRoomFrames = 0;
        }
        // The boss rooms' ways out wake once their bosses are dead: each is struck down a second in.
        const bool bBossRoom = sRoom == "Sanctum" || sRoom == "Throne";
        iBossRoomFrames = bBossRoom && RoomReady() ? iBossRoomFrames + 1 : 0;
        if (iBossRoomFrames == 60) RunLua("Game.KillAllEnemies()");
        // The hero walks right whenever he stands in a room.
        dinput::SetKeyDown(kKeyRight, RoomReady());
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Gallery", step, kFrameLimit + 10)) << "the gallery never became ready";
    std::string sRooms;
    for (const std::string& s : rooms) sRooms += " " + s;
    EXPECT_EQ(sRooms, " Gallery Sanctum Throne");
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

// The throne room's boss fights in its arena with its bar on the HUD. Struck
// by the hero's blows (ten each, every 45 frames, as the impact of each has ended), it enters its second stage
// below 79% of its 80 and its third below 51%, each with its stage hook; the
// bar follows its life. Its death hides the bar and wakes the way out, which
// was off while it fought, and walking right the hero leaves for the main menu.
TEST_F(CastleRoomsTest, TheThroneRoomsBossGoesThroughItsStagesWithItsBarAndItsDeathOpensTheWayBack) {
    constexpr int kFrameLimit = 2500;
    constexpr int kBlowEvery = 45;
    constexpr int kWalkInFrames = 60;
    constexpr float kBlow = 10.0f;
    std::vector<std::string> missing;
    bool bExitOffInFight = false;
    bool bBarShownInFight = false;
    int iStageFrame[3] = {1, -1, -1};
    float fStageLife[3] = {80.0f, -1.0f, -1.0f};
    int iDeathFrame = -1;
    float fBarGap = 1.0f;
    bool bBarHiddenAfter = false;
    bool bExitOnAfter = false;
    bool bMainMenu = false;
    std::vector<std::string> states;
    double fHookStage = 0.0;
    const std::function<bool(int)> step = [&](int iFrame) {
        fHookStage = std::max(fHookStage, LuaNumber("Executioner", "iStage"));
        if (ModeName() == "MAINMENU") {
            bMainMenu = true;
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        CEntity* pBoss = Named("Throne_Boss");
        CEntity* pExit = Named("Throne_Exit");
        CLifeComponent* pLife = pBoss != nullptr ? CLifeComponent::Of(pBoss) : nullptr;
        CAIComponent* pAI = pBoss != nullptr ? CAIComponent::From(pBoss->GetComponentByName("AI")) : nullptr;
        GUI::CDisplayObject* pBar = FindDisplayObjectByPath("HUD.BossHUD");
        auto* pLifeBar = dynamic_cast<GUI::CProgressBar*>(FindDisplayObjectByPath("HUD.BossHUD.LifeBar"));
        const bool bBarShown = pBar != nullptr && GUI::CDisplayObject::IsDrawn(pBar->GetGlobals());
        const CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pExit);
        if (iFrame == 1) {
            for (const char* szName : {"Throne_Boss", "Throne_Arena", "Throne_Exit", "StartPoint0"}) {
                if (Named(szName) == nullptr) missing.push_back(szName);
            }
            bExitOffInFight = pTrigger != nullptr && !pTrigger->IsTriggerEnabled();
        }
        if (pAI != nullptr && pAI->GetCurrentState() != nullptr) {
            const std::string sState = pAI->GetCurrentState()->GetType()->GetName();
            if (states.empty() || states.back() != sState) states.push_back(sState);
        }
        if (pLife != nullptr && iDeathFrame < 0) {
            if (pTrigger != nullptr && pTrigger->IsTriggerEnabled()) bExitOffInFight = false;
            if (iFrame == 2) bBarShownInFight = bBarShown;
            const int32_t iPreset = pAI != nullptr ? pAI->GetBehaviorPresetIndex() : -1;
            if (iPreset >= 1 && iPreset <= 2 && iStageFrame[iPreset] < 0) {
                iStageFrame[iPreset] = iFrame;
                fStageLife[iPreset] = pLife->GetCurrentLife();
            }
            // The bar eases toward the boss's life; a frame before each blow it has caught up.
            if (pLifeBar != nullptr && iFrame % kBlowEvery == kBlowEvery - 1)
                fBarGap = std::min(fBarGap, 1.0f - std::abs(pLifeBar->GetTargetProgressPct() - pLife->GetLifeRatio()));
            if (iFrame > kWalkInFrames && iFrame % kBlowEvery == 0 && !pLife->IsDead()) {
                CLifeComponent::SDamageInfo blow;
                blow.m_fDamage = kBlow;
                blow.m_iStrength = 1;
                blow.m_pAttacker = CGameManager::Get().GetPlayer();
                pLife->ReceiveHit(blow);
            }
            if (pLife->IsDead()) iDeathFrame = iFrame;
        }
        if (iDeathFrame > 0 && iFrame == iDeathFrame + 30) {
            bBarHiddenAfter = !bBarShown;
            bExitOnAfter = pTrigger != nullptr && pTrigger->IsTriggerEnabled();
        }
        // The hero walks into the arena, waits there for the end of the fight, then walks on.
        const bool bWalk = iFrame <= kWalkInFrames || (iDeathFrame > 0 && iFrame > iDeathFrame + 30);
        dinput::SetKeyDown(kKeyRight, bWalk && RoomReady());
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Throne", step, kFrameLimit + 10)) << "the throne room never became ready";
    std::string sMissing;
    for (const std::string& s : missing) sMissing += " " + s;
    EXPECT_TRUE(missing.empty()) << "not in the throne room:" << sMissing;
    std::string sStates;
    for (const std::string& s : states) sStates += " " + s;
    std::printf("the boss's states:%s\n", sStates.c_str());
    EXPECT_TRUE(bExitOffInFight) << "the way out was on while the boss fought";
    EXPECT_TRUE(bBarShownInFight) << "no boss bar while the boss fights";
    ASSERT_GT(iStageFrame[1], 0) << "the boss never entered its second stage";
    ASSERT_GT(iStageFrame[2], iStageFrame[1]) << "the boss never entered its third stage";
    // Struck from 80 in blows of 10: below 63.2 after two, below 40.8 after four.
    EXPECT_FLOAT_EQ(fStageLife[1], 60.0f);
    EXPECT_FLOAT_EQ(fStageLife[2], 40.0f);
    EXPECT_EQ(fHookStage, 2.0) << "the stage hooks did not run";
    EXPECT_EQ(LuaNumber("Executioner", "iDeaths"), 1.0);
    EXPECT_GE(fBarGap, 0.99f) << "the boss bar did not follow the boss's life";
    ASSERT_GT(iDeathFrame, 0) << "the boss did not die";
    EXPECT_TRUE(bBarHiddenAfter) << "the boss bar stayed after the boss's death";
    EXPECT_TRUE(bExitOnAfter) << "the boss's death did not wake the way out";
    EXPECT_TRUE(bMainMenu) << "the throne room's way out did not lead to the main menu";
}

// A fight the game blackboard saved in the boss's third stage (as the stage
// hooks leave it when the hero dies) resumes there when the room loads again:
// the boss starts in its third stage, plays its stage change and calls its hook.
TEST_F(CastleRoomsTest, TheThroneRoomsBossResumesTheStageItsFightSaved) {
    constexpr int kFrameLimit = 300;
    int32_t iStartPreset = -1;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pBoss = Named("Throne_Boss");
        const CAIComponent* pAI = pBoss != nullptr ? CAIComponent::From(pBoss->GetComponentByName("AI")) : nullptr;
        if (iFrame == 1 && pAI != nullptr) iStartPreset = pAI->GetBehaviorPresetIndex();
        return iFrame < kFrameLimit && LuaNumber("Executioner", "iStage") != 2.0;
    };
    g_sBeforeRoom = "Blackboard.SetProp(\"EXECUTIONER\", \"stage\", \"i\", 2)";
    ASSERT_TRUE(PlayRoom("Throne", step, kFrameLimit + 10)) << "the throne room never became ready";
    EXPECT_EQ(iStartPreset, 2) << "the boss did not start in its saved third stage";
    EXPECT_EQ(LuaNumber("Executioner", "iStage"), 2.0) << "the third stage's hook did not run";
}

// DIK codes of the hall's other keys: left ("a"), attack ("k").
constexpr uint8_t kKeyLeft = 30;
constexpr uint8_t kKeyAttack = 37;

CEntity* Hero() { return CGameManager::Get().GetPlayer(); }

// The hero put at x on the hall's floor (or at the height y), facing right.
void PutHeroAt(float fX, float fY = 0.0f) {
    CEntity* pHero = Hero();
    if (pHero == nullptr) return;
    RunLua("Game.TeleportEntityToRawPos(\"" + std::string(pHero->GetName().CStr()) + "\", 0, true, " +
           std::to_string(fX) + ", " + std::to_string(fY) + ", 0, 1)");
}

bool HeroActionIs(const char* szAction) {
    const CAnimationComponent* pAnim = Hero() != nullptr ? CAnimationComponent::Of(Hero()) : nullptr;
    return pAnim != nullptr && pAnim->IsCurrentActionName(szAction);
}

float HeroItem(const char* szItem) {
    const CInventoryComponent* pInventory = Hero() != nullptr ? CInventoryComponent::Of(Hero()) : nullptr;
    return pInventory != nullptr ? pInventory->GetItemAmount(CRntString(szItem)) : -1.0f;
}

// An entity put at (x, y, z), facing left.
void PutAt(const char* szName, float fX, float fY, float fZ) {
    RunLua("Game.TeleportEntityToRawPos(\"" + std::string(szName) + "\", 0, true, " + std::to_string(fX) + ", " +
           std::to_string(fY) + ", " + std::to_string(fZ) + ", -1)");
}

// The enemy's own choices stopped, so the test plays its attacks itself.
void StopAI(CEntity* pEnemy) {
    CAIComponent* pAI = pEnemy != nullptr ? CAIComponent::From(pEnemy->GetComponentByName("AI")) : nullptr;
    if (pAI != nullptr) pAI->SetEnabled(false);
}

void PlayAction(CEntity* pEntity, const char* szAction) {
    CAnimationComponent* pAnimation = pEntity != nullptr ? CAnimationComponent::Of(pEntity) : nullptr;
    if (pAnimation != nullptr) pAnimation->SetAction(CRntString(szAction), true, false, true);
}

bool HeroAirborne() {
    const CPlayerMovement* pMovement = HeroMovement();
    return pMovement != nullptr && pMovement->IsAirborne();
}

// The boss's avalanche sends a wave along the floor that strikes the hero
// standing on it and passes under him in the air; its roar's wave strikes him
// in the air too. Each case: the attack, the hero's height when the wave
// starts (0: on the floor), whether it strikes him.
TEST_F(CastleRoomsTest, TheExecutionersWavesStrikeTheHeroOnTheFloorAndTheRoarInTheAirToo) {
    struct SCase {
        const char* szAttack;
        int iWaveFrame;  // the frame of the room (60 a second) its wave starts on
        int iLiftFrame;  // the frame the hero is put at his height on
        float fHeroY;
        bool bStrikes;
        float fLifeBefore = -1.0f;
        float fLifeAfter = -1.0f;
        bool bAirborneWhenStruck = false;
        bool bAirborneThroughout = true;
    };
    SCase cases[] = {
        {"attackavalancheinit", 36, 35, 0.0f, true},
        // Put up as the wave nears him, 500 over its start, well inside its radius.
        {"attackavalancheinit", 36, 50, 500.0f, false},
        {"attackdeafening", 12, 11, 400.0f, true},
    };
    constexpr int kCaseFrames = 150;
    constexpr int kFirstCase = 30;
    constexpr int kWaveFrames = 42;
    const int iCases = static_cast<int>(std::size(cases));
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pBoss = Named("Throne_Boss");
        if (iFrame == 2) StopAI(pBoss);
        const int iCase = (iFrame - kFirstCase) / kCaseFrames;
        const int iAt = (iFrame - kFirstCase) % kCaseFrames;
        if (iFrame < kFirstCase || iCase >= iCases)
            return iCase < iCases + 1 && iFrame < kFirstCase + kCaseFrames * iCases;
        SCase& c = cases[iCase];
        if (iAt == 0) {
            PutAt("Throne_Boss", 2000.0f, 0.0f, 0.0f);
            PutHeroAt(1500.0f);
            PlayAction(pBoss, c.szAttack);
        }
        if (iAt == c.iLiftFrame) {
            if (c.fHeroY > 0.0f) PutHeroAt(1500.0f, c.fHeroY);
            c.fLifeBefore = HeroLife();
        }
        if (iAt > c.iLiftFrame && iAt >= c.iWaveFrame && iAt < c.iWaveFrame + kWaveFrames) {
            if (c.fHeroY > 0.0f && !HeroAirborne()) c.bAirborneThroughout = false;
            if (c.fLifeAfter < 0.0f && HeroLife() < c.fLifeBefore) c.bAirborneWhenStruck = HeroAirborne();
            if (HeroLife() < c.fLifeBefore) c.fLifeAfter = HeroLife();
        }
        if (iAt == c.iWaveFrame + kWaveFrames && c.fLifeAfter < 0.0f) c.fLifeAfter = HeroLife();
        return true;
    };
    ASSERT_TRUE(PlayRoom("Throne", step, kFirstCase + kCaseFrames * iCases + 10))
        << "the throne room never became ready";
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.szAttack) + " at the height " + std::to_string(c.fHeroY));
        ASSERT_GT(c.fLifeBefore, 0.0f);
        if (c.bStrikes) {
            EXPECT_LT(c.fLifeAfter, c.fLifeBefore) << "the wave did not strike the hero";
            EXPECT_EQ(c.bAirborneWhenStruck, c.fHeroY > 0.0f);
        } else {
            EXPECT_TRUE(c.bAirborneThroughout) << "the hero came down while the wave ran";
            EXPECT_EQ(c.fLifeAfter, c.fLifeBefore) << "the floor's wave struck the hero in the air";
        }
    }
}

// The guard hall's throws throw real weapons: the gate guard's axes and the
// zombie's head fly to the hero from out of reach of any blow and hurt him.
TEST_F(CastleRoomsTest, TheGuardHallsThrownAxesAndHeadFlyToTheHeroAndHurtHim) {
    struct SCase {
        const char* szThrower;
        const char* szAttack;
        float fLifeBefore = -1.0f;
        float fLifeAfter = -1.0f;
    };
    SCase cases[] = {
        {"Ward_GateGuard01", "attackthrowingaxe"},
        {"Ward_GateGuard01", "attackthrowingaxeunbreakable"},
        {"Ward_Zombie01", "attackthrowhead"},
    };
    constexpr int kCaseFrames = 180;
    constexpr int kFirstCase = 30;
    // The thrower stands this far right of the hero, out of reach of any blow.
    constexpr float kApart = 600.0f;
    const int iCases = static_cast<int>(std::size(cases));
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 2)
            for (const char* szGuard :
                 {"Ward_Zombie01", "Ward_Scaven01", "Ward_ArmouredSkeleton01", "Ward_Werewolf01", "Ward_GateGuard01"})
                StopAI(Named(szGuard));
        const int iCase = (iFrame - kFirstCase) / kCaseFrames;
        const int iAt = (iFrame - kFirstCase) % kCaseFrames;
        if (iFrame < kFirstCase) return true;
        if (iCase >= iCases) return false;
        SCase& c = cases[iCase];
        if (iAt == 0) {
            PutHeroAt(2000.0f);
            PutAt(c.szThrower, 2000.0f + kApart, 0.0f, 0.0f);
            c.fLifeBefore = HeroLife();
            PlayAction(Named(c.szThrower), c.szAttack);
        }
        // Kept in place, so only what flies can reach him.
        if (iAt > 0) PutHeroAt(2000.0f);
        if (iAt == kCaseFrames - 1) c.fLifeAfter = HeroLife();
        return true;
    };
    ASSERT_TRUE(PlayRoom("Ward", step, kFirstCase + kCaseFrames * iCases + 10)) << "the guard hall never became ready";
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.szThrower) + " " + c.szAttack);
        ASSERT_GT(c.fLifeBefore, 0.0f);
        EXPECT_FLOAT_EQ(c.fLifeBefore - c.fLifeAfter, 8.0f) << "the throw did not hurt the hero by its damage";
    }
}

// Held in the chasm's dive water the hero's breath runs out in 10 s, then he
// drowns; the HUD shows his breath meanwhile. Back on the floor the breath
// comes back and the HUD lets it go once it is full.
TEST_F(CastleRoomsTest, UnderTheChasmsWaterTheHerosBreathRunsOutAndComesBackOnTheFloor) {
    constexpr int kUnder = 780;  // 13 s under water
    constexpr int kOut = 180;
    float fStartX = 0.0f;
    float fOxygenAt5s = -1.0f;
    float fLifeAt9s = -1.0f;
    float fLifeUnder = -1.0f;
    float fOxygenUnder = -1.0f;
    bool bHUDUnder = false;
    float fOxygenOut = -1.0f;
    bool bHUDOut = true;
    const std::function<bool(int)> step = [&](int iFrame) {
        CBreathComponent* pBreath = Hero() != nullptr ? CBreathComponent::Of(Hero()) : nullptr;
        if (pBreath == nullptr) return false;
        if (iFrame == 1) fStartX = Hero()->GetPosition().x;
        if (iFrame <= kUnder) PutHeroAt(2800.0f, -520.0f);
        if (iFrame == kUnder + 1) PutHeroAt(fStartX);
        if (iFrame == 300) fOxygenAt5s = pBreath->GetOxygen();
        if (iFrame == 540) fLifeAt9s = HeroLife();
        if (iFrame == kUnder) {
            fLifeUnder = HeroLife();
            fOxygenUnder = pBreath->GetOxygen();
            bHUDUnder = IsShown(FindDisplayObjectByPath("HUD.Oxygen"));
        }
        if (iFrame == kUnder + kOut) {
            fOxygenOut = pBreath->GetOxygen();
            bHUDOut = IsShown(FindDisplayObjectByPath("HUD.Oxygen"));
        }
        return iFrame < kUnder + kOut;
    };
    ASSERT_TRUE(PlayRoom("Chasm", step, kUnder + kOut + 10)) << "the chasm never became ready";
    EXPECT_NEAR(fOxygenAt5s, 0.5f, 0.03f) << "the breath does not last 10 s";
    EXPECT_FLOAT_EQ(fLifeAt9s, 100.0f) << "he drowned with breath left";
    EXPECT_EQ(fOxygenUnder, 0.0f);
    EXPECT_NEAR(fLifeUnder, 70.0f, 3.0f) << "no drowning at 10 life a second once the breath ran out";
    EXPECT_TRUE(bHUDUnder) << "the HUD did not show the breath under water";
    EXPECT_FLOAT_EQ(fOxygenOut, 1.0f) << "the breath did not come back on the floor";
    EXPECT_FALSE(bHUDOut) << "the HUD kept the full breath on screen";
}

// The guard hall's roast falls into the lane, bounces and comes to rest
// there; it waits for the hero, and his touch gives him back his life.
TEST_F(CastleRoomsTest, TheGuardHallsRoastComesToRestAndHealsTheHeroAtHisTouch) {
    constexpr int kRestFrames = 600;
    float fRestY = -1.0f;
    float fLifeHurt = -1.0f;
    bool bTakenBefore = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 2)
            for (const char* szGuard :
                 {"Ward_Zombie01", "Ward_Scaven01", "Ward_ArmouredSkeleton01", "Ward_Werewolf01", "Ward_GateGuard01"})
                StopAI(Named(szGuard));
        CEntity* pRoast = Named("Ward_Roast01");
        if (iFrame < kRestFrames && pRoast == nullptr) bTakenBefore = true;
        if (iFrame == kRestFrames && pRoast != nullptr) {
            fRestY = pRoast->GetPosition().y;
            CLifeComponent* pLife = CLifeComponent::Of(Hero());
            if (pLife != nullptr) pLife->RemoveLife(60.0f);
            fLifeHurt = HeroLife();
        }
        if (iFrame > kRestFrames) PutHeroAt(3650.0f);
        return iFrame < kRestFrames + 30;
    };
    ASSERT_TRUE(PlayRoom("Ward", step, kRestFrames + 40)) << "the guard hall never became ready";
    EXPECT_FALSE(bTakenBefore) << "the roast went before the hero came";
    ASSERT_GE(fRestY, 0.0f) << "no roast in the lane";
    EXPECT_LT(fRestY, 100.0f) << "the roast did not come down to the floor";
    EXPECT_FLOAT_EQ(fLifeHurt, 40.0f);
    EXPECT_FLOAT_EQ(HeroLife(), 100.0f) << "the roast did not heal the hero";
    EXPECT_EQ(Named("Ward_Roast01"), nullptr) << "the roast stayed after it was taken";
}

std::string ActionOf(CEntity* pEntity) {
    const CAnimationComponent* pAnimation = pEntity != nullptr ? CAnimationComponent::Of(pEntity) : nullptr;
    return pAnimation != nullptr ? std::string(pAnimation->GetCurrentActionName().CStr()) : std::string();
}

// The hero's blows warn the guard hall's armoured skeleton, which steps back
// out of them; the blows that come while it dodges miss it.
TEST_F(CastleRoomsTest, TheArmouredSkeletonDodgesBackFromTheHerosWarnedBlows) {
    constexpr int kFrameLimit = 900;
    constexpr int kPressEvery = 40;
    int iDodges = 0;
    int iStruckInDodge = 0;
    int iNearFrames = 0;
    std::string sLastAction;
    float fLastLife = -1.0f;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 2)
            for (const char* szGuard : {"Ward_Zombie01", "Ward_Scaven01", "Ward_Werewolf01", "Ward_GateGuard01"})
                StopAI(Named(szGuard));
        if (iFrame == 2) PutHeroAt(2500.0f);
        CEntity* pSkeleton = Named("Ward_ArmouredSkeleton01");
        if (pSkeleton == nullptr || Hero() == nullptr) return false;
        const std::string sAction = ActionOf(pSkeleton);
        if (sAction == "dodge" && sLastAction != "dodge") ++iDodges;
        CLifeComponent* pLife = CLifeComponent::Of(pSkeleton);
        const float fLife = pLife != nullptr ? pLife->GetCurrentLife() : -1.0f;
        if (sAction == "dodge" && sLastAction == "dodge" && fLife < fLastLife) ++iStruckInDodge;
        sLastAction = sAction;
        fLastLife = fLife;
        const float fApart = pSkeleton->GetPosition().x - Hero()->GetPosition().x;
        const bool bNear = fApart > 0.0f && fApart < 300.0f && std::abs(pSkeleton->GetPosition().z) < 100.0f;
        iNearFrames += bNear ? 1 : 0;
        dinput::SetKeyDown(kKeyAttack, bNear && iFrame % kPressEvery < 4);
        return iFrame < kFrameLimit && iDodges < 2;
    };
    ASSERT_TRUE(PlayRoom("Ward", step, kFrameLimit + 10)) << "the guard hall never became ready";
    ASSERT_GT(iNearFrames, 0) << "the armoured skeleton never came to the hero";
    EXPECT_GE(iDodges, 1) << "the armoured skeleton never dodged the hero's blows";
    EXPECT_EQ(iStruckInDodge, 0) << "a blow struck the armoured skeleton while it dodged";
}

// Kinds that keep clear of each other do not walk through each other on
// their way to the hero: put one on the other, they part and stay apart.
TEST_F(CastleRoomsTest, TheWardsGuardsAndTheCryptsCrawlersDoNotWalkThroughEachOther) {
    struct SCase {
        const char* szRoom;
        const char* szFirst;
        const char* szSecond;
        std::vector<const char*> others;
    };
    const SCase cases[] = {
        {"Ward", "Ward_Zombie01", "Ward_Scaven01", {"Ward_ArmouredSkeleton01", "Ward_Werewolf01", "Ward_GateGuard01"}},
        {"Crypt", "Crypt_Crawler01", "Crypt_Crawler02", {}},
    };
    constexpr int kFrameLimit = 240;
    constexpr int kSettled = 60;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szRoom);
        float fClosest = 1e9f;
        float fRadii = 0.0f;
        const std::function<bool(int)> step = [&](int iFrame) {
            CEntity* pFirst = Named(c.szFirst);
            CEntity* pSecond = Named(c.szSecond);
            if (pFirst == nullptr || pSecond == nullptr) return false;
            if (iFrame == 2) {
                for (const char* szOther : c.others) StopAI(Named(szOther));
                PutAt(c.szFirst, 1800.0f, 0.0f, 0.0f);
                PutAt(c.szSecond, 1830.0f, 0.0f, 0.0f);
                PutHeroAt(1200.0f);
                fRadii = pFirst->GetRadius() + pSecond->GetRadius();
            }
            if (iFrame > kSettled) {
                const float fDx = pFirst->GetPosition().x - pSecond->GetPosition().x;
                const float fDz = pFirst->GetPosition().z - pSecond->GetPosition().z;
                fClosest = std::min(fClosest, std::sqrt(fDx * fDx + fDz * fDz));
            }
            return iFrame < kFrameLimit;
        };
        ASSERT_TRUE(PlayRoom(c.szRoom, step, kFrameLimit + 10)) << "the room never became ready";
        EXPECT_GE(fClosest, fRadii * 0.9f) << "they walked through each other";
        TearDown();
        SetUp();
    }
}

// Past the hall's start the hero jumps up to the iron ring, catches it as
// he falls past it and hangs there, the level script told; the jump held with
// "down" lets go of it, and he drops back to the floor.
TEST_F(CastleRoomsTest, TheHeroCatchesTheHallsRingJumpingAndHangsFromItTillHeLetsGo) {
    constexpr int kFrameLimit = 400;
    int iHungAt = -1;
    int iLetGoAt = -1;
    int iLandedAt = -1;
    float fHangY = -1.0f;
    float fFloorY = -1.0f;
    bool bQuickHanging = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 2) PutHeroAt(920.0f);
        CPlayerMovement* pMovement = HeroMovement();
        if (pMovement == nullptr) return false;
        if (iFrame == 15) fFloorY = Hero()->GetPosition().y;
        dinput::SetKeyDown(kKeyJump, (iFrame >= 20 && iFrame < 30) || (iHungAt > 0 && iFrame > iHungAt + 40));
        dinput::SetKeyDown(kKeyDown, iHungAt > 0 && iFrame > iHungAt + 40);
        if (iHungAt < 0 && LuaText("Hall", "sHangingFrom") == "Hall_QuickHang01") {
            iHungAt = iFrame;
        }
        if (iHungAt > 0 && iFrame == iHungAt + 30) {
            bQuickHanging = pMovement->IsQuickHanging();
            fHangY = Hero()->GetPosition().y;
        }
        if (iHungAt > 0 && iLetGoAt < 0 && LuaText("Hall", "sHangingFrom").empty()) iLetGoAt = iFrame;
        if (iLetGoAt > 0 && iLandedAt < 0 && !pMovement->IsAirborne() &&
            std::abs(Hero()->GetPosition().y - fFloorY) < 5.0f)
            iLandedAt = iFrame;
        return iFrame < kFrameLimit && iLandedAt < 0;
    };
    ASSERT_TRUE(PlayRoom("Hall", step, kFrameLimit + 10)) << "the hall never became ready";
    ASSERT_GT(iHungAt, 0) << "the hero did not catch the ring";
    EXPECT_TRUE(bQuickHanging) << "the hero did not hang from the ring";
    EXPECT_NEAR(fHangY, 245.0f, 5.0f) << "the hero does not hang from the ring's height";
    ASSERT_GT(iLetGoAt, 0) << "the hero did not let go of the ring";
    EXPECT_GT(iLandedAt, 0) << "the hero did not come down to the floor";
}

// The executioner's grab seizes the hero within its reach: both play the hold,
// the hero's hand pinned in the boss's, his own moves stopped; the boss's
// blow at the hold's end lets him go, hurt. Out of its reach the grab seizes
// nothing.
TEST_F(CastleRoomsTest, TheExecutionersGrabHoldsTheHeroWithinItsReachAndItsBlowLetsHimGo) {
    struct SCase {
        float fApart;
        bool bSeizes;
        bool bHeld = false;
        bool bHeroInHold = false;
        float fHandGap = 1e9f;
        float fLifeBefore = -1.0f;
        float fLifeAfter = -1.0f;
        bool bFreedAfter = false;
    };
    SCase cases[] = {{150.0f, true}, {600.0f, false}};
    constexpr int kCaseFrames = 240;
    constexpr int kFirstCase = 30;
    const int iCases = static_cast<int>(std::size(cases));
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pBoss = Named("Throne_Boss");
        if (iFrame == 2) StopAI(pBoss);
        if (iFrame < kFirstCase) return true;
        const int iCase = (iFrame - kFirstCase) / kCaseFrames;
        const int iAt = (iFrame - kFirstCase) % kCaseFrames;
        if (iCase >= iCases) return false;
        SCase& c = cases[iCase];
        if (iAt == 0) {
            PutAt("Throne_Boss", 2000.0f, 0.0f, 0.0f);
            PutHeroAt(2000.0f - c.fApart);
            c.fLifeBefore = HeroLife();
            PlayAction(pBoss, "grabexecutionerdorwininit");
        }
        const std::string sBoss = ActionOf(pBoss);
        if (sBoss == "grabexecutionerhero") {
            c.bHeld = true;
            if (HeroAction() == "grabexecutionerhero") c.bHeroInHold = true;
            const CModelUpdaterComponent* pBossModel = CModelUpdaterComponent::Of(pBoss);
            const CModelUpdaterComponent* pHeroModel = CModelUpdaterComponent::Of(Hero());
            base::math::CVector3D vBossHand, vHeroHand;
            if (pBossModel != nullptr && pHeroModel != nullptr &&
                pBossModel->GetNodePosition(vBossHand, base::global::CStrId("ForeArmL")) &&
                pHeroModel->GetNodePosition(vHeroHand, base::global::CStrId("HandR")))
                c.fHandGap = std::min(c.fHandGap, (vBossHand - vHeroHand).Length());
        }
        if (iAt == kCaseFrames - 1) {
            c.fLifeAfter = HeroLife();
            const CPlayerMovement* pMovement = HeroMovement();
            c.bFreedAfter = pMovement != nullptr && pMovement->IsEnabled() && HeroAction() != "grabexecutionerhero";
        }
        return true;
    };
    ASSERT_TRUE(PlayRoom("Throne", step, kFirstCase + kCaseFrames * iCases + 10))
        << "the throne room never became ready";
    for (const SCase& c : cases) {
        SCOPED_TRACE("the hero " + std::to_string(c.fApart) + " from the boss");
        EXPECT_EQ(c.bHeld, c.bSeizes) << "the boss's hold";
        EXPECT_EQ(c.bHeroInHold, c.bSeizes) << "the hero's side of the hold";
        if (c.bSeizes) {
            EXPECT_LT(c.fHandGap, 20.0f) << "the hero's hand was not in the boss's";
            EXPECT_LT(c.fLifeAfter, c.fLifeBefore) << "the hold's blow did not strike the hero";
        } else {
            EXPECT_EQ(c.fLifeAfter, c.fLifeBefore);
        }
        EXPECT_TRUE(c.bFreedAfter) << "the hero was not let go";
    }
}

// The behaviour preset (the fight's stage) of an entity's AI, -1 without one.
int32_t PresetOf(CEntity* pEntity) {
    const CAIComponent* pAI = pEntity != nullptr ? CAIComponent::From(pEntity->GetComponentByName("AI")) : nullptr;
    return pAI != nullptr ? pAI->GetBehaviorPresetIndex() : -1;
}

// The sanctum's reaver, struck every 45 frames by blows of ten, enters its
// second stage by itself below 85% of its 100; below 66%, 33% and 10% it
// regenerates to that share instead, turning blows away meanwhile, and the
// end of each regeneration moves it on a stage (its third at 66, its fourth
// at 33), the last leaving it spent with one point of life, which the next
// blow takes. Its bar shows while it fights; its death, heard once, hides the
// bar and wakes the way out, which asks for the throne room.
TEST_F(CastleRoomsTest, TheSanctumsReaverRegeneratesThroughItsStagesAndItsDeathOpensTheWayToTheThrone) {
    constexpr int kFrameLimit = 3000;
    constexpr int kBlowEvery = 45;
    constexpr int kWalkInFrames = 60;
    std::vector<std::string> missing;
    bool bExitOffInFight = false;
    bool bBarShownInFight = false;
    int iStageFrame[4] = {1, -1, -1, -1};
    float fStageLife[4] = {100.0f, -1.0f, -1.0f, -1.0f};
    int iRegenerations = 0;
    int iRefusedInRegen = 0;
    bool bWasRegenerating = false;
    float fSpentLife = -1.0f;
    int iDeathFrame = -1;
    bool bBarHiddenAfter = false;
    bool bExitOnAfter = false;
    std::string sAsked;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) WatchTheWayOut();
        CEntity* pBoss = Named("Sanctum_Boss");
        CEntity* pExit = Named("Sanctum_Exit");
        CLifeComponent* pLife = pBoss != nullptr ? CLifeComponent::Of(pBoss) : nullptr;
        GUI::CDisplayObject* pBar = FindDisplayObjectByPath("HUD.BossHUD");
        const bool bBarShown = pBar != nullptr && GUI::CDisplayObject::IsDrawn(pBar->GetGlobals());
        const CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pExit);
        if (iFrame == 1) {
            for (const char* szName : {"Sanctum_Boss", "Sanctum_Arena", "Sanctum_Exit", "StartPoint0", "head"}) {
                if (Named(szName) == nullptr) missing.push_back(szName);
            }
            bExitOffInFight = pTrigger != nullptr && !pTrigger->IsTriggerEnabled();
        }
        if (pLife != nullptr && iDeathFrame < 0) {
            if (pTrigger != nullptr && pTrigger->IsTriggerEnabled()) bExitOffInFight = false;
            if (iFrame == 2) bBarShownInFight = bBarShown;
            const int32_t iPreset = PresetOf(pBoss);
            if (iPreset >= 1 && iPreset <= 3 && iStageFrame[iPreset] < 0) {
                iStageFrame[iPreset] = iFrame;
                fStageLife[iPreset] = pLife->GetCurrentLife();
            }
            const bool bRegenerating = ActionOf(pBoss).find("regen") != std::string::npos;
            if (bRegenerating && !bWasRegenerating) ++iRegenerations;
            bWasRegenerating = bRegenerating;
            if (fSpentLife < 0.0f && LuaNumber("Reaver", "iStage") == 4.0) fSpentLife = pLife->GetCurrentLife();
            if (iFrame > kWalkInFrames && iFrame % kBlowEvery == 0 && !pLife->IsDead()) {
                const float fBefore = pLife->GetCurrentLife();
                CLifeComponent::SDamageInfo blow;
                blow.m_fDamage = 10.0f;
                blow.m_iStrength = 1;
                blow.m_pAttacker = CGameManager::Get().GetPlayer();
                pLife->ReceiveHit(blow);
                if (bRegenerating && pLife->GetCurrentLife() == fBefore) ++iRefusedInRegen;
            }
            if (pLife->IsDead()) iDeathFrame = iFrame;
        }
        if (iDeathFrame > 0 && iFrame == iDeathFrame + 30) {
            bBarHiddenAfter = !bBarShown;
            bExitOnAfter = pTrigger != nullptr && pTrigger->IsTriggerEnabled();
        }
        sAsked = AskedForRoom();
        // The hero walks into the arena, waits there for the end of the fight, then walks on.
        const bool bWalk = iFrame <= kWalkInFrames || (iDeathFrame > 0 && iFrame > iDeathFrame + 30);
        dinput::SetKeyDown(kKeyRight, bWalk && RoomReady());
        return iFrame < kFrameLimit && sAsked.empty();
    };
    ASSERT_TRUE(PlayRoom("Sanctum", step, kFrameLimit + 10)) << "the sanctum never became ready";
    std::string sMissing;
    for (const std::string& s : missing) sMissing += " " + s;
    EXPECT_TRUE(missing.empty()) << "not in the sanctum:" << sMissing;
    EXPECT_TRUE(bExitOffInFight) << "the way out was on while the boss fought";
    EXPECT_TRUE(bBarShownInFight) << "no boss bar while the boss fights";
    ASSERT_GT(iStageFrame[1], 0) << "the reaver never entered its second stage";
    ASSERT_GT(iStageFrame[2], iStageFrame[1]) << "the reaver never entered its third stage";
    ASSERT_GT(iStageFrame[3], iStageFrame[2]) << "the reaver never entered its fourth stage";
    // 80 after two blows; each later stage starts at its share of 100, given by the regeneration.
    EXPECT_FLOAT_EQ(fStageLife[1], 80.0f);
    EXPECT_NEAR(fStageLife[2], 66.0f, 0.01f);
    EXPECT_NEAR(fStageLife[3], 33.0f, 0.01f);
    EXPECT_EQ(iRegenerations, 3);
    EXPECT_GT(iRefusedInRegen, 0) << "no blow fell during a regeneration, or one went through";
    EXPECT_FLOAT_EQ(fSpentLife, 1.0f) << "the spent reaver was not left one point of life";
    ASSERT_GT(iDeathFrame, 0) << "the reaver did not die";
    EXPECT_EQ(LuaNumber("Reaver", "iDeaths"), 1.0) << "its death was not heard once";
    EXPECT_TRUE(bBarHiddenAfter) << "the boss bar stayed after the boss's death";
    EXPECT_TRUE(bExitOnAfter) << "the boss's death did not wake the way out";
    EXPECT_EQ(sAsked, "Castle Throne StartPoint0 hero") << "the sanctum's way out did not ask for the throne room";
}

// The reaver's strikes hurt a hero who waits by it; its grub, thrown at him,
// flies, lands, bursts (its sound hook heard) and goes; its hidden second head
// rides over it and bites a hero held above it.
TEST_F(CastleRoomsTest, TheSanctumsReaverStrikesThrowsItsBurstingGrubAndItsSecondHeadBites) {
    constexpr int kFrameLimit = 1800;
    float fLifeBefore = -1.0f;
    int iHurtFrame = -1;
    bool bGrubSeen = false;
    int iGrubGoneFrame = -1;
    float fHeadFromBoss = -1.0f;
    bool bHeadHidden = false;
    std::string sHeadMovement;
    bool bBitten = false;
    int iHeldFrom = -1;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pBoss = Named("Sanctum_Boss");
        CEntity* pHead = Named("head");
        if (iFrame == 1) {
            fLifeBefore = HeroLife();
            RunLua(
                "CastleTestBursts = 0; local burst = Reaver.LarveExplosionSound; "
                "Reaver.LarveExplosionSound = function(s) CastleTestBursts = CastleTestBursts + 1; burst(s) end");
            if (pHead != nullptr) {
                CComponent* pMovement = pHead->GetComponentByName("MOVEMENT");
                sHeadMovement = pMovement != nullptr ? pMovement->GetType()->GetName() : "";
                const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pHead);
                bHeadHidden = pModel != nullptr && !pModel->IsVisible();
            }
        }
        if (pBoss == nullptr) return false;
        // The hero walks up to the reaver and waits there until it has struck him.
        dinput::SetKeyDown(kKeyRight, iFrame < 250 && RoomReady());
        if (iHurtFrame < 0 && HeroLife() < fLifeBefore) iHurtFrame = iFrame;
        if (iHurtFrame > 0 && iFrame == iHurtFrame + 60) {
            if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pBoss))
                pAnimation->SetAction(CRntString("explosivegrub"), true, false, true);
        }
        if (Named("larve") != nullptr) bGrubSeen = true;
        else if (bGrubSeen && iGrubGoneFrame < 0) iGrubGoneFrame = iFrame;
        // Once the grub has gone the hero is held above the reaver, where its head reaches him.
        if (iGrubGoneFrame > 0 && iHeldFrom < 0) iHeldFrom = iFrame;
        if (iHeldFrom > 0 && pHead != nullptr) {
            if (fHeadFromBoss < 0.0f) fHeadFromBoss = std::abs(pHead->GetPosition().x - pBoss->GetPosition().x);
            PutHeroAt(pBoss->GetPosition().x, pHead->GetPosition().y + 150.0f);
            if (ActionOf(pHead) == "attackhead") bBitten = true;
        }
        return iFrame < kFrameLimit && !(bBitten && iHeldFrom > 0);
    };
    ASSERT_TRUE(PlayRoom("Sanctum", step, kFrameLimit + 10)) << "the sanctum never became ready";
    EXPECT_GT(iHurtFrame, 0) << "the reaver never hurt the hero";
    EXPECT_TRUE(bGrubSeen) << "the reaver's grub was not thrown";
    EXPECT_GT(iGrubGoneFrame, 0) << "the grub never burst";
    EXPECT_EQ(LuaNumber("_G", "CastleTestBursts"), 1.0) << "the burst's sound hook was not heard once";
    EXPECT_EQ(sHeadMovement, "CReaverHeadMovement");
    EXPECT_TRUE(bHeadHidden) << "the second head was not hidden";
    EXPECT_GE(fHeadFromBoss, 0.0f);
    EXPECT_LT(fHeadFromBoss, 150.0f) << "the second head does not ride on the reaver";
    EXPECT_TRUE(bBitten) << "the second head did not bite the hero above it";
}

// In the shaft past the spikes the hero jumps at the tower's face. Without the
// claws he only falls back; with them (picked on the way) he slides down the
// face, climbs it by wall jumps (a press while he slides), catches the top
// edge, climbs onto the tower with "up", and stands on it 900 up.
TEST_F(CastleRoomsTest, WithTheClawsTheHeroClimbsTheHallsTowerByWallJumps) {
    constexpr int kFrameLimit = 900;
    bool bSlidWithoutClaws = false;
    int iWallJumps = 0;
    int iSlideFrames = 0;
    int iHangFrame = -1;
    float fClawsAtShaft = -1.0f;
    float fTopY = -1.0f;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pHero = Hero();
        if (pHero == nullptr) return false;
        // First without the claws: a jump at the face from the shaft's floor.
        if (iFrame == 1) PutHeroAt(5400.0f);
        if (iFrame < 100) {
            dinput::SetKeyDown(kKeyRight, iFrame > 5);
            dinput::SetKeyDown(kKeyJump, iFrame >= 40 && iFrame < 46);
            bSlidWithoutClaws = bSlidWithoutClaws || HeroActionIs("slowfallinit") || HeroActionIs("slowfall");
            return true;
        }
        // Then the claws, on the floor past the ledge, and back to the shaft.
        if (iFrame == 100) PutHeroAt(2800.0f);
        if (iFrame == 150) {
            fClawsAtShaft = HeroItem("ITEM_SLOW_FALL");
            PutHeroAt(5400.0f);
        }
        if (iFrame < 190) {
            dinput::SetKeyDown(kKeyRight, iFrame > 105 && iFrame != 150);
            dinput::SetKeyDown(kKeyJump, false);
            return true;
        }
        iSlideFrames = HeroActionIs("slowfall") ? iSlideFrames + 1 : 0;
        const bool bWallJumpPress = iSlideFrames >= 3 && iSlideFrames < 6;
        if (iSlideFrames == 3) ++iWallJumps;
        if (iHangFrame < 0 && HeroActionIs("hang")) iHangFrame = iFrame;
        dinput::SetKeyDown(kKeyJump, (iFrame >= 190 && iFrame < 196) || bWallJumpPress);
        dinput::SetKeyDown(kKeyUp, iHangFrame > 0 && iFrame > iHangFrame + 10 && iFrame < iHangFrame + 16);
        dinput::SetKeyDown(kKeyRight, iHangFrame < 0 || iFrame > iHangFrame + 60);
        if (iHangFrame > 0 && iFrame > iHangFrame + 90) {
            fTopY = pHero->GetPosition().y;
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Hall", step, kFrameLimit + 10)) << "the hall never became ready";
    EXPECT_FALSE(bSlidWithoutClaws) << "the hero slid down the face without the claws";
    EXPECT_EQ(fClawsAtShaft, 1.0f) << "the claws did not give \"ITEM_SLOW_FALL\"";
    EXPECT_GE(iWallJumps, 2) << "fewer than two wall jumps up the tower's face";
    ASSERT_GT(iHangFrame, 0) << "the hero never caught the tower's top edge";
    EXPECT_GT(fTopY, 900.0f) << "the hero does not stand on the tower";
}

// The urn on the hall's floor breaks under the hero's blows into an
// experience orb taken from its pool; the orb flies to the hero and goes
// back to the pool at his touch.
TEST_F(CastleRoomsTest, AnUrnStruckInTheHallBreaksIntoAnOrbThatFliesToTheHero) {
    constexpr int kFrameLimit = 300;
    int iBroken = -1;
    int iCollected = -1;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (Hero() == nullptr) return false;
        if (iFrame == 1) PutHeroAt(1480.0f);
        dinput::SetKeyDown(kKeyRight, iFrame > 5 && iFrame < 9);
        dinput::SetKeyDown(kKeyAttack, iBroken < 0 && iFrame > 20 && iFrame % 20 < 3);
        if (iBroken < 0 && Named("Hall_Urn01") == nullptr) iBroken = iFrame;
        if (iBroken > 0 && iCollected < 0 && TakenFromPool("pxorb") == 0) iCollected = iFrame;
        EXPECT_LE(TakenFromPool("pxorb"), 1);
        return iCollected < 0 && iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Hall", step, kFrameLimit + 10)) << "the hall never became ready";
    ASSERT_GT(iBroken, 0) << "the urn never broke";
    EXPECT_EQ(TakenFromPool("energyorb"), 0) << "the floor's urn left the tower urn's orb";
    ASSERT_GT(iCollected, iBroken + 10) << "the orb did not fly to the hero (taken back at frame " << iCollected
                                        << ", the urn broke at " << iBroken << ")";
}

// On the tower the second urn breaks into an energy orb that flies to the
// hero; walking on, he steps down from the tower and the step and leaves the
// hall through its way out into the chasm.
TEST_F(CastleRoomsTest, OnTheHallsTowerAnUrnGivesAnEnergyOrbAndTheWayOnLeadsIntoTheChasm) {
    constexpr int kFrameLimit = 1500;
    int iBroken = -1;
    int iCollected = -1;
    bool bChasm = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (ScenarioName() == "Chasm") {
            bChasm = true;
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        if (Hero() == nullptr) return iFrame < kFrameLimit;
        if (iFrame == 1) PutHeroAt(6020.0f, 900.0f);
        if (iBroken < 0 && Named("Hall_Urn02") == nullptr) iBroken = iFrame;
        if (iBroken > 0 && iCollected < 0 && TakenFromPool("energyorb") == 0) iCollected = iFrame;
        dinput::SetKeyDown(kKeyAttack, iBroken < 0 && iFrame > 20 && iFrame % 20 < 3);
        dinput::SetKeyDown(kKeyRight, (iFrame > 5 && iFrame < 9) || iCollected > 0);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Hall", step, kFrameLimit + 10)) << "the hall never became ready";
    ASSERT_GT(iBroken, 0) << "the tower's urn never broke";
    EXPECT_GT(iCollected, iBroken + 10) << "the energy orb did not fly to the hero";
    EXPECT_TRUE(bChasm) << "the hall's way out did not lead into the chasm";
}

// Past the claws the hero reaches the checkpoint, which saves the game; then
// he takes the floor's gem and dies on the spikes. The room is loaded again
// at the checkpoint's start point: the claws, taken before the checkpoint,
// stay taken (and he keeps "ITEM_SLOW_FALL"); the gem, taken after it, lies
// there again and his gems are back to none. From the main menu a continue
// from the checkpoint brings the same back.
TEST_F(CastleRoomsTest, TheHallsCheckpointIsLoadedOnDeathAndOnContinueWithWhatWasTakenBeforeIt) {
    constexpr int kFrameLimit = 2500;
    int iDeathReload = -1;
    int iContinued = -1;
    int iPhase = 0;
    int iPhaseFrame = 0;
    struct SState {
        float fX = -1.0f, fClaws = -1.0f, fGems = -1.0f, fLife = -1.0f;
        bool bClawsThere = true, bGemThere = false;
    } reloaded, continued;
    const auto take = [](SState& state) {
        state.fX = Hero()->GetPosition().x;
        state.fClaws = HeroItem("ITEM_SLOW_FALL");
        state.fGems = HeroItem("ITEM_GEMS");
        const CLifeComponent* pLife = CLifeComponent::Of(Hero());
        state.fLife = pLife != nullptr ? pLife->GetCurrentLife() : -1.0f;
        state.bClawsThere = Named("Hall_Claws") != nullptr;
        state.bGemThere = Named("Hall_Gem01") != nullptr;
    };
    const std::function<bool(int)> step = [&](int iFrame) {
        const int iIn = iFrame - iPhaseFrame;
        const auto next = [&]() {
            ++iPhase;
            iPhaseFrame = iFrame;
        };
        switch (iPhase) {
            case 0:  // past the ledge: the claws, then the checkpoint
                if (iIn == 1) PutHeroAt(2800.0f);
                dinput::SetKeyDown(kKeyRight, iIn > 5);
                if (Hero() != nullptr && Hero()->GetPosition().x > 3450.0f) next();
                break;
            case 1:  // back to the floor's gem, after the checkpoint
                dinput::SetKeyDown(kKeyRight, iIn > 5);
                if (iIn == 1) PutHeroAt(1100.0f);
                if (iIn > 5 && Named("Hall_Gem01") == nullptr) next();
                break;
            case 2:  // into the spikes
                if (iIn == 1) PutHeroAt(4300.0f);
                dinput::SetKeyDown(kKeyRight, iIn > 5);
                if (iIn > 10 && !RoomReady()) next();
                break;
            case 3:  // the reload at the checkpoint
                dinput::SetKeyDown(kKeyRight, false);
                if (RoomReady() && iIn > 30) {
                    take(reloaded);
                    iDeathReload = iFrame;
                    CGameManager::Get().RequestGameMode(CRntString("MAINMENU"));
                    next();
                }
                break;
            case 4:  // the main menu's continue
                if (ModeName() == "MAINMENU" && !CGameManager::Get().IsGameModeChangePending() && iIn > 30) {
                    RunLua("Game.LoadGame(\"checkpoint\")");
                    next();
                }
                break;
            case 5:
                if (iIn > 30 && RoomReady() && ModeName() == "INGAME") {
                    take(continued);
                    iContinued = iFrame;
                    return false;
                }
                break;
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Hall", step, kFrameLimit + 10)) << "the hall never became ready";
    ASSERT_GT(iDeathReload, 0) << "no reload after the spikes (phase " << iPhase << ")";
    EXPECT_NEAR(reloaded.fX, 3400.0f, 50.0f) << "not at the checkpoint's start point";
    EXPECT_FALSE(reloaded.bClawsThere) << "the claws, taken before the checkpoint, lie there again";
    EXPECT_EQ(reloaded.fClaws, 1.0f);
    EXPECT_TRUE(reloaded.bGemThere) << "the gem, taken after the checkpoint, is not there again";
    EXPECT_LE(reloaded.fGems, 0.0f) << "the gem taken after the checkpoint is still counted";
    EXPECT_FLOAT_EQ(reloaded.fLife, 100.0f);
    ASSERT_GT(iContinued, 0) << "the continue did not bring the hall back (phase " << iPhase << ", mode " << ModeName()
                             << ")";
    EXPECT_EQ(ScenarioName(), "Hall");
    EXPECT_NEAR(continued.fX, 3400.0f, 50.0f) << "the continue did not start at the checkpoint";
    EXPECT_FALSE(continued.bClawsThere);
    EXPECT_EQ(continued.fClaws, 1.0f);
}

// The error lines logged while a test plays (the save thread logs too).
std::mutex g_errorLock;
std::vector<std::string> g_errors;
void RecordErrors(base::log::ELevel eLevel, const char* szChannel, const char* szLine) {
    base::log::StderrSink(eLevel, szChannel, szLine);
    if (eLevel != base::log::ELevel::Error) return;
    std::lock_guard<std::mutex> lock(g_errorLock);
    g_errors.push_back(std::string(szChannel) + ": " + szLine);
}
bool ErrorLogged(const std::string& sPart) {
    std::lock_guard<std::mutex> lock(g_errorLock);
    return std::any_of(g_errors.begin(), g_errors.end(),
                       [&](const std::string& sLine) { return sLine.find(sPart) != std::string::npos; });
}

std::string MainMenuEntries() {
    RunLua("CastleTestEntries = table.concat(MainMenuFrontScreen.shown or {}, ',')");
    lua_getglobal(g_pScriptState, "CastleTestEntries");
    std::string sEntries = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "";
    lua_pop(g_pScriptState, 1);
    return sEntries;
}

bool SaveNoticeShown() {
    RunLua("CastleTestNotice = saving_message ~= nil and GUI.GetDisplayObject(saving_message.sName) ~= nil");
    return LuaBool("_G", "CastleTestNotice");
}

std::string FileText(const fs::path& path) {
    std::FILE* pFile = std::fopen(path.string().c_str(), "rb");
    if (pFile == nullptr) return std::string();
    std::string sText;
    char acBuffer[4096];
    for (size_t n; (n = std::fread(acBuffer, 1, sizeof(acBuffer), pFile)) > 0;) sText.append(acBuffer, n);
    std::fclose(pFile);
    return sText;
}

// With the user's profile open (the sign-in's "Init.OpenProfile"), the hall's
// checkpoint writes the saved game under the profile while the save notice
// shows. A new run reads it at the sign-in; its main menu then offers
// "CONTINUE" after "EXTRAS", and continuing brings the hall back at the
// checkpoint's start point with the claws taken before the checkpoint.
TEST_F(CastleRoomsTest, TheHallsCheckpointWritesTheSavedGameThatANewRunContinuesFrom) {
    constexpr int kFrameLimit = 900;
    const fs::path saved = fs::path(m_settings) / "profile0" / "game.bqvsv";
    std::string sFirstEntries;
    std::string sSecondEntries;
    bool bNoticeAtCheckpoint = false;
    int iWritten = -1;
    int iPhase = 0;
    int iPhaseFrame = 0;
    g_sBeforeRoom = "Init.OpenProfile()";
    g_roomMayBeAsked = [&]() {
        if (!LuaBool("Init", "bProfileOpen")) return false;
        sFirstEntries = MainMenuEntries();
        return true;
    };
    const std::function<bool(int)> first = [&](int iFrame) {
        const int iIn = iFrame - iPhaseFrame;
        switch (iPhase) {
            case 0:  // the room's own entry save has been written: it goes, so the checkpoint's shows
                if (!SaveNoticeShown() && iIn > 5) {
                    EXPECT_TRUE(fs::exists(saved)) << "entering the hall wrote no saved game";
                    fs::remove(saved);
                    PutHeroAt(2800.0f);
                    iPhase = 1;
                    iPhaseFrame = iFrame;
                }
                break;
            case 1:  // past the claws into the checkpoint
                dinput::SetKeyDown(kKeyRight, iIn > 5);
                bNoticeAtCheckpoint = bNoticeAtCheckpoint || SaveNoticeShown();
                if (Hero()->GetPosition().x > 3450.0f) {
                    dinput::SetKeyDown(kKeyRight, false);
                    iPhase = 2;
                    iPhaseFrame = iFrame;
                }
                break;
            case 2:  // the write ends and the notice goes
                bNoticeAtCheckpoint = bNoticeAtCheckpoint || SaveNoticeShown();
                if (fs::exists(saved) && !SaveNoticeShown()) {
                    iWritten = iFrame;
                    return false;
                }
                break;
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Hall", first, kFrameLimit + 10)) << "the hall never became ready";
    EXPECT_EQ(sFirstEntries, "NEW GAME,OPTIONS,EXTRAS,EXIT") << "a first run has no saved game to continue";
    ASSERT_GT(iWritten, 0) << "the checkpoint wrote no saved game (phase " << iPhase << ")";
    EXPECT_TRUE(bNoticeAtCheckpoint) << "no save notice while the checkpoint saved";
    const std::string sSaved = FileText(saved);
    EXPECT_NE(sSaved.find("HallHall_Checkpoint"), std::string::npos) << "the saved game is not the checkpoint's";
    EXPECT_NE(sSaved.find("StartPoint1"), std::string::npos);

    NextRun();
    struct {
        float fX = -1.0f, fClaws = -1.0f;
        bool bClawsThere = true;
    } continued;
    g_sBeforeRoom = "Init.OpenProfile()";
    g_sAskRoom = "MainMenuFrontScreen.OnActivated('CONTINUE', 'ActivationButton')";
    g_roomMayBeAsked = [&]() {
        if (!LuaBool("Init", "bProfileOpen")) return false;
        sSecondEntries = MainMenuEntries();
        return sSecondEntries.find("CONTINUE") != std::string::npos;
    };
    const std::function<bool(int)> second = [&](int) {
        continued.fX = Hero()->GetPosition().x;
        continued.fClaws = HeroItem("ITEM_SLOW_FALL");
        continued.bClawsThere = Named("Hall_Claws") != nullptr;
        return false;
    };
    ASSERT_TRUE(PlayRoom("Hall", second, 10))
        << "the continue did not bring the hall back (entries \"" << sSecondEntries << "\")";
    EXPECT_EQ(sSecondEntries, "NEW GAME,OPTIONS,EXTRAS,CONTINUE,EXIT");
    EXPECT_EQ(ScenarioName(), "Hall");
    EXPECT_NEAR(continued.fX, 3400.0f, 50.0f) << "the continue did not start at the checkpoint";
    EXPECT_FALSE(continued.bClawsThere) << "the claws, taken before the checkpoint, lie there again";
    EXPECT_EQ(continued.fClaws, 1.0f);
}

// A saved game that does not read, and a profile folder that cannot be
// written: each gives an error line, and the game goes on into the hall and
// over its checkpoint (a damaged profile is replaced by a new one).
TEST_F(CastleRoomsTest, ADamagedOrUnwritableSavedGameGivesAnErrorLineAndTheGameGoesOn) {
    struct SCase {
        const char* szName;
        const char* szError;
        bool bSavedAfter;
    };
    const SCase cases[] = {
        {"damaged", "is damaged", true},
        {"unwritable", "could not be written", false},
    };
    const fs::path folder = fs::path(m_settings) / "profile0";
    const base::log::TLogSink pfnOld = base::log::SetSink(&RecordErrors);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        if (std::strcmp(c.szName, "unwritable") == 0) NextRun();
        {
            std::lock_guard<std::mutex> lock(g_errorLock);
            g_errors.clear();
        }
        fs::remove_all(folder);
        fs::create_directories(folder.parent_path());
        if (std::strcmp(c.szName, "damaged") == 0) {
            fs::create_directories(folder);
            for (const char* szFile : {"pkprfl.bqvsv", "game.bqvsv"}) {
                std::FILE* pFile = std::fopen((folder / szFile).string().c_str(), "wb");
                ASSERT_NE(pFile, nullptr);
                std::fputs("not a saved game", pFile);
                std::fclose(pFile);
            }
        } else {
            // A file where the profile's folder should be: nothing can be written under it.
            std::FILE* pFile = std::fopen(folder.string().c_str(), "wb");
            ASSERT_NE(pFile, nullptr);
            std::fclose(pFile);
        }
        bool bPast = false;
        g_sBeforeRoom = "Init.OpenProfile()";
        g_roomMayBeAsked = []() { return LuaBool("Init", "bProfileOpen"); };
        const std::function<bool(int)> step = [&](int iFrame) {
            if (iFrame == 1) PutHeroAt(2800.0f);
            dinput::SetKeyDown(kKeyRight, iFrame > 5 && !bPast);
            if (!bPast && Hero()->GetPosition().x > 3450.0f) bPast = true;
            return iFrame < 400 && !(bPast && RoomReady() && !SaveNoticeShown());
        };
        ASSERT_TRUE(PlayRoom("Hall", step, 410)) << "the hall never became ready";
        EXPECT_TRUE(bPast) << "the hero did not reach the checkpoint";
        EXPECT_TRUE(RoomReady()) << "the game did not go on in the hall";
        EXPECT_EQ(ModeName(), "INGAME");
        EXPECT_TRUE(ErrorLogged(c.szError)) << "no error line \"" << c.szError << "\"";
        EXPECT_FALSE(HasQuitOnFileError()) << "the failed save ends the game";
        EXPECT_EQ(LuaBool("Init", "bSavedGame"), c.bSavedAfter);
    }
    base::log::SetSink(pfnOld);
}

// The chasm from its start: a jump from the left floor takes the rope over it,
// the hero goes hand over hand to its end and lets go; at the pit's edge the
// Use button throws the whip to the grip point over the pit, the hero swings
// under it and lets go over the far side.
TEST_F(CastleRoomsTest, TheChasmsRopeAndGripPointCarryTheHeroOverThePit) {
    constexpr int kFrameLimit = 1500;
    int iRopeFrame = -1;
    int iRopeEndFrame = -1;
    int iSwingFrame = -1;
    int iReleaseFrame = -1;
    float fRopeY = 0.0f;
    float fRopeEndX = 0.0f;
    float fReleaseX = 0.0f;
    float fEndX = 0.0f;
    float fEndY = 0.0f;
    float fLowest = 1000.0f;
    int iUseDown = -1;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pHero = CGameManager::Get().GetPlayer();
        CPlayerMovement* pMovement = HeroMovement();
        if (pHero == nullptr || pMovement == nullptr) return false;
        const base::math::CVector3D vAt = pHero->GetPosition();
        const std::string sAction = HeroAction();
        const bool bOnRope = sAction.rfind("rope", 0) == 0;
        bool bRight = true;
        bool bJump = false;
        bool bUse = false;
        if (iRopeFrame < 0) {
            bJump = vAt.x > 850.0f && vAt.x < 950.0f;
            if (bOnRope) {
                iRopeFrame = iFrame;
                fRopeY = vAt.y;
            }
        } else if (iRopeEndFrame < 0) {
            // Along the rope to its end, where it holds him; then he lets go.
            if (vAt.x > 1400.0f) {
                iRopeEndFrame = iFrame;
                fRopeEndX = vAt.x;
            }
        } else if (iSwingFrame < 0) {
            // A press lets go of the rope; another at the pit's edge throws the whip.
            if (!bOnRope && vAt.x > 1850.0f && iUseDown < 0) iUseDown = iFrame;
            bUse = bOnRope ? iFrame % 8 < 4 : iUseDown > 0 && iFrame - iUseDown < 4;
            if (pMovement->GetGripComponent() != nullptr) iSwingFrame = iFrame;
        } else if (iReleaseFrame < 0) {
            bRight = false;
            bUse = vAt.x > 3100.0f && iFrame > iSwingFrame + 30 && iFrame % 8 < 4;
            fLowest = std::min(fLowest, vAt.y);
            if (pMovement->GetGripComponent() == nullptr) {
                iReleaseFrame = iFrame;
                fReleaseX = vAt.x;
            }
        } else if (iFrame > iReleaseFrame + 120) {
            fEndX = vAt.x;
            fEndY = vAt.y;
            return false;
        }
        dinput::SetKeyDown(kKeyRight, bRight);
        dinput::SetKeyDown(kKeyJump, bJump);
        dinput::SetKeyDown(kKeyUse, bUse);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Chasm", step, kFrameLimit + 10)) << "the chasm never became ready";
    ASSERT_GT(iRopeFrame, 0) << "the jump under the rope did not take it";
    EXPECT_NEAR(fRopeY, 260.0f, 5.0f) << "the hero hangs one edge offset below the rope at y 400";
    ASSERT_GT(iRopeEndFrame, 0) << "the hero did not go along the rope";
    ASSERT_GT(iSwingFrame, 0) << "the Use button at the pit's edge took no grip point";
    EXPECT_EQ(LuaNumber("Chasm", "iSwings"), 1.0);
    ASSERT_GT(iReleaseFrame, 0) << "the hero never let go of the grip point";
    EXPECT_EQ(LuaNumber("Chasm", "iReleases"), 1.0);
    EXPECT_LT(fRopeEndX, 1500.0f) << "the rope holds the hero at its end";
    EXPECT_GT(fLowest, 85.0f) << "the swing took the hero below where he stood";
    EXPECT_GT(fReleaseX, 3100.0f);
    EXPECT_GT(fEndX, 3600.0f) << "the hero did not land on the far side";
    EXPECT_NEAR(fEndY, 92.0f, 5.0f) << "the hero does not stand on the far floor";
}

// Off the pit's edge while the platform is away the hero falls into the water
// and swims on its surface; holding down takes him under it into the dive
// water, and holding up brings him back to the surface.
TEST_F(CastleRoomsTest, TheHeroSwimsInTheChasmsWaterDivesUnderItAndSurfacesAgain) {
    constexpr int kFrameLimit = 1500;
    int iSwimFrame = -1;
    int iDiveFrame = -1;
    int iSurfaceFrame = -1;
    float fDeepest = 0.0f;
    float fEndY = -1000.0f;
    bool bAtEdge = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pHero = CGameManager::Get().GetPlayer();
        CPlayerMovement* pMovement = HeroMovement();
        CEntity* pPlatform = Named("Chasm_Platform01");
        if (pHero == nullptr || pMovement == nullptr || pPlatform == nullptr) return false;
        const base::math::CVector3D vAt = pHero->GetPosition();
        if (vAt.x > 1880.0f) bAtEdge = true;
        bool bRight = !bAtEdge || pPlatform->GetPosition().x > 3000.0f || iSwimFrame > 0;
        bool bDown = false;
        bool bUp = false;
        if (iSwimFrame < 0) {
            if (pMovement->IsSwimming()) iSwimFrame = iFrame;
        } else if (iDiveFrame < 0) {
            bRight = false;
            bDown = iFrame > iSwimFrame + 30;
            if (pMovement->IsDiving()) iDiveFrame = iFrame;
        } else if (iSurfaceFrame < 0) {
            bRight = false;
            fDeepest = std::min(fDeepest, vAt.y);
            bDown = iFrame < iDiveFrame + 40;
            bUp = iFrame > iDiveFrame + 60;
            // At the two waters' border the hero may pass between them; surfacing is from below it.
            if (bUp && pMovement->IsSwimming() && fDeepest < -400.0f) iSurfaceFrame = iFrame;
        } else {
            bRight = false;
            if (iFrame > iSurfaceFrame + 60) {
                fEndY = vAt.y;
                return false;
            }
        }
        dinput::SetKeyDown(kKeyRight, bRight);
        dinput::SetKeyDown(kKeyDown, bDown);
        dinput::SetKeyDown(kKeyUp, bUp);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Chasm", step, kFrameLimit + 10)) << "the chasm never became ready";
    ASSERT_GT(iSwimFrame, 0) << "the hero never swam";
    ASSERT_GT(iDiveFrame, 0) << "holding down did not take the hero under the surface";
    ASSERT_GT(iSurfaceFrame, 0) << "holding up did not bring the hero back to the surface";
    EXPECT_LT(fDeepest, -400.0f) << "the dive did not go below the swim water";
    EXPECT_GT(fEndY, -150.0f) << "back at the surface (y -100) the hero does not float up to it";
}

// On the right floor the hero steps onto the lift and takes its crank (Use);
// holding up turns it and the lift climbs to the ledge, where he lets go of the
// crank (Use), walks onto the ledge and takes the gem there.
TEST_F(CastleRoomsTest, TheChasmsCrankLiftCarriesTheHeroUpToTheLedge) {
    constexpr int kFrameLimit = 1500;
    int iOnLift = -1;
    int iCrank = -1;
    int iTop = -1;
    int iLetGo = -1;
    float fLiftTop = 0.0f;
    base::math::CVector3D vEnd;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pHero = CGameManager::Get().GetPlayer();
        CEntity* pLift = Named("Chasm_Lift01");
        if (pHero == nullptr || pLift == nullptr) return false;
        if (iFrame == 1) pHero->SetPosition(false, base::math::CVector3D(3900.0f, 92.44f, 0.0f));
        const base::math::CVector3D vAt = pHero->GetPosition();
        bool bRight = false;
        bool bUse = false;
        bool bUp = false;
        bool bJump = false;
        if (iOnLift < 0) {
            bRight = true;
            if (vAt.x > 4520.0f) iOnLift = iFrame;
        } else if (iCrank < 0) {
            bUse = iFrame > iOnLift + 20 && iFrame % 8 < 4;
            if (LuaNumber("Chasm", "iCrankUses") >= 1.0) iCrank = iFrame;
        } else if (iTop < 0) {
            bUp = true;
            fLiftTop = std::max(fLiftTop, pLift->GetPosition().y);
            if (pLift->GetPosition().y > 790.0f) iTop = iFrame;
            if (iFrame > iCrank + 600) return false;
        } else if (iLetGo < 0) {
            // At the top one press lets go of the crank, and the hero jumps right onto the ledge.
            bUse = iFrame < iTop + 4;
            if (iFrame > iTop + 4) iLetGo = iFrame;
        } else {
            bRight = true;
            bJump = iFrame < iLetGo + 10;
            if (LuaNumber("Chasm", "iGemsPicked") >= 1.0 || iFrame > iLetGo + 200) {
                vEnd = vAt;
                return false;
            }
        }
        dinput::SetKeyDown(kKeyRight, bRight);
        dinput::SetKeyDown(kKeyUse, bUse);
        dinput::SetKeyDown(kKeyUp, bUp);
        dinput::SetKeyDown(kKeyJump, bJump);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Chasm", step, kFrameLimit + 10)) << "the chasm never became ready";
    ASSERT_GT(iOnLift, 0);
    ASSERT_GT(iCrank, 0) << "Use on the lift did not take its crank";
    ASSERT_GT(iTop, 0) << "the lift did not climb to the ledge (highest " << fLiftTop << ")";
    EXPECT_EQ(LuaNumber("Chasm", "iCrankUses"), 1.0) << "the press that let go of the crank took it again";
    EXPECT_EQ(LuaNumber("Chasm", "iCrankEnds"), 1.0);
    ASSERT_GT(iLetGo, 0);
    EXPECT_EQ(LuaNumber("Chasm", "iGemsPicked"), 1.0) << "the hero did not reach the gem on the ledge";
    EXPECT_GT(vEnd.y, 800.0f) << "the hero is not on the ledge (its top at 760)";
    EXPECT_LT(Named("Chasm_Lift01")->GetPosition().y, 10.0f) << "let go of, the lift falls back to the floor";
}

// Right of the ledge the Use button throws the whip to the rappel grip point on
// its wall; the hero swings to the wall, walks up it on the whip (up held), at
// its top hangs from the ledge's edge and climbs onto it.
TEST_F(CastleRoomsTest, TheHeroRappelsUpTheLedgesWallFromItsGripPoint) {
    constexpr int kFrameLimit = 900;
    int iGrip = -1;
    int iTop = -1;
    float fHighest = 0.0f;
    base::math::CVector3D vEnd;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pHero = CGameManager::Get().GetPlayer();
        CPlayerMovement* pMovement = HeroMovement();
        if (pHero == nullptr || pMovement == nullptr) return false;
        if (iFrame == 1) pHero->SetPosition(false, base::math::CVector3D(5560.0f, 92.44f, 0.0f));
        const base::math::CVector3D vAt = pHero->GetPosition();
        bool bUse = false;
        bool bUp = false;
        if (iGrip < 0) {
            bUse = iFrame > 20 && iFrame % 8 < 4;
            if (pMovement->GetGripComponent() != nullptr) iGrip = iFrame;
        } else if (iTop < 0) {
            bUp = iFrame > iGrip + 60;
            fHighest = std::max(fHighest, vAt.y);
            if (pMovement->IsAnimHanging()) iTop = iFrame;
            if (iFrame > iGrip + 600) return false;
        } else if (iFrame > iTop + 60) {
            vEnd = vAt;
            return false;
        } else {
            // Up held on the edge climbs onto the ledge.
            bUp = true;
        }
        dinput::SetKeyDown(kKeyUse, bUse);
        dinput::SetKeyDown(kKeyUp, bUp);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Chasm", step, kFrameLimit + 10)) << "the chasm never became ready";
    ASSERT_GT(iGrip, 0) << "Use right of the ledge took no grip point";
    EXPECT_EQ(LuaNumber("Chasm", "iRappels"), 1.0);
    ASSERT_GT(iTop, 0) << "the rappel did not reach the ledge's edge (highest " << fHighest << ")";
    EXPECT_LT(vEnd.x, 5400.0f) << "the hero did not climb onto the ledge";
    EXPECT_NEAR(vEnd.y, 852.0f, 5.0f) << "the hero does not stand on the ledge (its top at 760)";
}

// The guard hall's guards, one of each kind in its four sections, fight the
// hero, whose life is put back after each blow he takes. He walks right while
// the nearest guard is out of his reach, else stands and strikes ("k") every
// 36 frames once that guard has struck him. Each guard is placed, chases
// him in its own chase state (the gate guard, which keeps its spot, in the
// standing one), attacks him with its definition's attacks and falls to his
// blows; once all five have left the room the gate opens, and walking right
// the hero leaves through the way out into the keep.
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
    bool bKeep = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            for (const char* szName : {"Ward_CombatZoneA", "Ward_CombatZoneB", "Ward_CombatZoneC", "Ward_CombatZoneD",
                                       "Ward_Gate", "Ward_Exit", "Ward_Lamp01", "StartPoint0"}) {
                if (Named(szName) == nullptr) missing.push_back(szName);
            }
            for (SGuard& guard : guards) guard.bPlaced = Named(guard.szName) != nullptr;
        }
        if (ScenarioName() == "Keep") {
            bKeep = true;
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
    EXPECT_TRUE(bKeep) << "the guard hall's way out did not lead to the keep";
}

// The keep's garrison, one of each kind in its four sections, fights the hero,
// whose life is put back after each blow he takes. He walks right while the
// nearest enemy is out of his reach, else stands and strikes ("k") every 36
// frames once it has struck him (or has been in his reach long enough). The
// hunchback and the lookout, which keep their spots, throw their lamp and
// bottle, which fly and hurt him; the shield-bearer holds its band in its own
// chase and raises its shield; the archer shoots arrows that fly. Each falls
// to his blows; then the gate opens and the way out asks for the barracks.
TEST_F(CastleRoomsTest, TheKeepsGarrisonThrowsAtTheHeroAndFallsAndTheWayOutLeadsToTheBarracks) {
    constexpr uint8_t kKeySquare = 37;
    constexpr int kPressEvery = 36;
    constexpr int kFrameLimit = 5000;
    // Near enough to an enemy for the hero's blow.
    constexpr float kReach = 120.0f;
    // Frames of an enemy's attacks after which the hero strikes back even unstruck.
    constexpr int kPatience = 400;
    // Frames after a throw in which a blow to the hero far from every enemy is the throw's.
    constexpr int kThrowWindow = 150;
    struct SEnemy {
        SEnemy(const char* szEnemy, const char* szChase, const char* szThrows, const char* szAction, bool bHurt)
            : szName(szEnemy), szChaseState(szChase), szThrown(szThrows), szOwnAction(szAction), bHurts(bHurt) {}
        const char* szName;
        const char* szChaseState;  // the class of its chase
        const char* szThrown;      // the movement class of what it throws, or null
        const char* szOwnAction;   // an action it must play
        bool bHurts;               // whether its attacks must hurt the hero
        std::set<std::string> actions;
        std::map<std::string, int> states;
        std::map<std::string, int> attacks;
        int iStruckHero = 0;
        int iThrows = 0;            // things of its class that left its hand
        float fThrownFarthest = 0;  // the farthest any flew from where it left the hand
        int iLastThrow = -1;
        int iThrowHurts = 0;  // blows to the hero while no enemy was near him, soon after its throw
        int iFramesInReach = 0;
        bool bPlaced = false;
        const CEntity* pLastThrown = nullptr;
        base::math::CVector3D vThrownFrom;
    };
    SEnemy enemies[] = {
        {"Keep_Hunchback01", "CAIStandState", "CHunchbackLampMovement", "attackmolotov", true},
        {"Keep_HunchbackBunch01", "CAIHunchbackBunchChaseState", nullptr, "block", false},
        {"Keep_Harpy01", "CAIStandState", "CHarpyArrowMovement", "attackshoot", false},
        {"Keep_Lookout01", "CAIStandState", "CBottleMovement", "attackmolotov", true},
    };

    std::vector<std::string> missing;
    int iGateFrame = -1;
    bool bHadBunchReaction = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            for (const char* szName : {"Keep_CombatZoneA", "Keep_CombatZoneB", "Keep_CombatZoneC", "Keep_CombatZoneD",
                                       "Keep_Gate", "Keep_Exit", "Keep_Lamp01", "StartPoint0"}) {
                if (Named(szName) == nullptr) missing.push_back(szName);
            }
            for (SEnemy& enemy : enemies) enemy.bPlaced = Named(enemy.szName) != nullptr;
            if (CEntity* pBunch = Named("Keep_HunchbackBunch01"))
                bHadBunchReaction =
                    pBunch->GetComponentOfClass(CRntString("REACTION"), "CHunchbackBunchReactionComponent") != nullptr;
            WatchTheWayOut();
        }
        if (!AskedForRoom().empty()) {
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        CEntity* pPlayer = CGameManager::Get().GetPlayer();
        CLifeComponent* pPlayerLife = pPlayer != nullptr ? CLifeComponent::Of(pPlayer) : nullptr;
        const bool bStruck = pPlayerLife != nullptr && pPlayerLife->GetCurrentLife() < pPlayerLife->GetMaxLife();
        float fNearestAny = 1e9f;
        for (SEnemy& enemy : enemies) {
            CEntity* pEnemy = Named(enemy.szName);
            if (pEnemy == nullptr || pPlayer == nullptr) continue;
            fNearestAny = std::min(fNearestAny, std::fabs(pEnemy->GetPosition().x - pPlayer->GetPosition().x));
            const CAIComponent* pAI = CAIComponent::Of(pEnemy);
            const CAIState* pState = pAI != nullptr ? pAI->GetCurrentState() : nullptr;
            if (pState != nullptr) ++enemy.states[pState->GetType()->GetName()];
            // What it threw: out of its hand, of its class, flying off.
            const auto* pAttack = pEnemy->GetComponent<CThrowerAttackComponent>(CRntString("ATTACK"));
            const CEntity* pThrown = pAttack != nullptr ? pAttack->GetLastThrownWeapon() : nullptr;
            const CComponent* pThrownMovement =
                pThrown != nullptr ? pThrown->GetComponent<CComponent>(CRntString("MOVEMENT")) : nullptr;
            if (enemy.szThrown != nullptr && pThrownMovement != nullptr &&
                std::string(pThrownMovement->GetType()->GetName()) == enemy.szThrown) {
                if (pThrown != enemy.pLastThrown) {
                    enemy.pLastThrown = pThrown;
                    enemy.vThrownFrom = pThrown->GetPosition();
                    enemy.iLastThrow = iFrame;
                    ++enemy.iThrows;
                }
                enemy.fThrownFarthest =
                    std::max(enemy.fThrownFarthest, (pThrown->GetPosition() - enemy.vThrownFrom).Length());
            }
            const CAnimationComponent* pAnimation = CAnimationComponent::Of(pEnemy);
            if (pAnimation == nullptr || pAnimation->GetCurrentAction() == nullptr) continue;
            const std::string sAction = pAnimation->GetCurrentActionName().CStr();
            enemy.actions.insert(sAction);
            if (sAction.rfind("attack", 0) != 0) continue;
            ++enemy.attacks[sAction];
            if (bStruck) ++enemy.iStruckHero;
        }
        if (bStruck && fNearestAny > kReach * 2.0f) {
            for (SEnemy& enemy : enemies)
                if (enemy.iLastThrow > 0 && iFrame - enemy.iLastThrow <= kThrowWindow) ++enemy.iThrowHurts;
        }
        if (bStruck) pPlayerLife->SetLife(pPlayerLife->GetMaxLife(), false);
        if (iGateFrame < 0 && LuaBool("Keep", "bGateOpen")) iGateFrame = iFrame;
        // The nearest enemy left; the hero strikes back at it once it has struck
        // him or has attacked long enough.
        SEnemy* pNearest = nullptr;
        float fNearest = 0.0f;
        for (SEnemy& enemy : enemies) {
            const CEntity* pEnemy = Named(enemy.szName);
            if (pEnemy == nullptr || pPlayer == nullptr) continue;
            const float fDistance = std::fabs(pEnemy->GetPosition().x - pPlayer->GetPosition().x);
            if (pNearest == nullptr || fDistance < fNearest) {
                pNearest = &enemy;
                fNearest = fDistance;
            }
        }
        bool bStrike = pNearest != nullptr && fNearest <= kReach;
        if (bStrike) {
            int iAttackFrames = 0;
            for (const auto& [sAttack, iFrames] : pNearest->attacks) iAttackFrames += iFrames;
            const bool bThrowHurt = pNearest->szThrown == nullptr || pNearest->iThrowHurts > 0;
            ++pNearest->iFramesInReach;
            bStrike = (pNearest->iStruckHero > 0 && bThrowHurt) || iAttackFrames > kPatience ||
                      pNearest->iFramesInReach > kPatience;
        }
        if (iGateFrame < 0) {
            // A thrower is waited for at a distance until its throw has hurt the hero.
            const bool bWait = pNearest != nullptr && pNearest->szThrown != nullptr && pNearest->iThrowHurts == 0 &&
                               pNearest->iThrows == 0 && fNearest < 350.0f && fNearest > kReach;
            const bool bWalk = pNearest != nullptr && fNearest > kReach && !bWait;
            dinput::SetKeyDown(kKeyRight, bWalk);
            dinput::SetKeyDown(kKeySquare, bStrike && !bWalk && iFrame % kPressEvery < 3);
        } else {
            dinput::SetKeyDown(kKeySquare, false);
            dinput::SetKeyDown(kKeyRight, RoomReady());
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Keep", step, kFrameLimit + 10)) << "the keep never became ready";
    std::string sMissing;
    for (const std::string& s : missing) sMissing += " " + s;
    EXPECT_TRUE(missing.empty()) << "not in the keep:" << sMissing;
    EXPECT_TRUE(bHadBunchReaction) << "the shield-bearer has no reaction of its own";
    for (const SEnemy& enemy : enemies) {
        std::string sStates;
        for (const auto& [sState, iFrames] : enemy.states) sStates += " " + sState + ":" + std::to_string(iFrames);
        std::string sAttacks;
        for (const auto& [sAttack, iFrames] : enemy.attacks) sAttacks += " " + sAttack + ":" + std::to_string(iFrames);
        const std::string sEnemy =
            std::string(enemy.szName) + " states" + sStates + ", attacks" + sAttacks + ", frames striking the hero " +
            std::to_string(enemy.iStruckHero) + ", throws " + std::to_string(enemy.iThrows) + " (farthest " +
            std::to_string(int(enemy.fThrownFarthest)) + "), blows of its throws " + std::to_string(enemy.iThrowHurts);
        std::printf("%s\n", sEnemy.c_str());
        SCOPED_TRACE(sEnemy);
        EXPECT_TRUE(enemy.bPlaced);
        EXPECT_GT(enemy.states.count(enemy.szChaseState), 0u) << "it never chased";
        EXPECT_GT(enemy.actions.count(enemy.szOwnAction), 0u) << "it never played " << enemy.szOwnAction;
        if (enemy.bHurts) {
            EXPECT_GT(enemy.iStruckHero, 0) << "none of its attacks struck the hero";
        }
        if (enemy.szThrown != nullptr) {
            EXPECT_GT(enemy.iThrows, 0) << "it threw nothing";
            EXPECT_GT(enemy.fThrownFarthest, 100.0f) << "what it threw did not fly";
            if (enemy.bHurts) {
                EXPECT_GT(enemy.iThrowHurts, 0) << "what it threw never hurt the hero";
            }
        }
        lua_getglobal(g_pScriptState, "KeepEnemies");
        lua_getfield(g_pScriptState, -1, "tDead");
        lua_getfield(g_pScriptState, -1, enemy.szName);
        EXPECT_TRUE(lua_toboolean(g_pScriptState, -1)) << "it did not die";
        lua_pop(g_pScriptState, 3);
    }
    EXPECT_EQ(LuaNumber("KeepEnemies", "iDeaths"), 4.0);
    EXPECT_GT(iGateFrame, 0) << "the gate never opened";
    EXPECT_EQ(AskedForRoom(), "Castle Barracks StartPoint0 hero") << "the keep's way out did not lead to the barracks";
}

// In the barracks the friendly knight fights beside the hero: it picks a beast
// of the room and strikes it, and each beast turns from the hero to the knight
// and back (the werewolf's and the creature's own chase). The hero, his life
// put back after each blow, walks right while no beast is within his reach and
// strikes ("k") every 36 frames once one is. The knight, the room's only one,
// is struck but never dies; both beasts die, the gate opens and the way out
// asks for the vault.
TEST_F(CastleRoomsTest, TheBarracksKnightFightsBesideTheHeroAndTheBeastsTurnOnIt) {
    constexpr uint8_t kKeySquare = 37;
    constexpr int kPressEvery = 36;
    constexpr int kFrameLimit = 7000;
    constexpr float kReach = 140.0f;
    constexpr float kWaitFrom = 250.0f;
    constexpr float kWaitBehindAt = 1700.0f;
    constexpr int kWaitBehindFrames = 2400;
    struct SBeast {
        const char* szName;
        const char* szChaseState;
        std::map<std::string, int> attacks;
        int iOnKnight = 0;    // frames it targeted the knight
        int iKnightOnIt = 0;  // frames the knight targeted it
        bool bPlaced = false;
    };
    SBeast beasts[] = {
        {"Barracks_Werewolf01", "CAIChaseState", {}, 0, 0, false},
        {"Barracks_Creature01", "CAICreatureChaseState", {}, 0, 0, false},
    };
    std::map<std::string, int> chases;
    std::vector<std::string> missing;
    int iKnightStrikes = 0;
    int iKnightStruck = 0;
    float fKnightLowest = 1.0e9f;
    bool bKnightAlive = true;
    int iGateFrame = -1;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame == 1) {
            for (const char* szName : {"Barracks_Knight01", "Barracks_OfensiveSpirit01", "Barracks_CombatZoneA",
                                       "Barracks_Gate", "Barracks_Exit", "Barracks_Lamp01", "StartPoint0"}) {
                if (Named(szName) == nullptr) missing.push_back(szName);
            }
            for (SBeast& beast : beasts) beast.bPlaced = Named(beast.szName) != nullptr;
            WatchTheWayOut();
        }
        if (!AskedForRoom().empty()) {
            dinput::SetKeyDown(kKeyRight, false);
            return false;
        }
        CEntity* pPlayer = CGameManager::Get().GetPlayer();
        CEntity* pKnight = Named("Barracks_Knight01");
        if (pPlayer == nullptr || pKnight == nullptr) return false;
        CLifeComponent* pPlayerLife = CLifeComponent::Of(pPlayer);
        if (pPlayerLife != nullptr && pPlayerLife->GetCurrentLife() < pPlayerLife->GetMaxLife())
            pPlayerLife->SetLife(pPlayerLife->GetMaxLife(), false);
        const CLifeComponent* pKnightLife = CLifeComponent::Of(pKnight);
        if (pKnightLife != nullptr) {
            fKnightLowest = std::min(fKnightLowest, pKnightLife->GetCurrentLife());
            bKnightAlive = bKnightAlive && !pKnightLife->IsDead();
            if (pKnightLife->IsInImpactAnimation()) ++iKnightStruck;
        }
        const CAnimationComponent* pKnightAnimation = CAnimationComponent::Of(pKnight);
        if (pKnightAnimation != nullptr && pKnightAnimation->GetCurrentAction() != nullptr &&
            pKnightAnimation->GetCurrentActionName() == CRntString("attack1"))
            ++iKnightStrikes;
        const CAIComponent* pKnightAI = CAIComponent::Of(pKnight);
        if (const CAIState* pState = pKnightAI != nullptr ? pKnightAI->GetCurrentState() : nullptr)
            ++chases[pState->GetType()->GetName()];
        const CTargetComponent* pKnightTarget = CTargetComponent::Of(pKnight);
        const CEntity* pKnightOn = pKnightTarget != nullptr ? pKnightTarget->GetTarget() : nullptr;
        const CEntity* pNearest = nullptr;
        const SBeast* pNearestBeast = nullptr;
        float fNearest = 0.0f;
        for (SBeast& beast : beasts) {
            CEntity* pBeast = Named(beast.szName);
            if (pBeast == nullptr) continue;
            if (pBeast->GetCurrentTarget() == pKnight) ++beast.iOnKnight;
            if (pKnightOn == pBeast) ++beast.iKnightOnIt;
            const CAIComponent* pAI = CAIComponent::Of(pBeast);
            if (const CAIState* pState = pAI != nullptr ? pAI->GetCurrentState() : nullptr)
                ++chases[pState->GetType()->GetName()];
            const CAnimationComponent* pAnimation = CAnimationComponent::Of(pBeast);
            if (pAnimation != nullptr && pAnimation->GetCurrentAction() != nullptr) {
                const std::string sAction = pAnimation->GetCurrentActionName().CStr();
                if (sAction.rfind("attack", 0) == 0) ++beast.attacks[sAction];
            }
            const float fDistance = std::fabs(pBeast->GetPosition().x - pPlayer->GetPosition().x);
            if (pNearest == nullptr || fDistance < fNearest) {
                pNearest = pBeast;
                pNearestBeast = &beast;
                fNearest = fDistance;
            }
        }
        if (iGateFrame < 0 && LuaBool("Barracks", "bGateOpen")) iGateFrame = iFrame;
        // The hero walks into the fight's zone and waits behind the knight
        // until a beast has struck it; then he walks up to the nearest beast.
        // He strikes a beast in his reach only once the knight has struck and
        // that beast has turned on it.
        const bool bForward = iKnightStruck > 0 || iFrame > kWaitBehindFrames;
        const bool bWalk = iGateFrame > 0 || pNearest == nullptr ||
                           (bForward ? fNearest > kWaitFrom : pPlayer->GetPosition().x < kWaitBehindAt);
        const bool bStrike = !bWalk && pNearestBeast != nullptr && fNearest <= kReach && iKnightStrikes > 0 &&
                             pNearestBeast->iOnKnight > 0;
        dinput::SetKeyDown(kKeyRight, bWalk && RoomReady());
        dinput::SetKeyDown(kKeySquare, bStrike && iFrame % kPressEvery < 3);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Barracks", step, kFrameLimit + 10)) << "the barracks never became ready";
    std::string sMissing;
    for (const std::string& s : missing) sMissing += " " + s;
    EXPECT_TRUE(missing.empty()) << "not in the barracks:" << sMissing;
    std::string sChases;
    for (const auto& [sState, iFrames] : chases) sChases += " " + sState + ":" + std::to_string(iFrames);
    std::printf("states%s; the knight struck for %d frames, was struck for %d, its life down to %.1f\n",
                sChases.c_str(), iKnightStrikes, iKnightStruck, fKnightLowest);
    EXPECT_EQ(LuaNumber("Barracks", "iKnightScroll"), 3.0) << "the level script did not read the knight's scroll id";
    EXPECT_GT(chases["CFriendlyKnightChaseState"], 0) << "the knight never chased in its own state";
    EXPECT_GT(iKnightStrikes, 0) << "the knight never struck";
    EXPECT_GT(iKnightStruck, 0) << "no beast struck the knight";
    EXPECT_TRUE(bKnightAlive) << "the room's only knight died";
    for (const SBeast& beast : beasts) {
        std::string sAttacks;
        for (const auto& [sAttack, iFrames] : beast.attacks) sAttacks += " " + sAttack + ":" + std::to_string(iFrames);
        const std::string sBeast = std::string(beast.szName) + " attacks" + sAttacks + ", frames on the knight " +
                                   std::to_string(beast.iOnKnight) + ", the knight on it " +
                                   std::to_string(beast.iKnightOnIt);
        std::printf("%s\n", sBeast.c_str());
        SCOPED_TRACE(sBeast);
        EXPECT_TRUE(beast.bPlaced);
        EXPECT_GT(chases[beast.szChaseState], 0) << "it never chased";
        EXPECT_FALSE(beast.attacks.empty()) << "it never attacked";
        EXPECT_GT(beast.iOnKnight, 0) << "it never turned on the knight";
        EXPECT_GT(beast.iKnightOnIt, 0) << "the knight never picked it";
        EXPECT_EQ(Named(beast.szName), nullptr) << "it is still in the room";
    }
    EXPECT_EQ(LuaNumber("BarracksEnemies", "iDeaths"), 2.0);
    EXPECT_GT(iGateFrame, 0) << "the gate never opened";
    EXPECT_EQ(AskedForRoom(), "Castle Vault StartPoint0 hero") << "the barracks' way out did not ask for the vault";
}

// The barracks lend the hero the dark power, and his offensive spirit, over
// his head, shoots at the beasts on screen (and the training dummy stands on
// the floor). The knight is held back at the
// way in, since a shot goes at the first entity it touches; the hero walks
// up to the werewolf and never strikes, so each fall of a beast's life is a
// hit of a shot (4).
TEST_F(CastleRoomsTest, TheHerosOffensiveSpiritShootsTheBarracksBeasts) {
    constexpr int kFrameLimit = 900;
    constexpr float kWaitFrom = 300.0f;
    int iShotFrames = 0;
    std::vector<float> drops;
    float fLastLife = -1.0f;
    float fSpiritAbove = -1.0f;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pPlayer = CGameManager::Get().GetPlayer();
        CEntity* pKnight = Named("Barracks_Knight01");
        CEntity* pWerewolf = Named("Barracks_Werewolf01");
        const CEntity* pSpirit = Named("Barracks_OfensiveSpirit01");
        if (pPlayer == nullptr || pKnight == nullptr || pWerewolf == nullptr || pSpirit == nullptr) return false;
        pKnight->SetPosition(false, base::math::CVector3D(200.0f, pKnight->GetPosition().y, 0.0f));
        CLifeComponent* pPlayerLife = CLifeComponent::Of(pPlayer);
        if (pPlayerLife != nullptr && pPlayerLife->GetCurrentLife() < pPlayerLife->GetMaxLife())
            pPlayerLife->SetLife(pPlayerLife->GetMaxLife(), false);
        if (iFrame == 30) fSpiritAbove = pSpirit->GetPosition().y - pPlayer->GetPosition().y;
        if (Named("proyectile") != nullptr) ++iShotFrames;
        const CLifeComponent* pLife = CLifeComponent::Of(pWerewolf);
        const float fLife = pLife != nullptr ? pLife->GetCurrentLife() : -1.0f;
        if (fLastLife >= 0.0f && fLife < fLastLife) drops.push_back(fLastLife - fLife);
        fLastLife = fLife;
        const float fDistance = std::fabs(pWerewolf->GetPosition().x - pPlayer->GetPosition().x);
        dinput::SetKeyDown(kKeyRight, fDistance > kWaitFrom && RoomReady());
        return iFrame < kFrameLimit && drops.size() < 3;
    };
    ASSERT_TRUE(PlayRoom("Barracks", step, kFrameLimit + 10)) << "the barracks never became ready";
    // The training dummy, set down 150 above the floor, stands on it.
    const CEntity* pDummy = Named("Barracks_KnightDummy01");
    ASSERT_NE(pDummy, nullptr);
    EXPECT_NEAR(pDummy->GetPosition().y, 0.0f, 1.0f) << "the knight dummy did not settle on the floor";
    EXPECT_NEAR(fSpiritAbove, 100.0f, 1.0f) << "the spirit does not float over the hero";
    EXPECT_GT(iShotFrames, 0) << "the offensive spirit never shot";
    ASSERT_FALSE(drops.empty()) << "no shot of the offensive spirit hit the werewolf";
    for (float fDrop : drops) EXPECT_FLOAT_EQ(fDrop, 4.0f) << "a shot's damage";
}

}  // namespace

// What the gallery's duel showed, frame by frame.
struct SDuelSeen {
    bool bCutscene = false;
    bool bWardenActor = false;
    bool bHeroActor = false;
    bool bQTE = false;
    int iQTEFrames = 0;
    bool bButtonShown = false;
    bool bSubtitle = false;
    bool bWardenSpoke = false;
    bool bInputDuringCutscene = false;
    std::string sOutcome;
    float fLifeBefore = -1.0f;
    float fLifeAfter = -1.0f;
};

// Walks the hero right into the duel's trigger and plays the duel to its end,
// pressing the jump key once the warden's quick-time event runs when asked.
std::function<bool(int)> DuelStep(SDuelSeen& seen, bool bPress, int iFrameLimit) {
    return [&seen, bPress, iFrameLimit](int iFrame) {
        CEntity* pPlayer = CGameManager::Get().GetPlayer();
        const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
        const CCutscene* pCutscene = pCutscenes != nullptr ? pCutscenes->GetCurrent() : nullptr;
        const bool bPlaying = pCutscenes != nullptr && pCutscenes->IsPlaying();
        const std::string sDuel = LuaText("Gallery", "sDuel");
        if (sDuel.empty()) {
            if (CLifeComponent* pLife = pPlayer != nullptr ? CLifeComponent::Of(pPlayer) : nullptr)
                seen.fLifeBefore = pLife->GetCurrentLife();
            dinput::SetKeyDown(kKeyRight, true);
            return iFrame < iFrameLimit;
        }
        dinput::SetKeyDown(kKeyRight, false);
        if (bPlaying && pCutscene != nullptr) {
            seen.bCutscene = true;
            seen.bWardenActor |= pCutscene->FindActorEntity(CRntString("galleryduelactors_warden")) != nullptr;
            seen.bHeroActor |= pCutscene->FindActorEntity(CRntString("galleryduelactors_wardenhero")) != nullptr;
            if (pPlayer != nullptr && pPlayer->GetCachedComponent(E_CACHED_INPUT) != nullptr)
                seen.bInputDuringCutscene |= pPlayer->GetCachedComponent(E_CACHED_INPUT)->IsEnabled();
        }
        const CQTEManager* pQTEs = CQTEManager::GetInstancePtr();
        const bool bQTE = pQTEs != nullptr && pQTEs->GetCurrent() != nullptr;
        seen.bQTE |= bQTE;
        const auto* pScreen = bQTE ? dynamic_cast<GUI::CDisplayObjectContainer*>(pQTEs->GetDisplay()) : nullptr;
        seen.bButtonShown |= pScreen != nullptr && IsShown(pScreen->FindChild(CRntString("Btn_A")));
        // A player's press comes a moment after the button shows.
        seen.iQTEFrames = bQTE ? seen.iQTEFrames + 1 : 0;
        dinput::SetKeyDown(kKeyJump, bPress && seen.iQTEFrames > 5);
        if (const CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) {
            seen.bSubtitle |= IsShown(pSubtitles->GetMessage());
            const CEntity* pSpeaker = pSubtitles->GetSpeaker();
            seen.bWardenSpoke |= pSpeaker != nullptr && pSpeaker->GetName() == CRntString("galleryduelactors_warden");
        }
        if (sDuel == "won" || sDuel == "lost") {
            seen.sOutcome = sDuel;
            dinput::SetKeyDown(kKeyJump, false);
            if (CLifeComponent* pLife = pPlayer != nullptr ? CLifeComponent::Of(pPlayer) : nullptr)
                seen.fLifeAfter = pLife->GetCurrentLife();
            return false;
        }
        return iFrame < iFrameLimit;
    };
}

// Halfway along the gallery the duel's trigger starts the warden's cutscene:
// the warden and the hero's figure act in it, the warden speaks its line with
// a subtitle and taunts, and its quick-time event asks for the jump key. Pressed
// in time the duel is won and the hero keeps his life; not pressed, the
// warden's cut takes a quarter of it. Either way he gets his control back.
TEST_F(CastleRoomsTest, TheGallerysDuelIsWonByTheJumpKeyInTimeAndLostWithoutIt) {
    constexpr int kFrameLimit = 2500;
    for (const bool bPress : {true, false}) {
        SCOPED_TRACE(bPress ? "pressed" : "not pressed");
        if (!bPress) {
            TearDown();
            SetUp();
        }
        SDuelSeen seen;
        ASSERT_TRUE(PlayRoom("Gallery", DuelStep(seen, bPress, kFrameLimit), kFrameLimit + 10))
            << "the gallery never became ready";
        EXPECT_TRUE(seen.bCutscene) << "the duel's cutscene never played";
        EXPECT_TRUE(seen.bWardenActor);
        EXPECT_TRUE(seen.bHeroActor);
        EXPECT_TRUE(seen.bQTE) << "the warden's quick-time event never ran";
        EXPECT_TRUE(seen.bButtonShown) << "the QTE screen never showed the jump button";
        EXPECT_TRUE(seen.bSubtitle) << "no subtitle showed";
        EXPECT_TRUE(seen.bWardenSpoke) << "the warden's taunt never spoke";
        EXPECT_FALSE(seen.bInputDuringCutscene) << "the hero could move during the duel";
        EXPECT_EQ(seen.sOutcome, bPress ? "won" : "lost");
        ASSERT_GT(seen.fLifeBefore, 0.0f);
        if (bPress) {
            EXPECT_FLOAT_EQ(seen.fLifeAfter, seen.fLifeBefore);
        } else {
            EXPECT_LT(seen.fLifeAfter, seen.fLifeBefore);
            EXPECT_GT(seen.fLifeAfter, 0.0f);
        }
        CEntity* pPlayer = CGameManager::Get().GetPlayer();
        ASSERT_NE(pPlayer, nullptr);
        ASSERT_NE(pPlayer->GetCachedComponent(E_CACHED_INPUT), nullptr);
        EXPECT_TRUE(pPlayer->GetCachedComponent(E_CACHED_INPUT)->IsEnabled());
    }
}

// The select key opens the map screen over the room: the castle's map shows
// the gallery with the hero's marker in the cell he stands in, and the screen
// lists the castle's rooms; the key again closes it and brings the HUD back.
TEST_F(CastleRoomsTest, TheSelectKeyOpensTheMapOfTheCastleOnTheGalleryWithTheHerosMarker) {
    constexpr int kFrameLimit = 400;
    bool bBookOpen = false;
    bool bBookClosed = false;
    bool bHudBack = false;
    std::string sRoom;
    std::string sLevelRooms;
    int iPlayerCell = -1;
    bool bMarker = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        auto* pMode = dynamic_cast<CIngameMode*>(CGameManager::Get().GetCurrentGameMode());
        if (pMode == nullptr) return iFrame < kFrameLimit;
        // Open at frame 10 (held a few frames), look at 60, close at 80.
        dinput::SetKeyDown(kKeySelect, (iFrame >= 10 && iFrame < 14) || (iFrame >= 80 && iFrame < 84));
        if (iFrame == 60) {
            bBookOpen = IsShown(pMode->GetTravelBook());
            GUI::CMinimap* pMap = GUI::CMinimap::FindIngameMinimap();
            if (pMap != nullptr && IsShown(pMap)) {
                if (const GUI::CMinimapScenario* pRoom = pMap->GetCurrentScenario()) sRoom = pRoom->GetName().CStr();
                iPlayerCell = pMap->GetPlayerCellX();
                GUI::CDisplayObjectContainer* pIcons = pMap->GetIconsLayer();
                bMarker = pIcons != nullptr && IsShown(pIcons->FindChild(CRntString("Player")));
                RunLua(
                    "GalleryTest = ingame_tab_selector.RoomList(GUI.GetDisplayObject('Minimap'):GetScenarios(),"
                    " Game.GetScenarioID())");
                sLevelRooms = LuaText("_G", "GalleryTest");
            }
        }
        if (iFrame == 120) {
            bBookClosed = !IsShown(pMode->GetTravelBook());
            bHudBack = IsShown(pMode->GetHUD());
            return false;
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Gallery", step, kFrameLimit + 10)) << "the gallery never became ready";
    EXPECT_TRUE(bBookOpen) << "the select key opened no map screen";
    EXPECT_EQ(sRoom, "Gallery");
    // The screen lists the castle's rooms, the gallery between dashes.
    for (const char* szRoom : {"HALL  ", "CHASM  ", "CRYPT  ", "-GALLERY-", "  THRONE"})
        EXPECT_NE(sLevelRooms.find(szRoom), std::string::npos) << szRoom << " is not in \"" << sLevelRooms << "\"";
    EXPECT_EQ(iPlayerCell, 0) << "the hero starts in the gallery's first cell";
    EXPECT_TRUE(bMarker) << "the hero's marker is not shown";
    EXPECT_TRUE(bBookClosed) << "the select key did not close the map screen";
    EXPECT_TRUE(bHudBack);
}

// The hall's start points are start points: each carries the start-point
// component and its script component, the hero stands on "StartPoint0" when
// the room is entered there, and a function set through "OnTeleport" is the
// room's function the start point calls with its own and the hero's names
// when the hero is placed on it.
TEST_F(CastleRoomsTest, TheHallsStartPointsPlaceTheHeroAndCallTheFunctionTheirScriptSets) {
    struct SPoint {
        const char* szName;
        float fX;
    };
    const SPoint kPoints[] = {{"StartPoint0", 400.0f}, {"StartPoint1", 3400.0f}};
    std::vector<std::string> missing;
    float fHeroX = -1.0f;
    std::string sHero;
    std::string sBefore;
    std::string sCalled;
    const std::function<bool(int)> step = [&](int iFrame) {
        if (iFrame != 1) return false;
        for (const SPoint& point : kPoints) {
            CEntity* pPoint = Named(point.szName);
            if (pPoint == nullptr || CStartPointComponent::Of(pPoint) == nullptr ||
                pPoint->GetComponent<CStartPointScriptComponent>(CRntString("SCRIPT")) == nullptr ||
                std::fabs(pPoint->GetPosition().x - point.fX) > 0.5f)
                missing.push_back(point.szName);
        }
        CEntity* pHero = CGameManager::Get().GetPlayer();
        CEntity* pPoint = Named("StartPoint1");
        CStartPointComponent* pStartPoint = CStartPointComponent::Of(pPoint);
        auto* pScript =
            pPoint != nullptr ? pPoint->GetComponent<CStartPointScriptComponent>(CRntString("SCRIPT")) : nullptr;
        if (pHero == nullptr || pStartPoint == nullptr || pScript == nullptr) return false;
        fHeroX = pHero->GetPosition().x;
        sHero = pHero->GetName().CStr();
        RunLua("function Hall.TestArrived(sPoint, sPlayer) HallTest = {called = sPoint .. ' ' .. sPlayer} end");
        // Without a function the start point calls nothing.
        pStartPoint->OnPlayerPlaced(pHero);
        sBefore = LuaText("HallTest", "called");
        CRntString sFunction("TestArrived");
        pScript->AccessStringProperty("OnTeleport", sFunction, true);
        pStartPoint->OnPlayerPlaced(pHero);
        sCalled = LuaText("HallTest", "called");
        return false;
    };
    ASSERT_TRUE(PlayRoom("Hall", step, 10)) << "the hall never became ready";
    std::string sMissing;
    for (const std::string& s : missing) sMissing += " " + s;
    EXPECT_TRUE(missing.empty()) << "not a start point in its place:" << sMissing;
    EXPECT_NEAR(fHeroX, kPoints[0].fX, 1.0f) << "the hero does not stand on StartPoint0";
    EXPECT_EQ(sBefore, "");
    EXPECT_FALSE(sHero.empty());
    EXPECT_EQ(sCalled, "StartPoint1 " + sHero);
}

// Past the tower's step the hero walks left to the crate, takes it with the
// Use button and pushes it to the step's wall (x 6800), where it stops; a
// second press lets go of it and gives him his own movement back.
TEST_F(CastleRoomsTest, TheHeroPushesTheHallsCrateToTheStepsWallAndLetsGoOfIt) {
    constexpr int kFrameLimit = 700;
    int iTaken = -1;
    int iPushed = -1;
    int iLetGo = -1;
    float fCrateStart = 0.0f;
    float fCrateEnd = 0.0f;
    float fHeroAtTake = 0.0f;
    float fHeroEnd = 0.0f;
    bool bPushWalk = false;
    bool bPushing = false;
    bool bMovementBack = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pHero = Hero();
        CEntity* pCrate = Named("Hall_Crate01");
        if (pHero == nullptr || pCrate == nullptr) return false;
        if (iFrame == 1) {
            PutHeroAt(7320.0f);
            fCrateStart = pCrate->GetPosition().x;
        }
        const float fX = pHero->GetPosition().x;
        bool bLeft = false;
        bool bUse = false;
        if (iTaken < 0) {
            // Walk left until within the crate's reach, then press Use.
            bLeft = fX > 7230.0f;
            bUse = !bLeft && iFrame % 8 < 4;
            if (LuaNumber("Hall", "iCratePushes") >= 1.0) {
                iTaken = iFrame;
                fHeroAtTake = fX;
            }
            if (iFrame > 300) return false;
        } else if (iPushed < 0) {
            bLeft = true;
            bPushWalk = bPushWalk || HeroActionIs("pushwalk");
            const CComponent* pPush = pHero->GetComponentByName("PUSH");
            bPushing = bPushing || (pPush != nullptr && pPush->IsEnabled());
            if (iFrame > iTaken + 240) {
                iPushed = iFrame;
                fCrateEnd = pCrate->GetPosition().x;
            }
        } else if (iLetGo < 0) {
            bUse = iFrame < iPushed + 4;
            if (iFrame > iPushed + 30) iLetGo = iFrame;
        } else {
            // Let go of, the crate stays and the hero walks right on his own.
            const CPlayerMovement* pMovement = HeroMovement();
            bMovementBack = pMovement != nullptr && pMovement->IsEnabled();
            bLeft = false;
            dinput::SetKeyDown(kKeyRight, iFrame < iLetGo + 60);
            if (iFrame > iLetGo + 60) {
                fHeroEnd = fX;
                return false;
            }
        }
        dinput::SetKeyDown(kKeyLeft, bLeft);
        dinput::SetKeyDown(kKeyUse, bUse);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Hall", step, kFrameLimit + 10)) << "the hall never became ready";
    ASSERT_GT(iTaken, 0) << "Use beside the crate did not take it";
    EXPECT_TRUE(bPushing) << "taking the crate did not begin the push";
    EXPECT_TRUE(bPushWalk) << "pushing left did not play the push walk";
    ASSERT_GT(iPushed, 0);
    EXPECT_LT(fCrateEnd, fCrateStart - 100.0f) << "the crate was not pushed (from " << fCrateStart << ")";
    EXPECT_GT(fCrateEnd, 6835.0f) << "the crate went into the step's wall";
    EXPECT_LT(fCrateEnd, 6860.0f) << "the crate stopped short of the step's wall";
    ASSERT_GT(iLetGo, 0);
    EXPECT_EQ(LuaNumber("Hall", "iCratePushes"), 1.0) << "the press that let go of the crate took it again";
    EXPECT_EQ(LuaNumber("Hall", "iCrateEnds"), 1.0);
    EXPECT_TRUE(bMovementBack) << "let go of, the hero did not get his own movement back";
    EXPECT_GT(fHeroEnd, fHeroAtTake) << "the hero did not walk away from the crate";
    EXPECT_NEAR(Named("Hall_Crate01")->GetPosition().x, fCrateEnd, 1.0f) << "the crate moved once let go of";
}

// Whether the trigger of a room's way out is switched on.
bool ExitOn(CEntity* pExit) {
    const CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pExit);
    return pTrigger != nullptr && pTrigger->IsTriggerEnabled();
}

// The vault's guard fights in a zone whose limits the level script sets; the
// guard gone, the script closes the zone.
TEST_F(CastleRoomsTest, TheVaultsCombatZoneTakesTheScriptsLimitsAndClosesOnceItsGuardIsGone) {
    constexpr int kFrameLimit = 600;
    int aiLimits[CCombatZoneComponent::E_LIMIT_COUNT] = {};
    bool bOpenWithGuard = false;
    int iClosed = -1;
    int iGuardGone = -1;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pZone = Named("Vault_CombatZone01");
        CCombatZoneComponent* pCombat = CCombatZoneComponent::Of(pZone);
        if (pCombat == nullptr) return false;
        if (iFrame == 1) {
            for (int i = 0; i < CCombatZoneComponent::E_LIMIT_COUNT; ++i) aiLimits[i] = pCombat->GetLimit(i);
            bOpenWithGuard = pCombat->IsEnabled() && Named("Vault_Guard01") != nullptr;
        }
        if (iFrame == 60) RunLua("Game.KillAllEnemies()");
        if (iGuardGone < 0 && iFrame > 60 && Named("Vault_Guard01") == nullptr) iGuardGone = iFrame;
        if (iFrame > 60 && !pCombat->IsEnabled()) {
            iClosed = iFrame;
            return false;
        }
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Vault", step, kFrameLimit + 10)) << "the vault never became ready";
    EXPECT_EQ(aiLimits[CCombatZoneComponent::E_LIMIT_GROUND_ATTACKERS], 1);
    EXPECT_EQ(aiLimits[CCombatZoneComponent::E_LIMIT_AIR_ATTACKERS], 0) << "the script's limits never reached the zone";
    EXPECT_EQ(aiLimits[CCombatZoneComponent::E_LIMIT_RANGED_ATTACK_TYPES], 0);
    EXPECT_TRUE(bOpenWithGuard) << "the zone was not open while its guard stood";
    ASSERT_GT(iGuardGone, 0) << "the struck down guard never left the room";
    EXPECT_GT(iClosed, iGuardGone) << "the zone stayed open after its guard was gone";
    EXPECT_LT(iClosed, iGuardGone + 60) << "the zone closed only long after its guard was gone";
    EXPECT_FALSE(LuaBool("Vault", "bZoneOpen"));
}

// The vault's puzzle: the ray runs along the floor until the hero pushes the
// metal crate onto the magnet, which pulls it to its centre under the
// sensor; the crate's mirror turns the ray up onto the sensor, the ray and
// its hum die down, the stones over the gate fall and the way out, open now,
// asks for the gallery.
TEST_F(CastleRoomsTest, TheVaultsCrateOnTheMagnetTurnsTheRayUpToTheSensorAndTheWayOutLeadsToTheGallery) {
    constexpr int kFrameLimit = 900;
    constexpr float kMagnetX = 3600.0f;
    int iTaken = -1;
    int iLetGo = -1;
    int iSolved = -1;
    size_t uNodesAlongFloor = 0;
    float fRayTurnBefore = 0.0f;
    float fRayEndBefore = 0.0f;
    bool bExitOffBefore = false;
    bool bSolvedBeforeMagnet = false;
    float fCrateAtLetGo = 0.0f;
    float fCrateSolved = 0.0f;
    float fCrateLater = 0.0f;
    float fStoneBefore = 0.0f;
    float fStoneAfter = 0.0f;
    int iEmitterState = -1;
    float fHumVolume = -1.0f;
    bool bExitOn = false;
    const std::function<bool(int)> step = [&](int iFrame) {
        CEntity* pHero = Hero();
        CEntity* pCrate = Named("Vault_Crate01");
        const CPuzzleRayComponent* pRay = CPuzzleRayComponent::Of(Named("Vault_Emitter01"));
        CEntity* pExit = Named("Vault_Exit");
        if (pHero == nullptr || pCrate == nullptr || pRay == nullptr || pExit == nullptr) return false;
        if (iFrame == 1) {
            RunLua("Game.KillAllEnemies()");
            WatchTheWayOut();
            PutHeroAt(2560.0f);
        }
        if (iFrame == 5) {
            uNodesAlongFloor = pRay->GetNodes().GetCount();
            if (uNodesAlongFloor > 1) {
                fRayTurnBefore = pRay->GetNodes()[uNodesAlongFloor - 2].m_vDeparture.x;
                fRayEndBefore = pRay->GetNodes()[uNodesAlongFloor - 1].m_vArrival.y;
            }
            bExitOffBefore = !ExitOn(pExit);
            fStoneBefore = Named("Vault_Debris01")->GetPosition().y;
        }
        const float fCrateX = pCrate->GetPosition().x;
        bool bRight = false;
        bool bUse = false;
        if (iTaken < 0) {
            bUse = iFrame > 10 && iFrame % 8 < 4;
            if (LuaNumber("Vault", "iCratePushes") >= 1.0) iTaken = iFrame;
            if (iFrame > 300) return false;
        } else if (iLetGo < 0) {
            bRight = fCrateX < kMagnetX - 170.0f;
            bSolvedBeforeMagnet = bSolvedBeforeMagnet || (LuaBool("Vault", "bSolved") && fCrateX < kMagnetX - 200.0f);
            if (!bRight) {
                bUse = iFrame % 8 < 4;
                if (LuaNumber("Vault", "iCrateEnds") >= 1.0) {
                    iLetGo = iFrame;
                    fCrateAtLetGo = fCrateX;
                }
            }
            if (iFrame > iTaken + 400) return false;
        } else if (iSolved < 0) {
            if (LuaBool("Vault", "bSolved")) {
                iSolved = iFrame;
                fCrateSolved = fCrateX;
            }
            if (iFrame > iLetGo + 200) return false;
        } else if (iFrame == iSolved + 90) {
            fCrateLater = fCrateX;
            fStoneAfter = Named("Vault_Debris01")->GetPosition().y;
            iEmitterState = pRay->GetEmitterState();
            const CPositionalSoundComponent* pHum = CPositionalSoundComponent::GetOf(Named("Vault_Hum01"));
            fHumVolume = pHum != nullptr ? pHum->GetVolume() : -1.0f;
            bExitOn = ExitOn(pExit);
            PutHeroAt(4750.0f);
        } else if (iFrame > iSolved + 120 || !AskedForRoom().empty()) {
            return false;
        }
        dinput::SetKeyDown(kKeyRight, bRight);
        dinput::SetKeyDown(kKeyUse, bUse);
        return iFrame < kFrameLimit;
    };
    ASSERT_TRUE(PlayRoom("Vault", step, kFrameLimit + 10)) << "the vault never became ready";
    // Where the crate stands at first, its mirror turns the ray up past the sensor.
    EXPECT_EQ(uNodesAlongFloor, 3u) << "the emitter's ray did not turn at the crate";
    EXPECT_NEAR(fRayTurnBefore, 2700.0f, 1.0f) << "the ray did not turn at the crate's centre";
    EXPECT_GT(fRayEndBefore, 5000.0f) << "the ray turned up from the crate struck something";
    EXPECT_TRUE(bExitOffBefore) << "the way out was open before the puzzle was solved";
    ASSERT_GT(iTaken, 0) << "Use beside the crate did not take it";
    EXPECT_FALSE(bSolvedBeforeMagnet) << "the sensor was struck before the crate reached the magnet";
    ASSERT_GT(iLetGo, 0) << "the crate was never let go of";
    ASSERT_GT(iSolved, 0) << "the ray never struck the sensor (crate let go of at " << fCrateAtLetGo << ")";
    // The ray strikes the sensor (200 wide) as the magnet pulls the crate in,
    // and the crate comes to rest on the magnet's centre line.
    EXPECT_LT(fCrateAtLetGo, kMagnetX - 120.0f) << "the crate was pushed past the sensor's edge";
    EXPECT_NEAR(fCrateSolved, kMagnetX, 100.0f) << "the sensor was struck with the crate away from under it";
    EXPECT_NEAR(fCrateLater, kMagnetX, 15.0f) << "the magnet did not pull the crate to its centre";
    EXPECT_TRUE(iEmitterState == 0 || iEmitterState == 2) << "the ray did not switch off: state " << iEmitterState;
    EXPECT_EQ(fHumVolume, 0.0f) << "the coil's hum did not fall silent";
    EXPECT_TRUE(bExitOn) << "the solved puzzle did not open the way out";
    EXPECT_NEAR(fStoneBefore, 760.0f, 1.0f) << "a stone over the gate fell before the gate opened";
    EXPECT_LT(fStoneAfter, 100.0f) << "the stone over the gate did not fall to the floor";
    EXPECT_GT(fStoneAfter, -1.0f) << "the stone fell through the floor";
    EXPECT_EQ(AskedForRoom(), "Castle Gallery StartPoint0 hero") << "the vault's way out did not lead to the gallery";
}
