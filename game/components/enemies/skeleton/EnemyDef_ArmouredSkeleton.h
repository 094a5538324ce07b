// CEnemyDef_ArmouredSkeleton: the armoured skeleton, three melee attacks (chop,
// bone breaker, charge) that are also its counter-attacks after a block. It
// starts and stops every walk with its own actions ("walkinit", "walkend",
// "backinit", "backend") through the enemy movement's walk machine.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_ArmouredSkeleton : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_ArmouredSkeleton, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    // The weight of each block counter-attack.
    static constexpr float kCounterWeight = 0.33f;

    // Both walk flags set.
    CEnemyDef_ArmouredSkeleton();

    // React 0.85, never blocks, always dodges; counters "BONE_BREAKER", "CHARGE", "CHOP".
    void BuildPresets() override;
    // "CHOP", "BONE_BREAKER" and "CHARGE".
    void BuildAttackTable() override;
};
