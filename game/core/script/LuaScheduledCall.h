// The script side of scheduled calls: AddSF (delay, function, letters, values...)
// and its kin pack their arguments into a scheduled call.
#pragma once

#include <lua.hpp>

// Reads the delay (1), the function (2: a function, or a dotted name as string
// or number), the letters (3) and one value per b, f, i or s letter from 4 on,
// and schedules the call; answers its id, or -1 when argument 2 names no
// function. Every argument is checked before anything is made, so an argument
// error leaves nothing behind.
int LuaAddScheduledCall(lua_State* pState, bool bPersistent, bool bRunsWhilePaused);
