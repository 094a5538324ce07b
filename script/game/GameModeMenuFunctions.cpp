// The "Game" family of the game modes, the pause and the menus. Modes are the
// game manager's, found by name without regard to letter case; a request is
// served at the manager's next mode switch.
#include <cstring>

#include <lua.hpp>

#include "game/core/script/LuaArgs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/modes/CreditsMode.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/modes/MainMenuMode.h"
#include "script/ScriptBinding.h"
#include "services/music/MusicManager.h"

using base::global::CRntString;

namespace {

constexpr const char* kCreditsMode = "CREDITS";
constexpr const char* kMainMenuMode = "MAINMENU";
constexpr const char* kIngameMode = "INGAME";
constexpr const char* kIngameMenuMode = "INGAME_MENU";

// The registered mode of that name as its class, or null (none, or another class).
template <class TMode>
TMode* ModeAs(const char* pszName) {
    return dynamic_cast<TMode*>(CGameManager::Get().GetGameMode(CRntString(pszName)));
}

int GameChangeGameMode(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    // The name is not checked: the switch drops one no mode has.
    CGameManager::Get().RequestGameMode(ScriptText(pszName));
    return 0;
}

int GameIsGameModeChangePending(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", CGameManager::Get().IsGameModeChangePending() ? 1 : 0);
}

int GameGetCurrentGameModeID(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "s", CGameManager::Get().GetCurrentGameModeName());
}

int GameTogglePause(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // Before the first switch there is no mode to pause.
    if (CGameModeBase* pMode = CGameManager::Get().GetCurrentGameMode()) pMode->TogglePause();
    return 0;
}

int GameIsGamePaused(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", CGameManager::Get().IsGameModePaused() ? 1 : 0);
}

int GameToggleSilentMusic(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager& manager = CGameManager::Get();
    const bool bSilent = !manager.IsMusicSilent();
    CMusicManager::GetInstance()->SetSilentMusic(bSilent);
    manager.SetMusicSilent(bSilent);
    return 0;
}

int GameToggleHideHudAlways(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager& manager = CGameManager::Get();
    manager.SetHideHudAlways(!manager.IsHideHudAlways());
    return 0;
}

// The three switches of a named mode: "sb", mode name and value.
template <void (CGameModeBase::*pfnSet)(bool)>
int SetModeSwitch(lua_State* pState) {
    const char* pszName = nullptr;
    bool bValue = false;
    if (!LuaReadArgs(pState, "sb", &pszName, &bValue)) return 0;
    if (CGameModeBase* pMode = CGameManager::Get().GetGameMode(ScriptText(pszName))) (pMode->*pfnSet)(bValue);
    return 0;
}

// The credits, with or without the end of the game; nothing without a "CREDITS" mode.
int ShowCredits(lua_State* pState, bool bEndGame) {
    if (!LuaReadArgs(pState, "")) return 0;
    CCreditsMode* pCredits = ModeAs<CCreditsMode>(kCreditsMode);
    if (pCredits == nullptr) return 0;
    pCredits->SetEndGame(bEndGame);
    CGameManager::Get().RequestGameMode(CRntString(kCreditsMode));
    return 0;
}

int GameShowEndGameCredits(lua_State* pState) { return ShowCredits(pState, true); }
int GameShowCredits(lua_State* pState) { return ShowCredits(pState, false); }

int GameSetMainMenuNextGUIPath(lua_State* pState) {
    const char* pszPath = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPath)) return 0;
    if (CMainMenuMode* pMenu = ModeAs<CMainMenuMode>(kMainMenuMode)) pMenu->SetNextScreen(ScriptText(pszPath));
    return 0;
}

int GameSetIngameMenuNextGUIPath(lua_State* pState) {
    const char* pszPath = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPath)) return 0;
    if (CIngameMode* pIngame = ModeAs<CIngameMode>(kIngameMode)) pIngame->SetIngameMenuNextScreen(ScriptText(pszPath));
    return 0;
}

int GameGoToMainMenu(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CMusicManager::GetInstance()->StopMusicNow();
    CGameManager::Get().RequestGameMode(CRntString(kMainMenuMode));
    return 0;
}

int GameOpenIngameMenu(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager& manager = CGameManager::Get();
    if (std::strcmp(manager.GetCurrentGameModeName(), kIngameMode) != 0) return 0;
    // The current mode of that name may be another class (a stand-in): nothing opens.
    if (auto* pIngame = dynamic_cast<CIngameMode*>(manager.GetCurrentGameMode())) pIngame->OpenIngameMenu();
    return 0;
}

int GameCloseIngameMenu(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager& manager = CGameManager::Get();
    if (std::strcmp(manager.GetCurrentGameModeName(), kIngameMenuMode) != 0) return 0;
    manager.RequestGameMode(CRntString(kIngameMode));
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"ChangeGameMode", GameChangeGameMode},
    {"IsGameModeChangePending", GameIsGameModeChangePending},
    {"GetCurrentGameModeID", GameGetCurrentGameModeID},
    {"TogglePause", GameTogglePause},
    {"IsGamePaused", GameIsGamePaused},
    {"ToggleSilentMusic", GameToggleSilentMusic},
    {"ToggleHideHudAlways", GameToggleHideHudAlways},
    {"SetGameModeStartButtonEnabled", SetModeSwitch<&CGameModeBase::SetStartButtonEnabled>},
    {"SetGameModeSelectButtonEnabled", SetModeSwitch<&CGameModeBase::SetSelectButtonEnabled>},
    {"SetGameModeStartButtonForbidden", SetModeSwitch<&CGameModeBase::SetStartButtonForbidden>},
    {"ShowEndGameCredits", GameShowEndGameCredits},
    {"ShowCredits", GameShowCredits},
    {"SetMainMenuNextGUIPath", GameSetMainMenuNextGUIPath},
    {"SetIngameMenuNextGUIPath", GameSetIngameMenuNextGUIPath},
    {"GoToMainMenu", GameGoToMainMenu},
    {"OpenIngameMenu", GameOpenIngameMenu},
    {"CloseIngameMenu", GameCloseIngameMenu},
    {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameGameModeMenuFunctions() { return kRows; }
