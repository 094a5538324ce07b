// CAttackPreset_SuccubusElectrify: the succubus's floor electrification: the default tests, then her linked entities
// and a coin toss.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_SuccubusElectrify : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_SuccubusElectrify, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;
};
