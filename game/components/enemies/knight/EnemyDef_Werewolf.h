// CEnemyDef_Werewolf: the werewolf, four melee attacks on the plain chase
// state. It reacts often, blocks now and then and answers a block with
// "ATTACK2"; its target component alternates between the player and the
// friendly knight.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Werewolf : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Werewolf, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;

    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // React 0.85, block 0.3, dodge 0.7; "ATTACK2" after a block.
    void BuildPresets() override;
    // "ATTACK1", "ATTACK1A", "ATTACK1B" and "ATTACK2".
    void BuildAttackTable() override;
};
