// The script component's method table and its built-in rows.
#include "game/components/script/ScriptMethods.h"

#include "game/components/script/ScriptComponent.h"

TScriptMethodTable<CScriptComponent>& GetScriptMethodTable() {
    static TScriptMethodTable<CScriptComponent> s_table(nullptr, 0);
    return s_table;
}

bool RegisterScriptMethodRows(const SScriptMethodRow* pRows, size_t uCount) {
    return GetScriptMethodTable().Register(pRows, uCount);
}

bool UnregisterScriptMethodRows(const SScriptMethodRow* pRows) { return GetScriptMethodTable().Unregister(pRows); }
