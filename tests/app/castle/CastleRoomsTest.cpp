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
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapScenario.h"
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
// DIK codes of the jump key (Space) and the select key ("b").
constexpr uint8_t kKeyJump = 57;
constexpr uint8_t kKeySelect = 48;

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
