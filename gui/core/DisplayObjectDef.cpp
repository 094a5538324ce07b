// CDisplayObjectDef: the lists of states and child definitions.
#include "gui/core/DisplayObjectDef.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectStateDef.h"

using base::global::CRntString;

namespace GUI {

// Builds a tree in which each node owns its property set, its states and its children, so deleting
// the root frees everything below it. Children are built elsewhere and handed over through
// AppendChildDef, while states are made here on request. Both lookups walk a list from the front
// and return the first match.
DEFINE_TYPE(CDisplayObjectDef) {}

CDisplayObjectDef::CDisplayObjectDef() : m_sName(""), m_sClassName("") {}

CDisplayObjectDef::CDisplayObjectDef(const CRntString& sName, const CRntString& sClassName, CProps* pProps)
    : m_sName(sName), m_sClassName(sClassName), m_pProps(pProps) {}

CDisplayObjectDef::~CDisplayObjectDef() {
    // Deleting a child frees its own subtree in turn. The child does not take itself out of its
    // parent's list, so it must not be deleted separately.
    for (CDisplayObjectDef* pChild : m_childDefs) base::mem::Delete(pChild);
    for (CDisplayObjectStateDef* pState : m_stateDefs) base::mem::Delete(pState);
    base::mem::Delete(m_pProps);
}

CDisplayObjectDef* CDisplayObjectDef::FindChildDef(const CRntString& sName) const {
    for (CDisplayObjectDef* pChild : m_childDefs)
        if (pChild->GetName() == sName.CStr()) return pChild;
    return nullptr;
}

void CDisplayObjectDef::AppendChildDef(CDisplayObjectDef* pChild) {
    // A child with two parents would be deleted twice, so it must arrive without one.
    PROJECT_ASSERT(pChild != nullptr && pChild->m_pParent == nullptr);
    m_childDefs.PushBack(pChild);
    pChild->m_pParent = this;
}

CDisplayObjectStateDef* CDisplayObjectDef::FindStateDef(const CRntString& sName) const {
    for (CDisplayObjectStateDef* pState : m_stateDefs)
        if (pState->GetName() == sName.CStr()) return pState;
    return nullptr;
}

CDisplayObjectStateDef* CDisplayObjectDef::GetOrCreateStateDef(const CRntString& sName) {
    // Asking again for a known name returns the existing state.
    if (CDisplayObjectStateDef* pFound = FindStateDef(sName)) return pFound;
    auto* pState = base::mem::New<CDisplayObjectStateDef>(base::mem::E_ALLOC_GUI, sName);
    PROJECT_ASSERT(pState != nullptr);
    m_stateDefs.PushBack(pState);
    return pState;
}

}  // namespace GUI
