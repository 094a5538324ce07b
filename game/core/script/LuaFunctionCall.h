// How program code finds and calls script functions: handles made from script
// values, the lookup of a global function by dotted name, and the protected
// calls that take one result. A missing function is never an error.
#pragma once

#include <cstddef>

#include <lua.hpp>

class CProps;
class ILuaFunction;

// Size of the error-text buffers of the protected calls (255 characters and a NUL).
inline constexpr size_t kLuaErrorTextSize = 256;

// A new handle for the value at iIndex: a closure for a function, a named
// handle for a string or number (its text); null for anything else.
ILuaFunction* LuaGetFunctionHandle(lua_State* pState, int iIndex);
// Pushes the function named "Table.Function" (split at the first "."; the rest
// may hold further dots) and answers true; false with nothing pushed when the
// name has no ".", the table is missing or the value is no function. Names of
// any length are taken; an error raised by an index metamethod means not found.
bool LuaPushDottedFunction(lua_State* pState, const char* pszName);
// Calls the function under the top iArgs values with one result; a table
// result is merged into pResult (may be null). The answer is the merge's
// (true for a non-table result); on an error its text goes to pszError (may be
// null, at most 255 characters) and the answer is false. The stack ends as it
// was below the function.
bool LuaCallForProps(lua_State* pState, int iArgs, char* pszError, CProps* pResult);
// As LuaCallForProps on g_pScriptState: *pbHasResult tells whether the result
// was not nil and *piNumber takes it as a number truncated toward zero (0 for a
// non-number); after an error they are false and 0. Each out pointer may be null.
bool LuaCallForResult(int iArgs, bool* pbHasResult, char* pszError, int* piNumber);
// Copies the error value on top of the stack into the buffer (a string or a
// number as text, anything else empty), at most 255 characters.
void LuaCopyErrorText(lua_State* pState, char* pszError);
