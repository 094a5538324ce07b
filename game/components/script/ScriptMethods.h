// The script component's method table: its built-in rows, then the rows that
// component families register when they are installed (in install order).
// CScriptComponent::CallMethod dispatches through it.
#pragma once

#include <cstddef>

#include "game/components/script/ScriptMethodRow.h"
#include "game/components/script/ScriptMethodTable.h"

// The table (built-in rows and the registered blocks).
TScriptMethodTable<CScriptComponent>& GetScriptMethodTable();

// Adds a family's rows after the rows present; the rows must outlive their
// registration. False for no rows, rows already registered or a full table.
bool RegisterScriptMethodRows(const SScriptMethodRow* pRows, size_t uCount);
template <size_t N>
bool RegisterScriptMethodRows(const SScriptMethodRow (&rows)[N]) {
    return RegisterScriptMethodRows(rows, N);
}
// Removes the block registered from pRows. False when it is not registered.
bool UnregisterScriptMethodRows(const SScriptMethodRow* pRows);
