// CAttackPreset_CreatureDodgeTuto: the dodge tutorial's creature attacks while its way toward the player is clear (none
// of the default tests).
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_CreatureDodgeTuto : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_CreatureDodgeTuto, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;
};
