// CEnemyDef_StaticHarpy: a harpy that shoots from its spot. The standing
// "CAIStandState" is its CHASE state; it may attack by air and its one attack,
// "SHOOT", is a candidate at any distance with the same weight everywhere,
// launched only on attack orders.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_StaticHarpy : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_StaticHarpy, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 600.0f;
    static constexpr float kLongDistance = 900.0f;

    // The registered defaults, then the standing chase state and attacks by air.
    void ApplyDefaults() override;
    // One preset with the preset's own defaults.
    void BuildPresets() override;
    // "SHOOT".
    void BuildAttackTable() override;
};
