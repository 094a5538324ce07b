// CAICreatureChaseState ("CHASE"): the creature's chase, the plain chase
// state with the zombie's distance band (the two radii plus the AI
// component's attack distances, or the order's own preset distances).
#pragma once

#include "game/components/ai/states/AIChaseState.h"

class CAICreatureChaseState : public CAIChaseState {
    DECLARE_TYPE(CAICreatureChaseState, CAIChaseState)

public:
    // The zombie's band; false (band unchanged) for no rank or without a definition.
    bool UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t iSide, int32_t iListIndex,
                            int32_t iBehaviourPreset) override;
};
