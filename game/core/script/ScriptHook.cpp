// The interrupt count hook and the debug library's sethook and gethook over it.
#include "game/core/script/ScriptHook.h"

#include <cstring>

#include "game/core/script/ScriptState.h"

namespace {

TScriptInterruptCheck g_pfnInterruptCheck = nullptr;
// Set once a script gave a hook of its own: only then do events look for one.
bool g_bScriptHooks = false;

// Registry key of the table of the scripts' own hooks: thread -> {function, mask, count, instructions}.
const char kScriptHooksKey = 'h';

enum EHookField { E_FUNCTION = 1, E_MASK, E_COUNT, E_INSTRUCTIONS };

// Pushes the table of the scripts' own hooks, made on first use.
void PushScriptHooks(lua_State* pState) {
    lua_pushlightuserdata(pState, const_cast<char*>(&kScriptHooksKey));
    lua_rawget(pState, LUA_REGISTRYINDEX);
    if (lua_istable(pState, -1)) return;
    lua_pop(pState, 1);
    lua_newtable(pState);
    lua_pushlightuserdata(pState, const_cast<char*>(&kScriptHooksKey));
    lua_pushvalue(pState, -2);
    lua_rawset(pState, LUA_REGISTRYINDEX);
}

int Field(lua_State* pState, int iIndex, int iField) {
    lua_rawgeti(pState, iIndex, iField);
    const int iValue = static_cast<int>(lua_tointeger(pState, -1));
    lua_pop(pState, 1);
    return iValue;
}

// Runs the script's own hook of this thread for the event, as the debug library's hook does.
void CallScriptHook(lua_State* pState, lua_Debug* pInfo) {
    static const char* const s_aEvents[] = {"call", "return", "line", "count", "tail return"};
    PushScriptHooks(pState);
    lua_pushlightuserdata(pState, pState);
    lua_rawget(pState, -2);
    if (!lua_istable(pState, -1)) {
        lua_pop(pState, 2);
        return;
    }
    const int iHook = lua_gettop(pState);
    const int iMask = Field(pState, iHook, E_MASK);
    bool bCall = false;
    if (pInfo->event == LUA_HOOKCOUNT) {
        // The check may run more often than the script asked: count up to its own step.
        const int iCount = Field(pState, iHook, E_COUNT);
        int iRun = Field(pState, iHook, E_INSTRUCTIONS) + lua_gethookcount(pState);
        bCall = (iMask & LUA_MASKCOUNT) != 0 && iRun >= iCount;
        if (bCall) iRun = 0;
        lua_pushinteger(pState, iRun);
        lua_rawseti(pState, iHook, E_INSTRUCTIONS);
    } else {
        const int iEventMask = pInfo->event == LUA_HOOKCALL   ? LUA_MASKCALL
                               : pInfo->event == LUA_HOOKLINE ? LUA_MASKLINE
                                                              : LUA_MASKRET;
        bCall = (iMask & iEventMask) != 0;
    }
    if (bCall && pInfo->event >= 0 && pInfo->event <= LUA_HOOKTAILRET) {
        lua_rawgeti(pState, iHook, E_FUNCTION);
        lua_pushstring(pState, s_aEvents[pInfo->event]);
        if (pInfo->currentline >= 0) {
            lua_pushinteger(pState, pInfo->currentline);
        } else {
            lua_pushnil(pState);
        }
        lua_getinfo(pState, "lS", pInfo);
        lua_call(pState, 2, 0);
    }
    lua_pop(pState, 2);
}

// The count hook: coroutines made later inherit it from the main thread.
// Scripts that ran out of memory are interrupted too. Once interrupted it
// runs at every instruction, so that code catching the
// error with pcall fails at its next instruction as well. A script's own hook
// rides on it (events and count as the script asked).
void InterruptHook(lua_State* pState, lua_Debug* pInfo) {
    const bool bInterrupted = IsScriptMemoryExhausted() || (g_pfnInterruptCheck != nullptr && g_pfnInterruptCheck());
    if (bInterrupted) {
        if (lua_gethookcount(pState) != 1 || lua_gethookmask(pState) != LUA_MASKCOUNT)
            lua_sethook(pState, InterruptHook, LUA_MASKCOUNT, 1);
        luaL_error(pState, "interrupted");
        return;
    }
    if (g_bScriptHooks) {
        CallScriptHook(pState, pInfo);
    } else if (lua_gethookcount(pState) != kScriptInterruptCheckInstructions) {
        lua_sethook(pState, InterruptHook, LUA_MASKCOUNT, kScriptInterruptCheckInstructions);
    }
}

lua_State* ThreadArgument(lua_State* pState, int* piArg) {
    if (lua_isthread(pState, 1)) {
        *piArg = 1;
        return lua_tothread(pState, 1);
    }
    *piArg = 0;
    return pState;
}

// debug.sethook([thread,] hook, mask [, count]): the script's hook runs from
// the count hook, which stays; no hook (or nil) leaves the count hook alone.
int LuaSetHook(lua_State* pState) {
    int iArg = 0;
    lua_State* pThread = ThreadArgument(pState, &iArg);
    int iMask = 0;
    int iCount = 0;
    const bool bOff = lua_isnoneornil(pState, iArg + 1);
    if (!bOff) {
        const char* szMask = luaL_checkstring(pState, iArg + 2);
        luaL_checktype(pState, iArg + 1, LUA_TFUNCTION);
        iCount = luaL_optint(pState, iArg + 3, 0);
        if (std::strchr(szMask, 'c') != nullptr) iMask |= LUA_MASKCALL;
        if (std::strchr(szMask, 'r') != nullptr) iMask |= LUA_MASKRET;
        if (std::strchr(szMask, 'l') != nullptr) iMask |= LUA_MASKLINE;
        if (iCount > 0) iMask |= LUA_MASKCOUNT;
    }
    if (!bOff) g_bScriptHooks = true;
    PushScriptHooks(pState);
    lua_pushlightuserdata(pState, pThread);
    if (bOff) {
        lua_pushnil(pState);
    } else {
        lua_createtable(pState, 4, 0);
        lua_pushvalue(pState, iArg + 1);
        lua_rawseti(pState, -2, E_FUNCTION);
        lua_pushinteger(pState, iMask);
        lua_rawseti(pState, -2, E_MASK);
        lua_pushinteger(pState, iCount);
        lua_rawseti(pState, -2, E_COUNT);
        lua_pushinteger(pState, 0);
        lua_rawseti(pState, -2, E_INSTRUCTIONS);
    }
    lua_rawset(pState, -3);
    lua_pop(pState, 1);
    // The check runs at least every kScriptInterruptCheckInstructions.
    int iStep = kScriptInterruptCheckInstructions;
    if (iCount > 0 && iCount < iStep) iStep = iCount;
    lua_sethook(pThread, InterruptHook, (iMask & ~LUA_MASKCOUNT) | LUA_MASKCOUNT, iStep);
    return 0;
}

// debug.gethook([thread]): the script's own hook, mask and count (nil, "", 0 when it set none).
int LuaGetHook(lua_State* pState) {
    int iArg = 0;
    lua_State* pThread = ThreadArgument(pState, &iArg);
    PushScriptHooks(pState);
    lua_pushlightuserdata(pState, pThread);
    lua_rawget(pState, -2);
    if (!lua_istable(pState, -1)) {
        lua_pushnil(pState);
        lua_pushliteral(pState, "");
        lua_pushinteger(pState, 0);
        return 3;
    }
    const int iHook = lua_gettop(pState);
    const int iMask = Field(pState, iHook, E_MASK);
    char szMask[4];
    int i = 0;
    if ((iMask & LUA_MASKCALL) != 0) szMask[i++] = 'c';
    if ((iMask & LUA_MASKRET) != 0) szMask[i++] = 'r';
    if ((iMask & LUA_MASKLINE) != 0) szMask[i++] = 'l';
    szMask[i] = '\0';
    lua_rawgeti(pState, iHook, E_FUNCTION);
    lua_pushstring(pState, szMask);
    lua_pushinteger(pState, Field(pState, iHook, E_COUNT));
    return 3;
}

}  // namespace

void SetScriptInterruptCheck(TScriptInterruptCheck pfnCheck) { g_pfnInterruptCheck = pfnCheck; }

void InstallScriptHook(lua_State* pState) {
    lua_sethook(pState, InterruptHook, LUA_MASKCOUNT, kScriptInterruptCheckInstructions);
    lua_getglobal(pState, LUA_DBLIBNAME);
    if (lua_istable(pState, -1)) {
        lua_pushcfunction(pState, LuaSetHook);
        lua_setfield(pState, -2, "sethook");
        lua_pushcfunction(pState, LuaGetHook);
        lua_setfield(pState, -2, "gethook");
    }
    lua_pop(pState, 1);
}
