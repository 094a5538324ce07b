#include "game/components/ai/attacks/kinds/AttackDef_MorvaneMagicMode.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/enemies/SEnemySeams.h"

DEFINE_TYPE(CAttackDef_MorvaneMagicMode) {}

int32_t CAttackDef_MorvaneMagicMode::MagicModeOf(CEntity* pOwner, bool& bHasComponent) {
    int32_t iMode = 0;
    bHasComponent = g_EnemySeams.GetPastFormMagicMode != nullptr && g_EnemySeams.GetPastFormMagicMode(pOwner, iMode);
    return bHasComponent ? iMode : 0;
}

bool CAttackDef_MorvaneMagicMode::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    const bool bBase = CAttackDefinition::CanPerform(query, iPresetIndex);
    bool bHasComponent = false;
    const int32_t iMode = MagicModeOf(query.GetOwner(), bHasComponent);
    if (!bHasComponent) return bBase;
    if ((m_iMagicMode == 1 && iMode != 1) || (m_iMagicMode == 2 && iMode != 2)) return false;
    return bBase;
}
