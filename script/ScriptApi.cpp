// The script API's entries of the state's tables.
#include "script/ScriptApi.h"

#include "script/BlackboardLibrary.h"
#include "script/game/GameLibrary.h"
#include "script/types/EntityScriptType.h"

void AddScriptApiTables(SScriptApiTables& tables) {
    tables.pfnRegisterEntityScriptType = &RegisterEntityScriptType;
    tables.pGame = GetGameScriptFunctions();
    tables.pBlackboard = GetBlackboardScriptFunctions();
}
