// CEnemyDef_RopeSkeletonLight: a light skeleton that comes down a rope and
// cuts at close range, only at a target on the ground. It turns at once and
// never reacts, blocks or dodges.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_RopeSkeletonLight : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_RopeSkeletonLight, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 100.0f;
    static constexpr float kLongDistance = 700.0f;

    // The registered defaults, then no turn delay.
    void ApplyDefaults() override;
    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // The zombie's one preset: no reaction, block or dodge.
    void BuildPresets() override;
    // "MELEE".
    void BuildAttackTable() override;
};
