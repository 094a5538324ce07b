// CEnemyDef_MacabrePuppetA: a puppet that stabs on the ground, takes off,
// fights in the air with stabs and a scissor rush, and lands again; take-off
// and landing are left to the enemies behind the first in line, and its back
// attacks strike only behind it. A flyer: placed high above the floor it
// starts in its airborne set.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Flyer.h"

class CEnemyDef_MacabrePuppetA : public CEnemyDef_Flyer {
    DECLARE_TYPE(CEnemyDef_MacabrePuppetA, CEnemyDef_Flyer)

public:
    // The registered defaults, then a turn delay of 3 s, a flight 100 lower and attacks by air.
    void ApplyDefaults() override;
    // The base range, both ends times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // React 0.75, block 1.0 (3 s apart), dodge 0.
    void BuildPresets() override;
    // "STAB", "BACK", "TAKEOFF", "AIR_STAB", "AIR_SCISSOR", "AIR_BACK" and "LANDING".
    void BuildAttackTable() override;
};
