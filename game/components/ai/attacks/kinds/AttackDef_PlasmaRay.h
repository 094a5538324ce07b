// CAttackDef_PlasmaRay: a ray that runs for a time and ends when the owner
// faces away from its target.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_PlasmaRay : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_PlasmaRay, CAttackDefinition)

public:
    // Seconds the ray runs, and with the AI attack component's short-ray flag.
    static constexpr float kRayTime = 6.25f;
    static constexpr float kShortRayTime = 2.25f;

    // The base marking, then the ray's clock at 0 ("PLASMA_RAY"/"ElapsedTime").
    void OnLaunched(CEntity* pOwner) override;
    // Advances the clock; ends the attack (and asks for the end animation) when its
    // animations stopped, the owner faces away or the time ran out.
    void Update(float fElapsed, CEntity* pOwner) override;
    // The base names, the loop and the end animation.
    bool MatchesAnimation(const base::global::CRntString& sName) const override;

    // The timed ray of the section: the clock, then the three end tests with the two limits.
    static void UpdateTimedRay(CAttackDefinition& attack, CEntity* pOwner, float fElapsed, const char* szSection,
                               float fLimit, float fShortLimit, const base::global::CRntString& sEndAnimation);

    base::global::CRntString m_sLoopAnimation;
    base::global::CRntString m_sEndAnimation;
};
