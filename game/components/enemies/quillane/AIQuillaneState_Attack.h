// CAIQuillaneState_Attack ("QUILLANE_ATTACK"): the common base of Quillane's
// three attack substates, never put in the machine itself. It takes the
// attack that UNDERGROUND chose, plays its opening action or launches it at
// once, counts the hits of the run and, once the dive has ended, returns to
// UNDERGROUND with the next wait written. It also holds what the three share:
// the dive on a pending stage change and the dive and stun timers.
//
// The attack points into the shared definition. Weak reference to the
// successor. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/ai/states/AISubstate.h"

class CAIQuillaneState;
class CAttackDefinition;

class CAIQuillaneState_Attack : public CAISubstate {
    DECLARE_TYPE(CAIQuillaneState_Attack, CAISubstate)

public:
    // A timer that does not run.
    static constexpr float kTimerOff = -1.0f;
    // The stun after a failed attack, a blocked one or a missed grab.
    static constexpr float kStunTime = 4.0f;
    // The dive after a light hit.
    static constexpr float kDiveAfterHit = 1.0f;
    // The dive after a synchronized block.
    static constexpr float kDiveAfterBlock = 0.5f;

    CAIQuillaneState_Attack();
    ~CAIQuillaneState_Attack() override;

    // Names the state "QUILLANE_ATTACK".
    void SetDefaultName() override;
    // Time in state 0; the attack from "SelectedAttack" (cleared); its "InitialAnim" (cleared)
    // played, or the attack launched at once; no hits, not finished.
    void Enter(CBaseState* pPrevious) override;
    // Time in state 0; "TimeToAttack" from the attack's preset; the camera effect stopped.
    void Exit(CBaseState* pNext) override;
    // The common transitions, then UNDERGROUND once finished.
    void CheckTransitions() override;

    CAIQuillaneState* GetParent() const { return m_pParent; }
    void SetParent(CAIQuillaneState* pParent) { m_pParent = pParent; }
    void SetUndergroundState(CBaseState* pState) { m_UndergroundState = MakePtr(pState); }

    bool IsFinished() const { return m_bFinished; }
    CAttackDefinition* GetCurrentAttack() const { return m_pAttack; }
    int32_t GetHits() const { return m_iHits; }

protected:
    // Launches the run's attack through the AI attack component (when both exist).
    void LaunchRunAttack();
    // At the start of a dive: the pending preset action replaces it and the pending hook is called.
    void DiveOnPendingStageChange();
    // The stun timer: "stunned" while it runs, then the dive.
    void UpdateStunTimer(float& fStunTimer, float fElapsed);

    CAIQuillaneState* m_pParent = nullptr;
    TStatePtr m_UndergroundState;
    bool m_bFinished = false;
    CAttackDefinition* m_pAttack = nullptr;
    int32_t m_iHits = 0;
};
