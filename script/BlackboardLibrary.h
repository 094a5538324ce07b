// The "Blackboard" script library: the game manager's three game blackboards.
// Reads, writes and resets work on "current"; the loads and the package
// declarations on "savedata"; the debug listing on any of the three by name.
#pragma once

#include <lua.hpp>

// The library's ten functions, ended by an empty pair (for SScriptApiTables::pBlackboard).
const luaL_Reg* GetBlackboardScriptFunctions();
