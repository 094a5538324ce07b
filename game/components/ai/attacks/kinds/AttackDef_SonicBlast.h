// CAttackDef_SonicBlast: a blast that runs for at most 20 s and tells the
// owner's script when it starts and ends.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_SonicBlast : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_SonicBlast, CAttackDefinition)

public:
    static constexpr float kBlastTime = 20.0f;

    // The base marking, the clock at 0 ("SONIC_BLAST"/"ElapsedTime") and "OnSonicBlastStart".
    void OnLaunched(CEntity* pOwner) override;
    // The plasma ray's ending with a single limit of 20 s.
    void Update(float fElapsed, CEntity* pOwner) override;
    // Asks for the end animation while another of its animations plays; "OnSonicBlastEnd".
    void OnFinished(CEntity* pOwner) override;
    // The base names, the loop and the end animation.
    bool MatchesAnimation(const base::global::CRntString& sName) const override;

    base::global::CRntString m_sLoopAnimation;
    base::global::CRntString m_sEndAnimation;
};
