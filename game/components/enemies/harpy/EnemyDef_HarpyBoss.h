// CEnemyDef_HarpyBoss: the harpy's boss form: the harpy's defaults, range and
// attacks, and a deafening cry that is never raised while the target grabs.
// Its three attacks weigh the same, so its choice among them is even.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_HarpyBoss : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_HarpyBoss, CEnemyDefinition)

public:
    // The harpy's: the registered defaults, then attacks by air and the lower flight.
    void ApplyDefaults() override;
    // The harpy's: the base range, both ends times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // React 0.75, block 1.0, dodge 0.
    void BuildPresets() override;
    // The harpy's two attacks, then "DEAFENING".
    void BuildAttackTable() override;
};
