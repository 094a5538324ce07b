// CEnemyDef_Scaven: the scaven, a small creature that strikes close and jumps
// at its target from the front of the line, on the standard state set with
// the generic CHASE state. It reacts always and blocks now and then.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Scaven : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Scaven, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;

    // The registered defaults; no energy on a synchronized block in the boss rush.
    void ApplyDefaults() override;
    // The standard state set.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // React 1.0, block 0.4, dodge 0.
    void BuildPresets() override;
    // "ATTACK1" and "JUMP".
    void BuildAttackTable() override;
};
