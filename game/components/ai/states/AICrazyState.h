// CAICrazyState ("CRAZY"): the entity's own life state is crazy; it waits to be
// finished. The effect "crazy" shows while the state lasts; a definition that
// asks for it plays the enemy life's crazy action; an armoured enemy with a
// wall within 500 toward the player ends its crazy state. It returns once the
// life state is no longer crazy.
//
// Weak references, no allocation. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAICrazyState : public CAIState {
    DECLARE_TYPE(CAICrazyState, CAIState)

public:
    // The armoured enemy's wall test reaches this far toward the player.
    static constexpr float kArmourWallDistance = 500.0f;

    CAICrazyState();
    ~CAICrazyState() override;

    // Names the state "CRAZY".
    void SetDefaultName() override;
    // The base's references, then the animation component for the crazy action.
    void BindComponents() override;
    // Time in state 0; the effect "crazy" starts.
    void Enter(CBaseState* pPrevious) override;
    // The effect, the crazy action and the armour's wall test (see the banner).
    void Update(float fElapsed) override;
    // Time in state 0; the effect "crazy" stops.
    void Exit(CBaseState* pNext) override;
    // The common transitions, then the return once the life is no longer crazy.
    void CheckTransitions() override;
    // The base's links and "m_ReturnState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    TStatePtr m_ReturnState;

protected:
    // Starts (restart, shown) or stops the owner's effect "crazy"; nothing without one.
    void SetCrazyEffect(bool bOn);

    TComponentPtr m_CrazyAnimation;
};
