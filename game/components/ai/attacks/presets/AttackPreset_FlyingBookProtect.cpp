/*
 * Lets the protection start only while the owner's animation component plays an action without
 * "protect" in its name; an owner lacking that component is refused.
 */
#include "game/components/ai/attacks/presets/AttackPreset_FlyingBookProtect.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/movement/animation/AnimationComponent.h"

DEFINE_TYPE(CAttackPreset_FlyingBookProtect) {}

bool CAttackPreset_FlyingBookProtect::Decide(SAttackQuery& query) {
    const CAnimationComponent* pAnimation = attack_context::AnimationOf(query.GetOwner());
    return pAnimation != nullptr && !pAnimation->CurrentActionNameContains("protect");
}
