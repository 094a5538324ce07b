// CAttackDef_WillOTheWisp: the necromancer's will-o'-the-wisps, refused while one of them lives.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_WillOTheWisp : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_WillOTheWisp, CAttackDefinition)

public:
    // The base checks, then no live will-o'-the-wisp of the necromancer AI component.
    bool CanPerform(SAttackQuery& query, int32_t iPresetIndex) override;
};
