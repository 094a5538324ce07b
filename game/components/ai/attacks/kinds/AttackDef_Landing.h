// CAttackDef_Landing: the landing of a flyer, while more enemies fly than stand.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_Landing : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_Landing, CAttackDefinition)

public:
    // The base checks, then more enemies in the team manager's air lists than in its ground lists.
    bool CanPerform(SAttackQuery& query, int32_t iPresetIndex) override;
};
