// The initial state: hands over to its chosen first state.
#include "game/core/state/InitialState.h"

DEFINE_TYPE(CInitialState) {}

CInitialState::CInitialState() = default;

CInitialState::~CInitialState() = default;

void CInitialState::SetDefaultName() { m_sName = "INITIAL"; }

void CInitialState::CheckTransitions() { SetNextState(m_HandoverState); }

void CInitialState::SetHandoverState(CBaseState* pState) {
    m_HandoverState.Assign(pState != nullptr ? pState->GetWeakRefTarget() : nullptr);
}
