// CAINecromancerChaseState ("CHASE"): the necromancer's chase. It fights as
// the generic chase and hands over to the seal ring once the last phase
// begins. References are weak.
#pragma once

#include "game/components/ai/states/AIChaseState.h"

class CNecromancerAIComponent;

class CAINecromancerChaseState : public CAIChaseState {
    DECLARE_TYPE(CAINecromancerChaseState, CAIChaseState)

public:
    // The phase of the seal ring.
    static constexpr int32_t kSealRingPhase = 2;

    CAINecromancerChaseState();
    ~CAINecromancerChaseState() override;

    // The chase's references, then the necromancer's AI and its seal ring.
    void BindComponents() override;
    // The common transitions, then SEAL_RING in phase 2.
    void CheckTransitions() override;
    // The chase's links and "m_SealRingState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    // The live necromancer AI, else null.
    CNecromancerAIComponent* GetNecromancerAI() const;

    TStatePtr m_SealRingState;

protected:
    TComponentPtr m_NecromancerAI;
    TComponentPtr m_SealRing;
};
