// The model updater's rows of the script method table.
#include "game/components/movement/model/ModelUpdaterSeams.h"

#include "game/components/movement/model/ModelUpdaterScriptMethods.h"
#include "game/components/script/ScriptMethods.h"

void InstallModelUpdaterSeams() {
    RegisterScriptMethodRows(GetModelUpdaterScriptMethodRows(), GetModelUpdaterScriptMethodRowCount());
}

void RemoveModelUpdaterSeams() {
    UnregisterScriptMethodRows(GetModelUpdaterScriptMethodRows());
}
