// The message queue: styles, ordering, transitions, countdowns and the
// script functions of the messages.
#include "gui/core/MessageManager.h"

#include <lua.hpp>

#include "base/global/RntVector.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/modes/IngameMode.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Message.h"
#include "gui/core/MessageInfo.h"
#include "gui/core/MessageStyle.h"
#include "gui/widgets/Label.h"

using base::global::CRntString;

namespace GUI {

namespace {

// Every b, i, f, s and v value of the set in a new set (tag of the GUI); null for null.
CProps* CopyProps(CProps* pSource) {
    CProps* pCopy = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
    // A null source gives an empty set, which Transition relies on to pass its flag to "OnShown";
    // null comes back only when the allocation is refused.
    if (pCopy == nullptr || pSource == nullptr) return pCopy;  // allocation refused, or nothing to copy
    for (auto* e = pSource->GetNameTable().GetHead(); e != nullptr; e = e->GetNext()) {
        const CRntString& sName = e->GetKey();
        // The type letter picks the getter, and a value is set only if that getter succeeds.
        // Values of other types are left out of the copy.
        switch (e->GetValue().m_iType) {
            case 'b': {
                bool b = false;
                if (pSource->GetBool(sName, b, false)) pCopy->SetBool(sName, b);
                break;
            }
            case 'i': {
                int32_t i = 0;
                if (pSource->GetInt(sName, i, false)) pCopy->SetInt(sName, i);
                break;
            }
            case 'f': {
                float f = 0.0f;
                if (pSource->GetFloat(sName, f, false)) pCopy->SetFloat(sName, f);
                break;
            }
            case 's': {
                CRntString s("");
                if (pSource->GetString(sName, s, false)) pCopy->SetString(sName, s.CStr());
                break;
            }
            case 'v': {
                base::math::CVector3D v(0.0f, 0.0f, 0.0f);
                if (pSource->GetVector(sName, v, false)) pCopy->SetVector(sName, v);
                break;
            }
            default: break;
        }
    }
    return pCopy;
}

// Calls the dotted function with the object (when alive) and the properties
// (when present) under a protected call; missing functions and errors are debug lines.
void CallMessageFunction(const CRntString& sName, CDisplayObject* pObject, CProps* pProps) {
    lua_State* pState = g_pScriptState;
    // Tools and tests may run without a script state: nothing is called.
    if (sName.IsEmpty() || pState == nullptr) return;
    // The stack height is put back on each way out from here, which also drops the function's
    // result: message functions cannot answer.
    const int iTop = lua_gettop(pState);
    if (!LuaPushDottedFunction(pState, sName.CStr())) {
        LOG_DEBUG("gui", "Message function '%s' not found", sName.CStr());
        lua_settop(pState, iTop);
        return;
    }
    // Counts only what was pushed, so the positions shift: without an object the properties become
    // the first argument.
    int iArgs = 0;
    if (pObject != nullptr) iArgs += GetDisplayObjectScriptValues().PushDisplayObject(pState, pObject);
    if (pProps != nullptr) {
        LuaPushProps(pState, pProps);
        ++iArgs;
    }
    if (lua_pcall(pState, iArgs, 1, 0) != 0) {
        char szError[kLuaErrorTextSize];
        LuaCopyErrorText(pState, szError);
        LOG_DEBUG("gui", "Message function '%s' failed: %s", sName.CStr(), szError);
    }
    lua_settop(pState, iTop);
}

// As CallMessageFunction with a copy of the properties, so the function may hide the message.
void CallWithCopy(const CRntString& sName, CDisplayObject* pObject, CProps* pProps) {
    // A message without properties stays without them here, so the function then gets the object
    // alone.
    CProps* pCopy = pProps != nullptr ? CopyProps(pProps) : nullptr;
    CallMessageFunction(sName, pObject, pCopy);
    if (pCopy != nullptr) base::mem::Delete(pCopy);
}

// The in-game mode, when current, matches its scene to the messages.
void UpdateIngameSceneVisibility() {
    // Tools and tests run the GUI without a game manager.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    CGameModeBase* pMode = pManager != nullptr ? pManager->GetCurrentGameMode() : nullptr;
    if (pMode == nullptr || !(pMode->GetName() == "Ingame")) return;
    if (auto* pIngame = dynamic_cast<CIngameMode*>(pMode)) pIngame->UpdateSceneVisibility();
}

// The existing entry a stays before the new entry b.
bool StaysBefore(const SMessage& a, const SMessage& b) {
    // Higher priority comes first; ties go by id, which grows with each message. With priorities 5
    // (id 1) and 3 (id 2) queued, a new 3 (id 3) passes neither by default, as 2 < 3, and goes
    // last. If entry 2 has m_bNewMessagesFirst, 2 > 3 fails and the new one goes between them. The
    // flag of the queued entry decides, not that of the new one.
    const int32_t iA = a.m_pInfo->m_settings.m_iPriority;
    const int32_t iB = b.m_pInfo->m_settings.m_iPriority;
    if (iA != iB) return iA > iB;
    return a.m_pInfo->m_settings.m_bNewMessagesFirst ? a.m_iId > b.m_iId : a.m_iId < b.m_iId;
}

}  // namespace

// Defined here because the header only declares CProps, and deleting it needs the full type.
SMessageInfo::~SMessageInfo() {
    if (m_pProps != nullptr) base::mem::Delete(m_pProps);
}

CMessageManager::CMessageManager(CGUIManager* pGUI) : m_pGUI(pGUI), m_styles(37) {}

// Entries are unlinked and destroyed without Transition, so no message function is called and no
// next message is shown during teardown.
CMessageManager::~CMessageManager() {
    while (m_pHead != nullptr) {
        SMessage* pEntry = m_pHead;
        Unlink(pEntry);
        Destroy(pEntry);
    }
    for (auto* e = m_styles.GetHead(); e != nullptr; e = e->m_pNext) DestroyStyle(e->GetValue());
    m_styles.Clear();
}

// ---- Styles

void CMessageManager::AddMessageStyle(const char* pszName, CDisplayObject* pObject, CProps* pProps) {
    PROJECT_ASSERT(pszName != nullptr);
    // A style of the same name is replaced. Queued messages refer to their style by name, so they
    // find the new one from then on, but keep the settings copied when they were queued.
    if (auto* e = m_styles.FindByName(pszName)) {
        SMessageStyle* pOld = e->GetValue();
        m_styles.RemoveElement(e);
        DestroyStyle(pOld);
    }
    auto* pStyle = base::mem::New<SMessageStyle>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pStyle != nullptr, "gui", );
    pStyle->m_sName = CRntString(pszName);
    pStyle->m_object = CDisplayObjectRef(pObject);
    // The properties are only read here and are not freed, unlike those given to ShowMessage. A
    // label path that is not a string is ignored, and an empty path means that the object itself
    // is the label.
    if (pProps != nullptr) {
        static const CRntString s_labelPath("MessageLabelPath");
        if (pProps->GetType(s_labelPath) == 's') pProps->GetString(s_labelPath, pStyle->m_sLabelPath, false);
        pStyle->m_settings.Read(*pProps);
    }
    m_styles.Insert(pszName, pStyle);
    CDisplayObjectContainer* pRoot = m_pGUI != nullptr ? m_pGUI->GetRoot() : nullptr;
    if (pObject != nullptr && pRoot != nullptr) pRoot->AddChild(pObject);
}

const SMessageStyle* CMessageManager::FindStyle(const char* pszName) const {
    const auto* e = m_styles.FindByName(pszName);
    return e != nullptr ? e->GetValue() : nullptr;
}

// Looked up by name at each use, as AddMessageStyle may have replaced the style since the message
// was queued. Null when no style has the name.
SMessageStyle* CMessageManager::FindStyleOf(const SMessage* pEntry) const {
    const auto* e = m_styles.FindByName(pEntry->m_pInfo->m_sStyle.CStr());
    return e != nullptr ? e->GetValue() : nullptr;
}

void CMessageManager::DestroyStyle(SMessageStyle* pStyle) {
    // The object may have died before its style; then only the style is left to delete.
    if (CDisplayObject* pObject = pStyle->m_object.Get()) CGUIManager::DestroyDisplayObject(pObject);
    base::mem::Delete(pStyle);
}

// ---- Queue

int32_t CMessageManager::ShowMessage(const char* pszStyle, const char* pszText, CProps* pProps) {
    const SMessageStyle* pStyle = pszStyle != nullptr ? FindStyle(pszStyle) : nullptr;
    if (pStyle == nullptr) {
        LOG_DEBUG("gui", "No message style '%s'", pszStyle != nullptr ? pszStyle : "");
        // The properties belong to this call from the start: they are freed on failure and
        // otherwise pass to the message info, so the caller must not use them afterwards.
        if (pProps != nullptr) base::mem::Delete(pProps);
        return -1;
    }
    auto* pInfo = base::mem::New<SMessageInfo>(base::mem::E_ALLOC_GUI);
    if (pInfo == nullptr) {
        if (pProps != nullptr) base::mem::Delete(pProps);
        PROJECT_GUARD(false, "gui", -1);
    }
    pInfo->m_sStyle = pStyle->m_sName;
    // The style's settings go in first and the message's own properties are read over them. Both
    // land in a copy, so the style itself stays unchanged for later messages.
    pInfo->m_settings = pStyle->m_settings;
    if (pProps != nullptr) pInfo->m_settings.Read(*pProps);
    pInfo->m_pProps = pProps;
    pInfo->m_sText = CRntString(pszText != nullptr ? pszText : "");
    return Enqueue(pInfo);
}

int32_t CMessageManager::ShowMessageWithPriority(const char* pszStyle, const char* pszText, int32_t iPriority,
                                                 CProps* pProps) {
    // The priority travels as a property, so it overrides the style's. If no set can be made, the
    // message is still queued, with the style's priority.
    if (pProps == nullptr) pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
    if (pProps != nullptr) pProps->SetInt(CRntString("Priority"), iPriority);
    return ShowMessage(pszStyle, pszText, pProps);
}

int32_t CMessageManager::Enqueue(SMessageInfo* pInfo) {
    PROJECT_ASSERT(pInfo != nullptr);
    // Kept to tell below whether the new entry took over the head, which is what is on show.
    SMessage* pOldHead = m_pHead;
    auto* pEntry = base::mem::New<SMessage>(base::mem::E_ALLOC_GUI);
    if (pEntry == nullptr) {
        base::mem::Delete(pInfo);
        PROJECT_GUARD(false, "gui", -1);
    }
    pEntry->m_iId = m_iNextId++;
    pEntry->m_pInfo = pInfo;
    SMessage* pBefore = m_pHead;
    while (pBefore != nullptr && StaysBefore(*pBefore, *pEntry)) pBefore = pBefore->m_pNext;
    // pBefore is the first entry that must come after the new one, or null to append. In an empty
    // queue both neighbours are null, so the entry becomes head and tail at once.
    pEntry->m_pNext = pBefore;
    pEntry->m_pPrev = pBefore != nullptr ? pBefore->m_pPrev : m_pTail;
    if (pEntry->m_pPrev != nullptr) pEntry->m_pPrev->m_pNext = pEntry;
    else m_pHead = pEntry;
    if (pBefore != nullptr) pBefore->m_pPrev = pEntry;
    else m_pTail = pEntry;
    // Copied now because script functions called below may hide this message and free the entry.
    const int32_t iId = pEntry->m_iId;

    // A forced message switches a disabled queue back on, but only if it reached the head; further
    // back it would not be the one shown. The flag must be set before Resume, since Transition
    // does nothing while it is false.
    if (!m_bEnabled && m_pHead == pEntry && pEntry->m_pInfo->m_settings.m_bForceEnabled) {
        m_bEnabled = true;
        Resume();
        UpdateIngameSceneVisibility();
        // Resume brought the head in: the transition below would show it twice.
        return iId;
    }
    // An entry that lands behind the head changes nothing on show. A displaced head stays queued
    // and is shown anew when it is head again.
    if (m_pHead != pOldHead) Transition(pOldHead, m_pHead);
    return iId;
}

// Mends the neighbours, or the head and tail at the ends, and clears the entry's own links. It
// frees nothing: the caller now holds the entry and has to pass it to Destroy.
void CMessageManager::Unlink(SMessage* pEntry) {
    if (pEntry->m_pPrev != nullptr) pEntry->m_pPrev->m_pNext = pEntry->m_pNext;
    else m_pHead = pEntry->m_pNext;
    if (pEntry->m_pNext != nullptr) pEntry->m_pNext->m_pPrev = pEntry->m_pPrev;
    else m_pTail = pEntry->m_pPrev;
    pEntry->m_pPrev = pEntry->m_pNext = nullptr;
}

// The entry must already be off the queue, as no links are mended here.
void CMessageManager::Destroy(SMessage* pEntry) {
    if (pEntry->m_pInfo != nullptr) base::mem::Delete(pEntry->m_pInfo);
    base::mem::Delete(pEntry);
}

// Callers keep ids rather than pointers across script calls; null tells them that the message has
// gone meanwhile.
SMessage* CMessageManager::Find(int32_t iId) const {
    for (SMessage* p = m_pHead; p != nullptr; p = p->m_pNext)
        if (p->m_iId == iId) return p;
    return nullptr;
}

const SMessage* CMessageManager::FindMessage(int32_t iId) const { return Find(iId); }

int32_t CMessageManager::GetShownId() const { return m_pHead != nullptr ? m_pHead->m_iId : -1; }

int32_t CMessageManager::GetQueueLength() const {
    int32_t iCount = 0;
    for (const SMessage* p = m_pHead; p != nullptr; p = p->m_pNext) ++iCount;
    return iCount;
}

bool CMessageManager::IsPausingMessageShown() const {
    // Needs the queue enabled, unlike GetShownId, which also gives the head while messages are
    // suspended.
    return m_bEnabled && m_pHead != nullptr && m_pHead->m_pInfo->m_settings.m_bPauseGame;
}

void CMessageManager::HideMessage(int32_t iId) {
    SMessage* pEntry = Find(iId);
    if (pEntry == nullptr) {
        LOG_DEBUG("gui", "No message %d to hide", static_cast<int>(iId));
        return;
    }
    // Only the loss of the head changes the display. After Unlink, m_pHead is already the
    // successor, and the entry is destroyed last because Transition still needs its style name to
    // disable its object.
    const bool bWasHead = pEntry == m_pHead;
    Unlink(pEntry);
    // Out of the queue first: the functions the transition calls cannot reach it.
    if (bWasHead) Transition(pEntry, m_pHead);
    Destroy(pEntry);
}

void CMessageManager::Accept(SMessage* pEntry) {
    if (pEntry->m_bAccepted || pEntry->m_pInfo->m_settings.m_sOnAccept.IsEmpty()) return;
    // Set before the call, so a function that accepts the shown message again does not run a
    // second time for it.
    pEntry->m_bAccepted = true;
    const SMessageStyle* pStyle = FindStyleOf(pEntry);
    CallWithCopy(pEntry->m_pInfo->m_settings.m_sOnAccept, pStyle != nullptr ? pStyle->m_object.Get() : nullptr,
                 pEntry->m_pInfo->m_pProps);
}

void CMessageManager::AcceptShownMessage() {
    if (m_pHead == nullptr) {
        LOG_DEBUG("gui", "No message shown to accept");
        return;
    }
    // The id is taken first because the accept function may hide the message and free its entry.
    const int32_t iId = m_pHead->m_iId;
    Accept(m_pHead);
    // "OnAccept" may have hidden it already.
    HideMessage(iId);
}

void CMessageManager::Flush(bool bAccept) {
    if (m_pHead != nullptr) {
        SMessage* pShown = m_pHead;
        // Only the message on show is accepted; those waiting behind it are dropped without their
        // "OnAccept".
        if (bAccept) Accept(pShown);
        // The accept function may have changed the queue: whatever heads it now goes out.
        if (m_pHead != nullptr) {
            pShown = m_pHead;
            Unlink(pShown);
            // With null as the new message the object is switched off and no successor is brought
            // in.
            Transition(pShown, nullptr);
            Destroy(pShown);
        }
    }
    // Taken off the queue at once: functions called meanwhile queue into a new one.
    SMessage* pEntry = m_pHead;
    m_pHead = m_pTail = nullptr;
    // The waiting entries are simply deleted, with no transition. The next pointer is read before
    // Destroy frees the entry that holds it.
    while (pEntry != nullptr) {
        SMessage* pNext = pEntry->m_pNext;
        Destroy(pEntry);
        pEntry = pNext;
    }
}

// ---- Enabled, suspended and restored

void CMessageManager::SetEnabled(bool bEnabled) {
    if (bEnabled == m_bEnabled) return;
    // Changed before Resume, whose Transition would otherwise return at once.
    m_bEnabled = bEnabled;
    if (bEnabled) Resume();
    else Suspend();
    // Needed here as well as in Transition, because Suspend and the restoring of an unchanged head
    // do not go through Transition.
    UpdateIngameSceneVisibility();
}

void CMessageManager::Suspend() {
    if (m_pHead == nullptr) {
        LOG_DEBUG("gui", "No message shown to suspend");
        return;
    }
    // The id is kept, not the entry, as the message may be hidden while suspended. Its remaining
    // time stands still meanwhile, since Update does nothing when disabled.
    m_iSuspendedId = m_pHead->m_iId;
    const SMessageStyle* pStyle = FindStyleOf(m_pHead);
    if (CDisplayObject* pObject = pStyle != nullptr ? pStyle->m_object.Get() : nullptr) pObject->SetEnabled(false);
}

void CMessageManager::Resume() {
    const int32_t iSuspended = m_iSuspendedId;
    // Cleared before any function is called: one of them may disable messages again and store a
    // new id, which must not be wiped.
    m_iSuspendedId = -1;
    if (m_pHead == nullptr) return;  // no message queued
    // The same head just comes back: its object is enabled and "OnRestore" runs, while text and
    // remaining time stay as they were.
    if (m_pHead->m_iId == iSuspended) {
        const SMessageStyle* pStyle = FindStyleOf(m_pHead);
        CDisplayObject* pObject = pStyle != nullptr ? pStyle->m_object.Get() : nullptr;
        if (pObject != nullptr) pObject->SetEnabled(true);
        CallWithCopy(m_pHead->m_pInfo->m_settings.m_sOnRestore, pObject, m_pHead->m_pInfo->m_pProps);
        return;
    }
    // The head changed while disabled. Say 4 was suspended and 6 now leads: 4's object is switched
    // off and 6 is shown in full. If 4 has gone, Find gives null and only 6 is handled.
    Transition(Find(iSuspended), m_pHead);
}

void CMessageManager::RestoreShownMessage() {
    if (m_pHead == nullptr) return;  // no message queued
    const SMessageStyle* pStyle = FindStyleOf(m_pHead);
    // Only calls the function; the object is not enabled and the time is not restarted.
    CallWithCopy(m_pHead->m_pInfo->m_settings.m_sOnRestore, pStyle != nullptr ? pStyle->m_object.Get() : nullptr,
                 m_pHead->m_pInfo->m_pProps);
}

// ---- Transitions and time

void CMessageManager::Transition(SMessage* pOld, SMessage* pNew) {
    // While disabled the queue may change freely without any display; Resume later compares the
    // heads and catches up.
    if (!m_bEnabled) return;
    // The old message goes out before the new one comes in, because two messages of one style
    // share an object: the other order would leave the new message disabled.
    if (pOld != nullptr) {
        const SMessageStyle* pStyle = FindStyleOf(pOld);
        if (CDisplayObject* pObject = pStyle != nullptr ? pStyle->m_object.Get() : nullptr) {
            pObject->SetEnabled(false);
            // Focus is released only if this object holds it; a focus root set elsewhere is left
            // alone.
            if (m_pGUI != nullptr && m_pGUI->GetFocusRoot() == pObject) m_pGUI->SetFocusRoot(nullptr);
        }
    }
    if (pNew != nullptr) {
        const SMessageStyle* pStyle = FindStyleOf(pNew);
        CDisplayObject* pObject = pStyle != nullptr ? pStyle->m_object.Get() : nullptr;
        if (pStyle == nullptr) {
            LOG_DEBUG("gui", "Message %d has no style '%s'", static_cast<int>(pNew->m_iId),
                      pNew->m_pInfo->m_sStyle.CStr());
        } else if (pObject != nullptr) {
            CLabel* pLabel = nullptr;
            // Without a path the object must itself be a label, and the type is checked before the
            // cast. Without a label the message is still shown, but its text is not set.
            if (pStyle->m_sLabelPath.IsEmpty()) {
                if (CTypedObject::IsA(pObject, CLabel::GetStaticType())) pLabel = static_cast<CLabel*>(pObject);
            } else {
                pLabel = CLabel::Find(pObject, pStyle->m_sLabelPath.CStr());
            }
            if (pLabel != nullptr) pLabel->SetText(pNew->m_pInfo->m_sText);
            else LOG_DEBUG("gui", "Message style '%s' has no label", pStyle->m_sName.CStr());
            const SMessageSettings& settings = pNew->m_pInfo->m_settings;
            // Each showing starts the full time again, even if some had already run. A time not
            // above kTimeEpsilon leaves the initial -1, which Update skips, so the message stays
            // until hidden.
            if (settings.m_fTime > kTimeEpsilon) pNew->m_fRemaining = settings.m_fTime;
            pObject->SetEnabled(true);
            pObject->Redraw();
            if (!settings.m_sOnShown.IsEmpty()) {
                CProps* pCopy = CopyProps(pNew->m_pInfo->m_pProps);
                // True on the first showing; false when the message returns after being displaced.
                if (pCopy != nullptr) pCopy->SetBool(CRntString("bMsgFirstOnShownCall"), !pNew->m_bShownBefore);
                pNew->m_bShownBefore = true;
                // The function may hide or show messages: nothing of pNew is touched after it.
                CallMessageFunction(settings.m_sOnShown, pObject, pCopy);
                if (pCopy != nullptr) base::mem::Delete(pCopy);
            } else {
                pNew->m_bShownBefore = true;
            }
        } else {
            // A style whose object died still counts its time.
            if (pNew->m_pInfo->m_settings.m_fTime > kTimeEpsilon)
                pNew->m_fRemaining = pNew->m_pInfo->m_settings.m_fTime;
            pNew->m_bShownBefore = true;
        }
    }
    // Also reached with no new message, so the scene is matched again when the last one goes.
    UpdateIngameSceneVisibility();
}

void CMessageManager::Update(float fDt) {
    if (!m_bEnabled || m_pHead == nullptr) return;  // disabled, or no message queued
    // The walk goes by ids taken first: a transition's functions may show or hide messages.
    base::global::CRntVector<int32_t> ids;
    // Entries behind the head count down too once they have been shown. A 5-second message
    // displaced after 2 has 3 left and may run out unseen; if it gets back to the head in time, it
    // starts again from 5.
    for (SMessage* p = m_pHead; p != nullptr; p = p->m_pNext)
        if (p->m_fRemaining > 0.0f) ids.PushBack(p->m_iId);
    // Stops as soon as a function disables messages, leaving the rest of the times untouched. A
    // message first shown during this walk is not among the ids, so it loses no time until the
    // next update.
    for (uint32_t i = 0; i < ids.GetCount() && m_bEnabled; ++i) {
        SMessage* pEntry = Find(ids[i]);
        if (pEntry == nullptr || pEntry->m_fRemaining <= 0.0f) continue;
        pEntry->m_fRemaining -= fDt;
        // For an entry that is not the head, this removes it without a transition.
        if (pEntry->m_fRemaining <= kTimeEpsilon) HideMessage(pEntry->m_iId);
    }
}

}  // namespace GUI
