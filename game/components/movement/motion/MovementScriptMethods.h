// The movement component's rows of the two script method tables: those of the
// script component (interpolated moves, the position interpolation mode, velocity,
// the animation-held rotation, water) and those of the walking-entity script
// component (view-direction test, ghost time, extra depth, floor placement, impulses).
#pragma once

#include <cstddef>

#include "game/components/script/ScriptMethodRow.h"

// The rows of the script component's table.
const SScriptMethodRow* GetMovementScriptMethodRows();
size_t GetMovementScriptMethodRowCount();
// The rows of the walking-entity script component's table.
const SWalkingEntityScriptMethodRow* GetMovementWalkingScriptMethodRows();
size_t GetMovementWalkingScriptMethodRowCount();
