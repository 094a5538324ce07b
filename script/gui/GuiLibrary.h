// The "GUI" script library: the rows of its families gathered into one
// function table.
#pragma once

#include <lua.hpp>

// The "GUI" table, ended by an empty pair; built once, on first use.
const luaL_Reg* GetGuiScriptFunctions();
// Number of functions of the "GUI" table.
int GetGuiScriptFunctionCount();
