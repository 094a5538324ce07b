// CDisplayObjectState: one state of a display object's state machine, made
// from a state definition of its skin item type.
#pragma once

#include "base/global/RntString.h"
#include "gui/core/DisplayObjectStateDef.h"

namespace GUI {

class CDisplayObjectStateMachine;

class CDisplayObjectState {
public:
    CDisplayObjectState(const CDisplayObjectStateDef* pDef, CDisplayObjectStateMachine* pMachine)
        : m_pDef(pDef), m_pMachine(pMachine) {}

    const CDisplayObjectStateDef* GetDef() const { return m_pDef; }
    const base::global::CRntString& GetName() const { return m_pDef->GetName(); }
    // Null when the state plays none.
    CDisplayObjectAnimationDef* GetOnEnterAnimation() const { return m_pDef->GetOnEnterAnimation(); }
    CDisplayObjectStateMachine* GetMachine() const { return m_pMachine; }

private:
    const CDisplayObjectStateDef* m_pDef = nullptr;
    CDisplayObjectStateMachine* m_pMachine = nullptr;
};

}  // namespace GUI
