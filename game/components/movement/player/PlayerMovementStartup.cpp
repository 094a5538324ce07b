// The player movement's script method rows, registered at start-up.
#include "game/components/movement/player/PlayerMovementStartup.h"

#include "game/components/movement/player/AurecCloakMovement.h"
#include "game/components/movement/player/DorwinMovement.h"
#include "game/components/movement/player/IlvaroMovement.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/movement/player/PlayerMovementScriptMethods.h"
#include "game/components/movement/player/VarenMovement.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"

// Connects the player movement to the walking-entity script registry: starting registers two
// tables, the methods and the bool properties, each with its row count, and stopping takes both
// out again.
void StartPlayerMovement() {
    RegisterWalkingEntityScriptMethodRows(GetPlayerMovementScriptMethodRows(), GetPlayerMovementScriptMethodRowCount());
    RegisterWalkingEntityScriptPropertyRows(GetPlayerMovementBoolPropertyRows(),
                                            GetPlayerMovementBoolPropertyRowCount());
}

void StopPlayerMovement() {
    // Unregistering passes no count: the pointer to the first row identifies the table, so it has
    // to be the one given at start.
    UnregisterWalkingEntityScriptMethodRows(GetPlayerMovementScriptMethodRows());
    UnregisterWalkingEntityScriptPropertyRows(GetPlayerMovementBoolPropertyRows());
}
