// Packing script arguments into stored records: the parameter stream of an
// entity message and the argument record of a script method call.
#pragma once

#include <lua.hpp>

namespace base::file {
class CRntFile;
}
struct SScriptCallArgs;

// Writes the arguments from index 6 on into the stream, one field per letter
// (s, i, f, b, v; d is checked and writes nothing; _ skips; after | a missing
// argument ends the writing). False for an unknown letter. Type mismatches
// raise the script library's argument errors.
bool LuaArgsToStream(lua_State* pState, const char* pszLetters, base::file::CRntFile& stream);
// A new record of the arguments from index 2 on (index 1 is the object called):
// booleans b, numbers f, texts s, vectors fff, display objects o; other values
// give nothing. Null when 16 or more arguments follow the object. An argument
// whose letters would not fit the record ends the packing (it and the rest are
// left out). The caller owns the record (base::mem::Delete).
SScriptCallArgs* LuaArgsToCallArgs(lua_State* pState);
