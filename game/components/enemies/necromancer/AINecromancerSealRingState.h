// CAINecromancerSealRingState ("SEAL_RING"): the boss holds while its seal
// ring traps the player. It ends in DEAD_FINGER when the ring reports success
// or when the crazy state it began with has ended, and in INITIAL when the
// ring reports failure; the outcome flags are the AI blackboard's
// "SEALRING"/"success" and "fail", cleared on exit. References are weak.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAINecromancerSealRingState : public CAIState {
    DECLARE_TYPE(CAINecromancerSealRingState, CAIState)

public:
    // The AI blackboard's section and flags of the ring's outcome.
    static constexpr const char* kSection = "SEALRING";
    static constexpr const char* kSuccess = "success";
    static constexpr const char* kFail = "fail";

    CAINecromancerSealRingState();
    ~CAINecromancerSealRingState() override;

    // Names the state "SEAL_RING".
    void SetDefaultName() override;
    // The base's references, then the seal ring.
    void BindComponents() override;
    // Notes a crazy entry ("OnSealRing" then), and the outcome flags made when missing.
    void Enter(CBaseState* pPrevious) override;
    // Both outcome flags false.
    void Exit(CBaseState* pNext) override;
    // The common transitions, then success, failure and the end of the crazy state, the last winning.
    void CheckTransitions() override;
    // The base's links, "m_SuccessState", "m_FailState" and "m_CrazyEndedState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    bool HasEnteredCrazy() const { return m_bEnteredCrazy; }

    TStatePtr m_SuccessState;
    TStatePtr m_FailState;
    TStatePtr m_CrazyEndedState;

protected:
    bool m_bEnteredCrazy = false;
    TComponentPtr m_SealRing;
};
