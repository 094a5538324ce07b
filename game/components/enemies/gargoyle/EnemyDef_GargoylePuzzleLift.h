// CEnemyDef_GargoylePuzzleLift: the definition of a statue that drags the lift the player uses.
// Its life comes from the life component's own parameter, it stays out of the
// team manager's members, has one behaviour preset, no attacks, and one state,
// CAIGargoylePuzzleLiftState, which is its machine's initial state.
//
// Shared by every such gargoyle; owns its preset.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_GargoylePuzzleLift : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_GargoylePuzzleLift, CEnemyDefinition)

public:
    // The life is not the definition's.
    CEnemyDef_GargoylePuzzleLift() { m_bLifeFromDefinition = false; }
    ~CEnemyDef_GargoylePuzzleLift() override = default;

    // The registered defaults; out of the team.
    void ApplyDefaults() override;
    // The one state; false without a machine.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // One preset with its constructor's values.
    void BuildPresets() override;
    // No attacks.
    void BuildAttackTable() override;
};
