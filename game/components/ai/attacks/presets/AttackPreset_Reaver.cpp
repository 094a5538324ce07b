/*
 * Runs the default tests, then compares the target's current action with the water tank grab; a
 * target without an animation component is refused rather than let through.
 */
#include "game/components/ai/attacks/presets/AttackPreset_Reaver.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/movement/animation/AnimationComponent.h"

DEFINE_TYPE(CAttackPreset_Reaver) {}

bool CAttackPreset_Reaver::Decide(SAttackQuery& query) {
    if (!CAttackPreset_Default::Decide(query)) return false;
    const CAnimationComponent* pAnimation = attack_context::AnimationOf(attack_context::TargetOf(query.GetOwner()));
    return pAnimation != nullptr && !(pAnimation->GetCurrentActionName() == "grabwatertank");
}
