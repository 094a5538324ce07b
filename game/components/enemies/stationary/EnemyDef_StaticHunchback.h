// CEnemyDef_StaticHunchback: a hunchback that throws its molotovs from its
// spot. The standing "CAIStandState" is its CHASE state; it has no "MELEE",
// so it only turns to its target and throws on attack orders. Its distances
// are the base's: it keeps them even when it is the only enemy engaged.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_StaticHunchback : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_StaticHunchback, CEnemyDefinition)

public:
    // The registered defaults, then the standing chase state.
    void ApplyDefaults() override;
    // The hunchback's preset.
    void BuildPresets() override;
    // The hunchback's table: "MOLOTOV".
    void BuildAttackTable() override;
};
