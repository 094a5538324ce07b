// The model updater's rows of the script method table.
#include "game/components/movement/model/ModelUpdaterStartup.h"

#include "game/components/combat/level/QuickHangModelUpdater.h"
#include "game/components/movement/model/DorwinModelUpdater.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/model/ModelUpdaterScriptMethods.h"
#include "game/components/movement/model/SuccubusModelUpdater.h"
#include "game/components/script/ScriptMethods.h"

// Adds the model updater's script rows to the script method table and takes them out again; both
// functions pass the same table pointer, which identifies the rows to remove, so a stop belongs
// after its start.
void StartModelUpdater() {
    RegisterScriptMethodRows(GetModelUpdaterScriptMethodRows(), GetModelUpdaterScriptMethodRowCount());
}

void StopModelUpdater() { UnregisterScriptMethodRows(GetModelUpdaterScriptMethodRows()); }
