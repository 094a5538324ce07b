// CAIDeadState ("DEAD"): the entity's own life state is dead. Animation event
// 32 sets the time at which the entity is destroyed ("Time To Delete" seconds
// after the event); the first update past that time destroys it through the
// deferred entity destruction. A revival (life state no longer dead) returns.
// Its transitions are only its own.
//
// One weak link, no allocation. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAIDeadState : public CAIState {
    DECLARE_TYPE(CAIDeadState, CAIState)

public:
    // The animation event that sets the delete time.
    static constexpr int32_t kEventDelete = 32;

    CAIDeadState();
    ~CAIDeadState() override;

    // Names the state "DEAD".
    void SetDefaultName() override;
    // Destroys the entity once the delete time has passed.
    void Update(float fElapsed) override;
    // Only the return once the life is no longer dead.
    void CheckTransitions() override;
    // The substate's, then event 32: the delete time, when none is set yet.
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // The base's links and "m_ReturnState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    float GetDeleteTime() const { return m_fDeleteTime; }

    TStatePtr m_ReturnState;

protected:
    float m_fDeleteTime = -1.0f;
};
