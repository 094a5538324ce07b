/*
 * Ties an attack to the magic mode of the owner's AI component; an owner without that component is
 * judged by the base checks alone.
 */
#include "game/components/ai/attacks/kinds/AttackDef_MorvaneMagicMode.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"

DEFINE_TYPE(CAttackDef_MorvaneMagicMode) {}

int32_t CAttackDef_MorvaneMagicMode::MagicModeOf(CEntity* pOwner, bool& bHasComponent) {
    const CMorvanePastAIComponent* pAI = CMorvanePastAIComponent::Of(pOwner);
    // The flag tells a missing component apart from a component whose mode is 0.
    bHasComponent = pAI != nullptr;
    return bHasComponent ? pAI->GetMagicMode() : 0;
}

bool CAttackDef_MorvaneMagicMode::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    const bool bBase = CAttackDefinition::CanPerform(query, iPresetIndex);
    bool bHasComponent = false;
    const int32_t iMode = MagicModeOf(query.GetOwner(), bHasComponent);
    if (!bHasComponent) return bBase;
    // Only 1 and 2 restrict the attack: a required mode of 2 refuses an owner in mode 1, while the
    // default 0 accepts every mode.
    if ((m_iMagicMode == 1 && iMode != 1) || (m_iMagicMode == 2 && iMode != 2)) return false;
    return bBase;
}
