// CDisplayObject: life, properties, setters and the derived global values.
#include "gui/core/DisplayObject.h"

#include <cmath>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/EventHandler.h"
#include "gui/core/EventHandlerTable.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/LifeTracker.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

DEFINE_TYPE(CDisplayObject) {}

CDisplayObject::CDisplayObject() : m_effects(37) {}

CDisplayObject::~CDisplayObject() {
    // An object deleted while a container still lists it leaves the list, so no
    // dangling child is updated or searched later (no event: it is half gone).
    if (m_pParent != nullptr) CDisplayObjectContainer::Unlink(this);
    // One deleted without Release leaves the focus list too.
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->ForgetDisplayObject(this);
    base::mem::Delete(m_pEventHandlers);
    // Effects, running animations and the state machine are made by their own
    // parts (display-object effects, states); until they exist nothing fills
    // these, so nothing is left to free.
    PROJECT_ASSERT(m_effects.GetCount() == 0 && m_animations.GetCount() == 0);
    PROJECT_ASSERT(m_pStateMachine == nullptr);
}

// ---- Life

void CDisplayObject::Init(const CRntString& sName, CProps* pProps) {
    if (m_bInitialised) Release();
    // The parent link goes; the old parent's list lets go of the object too.
    if (m_pParent != nullptr) CDisplayObjectContainer::Unlink(this);
    m_sName = sName;
    m_bInitialised = true;
    m_pParent = nullptr;
    m_bManagedByLayout = true;
    SetDefaults();
    if (pProps != nullptr) ApplyProperties(*pProps);
    OnDefinitionApplied();
    // The GUI manager's default skin is applied here (SetSkin) once the manager exists.
    OnInit();
    // The GUI manager's live-object count grows here once the manager exists.
}

void CDisplayObject::Release() {
    OnRelease();
    // Running animations are freed here once they exist.
    SetSkin(nullptr);
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->UnregisterDisplayObject(this);
    // The state machine and the effects are deleted here once they exist.
    m_bInitialised = false;
    OnReleased();
    // The GUI manager's live-object count drops here once the manager exists.
}

void CDisplayObject::SetDefaults() {
    m_local.m_bEnabled = true;
    m_local.m_transform.m_fScaleX = 1.0f;
    m_local.m_transform.m_fScaleY = 1.0f;
    m_local.m_transform.m_fAngle = 0.0f;
    m_bFocusable = false;
    m_local.m_transform.m_color.SetWhite();
    m_fTimeToDisable = -1.0f;
    m_iFocusIndex = 0;
    m_bManagedByLayout = true;
    m_bAutosize = false;
    m_iDrawOrder = 0;
    m_iSortKeyOverride = kNoSortKey;
    m_sSkinItemTypeName = "";
    m_uBlendMode = 0;
    m_bSortDirty = true;
}

// ---- Globals

void CDisplayObject::UpdateGlobals() {
    m_bGlobalsDirty = false;
    ++m_uGlobalsStamp;
    m_global = m_local;
    if (m_pParent != nullptr) {
        const SDisplayPlacement& parent = m_pParent->GetGlobals();
        m_uParentStamp = m_pParent->m_uGlobalsStamp;
        const CVector2D vResolved = SDisplayTransform::Resolve(m_global.m_transform, parent.m_transform);
        m_global.m_transform.m_fX = vResolved.x;
        m_global.m_transform.m_fY = vResolved.y;
        m_global.m_transform.m_iAnchorKindX = SDisplayTransform::E_ANCHOR_ABSOLUTE;
        m_global.m_transform.m_iAnchorKindY = SDisplayTransform::E_ANCHOR_ABSOLUTE;
    }
    // The offset placement acts as a parent of the (resolved) local one.
    m_global.m_transform = SDisplayTransform::Compose(m_global.m_transform, m_offset);
    if (m_pParent != nullptr) m_global = SDisplayPlacement::Compose(m_pParent->GetGlobals(), m_global);
    if (m_bAutosize) ApplyAutosize(m_global.m_iStage);
}

bool CDisplayObject::AreGlobalsStale() {
    // The parent's dirty flags do not reach its children: a child compares the
    // parent's recomputation count with the one it was computed against.
    if (m_pParent == nullptr) return m_bGlobalsDirty;
    m_pParent->GetGlobals();
    return m_bGlobalsDirty || m_pParent->m_uGlobalsStamp != m_uParentStamp;
}

const SDisplayPlacement& CDisplayObject::GetGlobals() {
    if (AreGlobalsStale()) UpdateGlobals();
    return m_global;
}

CVector2D CDisplayObject::GetGlobalScaledSize() {
    const SDisplayTransform& t = GetGlobals().m_transform;
    return CVector2D(t.m_fSizeX * t.m_fScaleX, t.m_fSizeY * t.m_fScaleY);
}

bool CDisplayObject::IsDrawn(const SDisplayPlacement& state) {
    return state.m_bEnabled && state.m_bVisible && state.m_transform.m_color.a > 0.0f;
}

void CDisplayObject::SetLocalInDisplayList(bool bInDisplayList) {
    if (m_local.m_bInDisplayList == bInDisplayList) return;
    m_local.m_bInDisplayList = bInDisplayList;
    MarkDirty();
}

// ---- Frame

void CDisplayObject::Update(float fDt) {
    if (m_fTimeToDisable > 0.0f) {
        m_fTimeToDisable -= fDt;
        if (m_fTimeToDisable <= 0.0f) {
            m_fTimeToDisable = 0.0f;
            // A "Disabled" handler may destroy this object.
            const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
            SetEnabled(false);
            if (self.Get() == nullptr) return;
        }
    }
    if (AreGlobalsStale()) UpdateGlobals();
    if (m_global.m_bEnabled) {
        // The state machine's pending state, the running animations and the
        // effects (in insertion order) advance here once they exist.
    }
    if (m_bRedrawDirty) Redraw();
    if (m_bSortDirty) ApplySortKey();
}

void CDisplayObject::Redraw() {
    m_bRedrawDirty = false;
    UpdateGlobals();
    CEngine::GetInstance();
}

void CDisplayObject::ApplySortKey() { m_bSortDirty = false; }

void CDisplayObject::InvalidateContent() { m_bRedrawDirty = true; }

void CDisplayObject::AssignDrawOrder(int32_t& iCounter) {
    // Objects visited later get smaller numbers.
    m_iDrawOrder = iCounter--;
    m_bSortDirty = true;
}

void CDisplayObject::SetSortKeyOverride(int32_t iKey, bool bRecursive) {
    (void)bRecursive;
    m_iSortKeyOverride = iKey;
    m_bSortDirty = true;
    // The GUI manager's display list is marked changed here once the manager exists.
}

void CDisplayObject::SetBlendMode(uint8_t uMode) {
    m_uBlendMode = uMode;
    m_bRedrawDirty = true;
}

void CDisplayObject::SetAlphaMaskArea(const SAlphaMaskArea& area) {
    m_alphaMaskArea = area;
    m_bRedrawDirty = true;
}

void CDisplayObject::SetPos(const CVector2D& vPosition) {
    SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE, vPosition);
}

// ---- Properties, methods, events: the base's vocabulary comes with its own part.

bool CDisplayObject::GetProperty(const CRntString& sName, CProps& props) {
    (void)sName;
    (void)props;
    return false;
}

bool CDisplayObject::SetBoolProperty(const CRntString& sName, bool bValue) {
    (void)sName;
    (void)bValue;
    return false;
}

bool CDisplayObject::SetIntProperty(const CRntString& sName, int32_t iValue) {
    (void)sName;
    (void)iValue;
    return false;
}

bool CDisplayObject::SetFloatProperty(const CRntString& sName, float fValue) {
    (void)sName;
    (void)fValue;
    return false;
}

bool CDisplayObject::SetStringProperty(const CRntString& sName, const char* pValue) {
    (void)sName;
    (void)pValue;
    return false;
}

int CDisplayObject::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    (void)sName;
    (void)pArgs;
    (void)pState;
    return 0;
}

void CDisplayObject::HandleEvent(SGUIEvent& event) {
    if (event.m_bStopped) return;
    // A handler operation may destroy this object: the table then goes with it.
    const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
    switch (event.m_iType) {
        case E_GUI_EVENT_ENABLED: OnEnabled(event); break;
        case E_GUI_EVENT_DISABLED: OnDisabled(event); break;
        case E_GUI_EVENT_SELECTED: OnSelected(event); break;
        case E_GUI_EVENT_UNSELECTED: OnUnselected(event); break;
        case E_GUI_EVENT_LEFT: OnLeft(event); break;
        case E_GUI_EVENT_RIGHT: OnRight(event); break;
        case E_GUI_EVENT_UP: OnUp(event); break;
        case E_GUI_EVENT_DOWN: OnDown(event); break;
        case E_GUI_EVENT_ACTIVATED: OnActivated(event); break;
        case E_GUI_EVENT_CANCEL: OnCancel(event); break;
        case E_GUI_EVENT_R_BUTTON: OnRButton(event); break;
        case E_GUI_EVENT_L_BUTTON: OnLButton(event); break;
        case E_GUI_EVENT_R_TRIGGER: OnRTrigger(event); break;
        case E_GUI_EVENT_L_TRIGGER: OnLTrigger(event); break;
        case E_GUI_EVENT_X: OnX(event); break;
        case E_GUI_EVENT_Y: OnY(event); break;
        case E_GUI_EVENT_TOUCH_PRESSED: OnTouchPressed(event); break;
        case E_GUI_EVENT_TOUCH_UNPRESSED: OnTouchUnpressed(event); break;
        case E_GUI_EVENT_TOUCH_CLICK: OnTouchClick(event); break;
        case E_GUI_EVENT_ON_START_DRAG_N_DROP: OnStartDragNDrop(event); break;
        case E_GUI_EVENT_ON_END_DRAG_N_DROP: OnEndDragNDrop(event); break;
        case E_GUI_EVENT_ON_UPDATE_DRAG_N_DROP: OnUpdateDragNDrop(event); break;
        case E_GUI_EVENT_START: OnStart(event); break;
        case E_GUI_EVENT_ACTIVATE_RELEASED: OnActivateReleased(event); break;
        default: break;  // no handler operation; the table still runs
    }
    if (self.Get() == nullptr) return;
    CallEventHandlers(event);
}

void CDisplayObject::AddEventHandler(int32_t iEventType, IEventHandler* pHandler, ILifeTracker* pTracker,
                                     int32_t iPhaseMask) {
    if (m_pEventHandlers == nullptr) m_pEventHandlers = base::mem::New<CEventHandlerTable>(base::mem::E_ALLOC_GUI);
    if (m_pEventHandlers == nullptr) {
        // Out of memory: no connection, and what it would have owned goes.
        base::mem::Delete(pHandler);
        base::mem::Delete(pTracker);
        return;
    }
    m_pEventHandlers->AddConnection(iEventType, pHandler, pTracker, iPhaseMask);
}

void CDisplayObject::CallEventHandlers(SGUIEvent& event) {
    // Most objects never get a connection, and so no table.
    if (m_pEventHandlers != nullptr) m_pEventHandlers->CallEventHandlers(event, this);
}

void CDisplayObject::OnSelected(SGUIEvent& event) {
    static const CRntString s_selected("Selected");
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) SetState(s_selected, true, false);
}

void CDisplayObject::OnUnselected(SGUIEvent& event) {
    static const CRntString s_unselected("Unselected");
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) SetState(s_unselected, true, false);
}

void CDisplayObject::OnStartDragNDrop(SGUIEvent& event) {
    (void)event;
    SetSortKeyOverride(kFrontSortKey, false);
}

void CDisplayObject::OnEndDragNDrop(SGUIEvent& event) {
    (void)event;
    SetSortKeyOverride(kNoSortKey, false);
}

void CDisplayObject::OnEnabled(SGUIEvent& event) {
    MarkDirty();
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) RefreshFocusRegistration();
}

void CDisplayObject::OnDisabled(SGUIEvent& event) {
    MarkDirty();
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) RefreshFocusRegistration();
}

void CDisplayObject::SetState(const CRntString& sName, bool bRecursive, bool bForce) {
    // States come with the display-object state machine.
    (void)sName;
    (void)bRecursive;
    (void)bForce;
}

bool CDisplayObject::HitTest(const CVector2D& vPoint) {
    const SDisplayPlacement& global = GetGlobals();
    const CVector2D vPosition = SDisplayTransform::ResolveOnScreen(global.m_transform);
    if (m_fCustomBoundingRadius < 0.0f) {
        // The rectangle does not turn with the object's angle.
        const CVector2D d(vPoint.x - vPosition.x, vPoint.y - vPosition.y);
        const SDisplayTransform& local = m_local.m_transform;
        const float fW = local.m_fSizeX * local.m_fScaleX;
        const float fH = local.m_fSizeY * local.m_fScaleY;
        return d.x >= 0.0f && d.x <= fW && d.y >= 0.0f && d.y <= fH;
    }
    if (global.m_iStage == SDisplayPlacement::kNoStage) return false;
    const CVector2D vScaled = GetGlobalScaledSize();
    CVector2D d(vPoint.x - (vPosition.x + vScaled.x * 0.5f), vPoint.y - (vPosition.y + vScaled.y * 0.5f));
    int iWidth = 0, iHeight = 0;
    // A stage without a scene slot, or a slot without a viewport, has no aspect: no hit.
    if (!CEngine::GetInstance()->GetSceneSlotSize(global.m_iStage, iWidth, iHeight) || iWidth <= 0 || iHeight <= 0)
        return false;
    d.y /= static_cast<float>(iWidth) / static_cast<float>(iHeight);
    return d.x * d.x + d.y * d.y < m_fCustomBoundingRadius * m_fCustomBoundingRadius;
}

CDisplayObject* CDisplayObject::FindObjectAt(int32_t iStage, const CVector2D& vPoint, bool bAll, bool bLastWins,
                                             int32_t iReserved) {
    (void)bLastWins;
    (void)iReserved;
    if (!m_local.m_bEnabled || GetGlobals().m_iStage != iStage || !HitTest(vPoint)) return nullptr;
    return (bAll || m_bDragDropEnabled || m_bFocusable) ? this : nullptr;
}

void CDisplayObject::ApplyDefinition(CProps& props) { ApplyProperties(props); }

bool CDisplayObject::ApplyPropertyEntry(CProps& props, const CRntString& sName, int32_t iType) {
    switch (iType) {
        case 'b': {
            bool bValue = false;
            return props.GetBool(sName, bValue, false) && SetBoolProperty(sName, bValue);
        }
        case 'f': {
            float fValue = 0.0f;
            return props.GetFloat(sName, fValue, false) && SetFloatProperty(sName, fValue);
        }
        case 'i': {
            int32_t iValue = 0;
            return props.GetInt(sName, iValue, false) && SetIntProperty(sName, iValue);
        }
        case 's': {
            const char* pValue = nullptr;
            return props.GetStringPtr(sName, pValue, false) && SetStringProperty(sName, pValue);
        }
        default: return false;
    }
}

void CDisplayObject::ApplyProperties(CProps& props) {
    static const CRntString s_skinItemType("SkinItemType");
    const char* pSkinItemType = nullptr;
    if (props.GetType(s_skinItemType) == 's' && props.GetStringPtr(s_skinItemType, pSkinItemType, false) &&
        !(m_sSkinItemTypeName == pSkinItemType))
        SetSkinItemTypeName(CRntString(pSkinItemType));

    bool bHandled = false;
    for (auto* e = props.GetNameTable().GetHead(); e != nullptr; e = e->GetNext()) {
        if (e->GetKey() == s_skinItemType) continue;
        // Every entry is offered, even after one was handled.
        if (ApplyPropertyEntry(props, e->GetKey(), e->GetValue().m_iType)) bHandled = true;
    }
    if (bHandled) OnPropertiesApplied();
}

void CDisplayObject::ApplyOffsetProperties(CProps& props) {
    bool bHandled = false;
    for (auto* e = props.GetNameTable().GetHead(); e != nullptr; e = e->GetNext()) {
        const CRntString& sName = e->GetKey();
        float fValue = 0.0f;
        if (e->GetValue().m_iType == 'f' && props.GetFloat(sName, fValue, false) &&
            SDisplayTransform::SetFloatProperty(sName, m_offset, fValue)) {
            bHandled = true;
            m_bRedrawDirty = true;
            m_bGlobalsDirty = true;
            if (m_pParent != nullptr && m_pParent->IsAutosize()) {
                m_pParent->MarkDirty();
                InvalidateParents(m_pParent->GetParent());
            }
        } else if (ApplyPropertyEntry(props, sName, e->GetValue().m_iType)) {
            bHandled = true;
        }
    }
    if (bHandled) OnPropertiesApplied();
}

// ---- Setters

void CDisplayObject::SetPosition(int32_t iAnchorKindX, int32_t iAnchorKindY, const CVector2D& vPosition) {
    SDisplayTransform& t = m_local.m_transform;
    if (iAnchorKindX == t.m_iAnchorKindX && iAnchorKindY == t.m_iAnchorKindY &&
        std::fabs(t.m_fY - vPosition.y) + std::fabs(t.m_fX - vPosition.x) <= kPositionThreshold)
        return;
    t.m_fX = vPosition.x;
    t.m_fY = vPosition.y;
    t.m_iAnchorKindX = iAnchorKindX;
    t.m_iAnchorKindY = iAnchorKindY;
    MarkDirty();
}

void CDisplayObject::SetSize(const CVector2D& vSize) {
    SDisplayTransform& t = m_local.m_transform;
    if (CVector2D(t.m_fSizeX, t.m_fSizeY).IsNearlyEqual(vSize, kPositionThreshold)) return;
    t.m_fSizeX = vSize.x;
    t.m_fSizeY = vSize.y;
    MarkDirty();
    ApplyLayout();
}

void CDisplayObject::SetScale(const CVector2D& vScale) {
    m_local.m_transform.m_fScaleX = vScale.x;
    m_local.m_transform.m_fScaleY = vScale.y;
    MarkDirty();
}

void CDisplayObject::SetColor(const CColor& colour) {
    const CColor& c = m_local.m_transform.m_color;
    if (std::fabs(c.r - colour.r) <= kColourThreshold && std::fabs(c.g - colour.g) <= kColourThreshold &&
        std::fabs(c.b - colour.b) <= kColourThreshold && std::fabs(c.a - colour.a) <= kColourThreshold)
        return;
    m_local.m_transform.m_color = colour;
    MarkDirty();
}

void CDisplayObject::SetDepth(float fDepth) {
    if (m_local.m_transform.m_fDepth == fDepth) return;
    m_local.m_transform.m_fDepth = fDepth;
    MarkDirty();
}

void CDisplayObject::SetEnabled(bool bEnabled) {
    if (m_local.m_bEnabled == bEnabled) return;
    const SDisplayPlacement& before = GetGlobals();
    const bool bWas = before.m_bEnabled && before.m_bInDisplayList;
    m_local.m_bEnabled = bEnabled;
    MarkDirty();
    const SDisplayPlacement& after = GetGlobals();
    const bool bNow = after.m_bEnabled && after.m_bInDisplayList;
    if (bWas == bNow) return;
    // The children hear of it through the container's own handlers.
    SGUIEvent event(this, bNow ? E_GUI_EVENT_ENABLED : E_GUI_EVENT_DISABLED, nullptr);
    event.Dispatch();
}

void CDisplayObject::SetFocusable(bool bFocusable) {
    if (m_bFocusable == bFocusable) return;
    m_bFocusable = bFocusable;
    RefreshFocusRegistration();
}

void CDisplayObject::RefreshFocusRegistration() {
    // Tools and tests build display objects without a GUI manager.
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    if (pGui == nullptr) return;
    const SDisplayPlacement& global = GetGlobals();
    if (m_bInitialised && m_bFocusable && global.m_bEnabled && global.m_bInDisplayList)
        pGui->RegisterDisplayObject(this);
    else pGui->UnregisterDisplayObject(this);
}

void CDisplayObject::SetFocusIndex(int32_t iIndex) {
    if (m_iFocusIndex == iIndex) return;
    m_iFocusIndex = iIndex;
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->ResortDisplayObject(this);
}

void CDisplayObject::SetAutosize(bool bAutosize) {
    if (m_bAutosize == bAutosize) return;
    m_bAutosize = bAutosize;
    MarkDirty();
}

void CDisplayObject::SetStage(int32_t iStage) {
    if (m_local.m_iStage == iStage) return;
    m_local.m_iStage = iStage;
    MarkDirty();
}

void CDisplayObject::MarkDirty() {
    m_bRedrawDirty = true;
    m_bGlobalsDirty = true;
    if (m_pParent != nullptr) InvalidateParents(m_pParent);
}

void CDisplayObject::InvalidateParents(CDisplayObjectContainer* pContainer) {
    for (CDisplayObjectContainer* p = pContainer; p != nullptr; p = p->GetParent()) {
        if (!p->IsAutosize()) continue;
        p->m_bRedrawDirty = true;
        p->m_bGlobalsDirty = true;
    }
}

// ---- Path and skin

CRntString CDisplayObject::GetPath() const {
    CRntString sPath = m_sName;
    for (const CDisplayObjectContainer* p = m_pParent; p != nullptr; p = p->GetParent()) {
        CRntString sPrefix = p->GetName();
        sPrefix += ".";
        sPrefix += sPath;
        sPath = sPrefix;
    }
    return sPath;
}

void CDisplayObject::SetSkinItemTypeName(const CRntString& sName) {
    if (!(m_sSkinItemTypeName == sName.CStr())) m_sSkinItemTypeName = sName;
    if (!m_sSkinItemTypeName.IsEmpty() && m_pSkin != nullptr) ReapplySkinItem();
}

void CDisplayObject::ReapplySkinItem() {
    if (m_pSkin == nullptr || m_sSkinItemTypeName.IsEmpty()) return;
    // The skin's item type of that name is looked up and applied (ApplySkinItem)
    // here once skins exist.
}

void CDisplayObject::SetSkin(CSkin* pSkin) {
    if (m_pSkin == pSkin) return;
    if (m_pSkin != nullptr) RemoveSkinItem();
    m_pSkin = pSkin;
    // With a skin and a skin item type name, the skin's item type of that name is
    // applied (ApplySkinItem) here once skins exist.
}

void CDisplayObject::OnSkinDestroyed(CSkin* pSkin) {
    if (pSkin == m_pSkin) SetSkin(nullptr);
}

void CDisplayObject::ApplySkinItem(CDisplayObjectDef* pDef) {
    RemoveSkinItem();
    m_pAppliedSkinItemType = pDef;
    // The definition's property set is applied and its states build a state
    // machine here once definitions exist.
}

void CDisplayObject::RemoveSkinItem() {
    if (m_pAppliedSkinItemType == nullptr) return;
    ForgetSkinItem();
}

void CDisplayObject::ForgetSkinItem() {
    // The running animations and the state machine are freed here once they exist.
    m_pAppliedSkinItemType = nullptr;
}

}  // namespace GUI
