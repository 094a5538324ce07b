// CAttackPreset_ReaverFurry: the reaver's fury: the default tests with few team members and scavens.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_ReaverFurry : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_ReaverFurry, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;

    static constexpr int32_t kMaxMembers = 2;
    static constexpr int32_t kMaxScavens = 2;
};
