// CAttackDef_AnimSelectByPlayerState: an attack whose animation follows the
// target's state: on the ground, in the air or in a magnetic field.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_AnimSelectByPlayerState : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_AnimSelectByPlayerState, CAttackDefinition)

public:
    // The base names and the three state animations.
    bool MatchesAnimation(const base::global::CRntString& sName) const override;
    // The first non-empty animation of: standing target, target in a magnetic field,
    // airborne target; else the base one.
    const base::global::CRntString* GetAnimation(CEntity* pOwner) override;

    base::global::CRntString m_sGroundAnimation;
    base::global::CRntString m_sAirAnimation;
    base::global::CRntString m_sMagneticFieldAnimation;
};
