// CEnemyDef_HighVampire: a vampire that fights on the ground and in the air:
// charges, cuts and shoots on both levels, grabs on the ground, takes off
// from any line position and counters a block with a charge, a circular cut
// or a shot. It starts and stops every walk with its own actions. A flyer:
// placed high above the floor it starts in its airborne set.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Flyer.h"

class CEnemyDef_HighVampire : public CEnemyDef_Flyer {
    DECLARE_TYPE(CEnemyDef_HighVampire, CEnemyDef_Flyer)

public:
    static constexpr float kShortDistance = 100.0f;
    static constexpr float kLongDistance = 900.0f;
    static constexpr float kRangeFactor = 1.75f;
    // The weight of each block counter-attack.
    static constexpr float kCounterWeight = 0.33f;

    // The registered defaults, then no turn delay, a flight 100 lower, both walk flags and
    // attacks by air.
    void ApplyDefaults() override;
    // The base range, both ends times 1.75.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // React 1.0, block 0.3, dodge 0.7 (2 s apart), six counter-attacks.
    void BuildPresets() override;
    // Four ground attacks, "TAKEOFF", "GRABINIT" and four air attacks.
    void BuildAttackTable() override;
};
