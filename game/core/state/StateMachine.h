// CStateMachine: runs one current state at a time out of the states it owns.
// With no current state it enters its initial state (normally a
// CInitialState, which hands over at once); otherwise each update runs the
// current state's Update and CheckTransitions and then makes the change that
// the state requested. One change: the old state's Exit with the new state,
// then the new state's Enter with the old one. Every state pointer is weak, so
// a state that died reads as none.
//
// The states live in a table keyed by the name of their type, used only to
// delete them with the machine. Users allocate machines with tag E_ALLOC_AI and
// build them by: create each state, CBaseState::Init (owner), AddState, then
// SetInitialState and SetDefaultState. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/WeakPtr.h"
#include "game/core/state/BaseState.h"
#include "game/core/types/Props.h"

class CStateMachine {
public:
    using TStateTable = base::global::CRntHash<CBaseState*>;

    // Bucket count of the state table.
    static constexpr uint32_t kStateTableBuckets = 37;

    // No initial, default, current or previous state; an empty state table.
    CStateMachine();
    CStateMachine(const CStateMachine&) = delete;
    CStateMachine& operator=(const CStateMachine&) = delete;
    // Deletes every state of the table in its order, then releases the state pointers.
    virtual ~CStateMachine();

    // Debug-draws the current state, when there is one.
    virtual void DebugDraw();
    // Debug-draws the current state's information, when there is one.
    virtual void DebugDrawInfo(int32_t* pValue);

    // One frame: the current state's update, its transition check and the change it
    // requested; without a current state, enters the initial state.
    void Update(float fElapsed);
    // Exits the current state and enters the new one; false (nothing changes) for
    // null or the current state itself.
    bool ChangeState(CBaseState* pState);

    // Takes ownership of the state under its type's name and sets its machine;
    // false (the caller keeps it) when memory is exhausted. The state is required.
    bool AddState(CBaseState* pState);
    // Sets the state entered when the machine has none.
    void SetInitialState(CBaseState* pState) { m_InitialState = CBaseState::MakePtr(pState); }
    // Sets the state users reset the machine to.
    void SetDefaultState(CBaseState* pState) { m_DefaultState = CBaseState::MakePtr(pState); }

    // The initial state; null when none or dead.
    CBaseState* GetInitialState() const { return CBaseState::FromPtr(m_InitialState); }
    // The default state; null when none or dead.
    CBaseState* GetDefaultState() const { return CBaseState::FromPtr(m_DefaultState); }
    // The current state; null before the first change or once it died.
    CBaseState* GetCurrentState() const { return CBaseState::FromPtr(m_CurrentState); }
    // The state current before the last change; null when none or dead.
    CBaseState* GetPreviousState() const { return CBaseState::FromPtr(m_PreviousState); }
    // Every state of the machine.
    const TStateTable& GetStates() const { return m_States; }
    // The machine's variables, which its states share (each made on its first write).
    CProps& GetVariables() { return m_Variables; }

private:
    CBaseState::TStatePtr m_InitialState;
    CBaseState::TStatePtr m_DefaultState;
    CBaseState::TStatePtr m_CurrentState;
    CBaseState::TStatePtr m_PreviousState;
    TStateTable m_States;
    CProps m_Variables;
};
