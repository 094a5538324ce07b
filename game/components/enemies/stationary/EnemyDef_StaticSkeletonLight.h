// CEnemyDef_StaticSkeletonLight: a light skeleton that fights from its spot.
// Its CHASE state is the standing "CAIStandState", which strikes with "MELEE"
// once the target is within reach; the axes fly only on attack orders. It
// never reacts, and an undead AI under this definition never rises again.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_StaticSkeletonLight : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_StaticSkeletonLight, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 100.0f;
    static constexpr float kLongDistance = 700.0f;

    // The registered defaults, then the standing chase state and no turn delay.
    void ApplyDefaults() override;
    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // One preset that never reacts, blocks or dodges.
    void BuildPresets() override;
    // "MELEE", "THROWING_AXE" and "THROWING_AXE_UNBREAKABLE".
    void BuildAttackTable() override;
};
