// The player movement's rows of the walking-entity script tables: the methods
// "EnableNarrowControlInCollisions", "SetCustomMagneticEffect",
// "CancelDrawSmartObjectLeaveProceduralChain", "ForcePanicFall", "SetRunEnabled",
// "ForceUngripFromSwingPoint", "SetSpecificWallJumpImpulse" and
// "SetDefaultMagneticEffect"; the bool properties "AllowStartSwimAnimation" (read and
// write), "IsSwimming", "IsDiving" and "GhostTime" (read only).
#pragma once

#include <cstddef>

#include "game/components/script/ScriptMethodRow.h"
#include "game/components/script/WalkingEntityScriptProperties.h"

const SWalkingEntityScriptMethodRow* GetPlayerMovementScriptMethodRows();
size_t GetPlayerMovementScriptMethodRowCount();
const SWalkingEntityBoolPropertyRow* GetPlayerMovementBoolPropertyRows();
size_t GetPlayerMovementBoolPropertyRowCount();
