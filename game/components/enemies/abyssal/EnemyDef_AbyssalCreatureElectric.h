// CEnemyDef_AbyssalCreatureElectric: the abyssal creature that also
// electrocutes from the first two line positions and answers every block
// with its bite.
#pragma once

#include "game/components/enemies/abyssal/EnemyDef_AbyssalCreature.h"

class CEnemyDef_AbyssalCreatureElectric : public CEnemyDef_AbyssalCreature {
    DECLARE_TYPE(CEnemyDef_AbyssalCreatureElectric, CEnemyDef_AbyssalCreature)

public:
    // The variants' preset.
    void BuildPresets() override;
    // The plain creature's table, then "ELECTROCUTION".
    void BuildAttackTable() override;
};
