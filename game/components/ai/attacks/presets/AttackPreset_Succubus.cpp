/*
 * Refuses the attacks while the snake is busy, and supplies GetLinks, through which the big snake
 * and electrify presets read the same links.
 */
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"

DEFINE_TYPE(CAttackPreset_Succubus) {}

bool CAttackPreset_Succubus::GetLinks(const CEntity* pOwner, bool& bSnakeBusy, bool& bOtherLinked) {
    const CAISuccubusAttack* pAttack = CAISuccubusAttack::Of(pOwner);
    bSnakeBusy = pAttack != nullptr && pAttack->IsSnakeBusy();
    bOtherLinked = pAttack != nullptr && pAttack->GetOtherLinked() != nullptr;
    return pAttack != nullptr;
}

bool CAttackPreset_Succubus::Decide(SAttackQuery& query) {
    if (!CAttackPreset_Default::Decide(query)) return false;
    bool bSnakeBusy = false;
    bool bOtherLinked = false;
    // A missing succubus attack component is no veto; the default tests alone then decide.
    return !GetLinks(query.GetOwner(), bSnakeBusy, bOtherLinked) || !bSnakeBusy;
}
