// CAttackDef_ThrowReaper: the necromancer's reaper throw, refused while a will-o'-the-wisp of it lives.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_ThrowReaper : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_ThrowReaper, CAttackDefinition)

public:
    // The base checks, then no live will-o'-the-wisp of the necromancer AI component.
    bool CanPerform(SAttackQuery& query, int32_t iPresetIndex) override;
};
