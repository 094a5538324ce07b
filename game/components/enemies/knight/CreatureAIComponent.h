// CCreatureAIComponent: the "AI" of the tutorial's creature, whose attack
// distances are the zombie's: none near, and its diameter per rank plus the
// target's radius far.
#pragma once

#include "game/components/ai/component/AIComponent.h"

class CCreatureAIComponent : public CAIComponent {
    DECLARE_TYPE(CCreatureAIComponent, CAIComponent)

public:
    // 0 near, own radius x 2 x rank + the target's radius far; always true.
    bool ComputeAttackDistances(int32_t iRank, int32_t iSide, int32_t iListIndex) override;
};
