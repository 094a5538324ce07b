// CEnemyDef_FlyingScaven: a scaven that only bites, from the air, at 100 to
// 900 units and with the same weight at every distance. It drops no energy on
// a synchronized block in the boss rush.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_FlyingScaven : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_FlyingScaven, CEnemyDefinition)

public:
    // The registered defaults, then attacks by air and no boss-rush drop on a synchronized block.
    void ApplyDefaults() override;
    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // The base range, both ends times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // React 0.5, block 1.0, dodge 0.
    void BuildPresets() override;
    // "BITE".
    void BuildAttackTable() override;
};
