// CEnemyDef_Vampire: a vampire that bites and dives from the air, lands to
// swipe, shove and grab on the ground, and takes off again. Landing and
// take-off are left to the enemies behind the first in line. A flyer: placed
// high above the floor it starts in its airborne set.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Flyer.h"

class CEnemyDef_Vampire : public CEnemyDef_Flyer {
    DECLARE_TYPE(CEnemyDef_Vampire, CEnemyDef_Flyer)

public:
    // The registered defaults, then attacks by air.
    void ApplyDefaults() override;
    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // The base range, both ends times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // React 0.5, block 1.0, dodge 0.
    void BuildPresets() override;
    // "BITE", "AIR_DESCENT", "LANDING", "SWIPE", "SHOVE", "GRABINIT" and "TAKEOFF".
    void BuildAttackTable() override;
};
