// The player movement's rows of the walking-entity script method table:
// "EnableNarrowControlInCollisions", "SetCustomMagneticEffect" and
// "CancelDrawSmartObjectLeaveProceduralChain".
#pragma once

#include <cstddef>

#include "game/components/script/ScriptMethodRow.h"

const SWalkingEntityScriptMethodRow* GetPlayerMovementScriptMethodRows();
size_t GetPlayerMovementScriptMethodRowCount();
