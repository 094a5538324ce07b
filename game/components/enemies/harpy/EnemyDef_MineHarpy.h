// CEnemyDef_MineHarpy: a harpy of the mines that shoots from where it stands
// ("CAIStandState" is its CHASE state) at any distance, first in line only,
// with the same weight everywhere.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_MineHarpy : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_MineHarpy, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 600.0f;
    static constexpr float kLongDistance = 900.0f;

    // The registered defaults, then the standing chase state and attacks by air.
    void ApplyDefaults() override;
    // The air vampire's: react 0.5, block 1.0, dodge 0.
    void BuildPresets() override;
    // "SHOOT".
    void BuildAttackTable() override;
};
