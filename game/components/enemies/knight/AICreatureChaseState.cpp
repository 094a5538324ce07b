// CAICreatureChaseState: the creature's band.
#include "game/components/enemies/knight/AICreatureChaseState.h"

#include "game/components/enemies/zombie/ZombieTables.h"

// Hands the band's two edges to the zombie tables to be filled in; side and list index have no
// influence on the result.
DEFINE_TYPE(CAICreatureChaseState) {}

bool CAICreatureChaseState::UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t /*iSide*/,
                                               int32_t /*iListIndex*/, int32_t iBehaviourPreset) {
    return zombie_tables::ComputeDistanceBand(*this, pOrder, iRank, iBehaviourPreset, m_fBandNear, m_fBandFar);
}
