/*
 * Refuses the throw while the owner's necromancer AI component counts a live wisp; an owner
 * without that component passes on the base checks alone.
 */
#include "game/components/ai/attacks/kinds/AttackDef_ThrowReaper.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"

DEFINE_TYPE(CAttackDef_ThrowReaper) {}

bool CAttackDef_ThrowReaper::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    if (!CAttackDefinition::CanPerform(query, iPresetIndex)) return false;
    CNecromancerAIComponent* pAI = CNecromancerAIComponent::Of(query.GetOwner());
    return pAI == nullptr || pAI->CountAliveWisps() == 0;
}
