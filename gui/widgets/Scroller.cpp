// CScroller: the percent, its segment, the controlled object and the right stick.
#include "gui/widgets/Scroller.h"

#include <algorithm>
#include <cmath>

#include "base/log/Log.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/SScriptCallArgs.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/widgets/WidgetSupport.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Keeps a percent, draws itself at the matching point of its segment and passes the percent on to
// the controlled object. Dragged points, script calls and queued pad events all end in
// SetScrollPct, which stores the value, asks for a redraw and notifies. The controlled object's
// scroll steps scale the stick and step movements and decide whether the scroller is disabled. The
// pad observer is registered while the scroller is enabled and processes input, and is withdrawn
// on release.
DEFINE_TYPE(CScroller) {}

// ---- Overrides

void CScroller::SetDefaults() {
    CButton::SetDefaults();
    m_vStart.Set(0.0f, 0.0f);
    m_vEnd.Set(0.0f, 0.0f);
    m_fPercent = 0.0f;
    SetFocusIndex(-1);
    SetFocusable(true);
    m_bDragDropEnabled = true;
}

void CScroller::OnInit() {
    CButton::OnInit();
    // The skin's position has to be taken before the first Redraw, which moves the scroller; read
    // later, it would already include the slide along the segment.
    m_vOrigin.Set(m_local.m_transform.m_fX, m_local.m_transform.m_fY);
}

void CScroller::OnRelease() {
    // The registry was given the address of a member of this object, so it must let go of it
    // before the release goes on.
    ObservePad(false);
    CButton::OnRelease();
}

void CScroller::Update(float fDt) {
    // The children's handlers may destroy the scroller.
    const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
    CButton::Update(fDt);
    if (self.Get() == nullptr) return;  // the update destroyed the scroller
    const SDisplayPlacement& global = GetGlobals();
    if (global.m_bEnabled && global.m_iStage != SDisplayPlacement::kNoStage && m_bProcessInput) ProcessPadEvents(fDt);
}

void CScroller::Redraw() {
    // With origin 50, start 0, end 200 and percent 0.25, x becomes 50 + 0 + 0.25 * 200 = 100.
    const CVector2D vAt(m_vOrigin.x + m_vStart.x + m_fPercent * (m_vEnd.x - m_vStart.x),
                        m_vOrigin.y + m_vStart.y + m_fPercent * (m_vEnd.y - m_vStart.y));
    SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE, vAt);
    CButton::Redraw();
}

bool CScroller::SetBoolProperty(const CRntString& sName, bool bValue) {
    if (!(sName == "ProcessInput")) return CButton::SetBoolProperty(sName, bValue);
    m_bProcessInput = bValue;
    // Registration follows the flag at once, without waiting for the next enabled or disabled
    // event.
    RefreshPadObservation();
    return true;
}

bool CScroller::SetFloatProperty(const CRntString& sName, float fValue) {
    // The deltas are resolved against the start as it is now, so order matters: InitPosX 10 and
    // then DeltaX 100 ends at 110, while DeltaX first, with start 0, ends at 100.
    if (sName == "InitPosX") m_vStart.x = fValue;
    else if (sName == "InitPosY") m_vStart.y = fValue;
    else if (sName == "EndPosX") m_vEnd.x = fValue;
    else if (sName == "EndPosY") m_vEnd.y = fValue;
    else if (sName == "DeltaX") m_vEnd.x = m_vStart.x + fValue;
    else if (sName == "DeltaY") m_vEnd.y = m_vStart.y + fValue;
    else if (sName == "Speed") {
        // Speed affects only later stick movement, not the position, so it returns before the
        // redraw flag is set.
        m_fSpeed = fValue;
        return true;
    } else return CButton::SetFloatProperty(sName, fValue);
    m_bRedrawDirty = true;
    return true;
}

bool CScroller::SetStringProperty(const CRntString& sName, const char* pValue) {
    if (!(sName == "ControlledDisplayObject")) return CButton::SetStringProperty(sName, pValue);
    const CRntString sPath(pValue != nullptr ? pValue : "");
    if (sPath.IsEmpty()) {
        SetControlledDisplayObject(nullptr);
        return true;
    }
    const CGUIManager* pGui = CGUIManager::GetInstancePtr();
    CDisplayObjectContainer* pRoot = pGui != nullptr ? pGui->GetRoot() : nullptr;
    CDisplayObject* pFound = nullptr;
    if (pRoot != nullptr) pFound = sPath == "[Root]" ? pRoot : pRoot->FindDescendant(sPath);
    // A path that finds nothing keeps the object controlled so far and still counts as handled,
    // because the property name was recognised.
    if (pFound == nullptr) {
        LOG_DEBUG("gui", "Scroller '%s': no display object '%s' to control", m_sName.CStr(), sPath.CStr());
        return true;
    }
    SetControlledDisplayObject(pFound);
    return true;
}

int CScroller::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod { E_SET_CONTROLLED, E_SET_SCROLL_PCT, E_INC_STEPS };
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"SetControlledDisplayObject", "o", E_SET_CONTROLLED},
        {"SetScrollPct", "f", E_SET_SCROLL_PCT},
        {"IncSteps", "f", E_INC_STEPS},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CButton::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    switch (pMethod->eMethod) {
        case E_SET_CONTROLLED:
            // A handle whose object died clears the controlled object.
            SetControlledDisplayObject(widgets::ReadDisplayObjectArg(*pArgs));
            return 0;
        case E_SET_SCROLL_PCT:
        case E_INC_STEPS: {
            float fValue = 0.0f;
            pArgs->m_values.ReadFormatFromStart("f", &fValue);
            if (pMethod->eMethod == E_SET_SCROLL_PCT) {
                SetScrollPct(fValue, true);
            } else if (const int32_t iSteps = GetControlledSteps(); iSteps > 0) {
                // A step is one part of the controlled object's step count: at percent 0.5 with
                // 200 steps, IncSteps of 10 gives 0.5 + 10 / 200 = 0.55. Without steps there is
                // nothing to divide by and the percent stays.
                SetScrollPct(m_fPercent + fValue / static_cast<float>(iSteps), true);
            }
            return 0;
        }
    }
    return 0;
}

void CScroller::SetPos(const CVector2D& vPoint) {
    const CVector2D vSegment(m_vEnd.x - m_vStart.x, m_vEnd.y - m_vStart.y);
    const float fLengthSquared = vSegment.x * vSegment.x + vSegment.y * vSegment.y;
    // Start and end in the same place give no direction to project on, and the division below
    // would be by zero.
    if (std::sqrt(fLengthSquared) < kEpsilon) return;
    // Dot product over squared length: from (0, 0) to (200, 0), the point (50, 30) gives 10000 /
    // 40000 = 0.25. The distance from the line drops out, so a drag may stray sideways.
    const float fT = ((vPoint.x - m_vStart.x) * vSegment.x + (vPoint.y - m_vStart.y) * vSegment.y) / fLengthSquared;
    SetScrollPct(std::clamp(fT, 0.0f, 1.0f), true);
}

void CScroller::OnEnabled(SGUIEvent& event) {
    CButton::OnEnabled(event);
    // Only an event aimed at the scroller itself counts; one passing through in another phase
    // leaves the registration alone.
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) RefreshPadObservation();
}

void CScroller::OnDisabled(SGUIEvent& event) {
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) RefreshPadObservation();
    CButton::OnDisabled(event);
}

void CScroller::OnStateChanged(const CRntString& sPrevious, const CRntString& sCurrent) {
    (void)sPrevious;
    m_bDragDropEnabled = !(sCurrent == "Disabled");
}

// ---- Scrolling

void CScroller::SetScrollPct(float fPercent, bool bNotify) {
    // The comparison comes before the clamp: 1.5 given again at 1 notifies again.
    if (std::fabs(fPercent - m_fPercent) > kEpsilon) {
        m_fPercent = std::clamp(fPercent, 0.0f, 1.0f);
        m_bRedrawDirty = true;
        // Without bNotify the slider moves but the controlled object is not told, which suits a
        // percent that came from that object.
        if (bNotify)
            if (CDisplayObject* pControlled = GetControlledDisplayObject()) pControlled->SetScrollPct(0, m_fPercent);
    }
    // Runs even when the percent is unchanged, since the controlled object's step count may have
    // changed since the last call.
    UpdateActivation();
}

CDisplayObject* CScroller::GetControlledDisplayObject() const {
    return static_cast<CDisplayObject*>(m_controlled.Get());
}

void CScroller::SetControlledDisplayObject(CDisplayObject* pObject) {
    CDisplayObject* pCurrent = GetControlledDisplayObject();
    // A controlled object that has died reads as null while the weak reference still has a target;
    // passing null then goes on, so that the stale reference is cleared.
    if (pObject == pCurrent && (pObject != nullptr || m_controlled.GetTarget() == nullptr))
        return;  // already controlled, or still nothing to control
    // The old object is detached before the reference moves on. The new one then takes over the
    // scroller's percent, not the other way round.
    if (pCurrent != nullptr) pCurrent->SetScroller(nullptr);
    m_controlled.Assign(pObject != nullptr ? pObject->GetWeakRefTarget() : nullptr);
    if (pObject != nullptr) {
        pObject->SetScroller(this);
        pObject->SetScrollPct(0, m_fPercent);
    }
    UpdateActivation();
}

int32_t CScroller::GetControlledSteps() const {
    CDisplayObject* pControlled = GetControlledDisplayObject();
    return pControlled != nullptr ? pControlled->GetScrollSteps() : 0;
}

void CScroller::UpdateActivation() {
    if (GetControlledSteps() >= 1) {
        // Only the disabled state is lifted here; any other activation state stays as it is while
        // there are steps to scroll.
        if (m_iActivationState == E_STATE_DISABLED) SetActivationState(E_STATE_INACTIVE);
    } else {
        SetActivationState(E_STATE_DISABLED);
    }
}

void CScroller::ObservePad(bool bOn) {
    // Repeated calls with the same value end here, so the observer is not added or removed twice
    // in a row.
    if (bOn == m_bObserving) return;
    m_bObserving = bOn;
    IPadObserverRegistry* pRegistry = GetPadObserverRegistry();
    if (bOn) {
        CRntString sName("CScroller:");
        sName += GetPath();
        m_padObserver.m_sName = sName;
        if (pRegistry != nullptr) pRegistry->AddObserver(&m_padObserver);
    } else {
        if (pRegistry != nullptr) pRegistry->RemoveObserver(&m_padObserver);
        // Events left in the queue would otherwise move the slider when observation starts again.
        m_padObserver.m_iEventCount = 0;
    }
}

void CScroller::RefreshPadObservation() { ObservePad(GetGlobals().m_bEnabled && m_bProcessInput); }

void CScroller::ProcessPadEvents(float fDt) {
    float fValue = 0.0f;
    // Later events overwrite earlier ones, so only the newest stick value counts. With none queued
    // the value is 0 and the percent stays where it is.
    for (int32_t i = 0; i < m_padObserver.m_iEventCount; ++i)
        if (m_padObserver.m_aEvents[i].m_uButton == kObservedInput) fValue = m_padObserver.m_aEvents[i].m_fValue;
    m_padObserver.m_iEventCount = 0;
    // Dividing by the steps makes the speed one of steps per second: speed 10, stick 1, 0.1 s and
    // 200 steps move the percent by -0.005, which is one step back.
    if (const int32_t iSteps = GetControlledSteps(); iSteps > 0)
        SetScrollPct(m_fPercent + fDt * m_fSpeed * -fValue / static_cast<float>(iSteps), true);
}

}  // namespace GUI
