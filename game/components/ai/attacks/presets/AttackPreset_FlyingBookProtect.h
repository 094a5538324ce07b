// CAttackPreset_FlyingBookProtect: the flying book's protection, refused while a protect action plays (none of the
// default tests).
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_FlyingBookProtect : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_FlyingBookProtect, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;
};
