// CDisplayObjectStateMachine: the named states of a display object, the
// current one and a pending one entered at the object's next update.
// Entering a state starts its on-enter animation on the object, leaving it
// stops that animation. Owned by the object; owns its states.
#pragma once

#include "base/global/RntHash.h"
#include "base/global/RntString.h"

namespace GUI {

class CDisplayObject;
class CDisplayObjectDef;
class CDisplayObjectState;
class CDisplayObjectStateDef;

class CDisplayObjectStateMachine {
public:
    explicit CDisplayObjectStateMachine(CDisplayObject* pOwner);
    virtual ~CDisplayObjectStateMachine();
    CDisplayObjectStateMachine(const CDisplayObjectStateMachine&) = delete;
    CDisplayObjectStateMachine& operator=(const CDisplayObjectStateMachine&) = delete;

    // One state per state definition, in order.
    void AddStates(const CDisplayObjectDef& def);
    // The state of the name (without regard to case), or null.
    CDisplayObjectState* FindState(const base::global::CRntString& sName) const;
    // The state of the name becomes pending with the force flag; a forced
    // pending state is entered first. Unknown names do nothing.
    void SetState(const base::global::CRntString& sName, bool bForce);
    // Enters the state: false for none, or for the current one unless forced.
    bool ChangeState(CDisplayObjectState* pState, bool bForce);
    // The pending (else current) state pending again, forced.
    void ResetCurrentState();
    // The pending state entered (with its force flag) and cleared.
    void EnterPendingState();

    CDisplayObjectState* GetPrevious() const { return m_pPrevious; }
    CDisplayObjectState* GetCurrent() const { return m_pCurrent; }
    CDisplayObjectState* GetPending() const { return m_pPending; }
    bool IsPendingForced() const { return m_bPendingForce; }
    uint32_t GetStateCount() const { return m_states.GetCount(); }

private:
    CDisplayObjectState* m_pPrevious = nullptr;
    CDisplayObjectState* m_pCurrent = nullptr;
    CDisplayObjectState* m_pPending = nullptr;
    bool m_bPendingForce = false;
    base::global::CRntHash<CDisplayObjectState*> m_states;
    CDisplayObject* m_pOwner = nullptr;
};

}  // namespace GUI
