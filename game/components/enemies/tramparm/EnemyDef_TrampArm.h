// CEnemyDef_TrampArm: the definition of the tramp arm, a trap that waits in
// place and tries to seize the player. It stays out of the team manager's
// members, keeps the values its constructor gives (the registered defaults are
// not applied), has one behaviour preset and one attack, "GRAB", and a state
// set of its own: TRAMP_ARM and IGNORED.
//
// Shared by every tramp arm; owns its attack and preset.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_TrampArm : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_TrampArm, CEnemyDefinition)

public:
    CEnemyDef_TrampArm() = default;
    ~CEnemyDef_TrampArm() override = default;

    // Leaves the team; the registered defaults are not applied.
    void ApplyDefaults() override;
    // TRAMP_ARM (initial and default state) and IGNORED, linked to each other; false without a machine.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // One preset with its own defaults.
    void BuildPresets() override;
    // "GRAB" with the animation "grabtry" and one default attack preset.
    void BuildAttackTable() override;
};
