// CEnemyDef_Boss: the base of boss definitions. Its state set is the standard
// one, except that the initial state hands over to the chase state, so a boss
// engages at once. Abstract: each boss builds its presets and attack table.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Boss : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Boss, CEnemyDefinition)

public:
    // The standard set with INITIAL handing over to CHASE.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
};
