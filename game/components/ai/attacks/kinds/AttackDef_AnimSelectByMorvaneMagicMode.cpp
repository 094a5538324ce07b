/*
 * Picks the animation by the magic mode that CAttackDef_MorvaneMagicMode::MagicModeOf reads from
 * the owner, and matches both mode animations besides the base names.
 */
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByMorvaneMagicMode.h"

#include "game/components/ai/attacks/kinds/AttackDef_MorvaneMagicMode.h"

using base::global::CRntString;

DEFINE_TYPE(CAttackDef_AnimSelectByMorvaneMagicMode) {}

bool CAttackDef_AnimSelectByMorvaneMagicMode::MatchesAnimation(const CRntString& sName) const {
    return MatchesOwnAnimations(sName) || IsNamed(sName, m_sMagicMode1Animation) ||
           IsNamed(sName, m_sMagicMode2Animation);
}

const CRntString* CAttackDef_AnimSelectByMorvaneMagicMode::GetAnimation(CEntity* pOwner) {
    bool bHasComponent = false;
    // The flag is ignored here because an owner without the component yields mode 0, which falls
    // to the default case.
    switch (CAttackDef_MorvaneMagicMode::MagicModeOf(pOwner, bHasComponent)) {
        case 1: return &m_sMagicMode1Animation;
        case 2: return &m_sMagicMode2Animation;
        default: return &m_sAnimation;
    }
}
