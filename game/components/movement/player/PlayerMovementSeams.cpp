// The player movement's script method rows, registered at start-up.
#include "game/components/movement/player/PlayerMovementSeams.h"

#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/movement/player/PlayerMovementScriptMethods.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"

// Hands the player movement's script method table to the walking-entity script registry at
// start-up and takes it out again by the same table pointer, so the two calls belong in pairs.
void InstallPlayerMovementSeams() {
    RegisterWalkingEntityScriptMethodRows(GetPlayerMovementScriptMethodRows(), GetPlayerMovementScriptMethodRowCount());
}

void RemovePlayerMovementSeams() {
    UnregisterWalkingEntityScriptMethodRows(GetPlayerMovementScriptMethodRows());
}
