// CAttackDef_TakeOff: the take-off of a flyer, while fewer enemies fly than stand.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_TakeOff : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_TakeOff, CAttackDefinition)

public:
    // The base checks, then fewer enemies in the air lists than in the ground lists, and either two in all or more than
    // two with the owner behind the first of its line.
    bool CanPerform(SAttackQuery& query, int32_t iPresetIndex) override;

    // The sizes of the team manager's two ground lists and of its two air lists.
    static void CountLines(int32_t& iGround, int32_t& iAir);
};
