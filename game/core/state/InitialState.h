// CInitialState: the state a machine enters when it has none. Its only work is
// to hand over at once to a chosen first state: on the first check of its
// transitions it requests the handover state.
#pragma once

#include "game/core/state/BaseState.h"

class CInitialState : public CBaseState {
    DECLARE_TYPE(CInitialState, CBaseState)

public:
    // No handover state.
    CInitialState();
    ~CInitialState() override;

    // Names the state "INITIAL".
    void SetDefaultName() override;
    // Requests the handover state.
    void CheckTransitions() override;

    // Chooses the state handed over to (null: none).
    void SetHandoverState(CBaseState* pState);
    // The state handed over to; null when none or dead.
    CBaseState* GetHandoverState() const { return FromPtr(m_HandoverState); }

protected:
    TStatePtr m_HandoverState;
};
