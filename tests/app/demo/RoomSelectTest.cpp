// The main menu's room select played in process on the built demo folder:
// from the main menu the keys go down to "EXTRAS", open the castle's rooms and
// start each one; back in the main menu the next one is chosen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/IDataSet.h"
#include "gui/widgets/List.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/settings/Settings.h"
#include "services/signin/SignInManager.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundSystemFMOD.h"
#include "tests/platform/xinput/VirtualPad.h"
#include "window/WindowLayer.h"

namespace fs = std::filesystem;
using base::global::CRntString;

namespace {

// DIK codes of Enter and the down arrow.
constexpr uint8_t kKeyEnter = 28;
constexpr uint8_t kKeyDown = 208;
// A key is held this many frames and left up as many.
constexpr int kPressFrames = 4;
constexpr int kFrameLimit = 6000;

struct stRoom {
    const char* szRoom;
    int iDownPresses;
};
// The rooms in the list's order: the first is focused when the list opens.
constexpr stRoom kRooms[] = {{"Hall", 0}, {"Chasm", 1}, {"Crypt", 2}, {"Gallery", 3}, {"Throne", 4}, {"Ward", 5}};

struct stVisit {
    std::string sLevel;
    std::string sScenario;
    float fFromStart = -1.0f;
};

std::vector<stVisit> g_visits;
size_t g_uRoom = 0;
// The keys to press, one a step: each held then left up.
std::vector<uint8_t> g_keys;
size_t g_uKey = 0;
int g_iKeyFrame = 0;
int g_iWait = 0;
int g_iFrame = 0;

enum class EPhase { Menu, Keys, List, RoomKeys, Room, Back };
EPhase g_ePhase = EPhase::Menu;

std::string MenuScreen() {
    lua_getglobal(g_pScriptState, "menu_root");
    std::string sName;
    if (lua_istable(g_pScriptState, -1)) {
        lua_getfield(g_pScriptState, -1, "screenName");
        if (lua_isstring(g_pScriptState, -1)) sName = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
    }
    lua_pop(g_pScriptState, 1);
    return sName;
}

bool Settled() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || pManager->IsLoading() || pManager->IsGameModeChangePending()) return false;
    const CScreenFader* pFader = pManager->GetScreenFader();
    return pFader == nullptr || (pFader->GetPendingFadeIn() == nullptr && !pFader->IsFadedOut());
}

bool InMode(const char* szMode) {
    const char* szCurrent = CGameManager::Get().GetCurrentGameModeName();
    return szCurrent != nullptr && std::strcmp(szCurrent, szMode) == 0;
}

// Presses the queued keys one after the other; true once all are up.
bool PressKeys() {
    if (g_uKey >= g_keys.size()) return true;
    dinput::SetKeyDown(g_keys[g_uKey], g_iKeyFrame < kPressFrames);
    if (++g_iKeyFrame >= 2 * kPressFrames) {
        g_iKeyFrame = 0;
        ++g_uKey;
    }
    return false;
}

void Queue(std::vector<uint8_t> keys) {
    g_keys = std::move(keys);
    g_uKey = 0;
    g_iKeyFrame = 0;
}

// True once the state has held for iFrames frames in a row.
bool Waited(bool bState, int iFrames) {
    g_iWait = bState ? g_iWait + 1 : 0;
    if (g_iWait < iFrames) return false;
    g_iWait = 0;
    return true;
}

int RoomSelectFrame() {
    const int iResult = RunFrame();
    ++g_iFrame;
    switch (g_ePhase) {
        case EPhase::Menu:
            if (Waited(InMode("MAINMENU") && Settled() && MenuScreen() == "MainMenuFrontScreen", 30)) {
                // "EXTRAS" is two down from "NEW GAME".
                Queue({kKeyDown, kKeyDown, kKeyEnter});
                g_ePhase = EPhase::Keys;
            }
            break;
        case EPhase::Keys:
            if (PressKeys()) g_ePhase = EPhase::List;
            break;
        case EPhase::List:
            if (Waited(MenuScreen() == "RoomSelectScreen", 5)) {
                std::vector<uint8_t> keys(static_cast<size_t>(kRooms[g_uRoom].iDownPresses), kKeyDown);
                keys.push_back(kKeyEnter);
                Queue(keys);
                g_ePhase = EPhase::RoomKeys;
            }
            break;
        case EPhase::RoomKeys:
            if (PressKeys()) g_ePhase = EPhase::Room;
            break;
        case EPhase::Room:
            if (Waited(InMode("INGAME") && Settled() && CGameManager::Get().GetPlayer() != nullptr, 10)) {
                stVisit visit;
                if (const CScenario* pScenario = CGameManager::Get().GetScenario()) {
                    visit.sLevel = pScenario->GetLevelID().CStr();
                    visit.sScenario = pScenario->GetScenarioID().CStr();
                }
                const CEntity* pStart = IEntityRegistry::Get().FindEntity(CRntString("StartPoint0"));
                if (pStart != nullptr) {
                    const auto& vPlayer = CGameManager::Get().GetPlayer()->GetPosition();
                    const auto& vStart = pStart->GetPosition();
                    visit.fFromStart = std::hypot(vPlayer.x - vStart.x, vPlayer.z - vStart.z);
                }
                g_visits.push_back(visit);
                luaL_dostring(g_pScriptState, "Game.GoToMainMenu()");
                g_ePhase = EPhase::Back;
            }
            break;
        case EPhase::Back:
            if (!InMode("MAINMENU")) break;
            if (++g_uRoom >= std::size(kRooms)) {
                SetQuitRequested();
                break;
            }
            g_ePhase = EPhase::Menu;
            break;
    }
    if (g_iFrame >= kFrameLimit) SetQuitRequested();
    return iResult;
}

class RoomSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        m_previous = fs::current_path();
        // One folder per test: ctest runs them side by side.
        m_dir =
            m_previous / "scratch" / "RoomSelectTest" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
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
        g_iScreenWidth = 320;
        g_iScreenHeight = 180;
        win32::SetTestClock(1000);
    }
    void TearDown() override {
        ShutdownGame();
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

    fs::path m_previous;
    fs::path m_dir;
    std::string m_settings;
};

// Each entry of the list starts its castle room on "StartPoint0"; the main
// menu reached again from the room offers the list again.
TEST_F(RoomSelectTest, EachEntryOfTheRoomSelectStartsItsCastleRoom) {
    InitGame();
    CGameManager* pManager = CGameManager::GetInstancePtr();
    ASSERT_NE(pManager, nullptr);
    pManager->RequestGameMode(CRntString("MAINMENU"));
    if (CSignInManager* pSignIn = CSignInManager::GetInstance()) pSignIn->SignIn(0, "");
    WindowHooks.FrameHook = &RoomSelectFrame;
    win32::SetHeadlessFrameLimit(static_cast<uint32_t>(kFrameLimit) + 10);
    PumpMessages();
    ASSERT_EQ(g_visits.size(), std::size(kRooms))
        << "rooms reached before frame " << g_iFrame << ", the menu's screen at the end: " << MenuScreen();
    for (size_t i = 0; i < std::size(kRooms); ++i) {
        EXPECT_EQ(g_visits[i].sLevel, "Castle") << kRooms[i].szRoom;
        EXPECT_EQ(g_visits[i].sScenario, kRooms[i].szRoom);
        EXPECT_GE(g_visits[i].fFromStart, 0.0f) << kRooms[i].szRoom << " has no StartPoint0";
        EXPECT_LT(g_visits[i].fFromStart, 100.0f) << kRooms[i].szRoom << ": the hero is not on StartPoint0";
    }
}

// ---- The menus' sounds

constexpr uint8_t kKeyUp = 200;
constexpr uint8_t kKeyEsc = 1;

enum class ESoundPhase { Menu, ToExtras, List, Back, ToNewGame, Fading, Done };
ESoundPhase g_eSoundPhase = ESoundPhase::Menu;

// Per phase: the most actors of each menu sound playing at one frame.
struct stHeard {
    int iSelect = 0;
    int iConfirm = 0;
    int iBack = 0;
};
stHeard g_heard[static_cast<int>(ESoundPhase::Done) + 1];
// Frames the confirm of "NEW GAME" still played once the fade-out had begun.
int g_iConfirmFramesInFade = 0;

int Playing(const char* szName) {
    sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    auto* pSystem = pSound != nullptr ? dynamic_cast<sound::CSoundSystemFMOD*>(pSound->GetSoundSystem()) : nullptr;
    return pSystem != nullptr ? pSystem->GetPlayingActorCount(szName) : 0;
}

// The starts of the sound name since the last look. A sound ends by the sound
// system's own clock, so a short one may be over before the next frame looks.
int Started(const char* szName) {
    static std::map<std::string, int> s_seen;
    sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    auto* pSystem = pSound != nullptr ? dynamic_cast<sound::CSoundSystemFMOD*>(pSound->GetSoundSystem()) : nullptr;
    const int iStarts = pSystem != nullptr ? pSystem->GetStartedActorCount(szName) : 0;
    int& iSeen = s_seen[szName];
    const int iNew = std::max(0, iStarts - iSeen);
    iSeen = iStarts;
    return iNew;
}

int MenuSoundsFrame() {
    const int iResult = RunFrame();
    ++g_iFrame;
    stHeard& heard = g_heard[static_cast<int>(g_eSoundPhase)];
    heard.iSelect += Started("ui/select");
    heard.iConfirm += Started("ui/confirm");
    heard.iBack += Started("ui/back");
    switch (g_eSoundPhase) {
        case ESoundPhase::Menu:
            if (Waited(InMode("MAINMENU") && Settled() && MenuScreen() == "MainMenuFrontScreen", 30)) {
                Queue({kKeyDown, kKeyDown, kKeyEnter});
                g_eSoundPhase = ESoundPhase::ToExtras;
            }
            break;
        case ESoundPhase::ToExtras:
            if (PressKeys()) g_eSoundPhase = ESoundPhase::List;
            break;
        case ESoundPhase::List:
            if (Waited(MenuScreen() == "RoomSelectScreen", 20)) {
                Queue({kKeyEsc});
                g_eSoundPhase = ESoundPhase::Back;
            }
            break;
        case ESoundPhase::Back:
            if (PressKeys() && Waited(MenuScreen() == "MainMenuFrontScreen", 20)) {
                Queue({kKeyUp, kKeyUp, kKeyEnter});
                g_eSoundPhase = ESoundPhase::ToNewGame;
            }
            break;
        case ESoundPhase::ToNewGame:
            if (PressKeys()) g_eSoundPhase = ESoundPhase::Fading;
            break;
        case ESoundPhase::Fading: {
            const CScreenFader* pFader = CGameManager::Get().GetScreenFader();
            // The fade's own time runs by the frames and the sound's by the clock:
            // the confirm is looked for while the fade runs, not once it is out.
            if (pFader != nullptr && Playing("ui/confirm") > 0) ++g_iConfirmFramesInFade;
            if (Waited(true, 30)) g_eSoundPhase = ESoundPhase::Done;
            break;
        }
        case ESoundPhase::Done: SetQuitRequested(); break;
    }
    if (g_iFrame >= kFrameLimit) SetQuitRequested();
    return iResult;
}

// Moving between entries sounds the select, choosing an entry the confirm
// (also "NEW GAME", whose fade-out does not cut it), going back the back sound.
TEST_F(RoomSelectTest, TheMenusSoundSelectConfirmAndBack) {
    InitGame();
    CGameManager* pManager = CGameManager::GetInstancePtr();
    ASSERT_NE(pManager, nullptr);
    pManager->RequestGameMode(CRntString("MAINMENU"));
    if (CSignInManager* pSignIn = CSignInManager::GetInstance()) pSignIn->SignIn(0, "");
    g_iFrame = 0;
    WindowHooks.FrameHook = &MenuSoundsFrame;
    win32::SetHeadlessFrameLimit(static_cast<uint32_t>(kFrameLimit) + 10);
    PumpMessages();
    ASSERT_EQ(g_eSoundPhase, ESoundPhase::Done) << "stopped at frame " << g_iFrame << " in " << MenuScreen();
    const auto Heard = [](ESoundPhase ePhase) { return g_heard[static_cast<int>(ePhase)]; };
    EXPECT_GT(Heard(ESoundPhase::ToExtras).iSelect, 0) << "no select sound on the way down to EXTRAS";
    EXPECT_GT(Heard(ESoundPhase::ToExtras).iConfirm + Heard(ESoundPhase::List).iConfirm, 0)
        << "choosing EXTRAS made no sound";
    EXPECT_GT(Heard(ESoundPhase::Back).iBack, 0) << "going back made no sound";
    EXPECT_GT(Heard(ESoundPhase::ToNewGame).iConfirm + Heard(ESoundPhase::Fading).iConfirm, 0)
        << "choosing NEW GAME made no sound";
    EXPECT_GT(g_iConfirmFramesInFade, 0) << "the fade-out cut the confirm of NEW GAME";
}

// ---- A pad

enum class EPadPhase { Title, SignedIn, Menu, Room, Walk, Done };
struct stPadRun {
    EPadPhase ePhase = EPadPhase::Title;
    CVirtualPad* pPad = nullptr;
    int iPhaseFrame = 0;
    bool bSignedIn = false;
    std::vector<std::string> selected;
    float fStartX = 0.0f;
    float fEndX = 0.0f;
};
stPadRun g_pad;

// The entry the main menu's list has selected ("" without one).
std::string SelectedEntry() {
    GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    GUI::CDisplayObjectContainer* pRoot = pGui != nullptr ? pGui->GetRoot() : nullptr;
    auto* pList =
        pRoot != nullptr
            ? dynamic_cast<GUI::CList*>(pRoot->FindDescendant(CRntString("MainMenu.MainMenuFrontScreen.EntryList")))
            : nullptr;
    if (pList == nullptr || pList->GetSelected() < 0 || pList->GetDataSet() == nullptr) return "";
    return pList->GetDataSet()->GetId(static_cast<uint32_t>(pList->GetSelected())).CStr();
}

// Presses the pad's button for a few frames from the phase's frame iAt on; true once it is up again.
bool PadPress(SDL_GameControllerButton eButton, int iAt) {
    const int i = g_pad.iPhaseFrame - iAt;
    if (i >= 0 && i <= kPressFrames) g_pad.pPad->SetButton(eButton, i < kPressFrames);
    return i > 2 * kPressFrames;
}

void NextPadPhase(EPadPhase ePhase) {
    g_pad.ePhase = ePhase;
    g_pad.iPhaseFrame = 0;
}

int PadFrame() {
    SDL_PumpEvents();
    const int iResult = RunFrame();
    ++g_iFrame;
    ++g_pad.iPhaseFrame;
    stPadRun& run = g_pad;
    switch (run.ePhase) {
        case EPadPhase::Title:
            if (!InMode("MAINMENU") || !Settled() || MenuScreen() != "MainMenuFrontScreen") {
                run.iPhaseFrame = 0;
            } else if (PadPress(SDL_CONTROLLER_BUTTON_A, 20)) {
                NextPadPhase(EPadPhase::SignedIn);
            }
            break;
        case EPadPhase::SignedIn:
            if (run.iPhaseFrame == 20) {
                run.bSignedIn =
                    CSignInManager::GetInstance() != nullptr && CSignInManager::GetInstance()->IsUserSignedIn();
                run.selected.push_back(SelectedEntry());
                NextPadPhase(EPadPhase::Menu);
            }
            break;
        case EPadPhase::Menu:
            // Down to "OPTIONS", up again to "NEW GAME", and A.
            if (run.iPhaseFrame == 15) run.selected.push_back(SelectedEntry());
            if (run.iPhaseFrame == 35) run.selected.push_back(SelectedEntry());
            PadPress(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
            PadPress(SDL_CONTROLLER_BUTTON_DPAD_UP, 20);
            if (PadPress(SDL_CONTROLLER_BUTTON_A, 40)) NextPadPhase(EPadPhase::Room);
            break;
        case EPadPhase::Room:
            if (Waited(InMode("INGAME") && Settled() && CGameManager::Get().GetPlayer() != nullptr, 10)) {
                run.fStartX = CGameManager::Get().GetPlayer()->GetPosition().x;
                run.pPad->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, INT16_MAX);
                NextPadPhase(EPadPhase::Walk);
            }
            break;
        case EPadPhase::Walk:
            if (run.iPhaseFrame == 60) {
                run.pPad->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
                run.fEndX = CGameManager::Get().GetPlayer()->GetPosition().x;
                NextPadPhase(EPadPhase::Done);
            }
            break;
        case EPadPhase::Done: SetQuitRequested(); break;
    }
    if (g_iFrame >= kFrameLimit) SetQuitRequested();
    return iResult;
}

// With only a pad: A on the title signs its user in, the d-pad moves through
// the main menu, A on "NEW GAME" starts the room, and the left stick walks the
// hero.
TEST_F(RoomSelectTest, APadSignsInNavigatesTheMenuAndWalksTheHero) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    CVirtualPad pad;
    ASSERT_TRUE(pad.IsAttached()) << SDL_GetError();
    InitGame();
    CGameManager* pManager = CGameManager::GetInstancePtr();
    ASSERT_NE(pManager, nullptr);
    pManager->RequestGameMode(CRntString("MAINMENU"));
    g_pad = stPadRun();
    g_pad.pPad = &pad;
    g_iFrame = 0;
    WindowHooks.FrameHook = &PadFrame;
    win32::SetHeadlessFrameLimit(static_cast<uint32_t>(kFrameLimit) + 10);
    PumpMessages();
    g_pad.pPad = nullptr;
    ASSERT_EQ(g_pad.ePhase, EPadPhase::Done) << "stopped at frame " << g_iFrame << " in " << MenuScreen();
    EXPECT_TRUE(g_pad.bSignedIn);
    EXPECT_EQ(g_pad.selected, (std::vector<std::string>{"NEW GAME", "OPTIONS", "NEW GAME"}));
    EXPECT_GT(g_pad.fEndX - g_pad.fStartX, 100.0f) << "the stick did not walk the hero";
}

}  // namespace
