// CAttackDef_AnimSelectByMorvaneMagicMode: an attack of the past-form boss
// whose animation follows the boss's magic mode.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_AnimSelectByMorvaneMagicMode : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_AnimSelectByMorvaneMagicMode, CAttackDefinition)

public:
    // The base names and both magic-mode animations.
    bool MatchesAnimation(const base::global::CRntString& sName) const override;
    // The animation of magic mode 1 or 2, else the base one.
    const base::global::CRntString* GetAnimation(CEntity* pOwner) override;

    base::global::CRntString m_sMagicMode1Animation;
    base::global::CRntString m_sMagicMode2Animation;
};
