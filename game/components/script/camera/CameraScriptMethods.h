// The camera script component's method table.
#pragma once

#include "game/components/script/ScriptMethodTable.h"

class CCameraScriptComponent;

// The table of the camera's own methods (no registered blocks).
const TScriptMethodTable<CCameraScriptComponent>& GetCameraScriptMethodTable();
