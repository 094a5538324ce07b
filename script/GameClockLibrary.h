// The "Game" script library's frame-clock function: "SetFramerate" ("f":
// frames per second) sets the frame clock's minimum frame period to 1000 / fps
// milliseconds, truncated.
#pragma once

#include <lua.hpp>

// Game.SetFramerate(frames per second); no results.
int GameSetFramerate(lua_State* pState);
