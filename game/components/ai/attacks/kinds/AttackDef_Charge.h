// CAttackDef_Charge: a run at the target that ends when the owner turns, runs
// too far, passes the target or touches something.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_Charge : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_Charge, CAttackDefinition)

public:
    // The open yaw windows of a charge that runs straight on (either side).
    static constexpr float kMinStraightYaw = 1.27f;
    static constexpr float kMaxStraightYaw = 1.87f;
    // How far past the target the charge may run.
    static constexpr float kPassedDistance = 250.0f;

    // The base marking, then the start x ("CHARGE"/"InitialPosX").
    void OnLaunched(CEntity* pOwner) override;
    // Ends the attack when its animations stopped; asks for the end animation on a turn,
    // a run too far, a passed target or a contact.
    void Update(float fElapsed, CEntity* pOwner) override;
    // The base names, the loop, the end and the blocked animation.
    bool MatchesAnimation(const base::global::CRntString& sName) const override;

    float m_fMaxChargeDistance = 2000.0f;
    base::global::CRntString m_sLoopAnimation;
    base::global::CRntString m_sEndAnimation;
    base::global::CRntString m_sBlockedAnimation;
};
