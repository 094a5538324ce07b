// CFriendlyKnightChaseState ("CHASE"): the friendly knight's fight beside the
// player. Against an enemy it closes to 200..400 units in x and strikes with
// "attack1", at most once per quarter second of settling; with the player as
// its target it escorts him at 50..(|lane| + 200) units and never strikes,
// standing still while he is near and not at full speed or rests in "relax",
// else following at half speed. Its default loop is "relaxscared" beside the
// player and "relax" against an enemy. It updates its target component itself.
//
// The target component is a weak reference. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/ai/states/AIChaseState.h"

class CTargetComponent;

class CFriendlyKnightChaseState : public CAIChaseState {
    DECLARE_TYPE(CFriendlyKnightChaseState, CAIChaseState)

public:
    // The band against an enemy; beside the player the near edge, and the far edge past the lane.
    static constexpr float kEnemyBandFar = 400.0f;
    static constexpr float kEnemyBandNear = 200.0f;
    static constexpr float kPlayerBandNear = 50.0f;
    static constexpr float kPlayerBandLaneMargin = 200.0f;
    // The strike's delay after a choice, and the time in state after which a strike is over.
    static constexpr float kChoiceDelay = 0.25f;
    static constexpr float kStrikeTime = 0.5f;
    // Beside the player: stand while he is nearer than this (squared, in x and y) and not at full speed.
    static constexpr float kEscortNearSquared = 250000.0f;
    static constexpr float kEscortSpeed = 0.5f;
    static constexpr const char* kStrike = "attack1";

    CFriendlyKnightChaseState();
    // Releases the target component.
    ~CFriendlyKnightChaseState() override;

    // The chase's references, then the target component (when empty or gone).
    void BindComponents() override;
    // The chase's entry; the strike may come after a random delay up to a quarter second.
    void Enter(CBaseState* pPrevious) override;
    // The band, the strike and the escort (see the file's banner).
    void Update(float fElapsed) override;
    // True without computing anything: the band is set in Update.
    bool UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t iSide, int32_t iListIndex,
                            int32_t iBehaviourPreset) override;

    int32_t GetPendingAttack() const { return m_iPendingAttack; }
    float GetAttackDelay() const { return m_fAttackDelay; }
    // The live target component, else null.
    CTargetComponent* GetTargetComponent() const;

private:
    // The strike when the delay has run out (pending 0), else none (-1).
    void ChooseStrike();
    // Requests "attack1" (not forced) for a pending strike; true when it started.
    bool LaunchStrike();
    // The navigation keeps the knight where it stands.
    void StandStill();
    // The speed of the escort: the factor, or 0 or a half beside the player.
    float EscortSpeed(const CEntity& player) const;

    int32_t m_iPendingAttack = -1;
    float m_fAttackDelay = 0.0f;
    float m_fChoiceDelay = kChoiceDelay;
    TComponentPtr m_TargetComponent;
};
