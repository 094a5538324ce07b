// CAttackPreset_ReaverRunGrab: the reaver's running grab: the default tests and a movement component.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_ReaverRunGrab : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_ReaverRunGrab, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;
};
