// The "Game" script library: the rows of every family gathered into one
// function table, with the names that do nothing.
#pragma once

#include <lua.hpp>

// A family's rows, ended by an empty pair.
using TScriptFamilyRows = const luaL_Reg* (*)();

// The "Game" table, ended by an empty pair; built once, on first use.
const luaL_Reg* GetGameScriptFunctions();
// Number of functions of the "Game" table.
int GetGameScriptFunctionCount();
