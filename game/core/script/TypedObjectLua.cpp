// CTypedObject::SetVariableFromLua: a typed-object variable from a script value.
#include <lua.hpp>

#include "base/log/Assert.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/ScriptVector.h"
#include "game/core/types/TypedObject.h"

// Stores a script value in an object's variable: the first letter of the name picks both the
// conversion and the setter, which gets the whole name, letter included. The setter's own answer
// is passed on.
bool CTypedObject::SetVariableFromLua(int iIndex, lua_State* pState, CTypedObject* pObject, const char* pszShortName) {
    PROJECT_ASSERT(pObject != nullptr);
    if (pszShortName == nullptr || pszShortName[0] == '\0') return false;  // the script gave no name
    switch (pszShortName[0]) {
        // Accepts a value of whatever type: nil and false store false, while 0 and an empty text
        // store true.
        case 'b': return pObject->SetBoolVariable(pszShortName, lua_toboolean(pState, iIndex) != 0);
        case 'f': return pObject->SetFloatVariable(pszShortName, static_cast<float>(luaL_checknumber(pState, iIndex)));
        case 'i': return pObject->SetIntVariable(pszShortName, LuaCheckInteger(pState, iIndex));
        case 's': return pObject->SetStringVariable(pszShortName, luaL_checkstring(pState, iIndex));
        case 'v': return pObject->SetVectorVariable(pszShortName, *LuaCheckVector(pState, iIndex));
        default: return false;
    }
}
