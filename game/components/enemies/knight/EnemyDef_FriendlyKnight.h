// CEnemyDef_FriendlyKnight: the player's ally. Out of the team manager's
// members, it has no attacks of its own (its chase state asks the animation
// for its one strike) and one preset that never reacts; its CHASE state is
// "CFriendlyKnightChaseState".
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_FriendlyKnight : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_FriendlyKnight, CEnemyDefinition)

public:
    // The registered defaults, then no turn delay, its own chase state and out of the team.
    void ApplyDefaults() override;
    // One preset that never reacts, blocks or dodges.
    void BuildPresets() override;
    // Nothing: the knight has no attack table.
    void BuildAttackTable() override;
};
