// The movement component's classes linked for creation by name, and its script
// method rows.
#include "game/components/movement/motion/MovementStartup.h"

#include "game/components/movement/collision/AvoidanceComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/collision/ZombieCrawlerEntityCollision.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/motion/MovementScriptMethods.h"
#include "game/components/movement/motion/PlayerInterpolation.h"
#include "game/components/movement/movers/MoversStartup.h"
#include "game/components/script/ScriptMethods.h"
#include "game/components/script/WalkingEntityScriptMethods.h"

// The movers start before the script rows are registered. Both row tables are handed over with
// their counts, so a row added to a table reaches the scripts without a change here.
void StartMovementComponent() {
    StartMovers();
    RegisterScriptMethodRows(GetMovementScriptMethodRows(), GetMovementScriptMethodRowCount());
    RegisterWalkingEntityScriptMethodRows(GetMovementWalkingScriptMethodRows(),
                                          GetMovementWalkingScriptMethodRowCount());
}

// The movers stop first, and the two tables then leave in the reverse order of their registration.
// They are named by their first row alone, without a count.
void StopMovementComponent() {
    StopMovers();
    UnregisterWalkingEntityScriptMethodRows(GetMovementWalkingScriptMethodRows());
    UnregisterScriptMethodRows(GetMovementScriptMethodRows());
}
