// The model updater's rows of the script method table.
#include "game/components/movement/model/ModelUpdaterStartup.h"

#include "game/components/combat/level/QuickHangModelUpdater.h"
#include "game/components/movement/model/DorwinModelUpdater.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/model/ModelUpdaterScriptMethods.h"
#include "game/components/movement/model/SuccubusModelUpdater.h"
#include "game/components/script/ScriptMethods.h"

void StartModelUpdater() {
    // Links the per-character model updaters, made by name from character classes (volatile: an
    // optimised build keeps the references).
    [[maybe_unused]] const CType* volatile apCharacters[] = {
        CIlvaroModelUpdater::GetStaticType(), CSuccubusModelUpdater::GetStaticType(),
        CDorwinModelUpdater::GetStaticType(), CQuickHangModelUpdater::GetStaticType()};
    RegisterScriptMethodRows(GetModelUpdaterScriptMethodRows(), GetModelUpdaterScriptMethodRowCount());
}

void StopModelUpdater() { UnregisterScriptMethodRows(GetModelUpdaterScriptMethodRows()); }
