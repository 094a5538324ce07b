// The castle's rooms played in process on the built demo folder, as the demo
// room's tests play theirs: keys through the keyboard's test controls, the
// clock frozen so every frame takes the same time. A room is asked for from
// the main menu by the script call its way in makes.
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
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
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
// DIK codes of the right key ("d"), jump ("Spc"), use ("f"), down ("s") and up ("w").
constexpr uint8_t kKeyRight = 32;
constexpr uint8_t kKeyJump = 57;
constexpr uint8_t kKeyUse = 33;
constexpr uint8_t kKeyDown = 31;
constexpr uint8_t kKeyUp = 17;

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

}  // namespace
