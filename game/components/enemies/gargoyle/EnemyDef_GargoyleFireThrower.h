// CEnemyDef_GargoyleFireThrower: the definition of a pedestal statue that breathes fire through its own thrower trap.
// Its life comes from the life component's own parameter, it stays out of the
// team manager's members, has one behaviour preset, no attacks, and one state,
// CAIGargoyleFireThrowerState, which is its machine's initial state.
//
// Shared by every such gargoyle; owns its preset.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_GargoyleFireThrower : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_GargoyleFireThrower, CEnemyDefinition)

public:
    // The life is not the definition's.
    CEnemyDef_GargoyleFireThrower() { m_bLifeFromDefinition = false; }
    ~CEnemyDef_GargoyleFireThrower() override = default;

    // The registered defaults; out of the team.
    void ApplyDefaults() override;
    // The one state; false without a machine.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // One preset with its constructor's values.
    void BuildPresets() override;
    // No attacks.
    void BuildAttackTable() override;
};
