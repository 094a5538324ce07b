// CAttackDef_Invoke: the necromancer's invocation, refused at its limits of live and made invocations.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_Invoke : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_Invoke, CAttackDefinition)

public:
    // The base checks, then the necromancer AI component's limits of live and made invocations.
    bool CanPerform(SAttackQuery& query, int32_t iPresetIndex) override;
};
