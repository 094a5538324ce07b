// CList: renderers, selection, scrolling and activation over a data set.
#include "gui/widgets/List.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaNamedFunction.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/widgets/IDataSet.h"
#include "gui/widgets/ItemRenderer.h"
#include "gui/widgets/Scroller.h"

using base::global::CRntString;

namespace GUI {

// Maps a window of m_iRendererCount renderers onto a larger data set: position i shows entry
// m_iFirstShown + i, and m_iSelected is an entry index, not a position. Properties and new data
// mostly just set marks, and UpdateLayout then rebuilds renderers, refreshes their values and
// autoselects, in that order. Pad steps, clicks, scripts and scrolling change the selection
// through SelectItem, which moves the window, sends events to the renderers and calls the callback
// last. Handlers and the callback may destroy the list, so several methods hold a weak reference
// to themselves across such calls.
DEFINE_TYPE(CList) {}

CList::CList() : m_renderers(10, 10) {}

CList::~CList() {
    base::mem::Delete(m_pDataSet);
    base::mem::Delete(m_pCallback);
}

// ---- Overrides

void CList::SetDefaults() {
    CDisplayObjectContainer::SetDefaults();
    // An empty type matters beyond the reset: SetStringProperty takes a renderer type only while
    // this one is empty.
    m_sRendererType = "";
    m_sRendererSkinItemType = "";
    m_iRendererCount = 0;
    base::mem::Delete(m_pDataSet);
    m_pDataSet = nullptr;
    m_iFirstShown = 0;
    m_iSelected = -1;
    m_bSelectionLoops = true;
    m_bSelectDisabledItems = false;
    m_bAutoselect = true;
    m_bActivateOnSelected = false;
    base::mem::Delete(m_pCallback);
    m_pCallback = nullptr;
    SetFocusIndex(1);
    SetFocusable(true);
    m_bValuesToRefresh = true;
}

void CList::OnRelease() {
    base::mem::Delete(m_pDataSet);
    // Cleared because the destructor and SetDefaults delete the same member again. The callback is
    // kept here and goes with one of those two.
    m_pDataSet = nullptr;
    CDisplayObjectContainer::OnRelease();
}

bool CList::SetBoolProperty(const CRntString& sName, bool bValue) {
    if (sName == "ItemSelectionLoops") m_bSelectionLoops = bValue;
    else if (sName == "SelectDisabledItems") m_bSelectDisabledItems = bValue;
    else if (sName == "ItemActivateOnSelected") m_bActivateOnSelected = bValue;
    else if (sName == "Autoselect") m_bAutoselect = bValue;
    else return CDisplayObjectContainer::SetBoolProperty(sName, bValue);
    return true;
}

bool CList::SetIntProperty(const CRntString& sName, int32_t iValue) {
    if (sName == "NumItemRenderers") {
        // Once renderers exist their number is fixed, as the window arithmetic in SelectItem,
        // ScrollTo and GetScrollSteps counts on it. The name is still reported as handled. After
        // DestroyChildren has emptied the vector a count is accepted again.
        if (m_renderers.GetCount() > 0) {
            LOG_DEBUG("gui", "List '%s': the renderers exist, their count stays", m_sName.CStr());
            return true;
        }
        m_iRendererCount = iValue;
        // Count and type may come in either order, as each sets the mark. If a layout update falls
        // between them, the rebuild makes nothing and clears the mark, and the second property
        // sets it again.
        m_bRenderersToRebuild = true;
        m_bRedrawDirty = true;
        return true;
    }
    if (sName == "FocusIdx") {
        SetFocusIndex(iValue);
        return true;
    }
    return false;
}

bool CList::SetStringProperty(const CRntString& sName, const char* pValue) {
    // Null is read as empty text for the two names handled here; the container gets the original
    // pointer.
    const char* pText = pValue != nullptr ? pValue : "";
    if (sName == "ItemRendererType") {
        if (!m_sRendererType.IsEmpty()) {
            LOG_DEBUG("gui", "List '%s': the renderer type is '%s' already", m_sName.CStr(), m_sRendererType.CStr());
            return true;
        }
        m_sRendererType = pText;
        m_bRenderersToRebuild = true;
        m_bRedrawDirty = true;
        return true;
    }
    if (sName == "ItemRendererSkinItemType") {
        // Read only while a renderer is being created, so it has to be set before the rebuild; it
        // changes nothing on renderers that exist.
        m_sRendererSkinItemType = pText;
        return true;
    }
    return CDisplayObjectContainer::SetStringProperty(sName, pValue);
}

// Returns the number of values pushed for the script, so 0 means "no result" and not an error. A
// name that is not in the table goes on to the container.
int CList::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod {
        E_GET_SELECTED_RENDERER_IDX,
        E_GET_SELECTED_ID,
        E_SET_SELECTED_ID,
        E_SET_SELECTED_FIRST_NEW,
        E_SET_CALLBACK,
        E_GET_RENDERER_BY_VALUE,
        E_GET_RENDERER_BY_INDEX
    };
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"GetSelectedItemRendererIdx", "", E_GET_SELECTED_RENDERER_IDX},
        {"GetSelectedItemID", "", E_GET_SELECTED_ID},
        {"SetSelectedItemID", "s", E_SET_SELECTED_ID},
        {"SetSelectedFirstNewItem", "", E_SET_SELECTED_FIRST_NEW},
        {"SetOnItemSelectedCallback", "s", E_SET_CALLBACK},
        {"GetItemRendererByValue", "s", E_GET_RENDERER_BY_VALUE},
        {"GetItemRendererByIndex", "f", E_GET_RENDERER_BY_INDEX},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObjectContainer::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    // Needed only from here on: a probe has been answered above without touching the Lua state.
    PROJECT_ASSERT(pState != nullptr);
    char acText[base::file::CRntFile::kTextFieldSize] = {};
    const uint32_t uCount = m_pDataSet != nullptr ? m_pDataSet->GetCount() : 0;
    switch (pMethod->eMethod) {
        case E_GET_SELECTED_RENDERER_IDX:
            if (uCount == 0 || m_iSelected < 0) return 0;
            // The position in the window, counted from 0, not the entry index: entry 5 selected
            // with entry 2 shown first gives 3.
            return LuaPushResults(pState, "i", static_cast<int>(m_iSelected - m_iFirstShown));
        case E_GET_SELECTED_ID: return LuaPushResults(pState, "s", GetEntryId(m_iSelected).CStr());
        case E_SET_SELECTED_ID: {
            pArgs->m_values.ReadFormatFromStart("s", acText);
            if (m_pDataSet == nullptr) return 0;  // no data set given yet
            const int32_t iIndex = m_pDataSet->IndexOf(CRntString(acText));
            if (iIndex >= 0) SelectItem(iIndex, true);
            return 0;
        }
        case E_SET_SELECTED_FIRST_NEW: {
            if (uCount == 0) return 0;
            // Without any new entry this stays 0, so the first entry is selected instead.
            int32_t iNew = 0;
            for (uint32_t i = 0; i < uCount; ++i)
                if (m_pDataSet->IsNew(i)) {
                    iNew = static_cast<int32_t>(i);
                    break;
                }
            const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
            // ScrollTo ignores a first entry beyond the last step, hence the limit. With 10
            // entries, 4 renderers and entry 8 new, it scrolls to min(8, 6) = 6, and entry 8 is
            // then selected at position 2.
            ScrollTo(std::min(iNew, GetScrollSteps()));
            // The selection callback may have destroyed the list.
            if (self.Get() != nullptr) SelectItem(iNew, true);
            return 0;
        }
        case E_SET_CALLBACK: {
            pArgs->m_values.ReadFormatFromStart("s", acText);
            auto* pFunction = base::mem::New<CLuaNamedFunction>(base::mem::E_ALLOC_LUA, CRntString(acText), pState);
            PROJECT_GUARD(pFunction != nullptr, "gui", 0);
            // The list owns the function from here and deletes the one it replaces.
            SetOnItemSelectedCallback(pFunction);
            return 0;
        }
        case E_GET_RENDERER_BY_VALUE: {
            pArgs->m_values.ReadFormatFromStart("s", acText);
            if (m_pDataSet == nullptr) return 0;  // no data set given yet
            const int32_t iIndex = m_pDataSet->IndexOf(CRntString(acText));
            // Only an entry inside the window has a renderer. For one scrolled out of view the
            // position is negative or past the last renderer, and the script gets no result.
            CItemRenderer* pRenderer = iIndex >= 0 ? GetItemRenderer(iIndex - m_iFirstShown) : nullptr;
            return pRenderer != nullptr ? GetDisplayObjectScriptValues().PushDisplayObject(pState, pRenderer) : 0;
        }
        case E_GET_RENDERER_BY_INDEX: {
            float fIndex = 0.0f;
            pArgs->m_values.ReadFormatFromStart("f", &fIndex);
            // The number plus 0.5, truncated toward zero (-1 gives 0).
            const float fPosition = std::trunc(fIndex + 0.5f);
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // is turned away before the cast to an integer.
            if (!(fPosition >= 0.0f && fPosition < static_cast<float>(m_renderers.GetCount()))) return 0;
            CItemRenderer* pRenderer = GetItemRenderer(static_cast<int32_t>(fPosition));
            return pRenderer != nullptr ? GetDisplayObjectScriptValues().PushDisplayObject(pState, pRenderer) : 0;
        }
    }
    return 0;
}

void CList::ApplyLayout() {
    CDisplayObjectContainer::ApplyLayout();
    if (m_pRendererContainer == nullptr) return;  // renderers are made with the first data set
    const SDisplayTransform& t = m_local.m_transform;
    // SetSize keeps a size within 0.00001; a new one marks the container and its parents and lays it out.
    m_pRendererContainer->SetSize(base::math::CVector2D(t.m_fSizeX, t.m_fSizeY));
}

void CList::OnSelected(SGUIEvent& event) {
    // Without properties on the event the focus counts as coming in backwards.
    bool bBackwards = true;
    if (event.m_pProps != nullptr) event.m_pProps->GetBool(CRntString("SelectedBackwards"), bBackwards, false);
    const uint32_t uCount = m_pDataSet != nullptr ? m_pDataSet->GetCount() : 0;
    const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
    // Without looping the selection restarts at the end the focus came from: with 5 entries, entry
    // 4 when backwards, else entry 0. With looping the earlier selection is kept.
    if (!m_bSelectionLoops && uCount > 0) {
        SelectItem(bBackwards ? static_cast<int32_t>(uCount) - 1 : 0, false);
        if (self.Get() == nullptr) return;  // the handler destroyed the list
    }
    // SelectItem accepts disabled entries too, so the end entry may not be selectable; the step
    // then walks on from it, away from that end. An entry that is fine is not selected anew, its
    // renderer just hears the event.
    if (m_iSelected < 0 || !IsSelectable(m_iSelected)) SelectStep(!bBackwards);
    else if (CItemRenderer* pRenderer = GetSelectedRenderer()) SendToRenderer(pRenderer, E_GUI_EVENT_SELECTED);
}

void CList::OnUnselected(SGUIEvent& event) {
    if (CItemRenderer* pRenderer = GetSelectedRenderer()) pRenderer->OnUnselected(event);
}

void CList::OnActivated(SGUIEvent& event) {
    // The phase test keeps out the capture phase, in which the event is still on its way down to
    // its target.
    if (event.m_iPhase == SGUIEvent::kPhaseTarget || event.m_iPhase == SGUIEvent::kPhaseBubbling)
        ActivateSelected(event);
}

// Left and right do not move the selection, they activate it. ActivateSelected reads the direction
// from the event type, so scripts can tell the two from the activation button.
void CList::OnLeft(SGUIEvent& event) { OnActivated(event); }

void CList::OnRight(SGUIEvent& event) { OnActivated(event); }

void CList::OnTouchClick(SGUIEvent& event) {
    // A bubbling click has already passed its target, so the selection is left alone and only the
    // activation follows.
    if (event.m_iPhase == SGUIEvent::kPhaseBubbling) {
        ActivateSelected(event);
        return;
    }
    const uint32_t uCount = m_pDataSet != nullptr ? m_pDataSet->GetCount() : 0;
    const CDisplayObject* pTarget = event.GetTarget();
    if (uCount == 0 || pTarget == nullptr) return;  // empty, or the target died
    int32_t iPosition = -1;
    // The target is matched by address against the renderers themselves, and a disabled renderer
    // is passed over, so a click on it does nothing here.
    for (uint32_t i = 0; i < m_renderers.GetCount(); ++i)
        if (m_renderers[i] == pTarget && m_renderers[i]->GetGlobals().m_bEnabled) iPosition = static_cast<int32_t>(i);
    if (iPosition < 0) return;
    const int32_t iEntry = m_iFirstShown + iPosition;
    if (!IsSelectable(iEntry)) return;
    const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
    const bool bChanged = SelectItem(iEntry, true);
    // The selection callback may have destroyed the list.
    if (self.Get() == nullptr) return;
    // With m_bActivateOnSelected a changed selection has already been activated inside SelectItem,
    // and a second call would activate it twice. A click on the entry selected before changes
    // nothing, so it is activated here in both modes.
    if (!m_bActivateOnSelected || !bChanged) ActivateSelected(event);
    event.m_bStopped = true;
}

void CList::OnUp(SGUIEvent& event) { StepFromEvent(event, false); }

void CList::OnDown(SGUIEvent& event) { StepFromEvent(event, true); }

void CList::StepFromEvent(SGUIEvent& event, bool bForward) {
    if (m_pDataSet == nullptr) return;  // no data set given yet
    // Without looping the ends leave the event to the parent, so the focus moves on.
    if (!m_bSelectionLoops && !(bForward ? HasSelectableAfter() : HasSelectableBefore())) return;
    // The event is stopped only when the selection moved. In a looping list whose only selectable
    // entry is selected already, it goes on unstopped.
    if (SelectStep(bForward)) event.m_bStopped = true;
}

void CList::SetScrollPct(int32_t iReserved, float fFraction) {
    (void)iReserved;
    if (m_pDataSet == nullptr) return;  // no data set given yet
    // Rounded down, so the last step needs the full fraction: with 6 steps, 0.5 gives 3, 0.99
    // gives 5 and 1.0 gives 6.
    ScrollTo(static_cast<int32_t>(std::floor(fFraction * static_cast<float>(GetScrollSteps()))));
}

int32_t CList::GetScrollSteps() {
    if (m_pDataSet == nullptr) return 0;  // no data set given yet
    return std::max(0, static_cast<int32_t>(m_pDataSet->GetCount()) - m_iRendererCount);
}

void CList::BuildContent() {
    DestroyChildren();
    auto* pContainer = base::mem::New<CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pContainer != nullptr, "gui", );
    pContainer->Init(CRntString(kRendererContainerName), nullptr);
    pContainer->SetLayout(CRntString("CVerticalLayout"), nullptr);
    // Until AddChild succeeds nothing else owns the container, so it is destroyed here on failure.
    // m_pRendererContainer then stays null from DestroyChildren, and CreateItemRenderer makes no
    // renderers.
    if (!AddChild(pContainer)) {
        CGUIManager::DestroyDisplayObject(pContainer);
        return;
    }
    m_pRendererContainer = pContainer;
}

void CList::DestroyChildren() {
    CDisplayObjectContainer::DestroyChildren();
    // The renderers went with their container.
    m_renderers.Resize(0);
    // The count goes too, so "NumItemRenderers" has to be set again before a rebuild makes
    // renderers.
    m_iRendererCount = 0;
    m_pRendererContainer = nullptr;
}

void CList::UpdateLayout() {
    // The rebuild comes first because it drops the selection and the window and marks the values.
    // The refresh comes before the autoselection so that a renderer already has its entry when it
    // hears that it is selected.
    if (m_bRenderersToRebuild) RebuildItemRenderers();
    RefreshItemValues();
    if (m_bAutoselect && m_iSelected < 0) {
        const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
        // Entry 0 is taken even when disabled; it then becomes the selection without its renderer
        // being told. With no entries SelectItem changes nothing, and the next layout update tries
        // again.
        SelectItem(0, true);
        if (self.Get() == nullptr) return;  // the handler destroyed the list
    }
    CDisplayObjectContainer::UpdateLayout();
}

// ---- Data and callback

void CList::SetDataSet(IDataSet* pDataSet) {
    // Has to come before the reset below, since the renderer is found from m_iSelected and
    // m_iFirstShown. The callback is not called for this deselection.
    if (CItemRenderer* pRenderer = GetSelectedRenderer()) SendToRenderer(pRenderer, E_GUI_EVENT_UNSELECTED);
    m_iSelected = -1;
    m_iFirstShown = 0;
    m_bValuesToRefresh = true;
    // The same set given again stays.
    if (pDataSet != m_pDataSet) base::mem::Delete(m_pDataSet);
    m_pDataSet = pDataSet;
    // Needs the new data set in place, as the number of steps comes from its count. The renderers
    // keep their former entries until the values are refreshed.
    UpdateScroller();
    m_bRedrawDirty = true;
}

void CList::SetOnItemSelectedCallback(ILuaFunction* pFunction) {
    if (pFunction != m_pCallback) base::mem::Delete(m_pCallback);
    m_pCallback = pFunction;
}

// ---- Selection and scrolling

bool CList::IsSelectable(int32_t iIndex) const {
    // The range test guards the cast below and lets callers pass -1 or an index past the end.
    if (m_pDataSet == nullptr || iIndex < 0 || static_cast<uint32_t>(iIndex) >= m_pDataSet->GetCount()) return false;
    return m_bSelectDisabledItems || m_pDataSet->IsEnabled(static_cast<uint32_t>(iIndex));
}

// With 5 entries, 5 gives 0, -1 gives 4, and -7 leaves a remainder of -2 and gives 3. The
// remainder by zero is undefined, so SelectItem and SelectStep return early on an empty set.
int32_t CList::WrapIndex(int32_t iIndex) const {
    const auto iCount = static_cast<int32_t>(m_pDataSet->GetCount());
    // Any negative index wraps too (one below minus the count would stay negative).
    const int32_t iWrapped = iIndex % iCount;
    return iWrapped < 0 ? iWrapped + iCount : iWrapped;
}

// The order matters: the old renderer is told first, then the window moves and is refilled, then
// the new renderer is told, and the callback comes last. An index that wraps to the current
// selection returns false without any event.
bool CList::SelectItem(int32_t iIndex, bool bAllowActivation, int32_t iPrevious) {
    if (m_pDataSet == nullptr || m_pDataSet->GetCount() == 0) return false;
    iIndex = WrapIndex(iIndex);
    if (iIndex == m_iSelected) return false;
    if (iPrevious == -1) iPrevious = m_iSelected;
    // Looked up before m_iSelected and the window change, since both decide which renderer is
    // found.
    CItemRenderer* pOld = GetSelectedRenderer();
    m_iSelected = iIndex;
    if (pOld != nullptr) SendToRenderer(pOld, E_GUI_EVENT_UNSELECTED);
    // Keep the selection in view (a list without renderers has no window).
    const int32_t iFirst = m_iFirstShown;
    const int32_t iRelative = m_iSelected - m_iFirstShown;
    // Moves the window by the least amount. With 4 renderers showing entries 0 to 3, selecting 5
    // gives 5 - 4 + 1 = 2, so 2 to 5 are shown with the selection at the bottom; selecting 1 after
    // that puts 1 at the top.
    if (m_iRendererCount > 0 && iRelative >= m_iRendererCount) m_iFirstShown = m_iSelected - m_iRendererCount + 1;
    else if (iRelative < 0) m_iFirstShown = m_iSelected;
    if (m_iFirstShown != iFirst) {
        m_bValuesToRefresh = true;
        // Refreshed at once rather than at the next layout update, so that the renderer told below
        // already holds the selected entry.
        RefreshItemValues();
    }
    // A disabled entry given by index stays selected and is reported to the callback, but its
    // renderer gets no selected event and nothing is activated.
    if (IsSelectable(m_iSelected)) {
        if (CItemRenderer* pRenderer = GetSelectedRenderer()) {
            SendToRenderer(pRenderer, E_GUI_EVENT_SELECTED);
            if (m_bActivateOnSelected && bAllowActivation) {
                SGUIEvent activation(pRenderer, E_GUI_EVENT_ACTIVATED, nullptr);
                ActivateSelected(activation);
            }
        }
    }
    m_bRedrawDirty = true;
    UpdateScroller();
    // ScrollTo clears the selection and passes the old one as iPrevious, so choosing the same
    // entry again after a scroll does not call the function.
    if (iPrevious != m_iSelected && m_pCallback != nullptr) {
        // Nothing of the list is touched after the call: the function may destroy it.
        const CRntString sPrevious = GetEntryId(iPrevious);
        const CRntString sCurrent = GetEntryId(m_iSelected);
        m_pCallback->Call(nullptr, "ss", sPrevious.CStr(), sCurrent.CStr());
    }
    return true;
}

bool CList::SelectStep(bool bForward) {
    if (m_pDataSet == nullptr || m_pDataSet->GetCount() == 0) return false;
    const int32_t iStep = bForward ? 1 : -1;
    // Without a selection the search starts at entry 0 in both directions; backwards it goes on
    // from there to the last entry.
    int32_t i = m_iSelected < 0 ? 0 : WrapIndex(m_iSelected + iStep);
    for (;;) {
        // One full circle ends the search: back at the selected entry, or, without a selection,
        // back at entry 0 by the test below. With a single entry that is selected, the step wraps
        // onto itself and returns false.
        if (m_iSelected >= 0 && i == m_iSelected) return false;
        if (IsSelectable(i)) return SelectItem(i, true);
        i = WrapIndex(i + iStep);
        if (m_iSelected < 0 && i == 0) return false;
    }
}

void CList::ScrollTo(int32_t iFirst) {
    // A negative first entry is the top.
    iFirst = std::max(0, iFirst);
    // A first entry past the last step is ignored, not limited, so callers limit it themselves.
    if (iFirst == m_iFirstShown || iFirst > GetScrollSteps()) return;
    const int32_t iSelected = m_iSelected;
    if (CItemRenderer* pRenderer = GetSelectedRenderer()) SendToRenderer(pRenderer, E_GUI_EVENT_UNSELECTED);
    // Cleared so that SelectItem does not return early when it is given the same entry again;
    // iSelected keeps the old index for it.
    m_iSelected = -1;
    m_iFirstShown = iFirst;
    m_bValuesToRefresh = true;
    const int32_t iLast = iFirst + m_iRendererCount - 1;
    const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
    if (iSelected >= iFirst && iSelected <= iLast) {
        // The entry is still in view but sits at another position, so its new renderer is told.
        // Activation is off, as the selection itself has not changed.
        SelectItem(iSelected, false, iSelected);
    } else if (m_bAutoselect) {
        // With 4 renderers and a scroll to entry 3 the window is 3 to 6: a selection of 1 moves to
        // 3, one of 8 moves to 6. Without autoselect a selection that left the view is dropped and
        // the callback is not called.
        SelectItem(iSelected < iFirst ? iFirst : iLast, true, iSelected);
    }
    // The selection callback may have destroyed the list.
    if (self.Get() == nullptr) return;
    m_bRedrawDirty = true;
    UpdateScroller();
}

void CList::ActivateSelected(SGUIEvent& incoming) {
    if (m_pDataSet == nullptr || GetSelectedRenderer() == nullptr) return;  // nothing to activate
    const char* pDirection = "";
    // Any other event type leaves the direction empty.
    if (incoming.m_iType == E_GUI_EVENT_LEFT) pDirection = "Left";
    else if (incoming.m_iType == E_GUI_EVENT_RIGHT) pDirection = "Right";
    else if (incoming.m_iType == E_GUI_EVENT_ACTIVATED || incoming.m_iType == E_GUI_EVENT_TOUCH_CLICK)
        pDirection = "ActivationButton";
    // A new event is raised with the list as its source, since the incoming one may belong to a
    // renderer or be a left, right or click event. Only its stopped state is carried back.
    SGUIEvent activation(this, E_GUI_EVENT_ACTIVATED, nullptr);
    CProps* pProps = activation.GetProps();
    PROJECT_GUARD(pProps != nullptr, "gui", );
    pProps->SetString(CRntString("SelectedItem"), GetEntryId(m_iSelected).CStr());
    pProps->SetString(CRntString("ActivationDir"), pDirection);
    CallEventHandlers(activation);
    if (activation.m_bStopped) incoming.m_bStopped = true;
}

void CList::RebuildItemRenderers() {
    // Cleared before the checks, so a list without a type or count is not tried and logged at each
    // layout update, but only once a property sets the mark again.
    m_bRenderersToRebuild = false;
    for (uint32_t i = 0; i < m_renderers.GetCount(); ++i) CGUIManager::DestroyDisplayObject(m_renderers[i]);
    m_renderers.Resize(0);
    // Selection and window are reset without events or callback, as the renderers that would hear
    // them are gone. UpdateLayout may autoselect again right after.
    m_iFirstShown = 0;
    m_iSelected = -1;
    if (m_sRendererType.IsEmpty() || m_iRendererCount <= 0) {
        LOG_DEBUG("gui", "List '%s': no renderer type or count (%d)", m_sName.CStr(),
                  static_cast<int>(m_iRendererCount));
        return;
    }
    for (int32_t i = 0; i < m_iRendererCount; ++i) CreateItemRenderer();
    m_bValuesToRefresh = true;
}

bool CList::CreateItemRenderer() {
    char acName[32];
    // The number is padded to two places with a space, not a zero: the first is "ItemRenderer 0",
    // the thirteenth "ItemRenderer12". A look-up by name has to include that space.
    std::snprintf(acName, sizeof(acName), "ItemRenderer%2d", static_cast<int>(m_renderers.GetCount()));
    const CRntString sSource = CRntString("list \"") + m_sName + "\" item renderer";
    const CType* pType = FindDataType(m_sRendererType, sSource.CStr());
    if (pType == nullptr) return false;  // the data names an unknown type (reported)
    CDisplayObject* pObject = CGUIManager::CreateDisplayObjectOfType(pType);
    if (pObject == nullptr) {
        LOG_DEBUG("gui", "List '%s': class '%s' makes no display object", m_sName.CStr(), m_sRendererType.CStr());
        return false;
    }
    CProps props;
    // Handed over with Init, so it has to be in the properties before that call.
    if (!m_sRendererSkinItemType.IsEmpty()) props.SetString(CRntString("SkinItemType"), m_sRendererSkinItemType.CStr());
    pObject->Init(CRntString(acName), &props);
    // The type name comes from data and may name any display object, so the class is checked
    // before the static_cast below.
    if (!pObject->IsA(CItemRenderer::GetStaticType())) {
        LOG_DEBUG("gui", "List '%s': class '%s' is no item renderer", m_sName.CStr(), m_sRendererType.CStr());
        CGUIManager::DestroyDisplayObject(pObject);
        return false;
    }
    auto* pRenderer = static_cast<CItemRenderer*>(pObject);
    // The container is tested first, so nothing is added to the vector when there is none.
    if (m_pRendererContainer == nullptr || !m_renderers.PushBack(pRenderer)) {
        LOG_DEBUG("gui", "List '%s': renderer '%s' has no place", m_sName.CStr(), acName);
        CGUIManager::DestroyDisplayObject(pObject);
        return false;
    }
    if (!m_pRendererContainer->AddChild(pRenderer)) {
        // Takes the renderer back out before it is destroyed; otherwise the vector would keep a
        // dead pointer.
        m_renderers.Resize(m_renderers.GetCount() - 1);
        CGUIManager::DestroyDisplayObject(pObject);
        return false;
    }
    return true;
}

// Each position is given its entry index even past the end of the data set: with 3 entries and 5
// renderers the last two get indices 3 and 4. The data set may also be null, so SetData has to
// cope with both.
void CList::RefreshItemValues() {
    if (!m_bValuesToRefresh) return;
    for (uint32_t i = 0; i < m_renderers.GetCount(); ++i)
        m_renderers[i]->SetData(m_pDataSet, m_iFirstShown + static_cast<int32_t>(i));
    m_bValuesToRefresh = false;
}

void CList::UpdateScroller() {
    CTypedObject* pScroller = GetScroller();
    // The controlling object need not be a CScroller; another kind is left alone, and the type
    // test is what allows the cast below.
    if (!CTypedObject::IsA(pScroller, CScroller::GetStaticType())) return;
    const int32_t iSteps = GetScrollSteps();
    // The scroller disables itself without steps and comes back when there are some.
    static_cast<CScroller*>(pScroller)->SetScrollPct(
        iSteps > 0 ? static_cast<float>(m_iFirstShown) / static_cast<float>(iSteps) : 0.0f, false);
}

// ---- Reading

CItemRenderer* CList::GetItemRenderer(int32_t iPosition) const {
    // Callers pass an entry index less m_iFirstShown without checking it; outside the window this
    // gives null.
    if (iPosition < 0 || static_cast<uint32_t>(iPosition) >= m_renderers.GetCount()) return nullptr;
    return m_renderers[static_cast<uint32_t>(iPosition)];
}

CItemRenderer* CList::GetSelectedRenderer() const {
    return m_iSelected < 0 ? nullptr : GetItemRenderer(m_iSelected - m_iFirstShown);
}

CRntString CList::GetEntryId(int32_t iIndex) const {
    if (m_pDataSet == nullptr || iIndex < 0 || static_cast<uint32_t>(iIndex) >= m_pDataSet->GetCount())
        return CRntString("");
    return m_pDataSet->GetId(static_cast<uint32_t>(iIndex));
}

bool CList::HasSelectableBefore() const {
    // With no selection the loop does not run and the answer is false. As HasSelectableAfter also
    // says false then, a list without looping lets Up and Down pass until something is selected.
    for (int32_t i = 0; i < m_iSelected; ++i)
        if (IsSelectable(i)) return true;
    return false;
}

bool CList::HasSelectableAfter() const {
    if (m_pDataSet == nullptr || m_iSelected < 0) return false;
    for (auto i = static_cast<uint32_t>(m_iSelected) + 1; i < m_pDataSet->GetCount(); ++i)
        if (IsSelectable(static_cast<int32_t>(i))) return true;
    return false;
}

void CList::SendToRenderer(CItemRenderer* pRenderer, int32_t iType) {
    SGUIEvent event(pRenderer, iType, nullptr);
    // The event goes straight to the renderer with its phase set by hand. Bubbling would carry it
    // up towards the list, which handles the same event types itself.
    event.m_bBubbles = false;
    event.m_iPhase = SGUIEvent::kPhaseTarget;
    pRenderer->HandleEvent(event);
}

}  // namespace GUI
