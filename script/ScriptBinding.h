// The shape every script binding shares: read the arguments by letters, copy
// the texts, find the target, call one operation, push the results by letters.
// The helpers here are the steps that repeat; the letter glue itself is
// game/core/script/LuaArgs.h.
#pragma once

#include <lua.hpp>

#include "base/global/RntString.h"

class CGameManager;

// The entry of the names that do nothing: no results.
int ScriptNoOp(lua_State* pState);

// An owned copy of a text argument (null gives the empty text).
base::global::CRntString ScriptText(const char* pszText);

// Requests the "INGAME" mode when there is no current mode or the current one
// has another name (letter case ignored); a request pending already is renewed.
void RequestInGameFirst(CGameManager& manager);

// Raises the letter t's key error (expected "string") for a table argument with a
// key that is neither a text nor a number, before the caller builds a property set
// that a Lua error would skip; any other argument passes.
void ScriptCheckTableKeys(lua_State* pState, int iArg);
