// Vector values in scripts: 12-byte full userdata holding a CVector3D under
// the metatable "base::math::CVector3D", made by the global constructor "V3D",
// with component access by name or index, arithmetic operators and the
// methods dot, cross, mod, modSqr and norm. A value owns no other memory.
#pragma once

#include <lua.hpp>

namespace base::math {
class CVector3D;
}

// Registry name of the vector metatable.
inline constexpr const char kVectorTypeName[] = "base::math::CVector3D";

// Makes the vector metatable and the global constructor "V3D".
void RegisterVectorScriptType(lua_State* pState);
// Pushes a new vector value and answers its block; the caller writes x, y, z.
base::math::CVector3D* LuaNewVector(lua_State* pState);
// The vector at argument iArg; anything else raises an argument error.
base::math::CVector3D* LuaCheckVector(lua_State* pState, int iArg);
// The block of the userdata at iIndex when its metatable is the registry entry
// pszTypeName, else null; never raises and leaves the stack as it was.
void* LuaTestUserdata(lua_State* pState, int iIndex, const char* pszTypeName);
