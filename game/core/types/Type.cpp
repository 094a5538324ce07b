// The run-time type record: member tables and the class test.
#include "game/core/types/Type.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/types/SFunction.h"
#include "game/core/types/SVariable.h"

using base::mem::E_ALLOC_LOGIC;
using base::mem::E_ALLOC_RNTHASH;

CType::~CType() { Clear(); }

void CType::Initialise() {
    // One existing table is enough to stop a rebuild, so the callbacks run again only after Clear
    // has set both pointers back to null.
    if (m_pVariables != nullptr || m_pFunctions != nullptr) return;  // initialised already
    m_pVariables = base::mem::New<TVariableTable>(E_ALLOC_LOGIC, kTableBuckets, true, E_ALLOC_RNTHASH);
    m_pFunctions = base::mem::New<TFunctionTable>(E_ALLOC_LOGIC, kTableBuckets, true, E_ALLOC_RNTHASH);
    // Own callback first: a name already present is not inserted again, so a
    // class's own definition wins over a base class's.
    for (const CType* pType = this; pType != nullptr; pType = pType->m_pParent) {
        // The callback receives this record, not pType, so each class owns separate copies of its
        // ancestors' member records and Clear on one class leaves the others intact.
        if (pType->m_pfnRegister != nullptr) pType->m_pfnRegister(this);
    }
}

void CType::Clear() {
    if (m_pVariables != nullptr) {
        // The member records go first, while the table's entries still lead to them; the table
        // itself is freed afterwards.
        for (auto* e = m_pVariables->GetHead(); e != nullptr; e = e->GetNext()) base::mem::Delete(e->GetValue());
        base::mem::Delete(m_pVariables);
        m_pVariables = nullptr;
    }
    if (m_pFunctions != nullptr) {
        for (auto* e = m_pFunctions->GetHead(); e != nullptr; e = e->GetNext()) base::mem::Delete(e->GetValue());
        base::mem::Delete(m_pFunctions);
        m_pFunctions = nullptr;
    }
}

bool CType::IsA(const CType* pOther) const {
    if (pOther == nullptr) return false;  // no type: nothing is one
    // Records are compared by address, not by name. With CLifeComponent derived from CComponent,
    // the second step matches CComponent, while the reverse question runs off the root and gives
    // false.
    for (const CType* pType = this; pType != nullptr; pType = pType->m_pParent) {
        if (pType == pOther) return true;
    }
    return false;
}

bool CType::AddVariable(SVariable* pVariable) {
    PROJECT_ASSERT(pVariable != nullptr);
    // The null test must come first, as the other two use the table. A null from Insert counts as
    // failure too; after false the caller's pointer is dangling.
    if (m_pVariables == nullptr || m_pVariables->Find(pVariable->m_sName) != nullptr ||
        m_pVariables->Insert(pVariable->m_sName, pVariable) == nullptr) {
        base::mem::Delete(pVariable);
        return false;
    }
    return true;
}

bool CType::AddFunction(SFunction* pFunction) {
    PROJECT_ASSERT(pFunction != nullptr);
    // Ownership passes in on every path, as in AddVariable: the table keeps the record or it is
    // deleted here.
    if (m_pFunctions == nullptr || m_pFunctions->Find(pFunction->m_sName) != nullptr ||
        m_pFunctions->Insert(pFunction->m_sName, pFunction) == nullptr) {
        base::mem::Delete(pFunction);
        return false;
    }
    return true;
}

SVariable* CType::FindVariable(const char* pFullName) const {
    PROJECT_ASSERT(pFullName != nullptr);
    if (m_pVariables == nullptr) return nullptr;  // not initialised: no variables
    // The table still owns the record found, so the pointer is good only until Clear.
    auto* e = m_pVariables->FindByName(pFullName);
    return e ? e->GetValue() : nullptr;
}
