// The "ProfileBlackboard" script library: the user profile's blackboard.
#pragma once

#include <lua.hpp>

// The library's functions, ended by an empty pair (for SScriptApiTables::pProfileBlackboard).
const luaL_Reg* GetProfileBlackboardFunctions();
// ProfileBlackboard.Reset, also registered by the game table as ResetProfileBlackboard.
int ProfileBlackboardReset(lua_State* pState);
