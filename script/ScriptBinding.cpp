// The shared steps of the script bindings.
#include "script/ScriptBinding.h"

#include <strings.h>

#include "game/flow/GameManager.h"

using base::global::CRntString;

// Gives the bindings a do-nothing entry, text copies that accept null, a mode request that is
// skipped when the mode already runs, and a check of table keys.
int ScriptNoOp(lua_State*) { return 0; }

CRntString ScriptText(const char* pszText) { return CRntString(pszText != nullptr ? pszText : ""); }

void RequestInGameFirst(CGameManager& manager) {
    const CGameModeBase* pMode = manager.GetCurrentGameMode();
    if (pMode != nullptr && strcasecmp(manager.GetCurrentGameModeName(), "INGAME") == 0) return;
    manager.RequestGameMode(CRntString("INGAME"));
}

void ScriptCheckTableKeys(lua_State* pState, int iArg) {
    if (lua_type(pState, iArg) != LUA_TTABLE) return;
    lua_pushnil(pState);
    // The pushes here move the stack top, so iArg must be a positive index.
    while (lua_next(pState, iArg) != 0) {
        lua_pop(pState, 1);
        // With the value popped the key is on top. Its type is only looked at, since converting it
        // in place would confuse lua_next.
        const int iKeyType = lua_type(pState, -1);
        if (iKeyType != LUA_TSTRING && iKeyType != LUA_TNUMBER) {
            lua_pop(pState, 1);
            luaL_typerror(pState, iArg, "string");
        }
    }
}
