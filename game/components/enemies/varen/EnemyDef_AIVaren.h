// CEnemyDef_AIVaren: the computer-driven copy of the first hunter that fights
// the vampire lord beside the player. It stays out of the team manager's
// members and launches its attacks itself by animation, so every attack of its
// table has one disabled default preset that the team's choice never picks.
// Its CHASE state is "CAIVarenChaseState".
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_AIVaren : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_AIVaren, CEnemyDefinition)

public:
    // The registered defaults, then no turn delay, its own chase state and out of the team.
    void ApplyDefaults() override;
    // One preset that never reacts, blocks or dodges.
    void BuildPresets() override;
    // "ATTACK_D", "ATTACK_W", "ATTACK_D_RAISE", "ATTACK_W_RAISE", "JUMP" and "THROWAXE".
    void BuildAttackTable() override;
};
