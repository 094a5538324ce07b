// Function handles from script values, dotted-name lookup, protected calls.
#include "game/core/script/LuaFunctionCall.h"

#include <cstring>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaClosure.h"
#include "game/core/script/LuaNamedFunction.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/ScriptState.h"

namespace {

// The lookup for values that may run metamethods (args: table name, function
// name); answers the found value or nil. Runs under a protected call.
int DottedLookup(lua_State* pState) {
    lua_pushvalue(pState, 1);
    lua_gettable(pState, LUA_GLOBALSINDEX);
    bool bIndexable = lua_istable(pState, -1);
    if (!bIndexable && !lua_isnil(pState, -1) && luaL_getmetafield(pState, -1, "__index")) {
        lua_pop(pState, 1);
        bIndexable = true;
    }
    if (!bIndexable) {
        lua_pushnil(pState);
        return 1;
    }
    lua_pushvalue(pState, 2);
    lua_gettable(pState, -2);
    return 1;
}

bool HasMetatable(lua_State* pState, int iIndex) {
    if (!lua_getmetatable(pState, iIndex)) return false;
    lua_pop(pState, 1);
    return true;
}

// The state a handle keeps: a handle made inside a coroutine outlives it, so
// it keeps the program's main state, which shares the coroutine's registry.
lua_State* HandleState(lua_State* pState) {
    bool bMain = lua_pushthread(pState) == 1;
    lua_pop(pState, 1);
    return bMain || g_pScriptState == nullptr ? pState : g_pScriptState;
}

}  // namespace

ILuaFunction* LuaGetFunctionHandle(lua_State* pState, int iIndex) {
    if (iIndex < 0 && iIndex > LUA_REGISTRYINDEX) iIndex = lua_gettop(pState) + iIndex + 1;
    int iType = lua_type(pState, iIndex);
    if (iType == LUA_TFUNCTION) {
        lua_pushvalue(pState, iIndex);
        int iReference = luaL_ref(pState, LUA_REGISTRYINDEX);
        CLuaClosure* pClosure = base::mem::New<CLuaClosure>(base::mem::E_ALLOC_LUA, HandleState(pState), iReference);
        if (pClosure == nullptr) luaL_unref(pState, LUA_REGISTRYINDEX, iReference);
        return pClosure;
    }
    if (iType == LUA_TSTRING || iType == LUA_TNUMBER) {
        // The text of a copy: a number at iIndex stays a number.
        lua_pushvalue(pState, iIndex);
        base::global::CRntString sName(lua_tostring(pState, -1));
        lua_pop(pState, 1);
        return base::mem::New<CLuaNamedFunction>(base::mem::E_ALLOC_LUA, sName, HandleState(pState));
    }
    return nullptr;
}

bool LuaPushDottedFunction(lua_State* pState, const char* pszName) {
    // A handle made before the state, or a name from data that is empty: nothing to push.
    if (pState == nullptr || pszName == nullptr) return false;
    const char* pszDot = std::strchr(pszName, '.');
    if (pszDot == nullptr) return false;  // not a "table.function" name
    size_t tableLength = static_cast<size_t>(pszDot - pszName);

    bool bPlain = !HasMetatable(pState, LUA_GLOBALSINDEX);
    if (bPlain) {
        lua_pushlstring(pState, pszName, tableLength);
        lua_rawget(pState, LUA_GLOBALSINDEX);
        if (lua_isnil(pState, -1)) {
            lua_pop(pState, 1);
            return false;
        }
        if (lua_istable(pState, -1) && !HasMetatable(pState, -1)) {
            lua_pushstring(pState, pszDot + 1);
            lua_rawget(pState, -2);
            lua_remove(pState, -2);
        } else {
            lua_pop(pState, 1);
            bPlain = false;
        }
    }
    if (!bPlain) {
        // Metamethods may run, and may raise: look up under a protected call.
        lua_pushcfunction(pState, DottedLookup);
        lua_pushlstring(pState, pszName, tableLength);
        lua_pushstring(pState, pszDot + 1);
        if (lua_pcall(pState, 2, 1, 0) != 0) {
            lua_pop(pState, 1);
            return false;
        }
    }
    if (lua_isfunction(pState, -1)) return true;
    lua_pop(pState, 1);
    return false;
}

void LuaCopyErrorText(lua_State* pState, char* pszError) {
    if (pszError == nullptr) return;  // the caller wants no text
    pszError[0] = '\0';
    if (!lua_isstring(pState, -1)) return;
    size_t length = 0;
    const char* pszText = lua_tolstring(pState, -1, &length);
    if (length > kLuaErrorTextSize - 1) length = kLuaErrorTextSize - 1;
    std::memcpy(pszError, pszText, length);
    pszError[length] = '\0';
}

bool LuaCallForProps(lua_State* pState, int iArgs, char* pszError, CProps* pResult) {
    LuaRaiseDeferredPushError(pState, iArgs);
    if (lua_pcall(pState, iArgs, 1, 0) != 0) {
        LuaCopyErrorText(pState, pszError);
        lua_pop(pState, 1);
        return false;
    }
    bool bResult = pResult != nullptr ? LuaTableToProps(pState, pResult, -1) : true;
    lua_pop(pState, 1);
    return bResult;
}

bool LuaCallForResult(int iArgs, bool* pbHasResult, char* pszError, int* piNumber) {
    lua_State* pState = g_pScriptState;
    if (pbHasResult != nullptr) *pbHasResult = false;
    if (piNumber != nullptr) *piNumber = 0;
    if (pState == nullptr) return false;  // no script state (tools, tests without scripts): nothing runs
    LuaRaiseDeferredPushError(pState, iArgs);
    if (lua_pcall(pState, iArgs, 1, 0) != 0) {
        LuaCopyErrorText(pState, pszError);
        lua_pop(pState, 1);
        return false;
    }
    if (pbHasResult != nullptr) *pbHasResult = !lua_isnil(pState, -1);
    if (piNumber != nullptr) *piNumber = LuaTruncToInt(static_cast<double>(lua_tonumber(pState, -1)));
    lua_pop(pState, 1);
    return true;
}
