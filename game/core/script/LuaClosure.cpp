// Function handles that keep a function value.
#include "game/core/script/LuaClosure.h"

#include <cstdarg>

#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptState.h"

CLuaClosure::~CLuaClosure() {
    // After the state was closed there is no registry to give the reference to.
    if (g_pScriptState != nullptr) luaL_unref(m_pState, LUA_REGISTRYINDEX, m_iReference);
}

bool CLuaClosure::IsValid() {
    lua_rawgeti(m_pState, LUA_REGISTRYINDEX, m_iReference);
    if (lua_isfunction(m_pState, -1)) return true;
    lua_pop(m_pState, 1);
    return false;
}

bool CLuaClosure::Call(CProps* pResult, const char* pszLetters, ...) {
    if (!IsValid()) return false;
    va_list args;
    va_start(args, pszLetters);
    int iArgs = LuaPushResultsDeferred(m_pState, pszLetters, args);
    va_end(args);
    char szError[kLuaErrorTextSize];
    return LuaCallForProps(m_pState, iArgs, szError, pResult);
}
