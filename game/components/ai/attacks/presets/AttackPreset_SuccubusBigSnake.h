// CAttackPreset_SuccubusBigSnake: the succubus's big snake, only while her snake is busy (none of the default tests).
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_SuccubusBigSnake : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_SuccubusBigSnake, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;
};
