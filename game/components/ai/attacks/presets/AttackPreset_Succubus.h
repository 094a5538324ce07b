// CAttackPreset_Succubus: the succubus's attacks: the default tests, refused while her snake is busy.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CComponent;

class CAttackPreset_Succubus : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_Succubus, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;

    // The owner's succubus attack component under "ATTACK", or null.
    static CComponent* SuccubusAttackOf(const CEntity* pOwner);
    // The busy flag of the snake the component links to (false without one).
    static bool IsSnakeBusy(CComponent* pSuccubusAttack);
};
