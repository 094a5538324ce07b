// The script API's part of the state creation: the two script types and the
// function tables of the five program libraries. The script API fills this
// record before the state is created; what it leaves null is registered empty
// (a library then becomes an empty global table).
#pragma once

#include <lua.hpp>

struct SScriptApiTables {
    // Makes the metatable "__EntityType" (and its global); runs on g_pScriptState.
    void (*pfnRegisterEntityScriptType)() = nullptr;
    // Makes the metatable "__DisplayObjectType" (and its global); runs on g_pScriptState.
    void (*pfnRegisterDisplayObjectScriptType)() = nullptr;
    // Function tables ended by an empty pair, as luaL_register takes them.
    const luaL_Reg* pGame = nullptr;
    const luaL_Reg* pBlackboard = nullptr;
    const luaL_Reg* pVolatileBlackboard = nullptr;
    const luaL_Reg* pProfileBlackboard = nullptr;
    const luaL_Reg* pGUI = nullptr;
};

// Sets the tables that the next CreateScriptState registers.
void SetScriptApiTables(const SScriptApiTables& tables);
// The tables in use (all null until set).
const SScriptApiTables& GetScriptApiTables();
