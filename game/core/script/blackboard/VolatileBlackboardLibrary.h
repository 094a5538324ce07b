// The "VolatileBlackboard" script library: the blackboard that lives only
// while the program runs.
#pragma once

#include <lua.hpp>

// The library's functions, ended by an empty pair (for SScriptApiTables::pVolatileBlackboard).
const luaL_Reg* GetVolatileBlackboardFunctions();
