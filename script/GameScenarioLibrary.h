// The "Game" script library's scenario functions: "LoadScenario" ("ssss":
// level, scenario, start point, player class) asks for the "INGAME" mode and
// then for the scenario load with a fade-in.
#pragma once

#include <lua.hpp>

// The function table of the "Game" library, ended by an empty pair.
const luaL_Reg* GetGameScriptFunctions();

// Game.LoadScenario(level, scenario, start point, player class); no results.
int GameLoadScenario(lua_State* pState);
