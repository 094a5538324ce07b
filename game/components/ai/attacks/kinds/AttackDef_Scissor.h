// CAttackDef_Scissor: a rush that closes like scissors on the target once it
// reaches it, or stops against a wall.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_Scissor : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_Scissor, CAttackDefinition)

public:
    // The base marking, then "SCISSOR"/"EndAnimLaunched" false.
    void OnLaunched(CEntity* pOwner) override;
    // Standing: a wall ahead closes the scissors on a target within reach or ends the attack;
    // moving: reaching or passing the target closes them.
    void Update(float fElapsed, CEntity* pOwner) override;
    // As the meteor's, with the section "SCISSOR".
    void OnFinished(CEntity* pOwner) override;
    // Only the loop animation.
    bool MatchesAnimation(const base::global::CRntString& sName) const override;

    base::global::CRntString m_sLoopAnimation;
};
