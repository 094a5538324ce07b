// CAttackDef_Deafening: an attack refused while the target grabs.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_Deafening : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_Deafening, CAttackDefinition)

public:
    // The base checks, then a target with an animation component may not be in an action whose name holds "grab".
    bool CanPerform(SAttackQuery& query, int32_t iPresetIndex) override;
};
