// CAIZombieChaseState: the zombies' distance band.
#include "game/components/enemies/zombie/AIZombieChaseState.h"

#include "game/components/enemies/zombie/ZombieTables.h"

// Replaces the generic chase's distance band with the one that zombie_tables computes.
DEFINE_TYPE(CAIZombieChaseState) {}

bool CAIZombieChaseState::UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t /*iSide*/,
                                             int32_t /*iListIndex*/, int32_t iBehaviourPreset) {
    // The side and the list index have no influence here; the rank and the behaviour preset do.
    return zombie_tables::ComputeDistanceBand(*this, pOrder, iRank, iBehaviourPreset, m_fBandNear, m_fBandFar);
}
