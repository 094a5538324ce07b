// CFriendlyKnightTargetComponent: the target component of the friendly
// knight, an ally of the player. Every 6 s (and whenever it has no live
// target) it scores the team manager's combat candidates, nearest to the
// player first: the order bonus, the facing bonus, the own depth lane, fewer
// knights already on it; an enemy locked on the player is never chosen.
// Without a choice it follows the player. It keeps the count of knights on
// each target's AI component (m_iKnightsTargeting).
#pragma once

#include "game/components/ai/target/TargetComponent.h"

class CFriendlyKnightTargetComponent : public CTargetComponent {
    DECLARE_TYPE(CFriendlyKnightTargetComponent, CTargetComponent)

public:
    // Seconds between two choices of an enemy.
    static constexpr float kRetargetPeriod = 6.0f;
    // The score of nobody, and the first candidate's order bonus.
    static constexpr float kNoScore = -1000.0f;
    static constexpr float kFirstOrderBonus = 10.0f;
    // Bonuses and the malus per knight already on a candidate.
    static constexpr float kFacingBonus = 1.0f;
    static constexpr float kSameLaneBonus = 10.0f;
    static constexpr float kSameLaneDistance = 50.0f;
    static constexpr float kKnightMalus = 3.0f;

    // Releases the target's count.
    ~CFriendlyKnightTargetComponent() override;

    // The choice of an enemy when the period is over or no target lives.
    void Update(float fElapsed) override;
    // The collided entity becomes the target (the counts follow; the period runs on).
    void SetTarget(CEntity* pEntity) override;

    // The best scored candidate, or null.
    CEntity* ChooseEnemy() const;
    float GetRetargetTime() const { return m_fRetargetTime; }

private:
    // The target becomes the entity; the old target's count goes down, the new one's up.
    void Retarget(CEntity* pEntity);

    float m_fRetargetTime = 0.0f;
};
