// CEnemyDef_Zombie: the walking zombie. It scratches and bites the target in
// front of it and throws its own head from the second line backward, on the
// zombie state set; it never reacts, blocks or dodges.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Zombie : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Zombie, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 0.0f;
    static constexpr float kLongDistance = 800.0f;

    // The zombie state set with CAIZombieChaseState.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // One preset: no reactions, blocks or dodges.
    void BuildPresets() override;
    // "SCRATCH", "THROWHEAD" and "BITE".
    void BuildAttackTable() override;
};
