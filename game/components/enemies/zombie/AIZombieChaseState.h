// CAIZombieChaseState ("CHASE"): the zombies' chase. Only the distance band
// differs from the generic chase: it comes from the AI component's attack
// distances, or from the order's own distances, and is never widened.
#pragma once

#include "game/components/ai/states/AIChaseState.h"

class CAIZombieChaseState : public CAIChaseState {
    DECLARE_TYPE(CAIZombieChaseState, CAIChaseState)

public:
    // zombie_tables::ComputeDistanceBand on the state's band.
    bool UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t iSide, int32_t iListIndex,
                            int32_t iBehaviourPreset) override;
};
