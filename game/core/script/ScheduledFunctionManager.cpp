// The scheduled-call list.
#include "game/core/script/ScheduledFunctionManager.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/ScheduledFunction.h"
#include "game/core/types/Props.h"

namespace {

// Unlinks the first node holding the call; false when the list has none.
bool RemoveValue(CScheduledFunctionManager::TList& list, CScheduledFunction* pCall) {
    for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == pCall) {
            // Return at once after this, since the loop step would read the next pointer of a
            // removed node.
            list.RemoveNode(pNode);
            return true;
        }
    }
    return false;
}

// A handle may also answer a null name, which matches nothing.
bool HasName(CScheduledFunction* pCall, const char* pszName) {
    if (pCall->m_pFunction == nullptr) return false;  // a call without a function has no name
    const char* pszOwn = pCall->m_pFunction->GetName();
    return pszOwn != nullptr && base::global::CRntString::Compare(pszOwn, pszName) == 0;
}

}  // namespace

CScheduledFunctionManager::~CScheduledFunctionManager() {
    // The to-delete list only names active calls.
    m_toDelete.Clear();
    m_cleared.Clear();
    // A call is in the active or the added list, never in both, so these two loops delete each
    // call once.
    for (CScheduledFunction* pCall : m_active) base::mem::Delete(pCall);
    for (CScheduledFunction* pCall : m_added) base::mem::Delete(pCall);
    m_active.Clear();
    m_added.Clear();
}

int32_t CScheduledFunctionManager::Add(bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                                       const base::global::CRntString& sFormat, CProps* pParams) {
    // The counter moves on only after the call is stored, so a failed Add uses up no id: if 7 was
    // next, it is still next.
    int32_t iId = m_iNextId;
    CScheduledFunction* pCall = base::mem::New<CScheduledFunction>(
        base::mem::E_ALLOC_LOGIC, iId, bPersistent, bRunsWhilePaused, fDelay, pFunction, sFormat, pParams);
    if (pCall == nullptr) {
        // No call took ownership, so block and handle are freed one by one.
        base::mem::Delete(pParams);
        base::mem::Delete(pFunction);
        return -1;
    }
    if (m_added.PushBack(pCall) == nullptr) {
        // Here the call already owns both, and its destructor frees them; deleting them separately
        // as well would free them twice.
        base::mem::Delete(pCall);
        return -1;
    }
    ++m_iNextId;
    return iId;
}

uint32_t AddScheduledFunction(bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                              const base::global::CRntString& sFormat, CProps* pParams) {
    CScheduledFunctionManager* pManager = CScheduledFunctionManager::GetInstance();
    if (pManager == nullptr) {
        base::mem::Delete(pParams);
        base::mem::Delete(pFunction);
        // The same failure value as Add's -1, seen as unsigned: 0xFFFFFFFF.
        return static_cast<uint32_t>(-1);
    }
    return static_cast<uint32_t>(pManager->Add(bPersistent, bRunsWhilePaused, fDelay, pFunction, sFormat, pParams));
}

void CScheduledFunctionManager::MarkForDeletion(CScheduledFunction* pCall) {
    // RemoveValue unlinks only the first match, so a second entry could outlive its call and leave
    // a pointer to freed memory.
    if (!m_toDelete.Contains(pCall)) m_toDelete.PushBack(pCall);
}

template <class TMatch>
void CScheduledFunctionManager::DeleteAdded(TMatch match) {
    // The added list is never walked by Update, so its calls may go at once.
    for (auto* pNode = m_added.GetHead(); pNode != nullptr;) {
        // Read before the node and its call may go.
        auto* pNext = pNode->m_pNext;
        CScheduledFunction* pCall = pNode->m_value;
        if (match(pCall)) {
            m_added.RemoveNode(pNode);
            base::mem::Delete(pCall);
        }
        pNode = pNext;
    }
}

void CScheduledFunctionManager::DeleteById(int32_t iId) {
    for (CScheduledFunction* pCall : m_active) {
        if (pCall->m_iId == iId) MarkForDeletion(pCall);
    }
    DeleteAdded([iId](CScheduledFunction* pCall) { return pCall->m_iId == iId; });
}

void CScheduledFunctionManager::DeleteByName(const char* pszName) {
    PROJECT_ASSERT(pszName != nullptr);
    for (CScheduledFunction* pCall : m_active) {
        if (HasName(pCall, pszName)) MarkForDeletion(pCall);
    }
    DeleteAdded([pszName](CScheduledFunction* pCall) { return HasName(pCall, pszName); });
}

void CScheduledFunctionManager::ClearByPersistence(bool bPersistent) {
    if (m_bWalking) {
        // The walk holds these nodes: they are skipped from now on and the purge frees them.
        for (CScheduledFunction* pCall : m_active) {
            // A script may clear more than once during one walk; a call already noted is not added
            // again.
            if (pCall->m_bPersistent != bPersistent || m_cleared.Contains(pCall)) continue;
            m_cleared.PushBack(pCall);
            MarkForDeletion(pCall);
        }
    } else {
        for (auto* pNode = m_active.GetHead(); pNode != nullptr;) {
            auto* pNext = pNode->m_pNext;
            CScheduledFunction* pCall = pNode->m_value;
            if (pCall->m_bPersistent == bPersistent) {
                m_active.RemoveNode(pNode);
                RemoveValue(m_added, pCall);
                // The call must leave the to-delete list before it is freed, or the next purge
                // would compare and follow a dead pointer.
                RemoveValue(m_toDelete, pCall);
                base::mem::Delete(pCall);
            }
            pNode = pNext;
        }
    }
    // Needed in both cases, as calls still waiting would otherwise become active after the clear.
    DeleteAdded([bPersistent](CScheduledFunction* pCall) { return pCall->m_bPersistent == bPersistent; });
}

void CScheduledFunctionManager::Update(bool bPaused, float fStep) {
    if (m_bWalking) return;  // a call cannot run the scheduler again
    m_bWalking = true;
    // Calls append to the added list and the to-delete list only, so the walk's nodes stay.
    for (auto* pNode = m_active.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        CScheduledFunction* pCall = pNode->m_value;
        // A call held back by the pause keeps its remaining delay unchanged.
        if (bPaused && !pCall->m_bRunsWhilePaused) continue;
        if (!m_cleared.IsEmpty() && m_cleared.Contains(pCall)) continue;
        pCall->m_fDelay -= fStep;
        // With a delay of 0.5 and steps of 0.2, about 0.3 and 0.1 remain after two updates, and
        // the third goes below 0 and makes the call.
        if (pCall->m_fDelay <= 0.0f) {
            pCall->Call();
            // The call is still valid here even if its own script cancelled or cleared it, because
            // nothing active is freed during the walk; the mark is then simply not repeated.
            MarkForDeletion(pCall);
        }
    }
    m_bWalking = false;

    while (!m_toDelete.IsEmpty()) {
        CScheduledFunction* pCall = m_toDelete.GetHead()->m_value;
        m_toDelete.PopFront();
        // Deletes only what was still found in the active list, so an entry without an active call
        // frees nothing.
        if (RemoveValue(m_active, pCall)) base::mem::Delete(pCall);
    }
    // These pointers are stale after the purge. Left in place, one could match a later call made
    // at the same address, which the walk would then skip.
    m_cleared.Clear();

    // Comes after the walk, so a new call is first counted down in the next update, even with a
    // delay of 0. Taking from the front keeps the order of arrival.
    while (!m_added.IsEmpty()) {
        CScheduledFunction* pCall = m_added.GetHead()->m_value;
        m_added.PopFront();
        // The call has already left the added list, so without a place in the active one nothing
        // would own it.
        if (m_active.PushBack(pCall) == nullptr) base::mem::Delete(pCall);
    }
}
