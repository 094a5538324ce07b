/*
 * Runs the base checks first, then judges the target by the name of the action it is playing; a
 * target without an animation component does not block the attack.
 */
#include "game/components/ai/attacks/kinds/AttackDef_Deafening.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/movement/animation/AnimationComponent.h"

DEFINE_TYPE(CAttackDef_Deafening) {}

bool CAttackDef_Deafening::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    if (!CAttackDefinition::CanPerform(query, iPresetIndex)) return false;
    const CAnimationComponent* pAnimation = attack_context::AnimationOf(attack_context::TargetOf(query.GetOwner()));
    return pAnimation == nullptr || !pAnimation->CurrentActionNameContains("grab");
}
