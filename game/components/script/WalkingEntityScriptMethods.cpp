// The walking-entity script component's method table and its built-in rows.
#include "game/components/script/WalkingEntityScriptMethods.h"

#include "game/components/script/WalkingEntityScriptComponent.h"

TScriptMethodTable<CWalkingEntityScriptComponent>& GetWalkingEntityScriptMethodTable() {
    static TScriptMethodTable<CWalkingEntityScriptComponent> s_table(nullptr, 0);
    return s_table;
}

bool RegisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow* pRows, size_t uCount) {
    return GetWalkingEntityScriptMethodTable().Register(pRows, uCount);
}

bool UnregisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow* pRows) {
    return GetWalkingEntityScriptMethodTable().Unregister(pRows);
}
