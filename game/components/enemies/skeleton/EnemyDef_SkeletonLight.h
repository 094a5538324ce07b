// CEnemyDef_SkeletonLight: the light skeleton, a sword at close range and two
// thrown axes from afar, on the standard state set with the moving CHASE
// state. One behaviour preset: reacts now and then and always blocks.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_SkeletonLight : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_SkeletonLight, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;

    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // React 0.35, block 1.0, dodge 0.
    void BuildPresets() override;
    // "SWORD", "THROWING_AXE" and "THROWING_AXE_UNBREAKABLE".
    void BuildAttackTable() override;
};
