// CAttackPreset_Reaver: the reaver's attacks: the default tests, refused while the target grabs the water tank.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_Reaver : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_Reaver, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;
};
