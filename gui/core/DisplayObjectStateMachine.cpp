// CDisplayObjectStateMachine: pending and forced changes, on-enter animations.
#include "gui/core/DisplayObjectStateMachine.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/DisplayObjectState.h"
#include "gui/core/DisplayObjectStateDef.h"

using base::global::CRntString;

namespace GUI {

// Changes state in two steps: SetState looks the name up and only marks the state as pending, and
// EnterPendingState later carries the change out through ChangeState. A new request replaces an
// unforced pending one, but a forced one is entered on the spot before it is replaced. The owner
// is told of each change after its animations have been switched.
CDisplayObjectStateMachine::CDisplayObjectStateMachine(CDisplayObject* pOwner) : m_states(37), m_pOwner(pOwner) {
    PROJECT_ASSERT(pOwner != nullptr);
}

CDisplayObjectStateMachine::~CDisplayObjectStateMachine() {
    // The hash holds plain pointers, so the states are deleted before the entries are cleared.
    for (auto* e = m_states.GetHead(); e != nullptr; e = e->m_pNext) base::mem::Delete(e->GetValue());
    m_states.Clear();
}

void CDisplayObjectStateMachine::AddStates(const CDisplayObjectDef& def) {
    for (const CDisplayObjectStateDef* pStateDef : def.GetStateDefs()) {
        // The state keeps a pointer to its definition, which must therefore outlive this machine.
        auto* pState = base::mem::New<CDisplayObjectState>(base::mem::E_ALLOC_GUI, pStateDef, this);
        PROJECT_ASSERT(pState != nullptr);
        m_states.Insert(pStateDef->GetName(), pState);
    }
}

CDisplayObjectState* CDisplayObjectStateMachine::FindState(const CRntString& sName) const {
    const auto* e = m_states.Find(sName);
    return e != nullptr ? e->GetValue() : nullptr;
}

void CDisplayObjectStateMachine::SetState(const CRntString& sName, bool bForce) {
    CDisplayObjectState* pState = FindState(sName);
    if (pState == nullptr) return;  // no state of that name: the current one stays
    // A forced change is never lost to a later one.
    if (m_pPending != nullptr && m_bPendingForce) ChangeState(m_pPending, true);
    m_pPending = pState;
    m_bPendingForce = bForce;
}

bool CDisplayObjectStateMachine::ChangeState(CDisplayObjectState* pState, bool bForce) {
    if (pState == nullptr || (!bForce && pState == m_pCurrent)) return false;
    m_pPrevious = m_pCurrent;
    // The old animation stops before the new one starts. On a forced re-entry both are the same
    // one, and the reverse order would stop what was just started.
    if (m_pPrevious != nullptr && m_pPrevious->GetOnEnterAnimation() != nullptr)
        m_pOwner->StopAnimations(m_pPrevious->GetOnEnterAnimation());
    m_pCurrent = pState;
    if (pState->GetOnEnterAnimation() != nullptr) m_pOwner->StartAnimation(pState->GetOnEnterAnimation());
    static const CRntString s_none("");
    m_pOwner->OnStateChanged(m_pPrevious != nullptr ? m_pPrevious->GetName() : s_none, pState->GetName());
    return true;
}

void CDisplayObjectStateMachine::ResetCurrentState() {
    // The target is noted first because the call below may alter the current state.
    CDisplayObjectState* pTarget = m_pPending != nullptr ? m_pPending : m_pCurrent;
    if (pTarget == nullptr) return;  // no state entered yet
    if (m_pPending != nullptr && m_bPendingForce) ChangeState(m_pPending, true);
    m_pPending = pTarget;
    m_bPendingForce = true;
}

void CDisplayObjectStateMachine::EnterPendingState() {
    if (m_pPending == nullptr) return;  // nothing pending
    CDisplayObjectState* pPending = m_pPending;
    const bool bForce = m_bPendingForce;
    // Cleared before the change, so that a request made while the owner is being notified stays
    // pending.
    m_pPending = nullptr;
    m_bPendingForce = false;
    ChangeState(pPending, bForce);
}

}  // namespace GUI
