// CAIPlayerDeadState ("PLAYERDEAD"): the target is dead; the entity waits
// until the target's life state is no longer dead.
//
// One weak link, no allocation. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAIPlayerDeadState : public CAIState {
    DECLARE_TYPE(CAIPlayerDeadState, CAIState)

public:
    CAIPlayerDeadState();
    ~CAIPlayerDeadState() override;

    // Names the state "PLAYERDEAD".
    void SetDefaultName() override;
    // The common transitions, then the return once a target lives again.
    void CheckTransitions() override;
    // The base's links and "m_ReturnState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    TStatePtr m_ReturnState;
};
