// CCreatureAIComponent: the creature's attack distances.
#include "game/components/enemies/knight/CreatureAIComponent.h"

#include "game/components/enemies/zombie/ZombieTables.h"

DEFINE_TYPE(CCreatureAIComponent) {}

bool CCreatureAIComponent::ComputeAttackDistances(int32_t iRank, int32_t /*iSide*/, int32_t /*iListIndex*/) {
    return zombie_tables::ComputeAttackDistances(*this, iRank);
}
