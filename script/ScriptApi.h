// The script API as the script state takes it: the "Game" and "Blackboard"
// libraries and the entity script type, put into the record that
// CreateScriptState registers.
#pragma once

#include "game/core/script/SScriptApiTables.h"

// Fills the entries of the record that the script API owns ("Game",
// "Blackboard" and the entity type); the others stay as they are.
void AddScriptApiTables(SScriptApiTables& tables);
