// GUI events: the name table, the record and its dispatch through the tree.
#include "gui/core/GUIEvent.h"

#include <cstring>

#include "base/global/RntDList.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectContainer.h"

using base::global::CRntString;
using base::global::CWeakPtr;

namespace GUI {

namespace {

// By kind number.
constexpr const char* kEventNames[E_GUI_EVENT_COUNT] = {
    "Enabled",
    "Disabled",
    "Selected",
    "Unselected",
    "ButtonPressed",
    "Left",
    "Right",
    "Up",
    "Down",
    "RSLeft",
    "RSRight",
    "RSUp",
    "RSDown",
    "Activated",
    "Cancel",
    "RButton",
    "LButton",
    "RTrigger",
    "LTrigger",
    "X",
    "Y",
    "TouchPressed",
    "TouchUnpressed",
    "TouchOver",
    "TouchClick",
    "GetDragNDrop",
    "OnStartDragNDrop",
    "OnEndDragNDrop",
    "OnUpdateDragNDrop",
    "Start",
    "L3",
    "R3",
    "L3Hold",
    "KeyTriggered",
    "ZoomIn",
    "ZoomOut",
    "SetDefault",
    "ActivateReleased",
};

using TPath = base::global::CRntDList<CWeakPtr<CTypedObject>>;

// The object of a path entry; null once it died.
CDisplayObject* Live(const CWeakPtr<CTypedObject>& ref) { return static_cast<CDisplayObject*>(ref.Get()); }

}  // namespace

EGUIEvent GetGUIEventTypeByName(const char* pName) {
    if (pName == nullptr) return E_GUI_EVENT_NONE;  // no name, no event
    const size_t uLength = std::strlen(pName);
    for (int32_t i = 0; i < E_GUI_EVENT_COUNT; ++i)
        if (std::strlen(kEventNames[i]) == uLength && CRntString::Compare(kEventNames[i], pName) == 0)
            return static_cast<EGUIEvent>(i);
    return E_GUI_EVENT_NONE;
}

const char* GetGUIEventName(int32_t iType) { return iType >= 0 && iType < E_GUI_EVENT_COUNT ? kEventNames[iType] : ""; }

SGUIEvent::SGUIEvent(CDisplayObject* pTarget, int32_t iType, CProps* pProps) : m_iType(iType), m_pProps(pProps) {
    if (pTarget != nullptr) m_target.Assign(pTarget->GetWeakRefTarget());
}

SGUIEvent::~SGUIEvent() {
    if (m_bOwnsProps) base::mem::Delete(m_pProps);
}

CDisplayObject* SGUIEvent::GetTarget() const { return Live(m_target); }

CProps* SGUIEvent::GetProps() {
    if (m_pProps == nullptr) {
        m_pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI, base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_APP);
        m_bOwnsProps = m_pProps != nullptr;
    }
    return m_pProps;
}

void SGUIEvent::Dispatch() {
    CDisplayObject* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // the target is gone
    // The path is taken before any handler runs, root first. Its entries are
    // weak: an ancestor destroyed meanwhile (the target having left it) is skipped.
    TPath path;
    for (CDisplayObjectContainer* p = pTarget->GetParent(); p != nullptr; p = p->GetParent())
        path.PushFront(CWeakPtr<CTypedObject>(p->GetWeakRefTarget()));

    m_iPhase = kPhaseCapture;
    for (auto* n = path.GetHead(); n != nullptr; n = n->m_pNext) {
        if (m_bStopped || GetTarget() == nullptr) return;  // stopped, or the target died on the way
        if (CDisplayObject* pAncestor = Live(n->m_value)) pAncestor->HandleEvent(*this);
    }

    pTarget = GetTarget();
    if (pTarget == nullptr || m_bStopped) return;
    m_iPhase = kPhaseTarget;
    pTarget->HandleEvent(*this);

    if (!m_bBubbles) return;
    m_iPhase = kPhaseBubbling;
    for (auto* n = path.GetTail(); n != nullptr; n = n->m_pPrev) {
        if (m_bStopped || GetTarget() == nullptr) return;  // stopped, or the target died on the way
        if (CDisplayObject* pAncestor = Live(n->m_value)) pAncestor->HandleEvent(*this);
    }
}

}  // namespace GUI
