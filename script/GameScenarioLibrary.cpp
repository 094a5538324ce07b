// The "Game" library's scenario functions.
#include "script/GameScenarioLibrary.h"

#include "script/GameClockLibrary.h"

#include "base/global/RntString.h"
#include "game/core/script/LuaArgs.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;

// Turns a script's scenario call into two requests on the game manager, the mode first and then
// the load, and lists this binding with the frame-clock one in the library's table.
int GameLoadScenario(lua_State* pState) {
    const char* szLevel = nullptr;
    const char* szScenario = nullptr;
    const char* szStartPoint = nullptr;
    const char* szPlayerClass = nullptr;
    if (!LuaReadArgs(pState, "ssss", &szLevel, &szScenario, &szStartPoint, &szPlayerClass)) return 0;
    CGameManager* pManager = CGameManager::GetInstance();
    // Without a game manager the call is dropped and the script gets no sign of it.
    if (pManager == nullptr) return 0;
    // The load waits for the "INGAME" mode.
    pManager->RequestGameMode(CRntString("INGAME"));
    // The order differs from the script's: the player class, last of its four arguments, goes
    // first here.
    pManager->RequestScenarioLoad(CRntString(szPlayerClass), CRntString(szLevel), CRntString(szScenario),
                                  CRntString(szStartPoint), true, CRntString(""), CRntString(""));
    return 0;
}

const luaL_Reg* GetGameScriptFunctions() {
    static const luaL_Reg s_aFunctions[] = {
        {"LoadScenario", GameLoadScenario}, {"SetFramerate", GameSetFramerate}, {nullptr, nullptr}};
    return s_aFunctions;
}
