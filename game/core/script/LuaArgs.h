// Argument and result glue of the C functions given to scripts: arguments are
// read, and results pushed, by a text of one letter per value.
//
// Reading letters (each takes the next pointer of the variadic list):
//   s const char**   text (a number is converted in place; valid while the argument lives)
//   i int32_t*       number rounded to the nearest integer, halves to even
//   d double*        number            f float*   number rounded to single precision
//   b bool*          false only for false; nil or a missing argument is an error
//   v CVector3D**    the address of the vector value's own three floats
//   t CProps*        a table merged into the block
//   F I B S          CRntList<float>*, <int32_t>*, <bool>*, <CRntString>* read from a table
//   _                skips one argument (no pointer)
//   |                the letters after it are optional (no pointer, no argument)
// Pushing letters: s const char* (null pushes nil), i int, d double, f double
// (rounded to single precision), b int (true when above 0), v const float*
// (a new vector), t CProps* (a new table). Any other letter is a script error.
// LuaReadArgs, LuaReadArgsEx and LuaPushResults check constant letters against
// their arguments' types at compile time (game/core/script/LuaLetters.h);
// letters made at run time go through the Unchecked calls.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <utility>

#include <lua.hpp>

#include "game/core/script/LuaLetters.h"

// Reads arguments 1.. by the letters; false on a count mismatch or an unknown
// letter (the targets filled before stay filled). Type mismatches raise the
// script library's argument errors.
template <class... Args>
bool LuaReadArgs(lua_State* pState, TLuaReadLetters<Args...> letters, Args&&... targets);
// As LuaReadArgs, starting after iSkip leading arguments; with bExtraAllowed
// the number of arguments is not checked.
template <class... Args>
bool LuaReadArgsEx(lua_State* pState, TLuaReadLetters<Args...> letters, int iSkip, bool bExtraAllowed,
                   Args&&... targets);
// LuaReadArgsEx for letters made at run time: nothing checks the targets
// (iExtraAllowed: non-zero allows extra arguments).
bool LuaReadArgsUnchecked(lua_State* pState, const char* pszLetters, int iSkip, int iExtraAllowed, ...);
// The worker of both readers; iFirst is the index of the first argument read.
bool LuaReadArgsV(lua_State* pState, const char* pszLetters, int iFirst, bool bExtraAllowed, va_list args);

// Pushes one value per letter and answers the number of letters.
template <class... Args>
int LuaPushResults(lua_State* pState, TLuaPushLetters<Args...> letters, Args&&... values);
// LuaPushResults for letters made at run time: nothing checks the values.
int LuaPushResultsUnchecked(lua_State* pState, const char* pszLetters, ...);
// The worker of LuaPushResults. A wrong letter raises "Invalid parameter type in
// function call: '%c'"; where no function runs (nothing could catch it) the
// error is kept instead and raised by the next LuaCallForProps or
// LuaCallForResult inside its protected call, and nil stands in for the value.
int LuaPushResultsV(lua_State* pState, const char* pszLetters, va_list args);
// As LuaPushResultsV, but a wrong letter is always kept for the next protected
// call: for program code that must never raise while it pushes.
int LuaPushResultsDeferred(lua_State* pState, const char* pszLetters, va_list args);
// True when every letter is one that LuaPushResultsV pushes.
bool LuaArePushLetters(const char* pszLetters);

// The letter b: false for false, true for any other value; nil or a missing
// argument raises "boolean expected, got ...".
bool LuaCheckBoolean(lua_State* pState, int iArg);
// A number truncated toward zero and clamped to 32 bits (NaN gives 0).
int32_t LuaTruncToInt(double dValue);

// Replaces the function under the top iArgs values with one that raises the
// kept push error, when one is kept for this state; the kept error is cleared.
void LuaRaiseDeferredPushError(lua_State* pState, int iArgs);
// Drops a push error kept for the state (the state is being closed).
void LuaForgetDeferredPushError(lua_State* pState);

template <class... Args>
bool LuaReadArgs(lua_State* pState, TLuaReadLetters<Args...> letters, Args&&... targets) {
    return LuaReadArgsUnchecked(pState, letters.Get(), 0, 0, LuaPass(std::forward<Args>(targets))...);
}

template <class... Args>
bool LuaReadArgsEx(lua_State* pState, TLuaReadLetters<Args...> letters, int iSkip, bool bExtraAllowed,
                   Args&&... targets) {
    return LuaReadArgsUnchecked(pState, letters.Get(), iSkip, bExtraAllowed ? 1 : 0,
                                LuaPass(std::forward<Args>(targets))...);
}

template <class... Args>
int LuaPushResults(lua_State* pState, TLuaPushLetters<Args...> letters, Args&&... values) {
    return LuaPushResultsUnchecked(pState, letters.Get(), LuaPass(std::forward<Args>(values))...);
}
