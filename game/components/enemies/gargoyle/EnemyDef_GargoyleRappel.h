// CEnemyDef_GargoyleRappel: the definition of the gargoyle that harries the player's rappel.
// Its life comes from the life component's own parameter, it stays out of the
// team manager's members, has one behaviour preset, no attacks, and one state,
// CAIGargoyleRappelState, which is its machine's initial state.
//
// Shared by every such gargoyle; owns its preset.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_GargoyleRappel : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_GargoyleRappel, CEnemyDefinition)

public:
    // The life is not the definition's.
    CEnemyDef_GargoyleRappel() { m_bLifeFromDefinition = false; }
    ~CEnemyDef_GargoyleRappel() override = default;

    // The registered defaults; out of the team.
    void ApplyDefaults() override;
    // The one state; false without a machine.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // One preset with its constructor's values.
    void BuildPresets() override;
    // No attacks.
    void BuildAttackTable() override;
};
