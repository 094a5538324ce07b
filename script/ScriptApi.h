// The script API as the script state takes it: the "Game", "Blackboard" and
// "GUI" libraries and the entity and display-object script types, put into the
// record that CreateScriptState registers.
#pragma once

#include "game/core/script/SScriptApiTables.h"

// Fills the entries of the record that the script API owns ("Game",
// "Blackboard", "GUI" and the two script types); the others stay as they are.
void AddScriptApiTables(SScriptApiTables& tables);
