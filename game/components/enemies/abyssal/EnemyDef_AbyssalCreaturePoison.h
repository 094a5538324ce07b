// CEnemyDef_AbyssalCreaturePoison: the abyssal creature that also spits
// poison: the first in line at once again and again, the second from afar.
// Neither poison attack is used while a slime is in the scenario.
#pragma once

#include "game/components/enemies/abyssal/EnemyDef_AbyssalCreature.h"

class CEnemyDef_AbyssalCreaturePoison : public CEnemyDef_AbyssalCreature {
    DECLARE_TYPE(CEnemyDef_AbyssalCreaturePoison, CEnemyDef_AbyssalCreature)

public:
    // The variants' preset.
    void BuildPresets() override;
    // The plain creature's table, then "POISON" and "POISON_FAR".
    void BuildAttackTable() override;
};
