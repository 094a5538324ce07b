// CEnemyDef_Harpy: a flying harpy that swoops low and shoots, both only at a
// target that can dodge. It flies 50 lower than the chase state's goal.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Harpy : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Harpy, CEnemyDefinition)

public:
    // The registered defaults, then attacks by air and the lower flight.
    void ApplyDefaults() override;
    // The base range, both ends times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // React 0.5, block 1.0, dodge 0.
    void BuildPresets() override;
    // "LOW_LEVEL_FLIGHT" and "SHOOT".
    void BuildAttackTable() override;
};
