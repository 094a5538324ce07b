// The state machine: update, state changes, ownership of the states.
#include "game/core/state/StateMachine.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"

// Drives one current state and carries out the changes it asks for. Update runs the state, lets it
// check its transitions and passes the successor it requested to ChangeState, which exits the old
// state and enters the new one. The table owns the states, while the weak pointers only refer to
// them.
CStateMachine::CStateMachine()
    : m_States(kStateTableBuckets, true, base::mem::E_ALLOC_RNTHASH),
      m_Variables(base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_AI) {}

CStateMachine::~CStateMachine() {
    // The states die while their table elements still exist, so GetNext stays valid during the
    // walk; Clear then drops the pointers left behind.
    for (auto* pElement = m_States.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        base::mem::Destroy(pElement->GetValue(), true);
    }
    m_States.Clear();
    m_PreviousState.Reset();
    m_CurrentState.Reset();
    m_DefaultState.Reset();
    m_InitialState.Reset();
}

void CStateMachine::DebugDraw() {
    if (CBaseState* pCurrent = GetCurrentState()) pCurrent->DebugDraw();
}

void CStateMachine::DebugDrawInfo(int32_t* pValue) {
    if (CBaseState* pCurrent = GetCurrentState()) pCurrent->DebugDrawInfo(pValue);
}

void CStateMachine::Update(float fElapsed) {
    CBaseState* pCurrent = GetCurrentState();
    if (pCurrent == nullptr) {
        // Its first update follows on the next call.
        if (CBaseState* pInitial = GetInitialState()) ChangeState(pInitial);
        return;
    }
    // Held weakly: the state's own code may end it.
    CBaseState::TStatePtr wpRunning = m_CurrentState;
    pCurrent->Update(fElapsed);
    // Resolved again after each call, because either one may have destroyed the state.
    if ((pCurrent = CBaseState::FromPtr(wpRunning)) != nullptr) pCurrent->CheckTransitions();
    if ((pCurrent = CBaseState::FromPtr(wpRunning)) == nullptr) return;  // the state ended itself
    if (CBaseState* pNext = pCurrent->TakeNextState()) ChangeState(pNext);
}

bool CStateMachine::ChangeState(CBaseState* pState) {
    if (pState == nullptr || pState == GetCurrentState()) return false;
    // Saved before m_CurrentState is overwritten. Enter resolves it afresh, so it receives null if
    // the old state died in its Exit.
    m_PreviousState = m_CurrentState;
    if (CBaseState* pOld = GetCurrentState()) pOld->Exit(pState);
    m_CurrentState = CBaseState::MakePtr(pState);
    pState->Enter(GetPreviousState());
    return true;
}

bool CStateMachine::AddState(CBaseState* pState) {
    PROJECT_ASSERT(pState != nullptr);
    const CType* pType = pState->GetType();
    if (m_States.Insert(pType != nullptr ? pType->GetName() : "", pState) == nullptr) return false;  // no memory
    // Set only after the insert succeeded, so a refused state is not tied to this machine.
    pState->SetMachine(this);
    return true;
}
