// Reading script integers: one rule for every place that takes an integer
// from a script (round half to even, clamp to 32 bits), so that the 64-bit
// script library's truncating conversion never decides a value.
#pragma once

#include <cstdint>

#include <lua.hpp>

// Rounds to the nearest integer, halves to the even neighbour, clamped to the
// 32-bit range; NaN gives 0.
int32_t LuaRoundToInt(double dValue);

// Reads argument iArg as a number (a numeric string counts) and rounds it with
// LuaRoundToInt; anything else raises the script library's argument error.
int32_t LuaCheckInteger(lua_State* pState, int iArg);
