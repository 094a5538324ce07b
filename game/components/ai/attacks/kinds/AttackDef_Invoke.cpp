#include "game/components/ai/attacks/kinds/AttackDef_Invoke.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/enemies/SEnemySeams.h"

DEFINE_TYPE(CAttackDef_Invoke) {}

bool CAttackDef_Invoke::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    if (!CAttackDefinition::CanPerform(query, iPresetIndex)) return false;
    CComponent* pNecromancer = attack_context::ComponentOf(query.GetOwner(), "AI", "CNecromancerAIComponent");
    int32_t iAlive = 0;
    int32_t iMaxAlive = 0;
    int32_t iMade = 0;
    int32_t iMaxMade = -1;
    if (pNecromancer == nullptr || g_EnemySeams.GetNecromancerInvocations == nullptr ||
        !g_EnemySeams.GetNecromancerInvocations(pNecromancer, iAlive, iMaxAlive, iMade, iMaxMade))
        return true;
    return iAlive < iMaxAlive && (iMaxMade < 0 || iMade < iMaxMade);
}
