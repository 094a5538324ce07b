#include "game/components/ai/attacks/kinds/AttackDef_Invoke.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/enemies/SEnemySeams.h"

DEFINE_TYPE(CAttackDef_Invoke) {}

bool CAttackDef_Invoke::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    if (!CAttackDefinition::CanPerform(query, iPresetIndex)) return false;
    int32_t iAlive = 0;
    int32_t iMaxAlive = 0;
    int32_t iMade = 0;
    int32_t iMaxMade = -1;
    if (g_EnemySeams.GetNecromancerInvocations == nullptr ||
        !g_EnemySeams.GetNecromancerInvocations(query.GetOwner(), iAlive, iMaxAlive, iMade, iMaxMade))
        return true;  // no necromancer: the base result stands
    return iAlive < iMaxAlive && (iMaxMade < 0 || iMade < iMaxMade);
}
