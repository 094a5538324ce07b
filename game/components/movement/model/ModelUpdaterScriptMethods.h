// The script methods that reach an entity's model updater ("UpdateModelComp",
// "EnableCulling", "SetMeshVisible", "ShowNode", "HideNode", "GetNodePos",
// "LinkModelTo", "UnlinkModel", "SetLightGroup", "GetLightGroup"): rows of
// the script component's method table, registered by the model updater's
// installer. Each does nothing without a model updater.
#pragma once

#include <cstddef>

#include "game/components/script/ScriptMethodRow.h"

// The rows, in table order.
const SScriptMethodRow* GetModelUpdaterScriptMethodRows();
size_t GetModelUpdaterScriptMethodRowCount();
