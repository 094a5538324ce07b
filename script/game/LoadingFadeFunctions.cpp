// The "Game" family of the loading screen, the screen fades, the transitions,
// the model shake and the current scenario's id.
#include <lua.hpp>

#include "engine/items/Engine.h"
#include "game/core/script/LuaArgs.h"

namespace {

int GameIsLoadingScreenActive(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return LuaPushResults(pState, "b", CEngine::GetInstance()->IsLoadingScreenActive() ? 1 : 0);
}

int GameSetLoadingScreen(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    CEngine::GetInstance()->SetLoadingScreen(bOn);
    // No GUI manager yet: its root container is to update with no time and redraw here.
    return 0;
}

constexpr luaL_Reg kRows[] = {{"IsLoadingScreenActive", GameIsLoadingScreenActive},
                              {"SetLoadingScreen", GameSetLoadingScreen},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameLoadingFadeFunctions() { return kRows; }
