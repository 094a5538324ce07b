// Handler connections and their table.
#include "gui/core/EventHandlerTable.h"

#include <cstdio>

#include "base/global/WeakPtr.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/EventHandler.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/LifeTracker.h"

namespace GUI {

namespace {

// The key of a kind: its number as unsigned decimal text.
struct SKindKey {
    explicit SKindKey(int32_t iType) { std::snprintf(m_acText, sizeof(m_acText), "%u", static_cast<uint32_t>(iType)); }
    char m_acText[12];
};

}  // namespace

CEventHandlerConnection::~CEventHandlerConnection() {
    base::mem::Delete(m_pHandler);
    base::mem::Delete(m_pTracker);
}

CEventHandlerTable::~CEventHandlerTable() {
    // May run inside a walk: a handler destroyed the holder (the walk then ends untouched).
    for (auto* e = m_lists.GetHead(); e != nullptr; e = e->GetNext())
        for (auto* n = e->GetValue().GetHead(); n != nullptr; n = n->m_pNext) base::mem::Delete(n->m_value);
}

void CEventHandlerTable::AddConnection(int32_t iEventType, IEventHandler* pHandler, ILifeTracker* pTracker,
                                       int32_t iPhaseMask) {
    PROJECT_ASSERT(pHandler != nullptr);
    const SKindKey key(iEventType);
    auto* pElement = m_lists.FindByName(key.m_acText);
    if (pElement == nullptr) pElement = m_lists.Insert(key.m_acText, TConnections());
    auto* pConnection = base::mem::New<CEventHandlerConnection>(base::mem::E_ALLOC_GUI, pHandler, iPhaseMask, pTracker);
    if (pElement == nullptr || pConnection == nullptr || pElement->GetValue().PushFront(pConnection) == nullptr) {
        // Out of memory: the connection is not made, and what it would have owned goes.
        if (pConnection != nullptr) base::mem::Delete(pConnection);
        else {
            base::mem::Delete(pHandler);
            base::mem::Delete(pTracker);
        }
    }
}

const CEventHandlerTable::TConnections* CEventHandlerTable::FindConnections(int32_t iEventType) const {
    const auto* pElement = m_lists.FindByName(SKindKey(iEventType).m_acText);
    return pElement != nullptr ? &pElement->GetValue() : nullptr;
}

void CEventHandlerTable::CallEventHandlers(SGUIEvent& event, CDisplayObject* pHolder) {
    PROJECT_ASSERT(pHolder != nullptr);
    if (event.m_bStopped || event.GetTarget() == nullptr) return;  // the target died while the event travelled
    auto* pElement = m_lists.FindByName(SKindKey(event.m_iType).m_acText);
    if (pElement == nullptr) return;  // no handler for this kind
    TConnections& connections = pElement->GetValue();
    const base::global::CWeakPtr<CTypedObject> holder(pHolder->GetWeakRefTarget());
    ++m_iWalks;
    for (auto* n = connections.GetHead(); n != nullptr;) {
        CEventHandlerConnection* pConnection = n->m_value;
        if (pConnection->m_pTracker != nullptr && !pConnection->m_pTracker->IsAlive()) {
            auto* pNext = n->m_pNext;
            if (m_iWalks == 1) {
                connections.RemoveNode(n);
                base::mem::Delete(pConnection);
            }
            n = pNext;
            continue;
        }
        if ((pConnection->m_iPhaseMask & event.m_iPhase) != 0) pConnection->m_pHandler->HandleEvent(event);
        // A handler that destroyed the holder took this table with it.
        if (holder.Get() == nullptr) return;
        if (event.m_bStopped || event.GetTarget() == nullptr) break;
        n = n->m_pNext;
    }
    --m_iWalks;
}

}  // namespace GUI
