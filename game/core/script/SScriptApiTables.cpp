// The script API's tables for the state creation.
#include "game/core/script/SScriptApiTables.h"

namespace {
SScriptApiTables g_scriptApiTables;
}

void SetScriptApiTables(const SScriptApiTables& tables) { g_scriptApiTables = tables; }

const SScriptApiTables& GetScriptApiTables() { return g_scriptApiTables; }
