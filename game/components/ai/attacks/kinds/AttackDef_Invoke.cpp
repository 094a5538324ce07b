/*
 * Adds the necromancer's two invocation limits to the base checks; the component holds the counts,
 * and this code just reads them.
 */
#include "game/components/ai/attacks/kinds/AttackDef_Invoke.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"

DEFINE_TYPE(CAttackDef_Invoke) {}

bool CAttackDef_Invoke::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    if (!CAttackDefinition::CanPerform(query, iPresetIndex)) return false;
    CNecromancerAIComponent* pAI = CNecromancerAIComponent::Of(query.GetOwner());
    if (pAI == nullptr) return true;  // no necromancer: the base result stands
    if (pAI->CountAliveInvoked() >= pAI->m_iMaxAliveInvoked) return false;
    // A negative maximum means no total limit; with a maximum of 3, two made invocations pass and
    // three refuse.
    return pAI->m_iMaxInvoked < 0 || pAI->m_iInvokedCount < pAI->m_iMaxInvoked;
}
