// CAttackPreset_ZombieThrowHead: the zombie's head throw, while its head is on (then the default tests).
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_ZombieThrowHead : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_ZombieThrowHead, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;
};
