// The walking-entity script component's method table: its built-in rows, then
// the rows that component families register (in install order).
// CWalkingEntityScriptComponent::CallMethod tries it before the script
// component's table.
#pragma once

#include <cstddef>

#include "game/components/script/ScriptMethodRow.h"
#include "game/components/script/ScriptMethodTable.h"

// The table (built-in rows and the registered blocks).
TScriptMethodTable<CWalkingEntityScriptComponent>& GetWalkingEntityScriptMethodTable();

// Adds a family's rows after the rows present; the rows must outlive their
// registration. False for no rows, rows already registered or a full table.
bool RegisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow* pRows, size_t uCount);
template <size_t N>
bool RegisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow (&rows)[N]) {
    return RegisterWalkingEntityScriptMethodRows(rows, N);
}
// Removes the block registered from pRows. False when it is not registered.
bool UnregisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow* pRows);
