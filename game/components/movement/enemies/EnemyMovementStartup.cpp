/*
 * Refers to the class records of the eight enemy movers so that the linker keeps their code and
 * they can be created by name. The array is never read; naming the records is its whole effect.
 */
#include "game/components/movement/enemies/EnemyMovementStartup.h"

#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/enemies/FriendlyKnightMovement.h"
#include "game/components/movement/enemies/HunchbackMovement.h"
#include "game/components/movement/enemies/MorvaneMovement.h"
#include "game/components/movement/enemies/ReaverMovement.h"
#include "game/components/movement/enemies/StaticEnemyMovement.h"
#include "game/components/movement/enemies/SuccubusMovement.h"
#include "game/components/movement/enemies/ZombieCrawlerMovement.h"

// A new mover has to be added to this list, or the linker may drop its unreferenced object file.
void LinkEnemyMovementClasses() {
    // Volatile: an optimised build keeps the references, so the classes register.
    [[maybe_unused]] const CType* volatile apLinked[] = {
        CEnemyMovement::GetStaticType(),          CMorvaneMovement::GetStaticType(),
        CFriendlyKnightMovement::GetStaticType(), CHunchbackMovement::GetStaticType(),
        CReaverMovement::GetStaticType(),         CStaticEnemyMovement::GetStaticType(),
        CSuccubusMovement::GetStaticType(),       CZombieCrawlerMovement::GetStaticType()};
}
