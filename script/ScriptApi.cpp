// The script API's entries of the state's tables.
#include "script/ScriptApi.h"

#include "script/BlackboardLibrary.h"
#include "script/game/GameLibrary.h"
#include "script/gui/GuiLibrary.h"
#include "script/types/DisplayObjectScriptType.h"
#include "script/types/EntityScriptType.h"

// Only fills in addresses: no Lua state is touched and nothing is registered here, so it has to
// run before the record is handed to CreateScriptState.
void AddScriptApiTables(SScriptApiTables& tables) {
    tables.pfnRegisterEntityScriptType = &RegisterEntityScriptType;
    tables.pfnRegisterDisplayObjectScriptType = &RegisterDisplayObjectScriptType;
    tables.pGame = GetGameScriptFunctions();
    tables.pBlackboard = GetBlackboardScriptFunctions();
    tables.pGUI = GetGuiScriptFunctions();
}
