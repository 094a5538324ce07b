// CDisplayObject: life, properties, setters and the derived global values.
#include "gui/core/DisplayObject.h"

#include <cmath>
#include <cstring>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaNamedFunction.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "gui/core/BlinkFX.h"
#include "gui/core/DisplayObjectAnimation.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/DisplayObjectStateMachine.h"
#include "gui/core/EventHandler.h"
#include "gui/core/EventHandlerTable.h"
#include "gui/core/FadeFX.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/LifeTracker.h"
#include "gui/core/LuaFunctionEventHandler.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/core/ShakeFX.h"
#include "gui/core/Skin.h"
#include "gui/core/Stage.h"
#include "gui/core/TransformInterpFX.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

// Holds one GUI element: its local placement, the global placement derived from it through the
// parent chain, and the animations, states, effects and event handlers that change it. Property
// names, script calls and setters write the local values and mark the object dirty; GetGlobals
// recomputes on demand, and Update does the rest of the frame's work. A skin can supply further
// properties and a state machine, which go when the skin is changed. Init and Release bracket the
// live period and may be repeated. Event handlers can delete the object, so code that continues
// after sending an event first checks a weak pointer.
DEFINE_TYPE(CDisplayObject) {}

namespace {
// The phases a script's event handler runs in: at the target and bubbling.
constexpr int32_t kScriptHandlerPhases = 6;
}  // namespace

CDisplayObject::CDisplayObject() : m_effects(37) {}

CDisplayObject::~CDisplayObject() {
    // An object deleted while a container still lists it leaves the list, so no
    // dangling child is updated or searched later (no event: it is half gone).
    if (m_pParent != nullptr) CDisplayObjectContainer::Unlink(this);
    // One deleted without Release leaves the focus list too.
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->ForgetDisplayObject(this);
    // The handler table outlives Release, so connections made before a Release and a new Init are
    // still there afterwards. Only here is it deleted. The steps below repeat part of Release, and
    // after one they find empty lists and a null state machine.
    base::mem::Delete(m_pEventHandlers);
    DeleteEffects();
    StopAllAnimations();
    DeleteStateMachine();
}

// ---- Life

void CDisplayObject::Init(const CRntString& sName, CProps* pProps) {
    // Initialising a live object again releases it first, so the manager's count of live objects
    // loses one before it gains one at the end of Init.
    if (m_bInitialised) Release();
    // The parent link goes; the old parent's list lets go of the object too.
    if (m_pParent != nullptr) CDisplayObjectContainer::Unlink(this);
    m_sName = sName;
    // Set before the properties are applied: RefreshFocusRegistration puts only initialised
    // objects on the focus list, so a "Focusable" entry applied with the flag still false could
    // never register the object.
    m_bInitialised = true;
    m_pParent = nullptr;
    m_bManagedByLayout = true;
    // Defaults come first so that entries in pProps overwrite them. A "SkinItemType" entry is
    // merely remembered by ApplyProperties while there is no skin; the item itself is applied when
    // the default skin is set below.
    SetDefaults();
    if (pProps != nullptr) ApplyProperties(*pProps);
    OnDefinitionApplied();
    // Setting the skin after the properties means that an item type found in the default skin
    // writes its own properties over those from pProps. OnInit then sees the object with its skin
    // already on.
    if (const CGUIManager* pGui = CGUIManager::GetInstancePtr())
        if (pGui->GetDefaultSkin() != nullptr) SetSkin(pGui->GetDefaultSkin());
    OnInit();
    // Tools and tests build display objects without a GUI manager.
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->AddLiveObject();
}

void CDisplayObject::Release() {
    // A second release counts nothing more.
    const bool bWasLive = m_bInitialised;
    // OnRelease runs while the skin, states and effects still exist, OnReleased after they have
    // gone. Code that needs any of them belongs in the first of the two.
    OnRelease();
    StopAllAnimations();
    // Clearing the skin removes the applied skin item, so the object keeps no pointer into a skin
    // that may be destroyed after it was released.
    SetSkin(nullptr);
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->UnregisterDisplayObject(this);
    DeleteStateMachine();
    DeleteEffects();
    m_bInitialised = false;
    OnReleased();
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr(); pGui != nullptr && bWasLive) pGui->RemoveLiveObject();
}

// Resets only the fields named here. Position, size, visibility, stage and the offset placement
// keep what they held, which matters when an object is initialised a second time.
void CDisplayObject::SetDefaults() {
    m_local.m_bEnabled = true;
    m_local.m_transform.m_fScaleX = 1.0f;
    m_local.m_transform.m_fScaleY = 1.0f;
    m_local.m_transform.m_fAngle = 0.0f;
    m_bFocusable = false;
    m_local.m_transform.m_color.SetWhite();
    // A negative time means that no countdown runs, as Update counts down only values above zero.
    m_fTimeToDisable = -1.0f;
    m_iFocusIndex = 0;
    m_bManagedByLayout = true;
    m_bAutosize = false;
    m_iDrawOrder = 0;
    m_iSortKeyOverride = kNoSortKey;
    m_sSkinItemTypeName = "";
    m_uBlendMode = 0;
    // Makes the next Update call ApplySortKey even if nobody assigns a draw order before it.
    m_bSortDirty = true;
}

// ---- Globals

void CDisplayObject::UpdateGlobals() {
    // Resolves the local anchors against the parent, applies the offset, composes the result with
    // the parent's globals and lets autosize finish. The order matters: once composed, the
    // placement is no longer relative to the parent and its anchors could not be resolved.
    m_bGlobalsDirty = false;
    // Each recomputation gets a new stamp, changed values or not. Children that stored the
    // previous stamp see the difference and recompute too.
    ++m_uGlobalsStamp;
    m_global = m_local;
    if (m_pParent != nullptr) {
        const SDisplayPlacement& parent = m_pParent->GetGlobals();
        // Read after GetGlobals, which may itself recompute the parent and raise its stamp. Taken
        // earlier, the stored stamp would already be old and this object would look stale again on
        // the next query.
        m_uParentStamp = m_pParent->m_uGlobalsStamp;
        const CVector2D vResolved = SDisplayTransform::Resolve(m_global.m_transform, parent.m_transform);
        m_global.m_transform.m_fX = vResolved.x;
        m_global.m_transform.m_fY = vResolved.y;
        // The position is now a resolved one, so the kinds become absolute. With a kind such as
        // the high edge left in place, later steps would take the position as still measured from
        // that edge.
        m_global.m_transform.m_iAnchorKindX = SDisplayTransform::E_ANCHOR_ABSOLUTE;
        m_global.m_transform.m_iAnchorKindY = SDisplayTransform::E_ANCHOR_ABSOLUTE;
    }
    // The offset placement acts as a parent of the (resolved) local one.
    m_global.m_transform = SDisplayTransform::Compose(m_global.m_transform, m_offset);
    // By now m_global holds the object's own placement with its offset, still relative to the
    // parent; this step makes it global.
    if (m_pParent != nullptr) m_global = SDisplayPlacement::Compose(m_pParent->GetGlobals(), m_global);
    // Autosize comes last because it is given the stage from the composed placement, not the one
    // stored locally.
    if (m_bAutosize) ApplyAutosize(m_global.m_iStage);
}

bool CDisplayObject::AreGlobalsStale() {
    // The parent's dirty flags do not reach its children: a child compares the
    // parent's recomputation count with the one it was computed against.
    if (m_pParent == nullptr) return m_bGlobalsDirty;
    // Called for its effect alone: it brings the whole chain above up to date, so the stamp
    // compared next is current. For example, a child computed against stamp 7 finds 8 after its
    // parent has moved, and counts as stale although its own flag is clear.
    m_pParent->GetGlobals();
    return m_bGlobalsDirty || m_pParent->m_uGlobalsStamp != m_uParentStamp;
}

// Returns a reference to the member itself, not a snapshot: a later recomputation changes the
// values seen through it. Copy what must survive a change, as SetEnabled does with its flags.
const SDisplayPlacement& CDisplayObject::GetGlobals() {
    if (AreGlobalsStale()) UpdateGlobals();
    return m_global;
}

CVector2D CDisplayObject::GetGlobalScaledSize() {
    const SDisplayTransform& t = GetGlobals().m_transform;
    return CVector2D(t.m_fSizeX * t.m_fScaleX, t.m_fSizeY * t.m_fScaleY);
}

bool CDisplayObject::IsDrawn(const SDisplayPlacement& state) {
    // Being in the display list is not part of this test. An alpha of exactly zero counts as not
    // drawn, however the two flags stand.
    return state.m_bEnabled && state.m_bVisible && state.m_transform.m_color.a > 0.0f;
}

// Only marks the object. No Enabled or Disabled event is sent from here and the focus registration
// is not looked at again.
void CDisplayObject::SetLocalInDisplayList(bool bInDisplayList) {
    if (m_local.m_bInDisplayList == bInDisplayList) return;
    m_local.m_bInDisplayList = bInDisplayList;
    MarkDirty();
}

// ---- Frame

void CDisplayObject::Update(float fDt) {
    // The countdown runs before the enabled test below, so it also advances in an object that is
    // currently disabled. With 0.05 left and steps of 0.03, the first step leaves 0.02 and the
    // second goes below zero and disables the object.
    if (m_fTimeToDisable > 0.0f) {
        m_fTimeToDisable -= fDt;
        if (m_fTimeToDisable <= 0.0f) {
            // Zero stops the countdown, so it fires once. It is stored before SetEnabled sends its
            // event, so a handler that sets a new time does not have it overwritten here.
            m_fTimeToDisable = 0.0f;
            // A "Disabled" handler may destroy this object.
            const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
            SetEnabled(false);
            if (self.Get() == nullptr) return;  // the handler destroyed this object
        }
    }
    // Needed before the next test, which reads m_global directly rather than through GetGlobals.
    if (AreGlobalsStale()) UpdateGlobals();
    if (m_global.m_bEnabled) {
        // Pending states are entered before the animations advance, and effects run last, so where
        // an animation and an effect write the same value the effect's value stays. A disabled
        // object skips all three but is still redrawn and sorted below when marked.
        if (m_pStateMachine != nullptr) m_pStateMachine->EnterPendingState();
        AdvanceAnimations(fDt);
        // Effects only write the object; none is added or removed meanwhile.
        const auto& effects = m_effects.GetElements();
        for (uint32_t i = 0; i < effects.GetCount(); ++i) effects[i]->m_value->Update(fDt);
    }
    if (m_bRedrawDirty) Redraw();
    if (m_bSortDirty) ApplySortKey();
}

void CDisplayObject::Redraw() {
    // Cleared before the work, so a request made while redrawing is kept for the next Update.
    m_bRedrawDirty = false;
    // Recomputes without asking whether the values are stale. This raises the stamp, so after each
    // redraw the children recompute their globals as well.
    UpdateGlobals();
    CEngine::GetInstance();
}

void CDisplayObject::ApplySortKey() { m_bSortDirty = false; }

// Asks for a redraw of this object alone; unlike MarkDirty it leaves autosizing ancestors
// untouched.
void CDisplayObject::InvalidateContent() { m_bRedrawDirty = true; }

// The counter is shared by successive calls: started at 100, the first object takes 100 and leaves
// 99 for the next.
void CDisplayObject::AssignDrawOrder(int32_t& iCounter) {
    // Objects visited later get smaller numbers.
    m_iDrawOrder = iCounter--;
    m_bSortDirty = true;
}

void CDisplayObject::SetSortKeyOverride(int32_t iKey, bool bRecursive) {
    (void)bRecursive;
    // Passing kNoSortKey takes the override away. The manager is told as well, because a changed
    // key can affect the order among objects and not just this one.
    m_iSortKeyOverride = iKey;
    m_bSortDirty = true;
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->SetDrawOrderDirty();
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
    // Both anchor kinds become absolute, whatever edge or centre the object was anchored to
    // before.
    SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE, vPosition);
}

// ---- Properties

namespace {

// The anchor kind of a position property name of the axis, or -1.
int32_t PositionKind(const CRntString& sName, const char* const (&names)[4]) {
    // Runs parallel to the name arrays of SetFloatProperty: a name's index picks the kind at the
    // same index. "RightX" and "BottomY" both stand at index 2 and give the high edge. Reordering
    // one list without the others would anchor objects to the wrong side.
    static constexpr int32_t kKinds[4] = {SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_LOW_EDGE,
                                          SDisplayTransform::E_ANCHOR_HIGH_EDGE, SDisplayTransform::E_ANCHOR_CENTRE};
    for (int i = 0; i < 4; ++i)
        if (sName == names[i]) return kKinds[i];
    return -1;
}

// The channel (0 to 3) of a colour property of the prefix ("ColorR" ... "ColorA"), or -1.
int ColourChannelOf(const CRntString& sName, const char* szPrefix) {
    static constexpr const char kLetters[4] = {'R', 'G', 'B', 'A'};
    const size_t uPrefix = std::strlen(szPrefix);
    // The name must be the prefix and exactly one letter more. For "Color" that is six characters,
    // so "ColorG" passes and gives channel 1, while "BlinkColorG" is turned away here and matches
    // only with the prefix "BlinkColor".
    if (static_cast<size_t>(sName.GetLength()) != uPrefix + 1) return -1;
    char szName[32] = {};
    // Room is needed for the prefix, the letter and the closing zero, which the zero-filled buffer
    // already supplies. The longest prefix that fits is thus 30 characters.
    if (uPrefix + 2 > sizeof(szName)) return -1;
    std::memcpy(szName, szPrefix, uPrefix);
    for (int i = 0; i < 4; ++i) {
        szName[uPrefix] = kLetters[i];
        if (sName == szName) return i;
    }
    return -1;
}

}  // namespace

// The local names are answered first, so reading them costs no recomputation. X and Y come back as
// stored, in terms of the current anchor kinds, and are no screen position unless the anchors make
// them one.
bool CDisplayObject::GetProperty(const CRntString& sName, CProps& props) {
    const SDisplayTransform& local = m_local.m_transform;
    if (sName == "ID") return props.SetString(sName, m_sName.CStr());
    if (sName == "Parent") return props.SetString(sName, m_pParent != nullptr ? m_pParent->GetName().CStr() : "");
    if (sName == "Enabled") return props.SetBool(sName, m_local.m_bEnabled);
    if (sName == "Visible") return props.SetBool(sName, m_local.m_bVisible);
    if (sName == "X") return props.SetFloat(sName, local.m_fX);
    if (sName == "Y") return props.SetFloat(sName, local.m_fY);
    if (sName == "ScaleX") return props.SetFloat(sName, local.m_fScaleX);
    if (sName == "ScaleY") return props.SetFloat(sName, local.m_fScaleY);
    if (sName == "SizeX") return props.SetFloat(sName, local.m_fSizeX);
    if (sName == "SizeY") return props.SetFloat(sName, local.m_fSizeY);
    if (sName == "ScaledSizeX") return props.SetFloat(sName, local.m_fSizeX * local.m_fScaleX);
    if (sName == "ScaledSizeY") return props.SetFloat(sName, local.m_fSizeY * local.m_fScaleY);
    if (sName == "Angle") return props.SetFloat(sName, local.m_fAngle);
    if (sName == "Path") return props.SetString(sName, GetPath().CStr());
    if (sName == "SkinItemType") return props.SetString(sName, m_sSkinItemTypeName.CStr());
    // The global values are brought up to date first.
    const SDisplayPlacement& global = GetGlobals();
    const SDisplayTransform& g = global.m_transform;
    if (sName == "GlobalX") return props.SetFloat(sName, g.m_fX);
    if (sName == "GlobalY") return props.SetFloat(sName, g.m_fY);
    if (sName == "GlobalEnabled") return props.SetBool(sName, global.m_bEnabled);
    if (sName == "GlobalVisible") return props.SetBool(sName, global.m_bVisible);
    if (sName == "GlobalScaleX") return props.SetFloat(sName, g.m_fScaleX);
    if (sName == "GlobalScaleY") return props.SetFloat(sName, g.m_fScaleY);
    // The global sizes include the scale, whereas "SizeX" and "SizeY" do not: a width of 100 at a
    // global scale of 1.5 is reported as 150.
    if (sName == "GlobalSizeX") return props.SetFloat(sName, g.m_fSizeX * g.m_fScaleX);
    if (sName == "GlobalSizeY") return props.SetFloat(sName, g.m_fSizeY * g.m_fScaleY);
    if (sName == "InDisplayList") return props.SetBool(sName, global.m_bInDisplayList);
    return false;
}

// The result says whether the name is known, not whether anything changed: "Enabled" set to its
// present value still gives true. ApplyProperties relies on this to decide whether to call
// OnPropertiesApplied.
bool CDisplayObject::SetBoolProperty(const CRntString& sName, bool bValue) {
    if (sName == "Enabled") {
        SetEnabled(bValue);
    } else if (sName == "Visible") {
        if (m_local.m_bVisible != bValue) {
            m_local.m_bVisible = bValue;
            MarkDirty();
        }
    } else if (sName == "ManagedByLayout") {
        m_bManagedByLayout = bValue;
    } else if (sName == "Focusable") {
        SetFocusable(bValue);
    } else if (sName == "DragDropEnabled") {
        m_bDragDropEnabled = bValue;
    } else if (sName == "Autosize") {
        SetAutosize(bValue);
    } else {
        return false;
    }
    return true;
}

bool CDisplayObject::SetIntProperty(const CRntString& sName, int32_t iValue) {
    // A name refused here is not lost: ApplyPropertyEntry offers the same whole number to
    // SetFloatProperty next.
    if (!(sName == "FocusIdx")) return false;
    SetFocusIndex(iValue);
    return true;
}

bool CDisplayObject::SetFloatProperty(const CRntString& sName, float fValue) {
    static constexpr const char* kXNames[4] = {"X", "LeftX", "RightX", "CenterX"};
    static constexpr const char* kYNames[4] = {"Y", "TopY", "BottomY", "CenterY"};
    SDisplayTransform& t = m_local.m_transform;
    int32_t iKind = -1;
    int iChannel = -1;
    if (sName == "TimeToDisable") {
        // A value of zero or less stops a running countdown; a positive one starts it anew,
        // measured in the units of the time steps passed to Update.
        m_fTimeToDisable = fValue;
        m_bRedrawDirty = true;
    } else if ((iKind = PositionKind(sName, kXNames)) >= 0) {
        // A position name sets the value and the anchor kind of its own axis and hands the other
        // axis back unchanged. "RightX" with 10 gives x = 10 from the high edge and leaves y and
        // its anchor alone.
        SetPosition(iKind, t.m_iAnchorKindY, CVector2D(fValue, t.m_fY));
    } else if ((iKind = PositionKind(sName, kYNames)) >= 0) {
        SetPosition(t.m_iAnchorKindX, iKind, CVector2D(t.m_fX, fValue));
    } else if (sName == "Depth") {
        t.m_fDepth = fValue;
        MarkDirty();
    } else if (sName == "ScaleX") {
        SetScale(CVector2D(fValue, t.m_fScaleY));
    } else if (sName == "ScaleY") {
        SetScale(CVector2D(t.m_fScaleX, fValue));
    } else if (sName == "AnchorX" || sName == "AnchorY") {
        (sName == "AnchorX" ? t.m_fPivotX : t.m_fPivotY) = fValue;
        // These two names write the pivot. The anchor kinds are chosen by the position names
        // above, such as "LeftX" or "CenterY".
        MarkDirty();
    } else if (sName == "Angle") {
        SetAngle(fValue);
    } else if ((iChannel = ColourChannelOf(sName, "Color")) >= 0) {
        // Written straight into the colour, so even a tiny change marks the object dirty; SetColor
        // would drop one below its threshold.
        ColourChannel(t.m_color, iChannel) = fValue;
        MarkDirty();
    } else if (sName == "SizeX") {
        SetSize(CVector2D(fValue, t.m_fSizeY));
    } else if (sName == "SizeY") {
        SetSize(CVector2D(t.m_fSizeX, fValue));
    } else if (sName == "CustomBoundingRadius") {
        m_fCustomBoundingRadius = fValue;
    } else if ((iChannel = ColourChannelOf(sName, "BlinkColor")) >= 0) {
        // The getter creates the effect if there is none yet, so setting a channel before blinking
        // has been started is kept for later.
        GetBlinkFX()->SetBlinkChannel(iChannel, fValue);
        m_bRedrawDirty = true;
    } else if (sName == "Blink") {
        SetBlinkPeriod(fValue);
    } else if (sName == "TimeToDisableBlink") {
        GetBlinkFX()->SetTimeToDisable(fValue);
    } else if ((iChannel = ColourChannelOf(sName, "FadeColor")) >= 0) {
        GetFadeFX()->SetTargetChannel(iChannel, fValue);
        m_bRedrawDirty = true;
    } else if (sName == "FadeTime") {
        // The fade colour entries only prepare the target; this one starts the fade.
        GetFadeFX()->Start(fValue);
    } else {
        return false;
    }
    return true;
}

bool CDisplayObject::SetStringProperty(const CRntString& sName, const char* pValue) {
    // A null value is treated as empty text, so the code below never has to test for it.
    const char* pText = pValue != nullptr ? pValue : "";
    if (sName == "StageID") {
        // An unknown stage (or no GUI manager) leaves the stage as it is.
        const CGUIManager* pGui = CGUIManager::GetInstancePtr();
        if (const CStage* pStage = pGui != nullptr ? pGui->FindStage(pText) : nullptr) SetStage(pStage->GetSceneSlot());
        return true;
    }
    if (sName == "State") {
        // Neither recursive nor forced: a container's children are not asked to follow, and the
        // state machine is told not to insist on the change.
        SetState(CRntString(pText), false, false);
        return true;
    }
    return false;
}

// ---- Script methods

namespace {

// Reads the record's values from the start by the letters.
template <class... Args>
void ReadArgs(SScriptCallArgs* pArgs, base::file::TFileReadFormat<Args...> letters, Args&&... targets) {
    PROJECT_ASSERT(pArgs != nullptr);
    pArgs->m_values.ReadFormatFromStart(letters, std::forward<Args>(targets)...);
}

// A table of the floats "x0", "y0", "x1", "y1".
int PushAABB(lua_State* pState, const CVector2D& v0, const CVector2D& v1) {
    static const CRntString s_x0("x0"), s_y0("y0"), s_x1("x1"), s_y1("y1");
    CProps table;
    table.AddFloat(s_x0, v0.x);
    table.AddFloat(s_y0, v0.y);
    table.AddFloat(s_x1, v1.x);
    table.AddFloat(s_y1, v1.y);
    return LuaPushResults(pState, "t", &table);
}

}  // namespace

int CDisplayObject::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod {
        E_REDRAW_NO_UPDATE,
        E_REDRAW,
        E_INVALIDATE,
        E_APPLY_SKIN,
        E_AUTOSIZE,
        E_CENTER_IN_AABB,
        E_SET_COLOR,
        E_SET_STATE,
        E_SET_SKIN,
        E_SET_SKIN_ITEM_TYPE,
        E_SET_ENABLED,
        E_DEPTH_TO,
        E_POS_TO,
        E_SCROLL_UP,
        E_ANGLE_TO,
        E_SHAKE,
        E_RESET_STATE,
        E_EVENT_HANDLER,
        E_SORT_KEY,
        E_CLEAN_SORT_KEY,
        E_AABB,
        E_GLOBAL_AABB
    };
    // The letters of a row describe the arguments and are repeated in the ReadArgs call of the
    // matching case. Where a case reads arguments, both must be changed together, along with the
    // variables that receive them.
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"ForceRedrawNoUpdate", "", E_REDRAW_NO_UPDATE},
        {"ForceRedraw", "", E_REDRAW},
        {"InvalidateContent", "", E_INVALIDATE},
        {"ForceApplySkin", "", E_APPLY_SKIN},
        {"ApplyAutosize", "", E_AUTOSIZE},
        {"IsCenterInAABB", "ffff", E_CENTER_IN_AABB},
        {"SetColor", "ffff", E_SET_COLOR},
        {"SetState", "sb", E_SET_STATE},
        {"SetSkin", "s", E_SET_SKIN},
        {"SetSkinItemType", "s", E_SET_SKIN_ITEM_TYPE},
        {"SetEnabled", "b", E_SET_ENABLED},
        {"InterpolateDepthTo", "ff", E_DEPTH_TO},
        {"InterpolatePosTo", "fff", E_POS_TO},
        {"ScrollUp", "ff", E_SCROLL_UP},
        {"InterpolateAngTo", "ff", E_ANGLE_TO},
        {"Shake", "sff", E_SHAKE},
        {"ResetCurrentState", "b", E_RESET_STATE},
        {"SetEventHandler", "ss", E_EVENT_HANDLER},
        {"SetSortKeyOverride", "fb", E_SORT_KEY},
        {"CleanSortKeyOverride", "b", E_CLEAN_SORT_KEY},
        {"GetAABB", "", E_AABB},
        {"CalculateGlobalAABB", "", E_GLOBAL_AABB},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        // Zero is also what a finished call without results returns, so the return value alone
        // does not tell a caller whether the name was known. A probe does, as it gives 1.
        case EScriptMethodMatch::E_NOT_OURS: return 0;
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    using ETransformEasing = CTransformInterpFX::EEasing;
    const SDisplayTransform& local = m_local.m_transform;
    char acText[base::file::CRntFile::kTextFieldSize] = {};
    char acText2[base::file::CRntFile::kTextFieldSize] = {};
    float f0 = 0.0f, f1 = 0.0f, f2 = 0.0f, f3 = 0.0f;
    uint8_t uFlag = 0;
    switch (pMethod->eMethod) {
        case E_REDRAW_NO_UPDATE: Redraw(); return 0;
        case E_REDRAW: {
            // The update may disable (and a handler destroy) the object.
            const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
            Update(0.0f);
            if (self.Get() != nullptr) Redraw();
            return 0;
        }
        case E_INVALIDATE: InvalidateContent(); return 0;
        case E_APPLY_SKIN: ReapplySkinItem(); return 0;
        case E_AUTOSIZE: ApplyAutosize(GetGlobals().m_iStage); return 0;
        case E_CENTER_IN_AABB: {
            ReadArgs(pArgs, "ffff", &f0, &f1, &f2, &f3);
            const CVector2D vPosition(GetGlobals().m_transform.m_fX, GetGlobals().m_transform.m_fY);
            const CVector2D vSize = GetGlobalScaledSize();
            // The centre is the global position plus half the scaled size. An object at 0.2 with a
            // width of 0.1 has its centre at 0.25, which lies inside a box from 0.25 to 0.5
            // because the borders count as inside.
            const float x = vPosition.x + vSize.x * 0.5f, y = vPosition.y + vSize.y * 0.5f;
            const bool bInside = f0 <= x && x <= f2 && f1 <= y && y <= f3;
            PROJECT_ASSERT(pState != nullptr);
            return LuaPushResults(pState, "b", bInside);
        }
        case E_SET_COLOR:
            ReadArgs(pArgs, "ffff", &f0, &f1, &f2, &f3);
            SetColor(CColor(f0, f1, f2, f3));
            return 0;
        case E_SET_STATE:
            ReadArgs(pArgs, "sb", acText, &uFlag);
            SetState(CRntString(acText), uFlag != 0, false);
            return 0;
        case E_SET_SKIN: {
            ReadArgs(pArgs, "s", acText);
            const CGUIManager* pGui = CGUIManager::GetInstancePtr();
            // An unknown name, or no manager, leaves the present skin on instead of clearing it.
            if (CSkin* pSkin = pGui != nullptr ? pGui->FindSkin(acText) : nullptr) SetSkin(pSkin);
            return 0;
        }
        case E_SET_SKIN_ITEM_TYPE:
            ReadArgs(pArgs, "s", acText);
            SetSkinItemTypeName(CRntString(acText));
            return 0;
        case E_SET_ENABLED:
            ReadArgs(pArgs, "b", &uFlag);
            SetEnabled(uFlag != 0);
            return 0;
        case E_DEPTH_TO: {
            ReadArgs(pArgs, "ff", &f0, &f1);
            // A copy, since local refers to the live transform. Only the field named by the mask
            // is meant to move; the other fields just carry the current values along. The angle
            // and scroll cases work the same way.
            SDisplayTransform target = local;
            target.m_fDepth = f0;
            StartTransformInterp(target, ETransformEasing::E_EASE_OUT, f1, CTransformInterpFX::E_MASK_DEPTH,
                                 SDisplayTransform::E_ANCHOR_LOW_EDGE);
            return 0;
        }
        case E_POS_TO: {
            ReadArgs(pArgs, "fff", &f0, &f1, &f2);
            SDisplayTransform target = local;
            target.m_fX = f0;
            target.m_fY = f1;
            // The target is given as distances from the low edges whatever the object's own
            // anchors are. The scroll case differs: it keeps the current anchor kinds and x, and
            // changes y alone.
            target.m_iAnchorKindX = SDisplayTransform::E_ANCHOR_LOW_EDGE;
            target.m_iAnchorKindY = SDisplayTransform::E_ANCHOR_LOW_EDGE;
            StartTransformInterp(target, ETransformEasing::E_EASE_OUT, f2, CTransformInterpFX::E_MASK_POSITION,
                                 SDisplayTransform::E_ANCHOR_LOW_EDGE);
            return 0;
        }
        case E_SCROLL_UP: {
            ReadArgs(pArgs, "ff", &f0, &f1);
            SDisplayTransform target = local;
            target.m_fY = f0;
            StartTransformInterp(target, ETransformEasing::E_EASE_LINEAR, f1, CTransformInterpFX::E_MASK_POSITION,
                                 SDisplayTransform::E_ANCHOR_LOW_EDGE);
            return 0;
        }
        case E_ANGLE_TO: {
            ReadArgs(pArgs, "ff", &f0, &f1);
            SDisplayTransform target = local;
            target.m_fAngle = f0;
            StartTransformInterp(target, ETransformEasing::E_EASE_OUT, f1, CTransformInterpFX::E_MASK_ANGLE,
                                 SDisplayTransform::E_ANCHOR_LOW_EDGE);
            return 0;
        }
        case E_SHAKE:
            ReadArgs(pArgs, "sff", acText, &f0, &f1);
            StartShake(acText, f0, f1);
            return 0;
        case E_RESET_STATE: ResetCurrentState(); return 0;
        case E_EVENT_HANDLER: {
            ReadArgs(pArgs, "ss", acText, acText2);
            PROJECT_ASSERT(pState != nullptr);
            auto* pFunction = base::mem::New<CLuaNamedFunction>(base::mem::E_ALLOC_LUA, CRntString(acText2), pState);
            auto* pHandler = pFunction != nullptr
                                 ? base::mem::New<CLuaFunctionEventHandler>(base::mem::E_ALLOC_GUI, pFunction)
                                 : nullptr;
            if (pHandler == nullptr) {
                // Out of memory: no connection.
                base::mem::Delete(pFunction);
                return 0;
            }
            // An unknown event name gives a type that no event carries.
            AddEventHandler(GetGUIEventTypeByName(acText), pHandler, nullptr, kScriptHandlerPhases);
            return 0;
        }
        case E_SORT_KEY:
            ReadArgs(pArgs, "fb", &f0, &uFlag);
            // Script numbers arrive as floats, and the cast cuts off the fraction. Adding one half
            // first rounds a key of zero or more to the nearest whole number: 11.7 becomes 12.2
            // and then 12.
            SetSortKeyOverride(static_cast<int32_t>(f0 + 0.5f), uFlag != 0);
            return 0;
        case E_CLEAN_SORT_KEY:
            ReadArgs(pArgs, "b", &uFlag);
            SetSortKeyOverride(kNoSortKey, uFlag != 0);
            return 0;
        case E_AABB: {
            // The box of the object's own placement, without its parents; the case below does the
            // same with the composed one. In both, the second corner is the first plus size times
            // scale.
            const CVector2D v0 = SDisplayTransform::ResolveOnScreen(local);
            PROJECT_ASSERT(pState != nullptr);
            return PushAABB(
                pState, v0,
                CVector2D(v0.x + local.m_fSizeX * local.m_fScaleX, v0.y + local.m_fSizeY * local.m_fScaleY));
        }
        case E_GLOBAL_AABB: {
            const SDisplayTransform& g = GetGlobals().m_transform;
            const CVector2D v0 = SDisplayTransform::ResolveOnScreen(g);
            const CVector2D vSize = GetGlobalScaledSize();
            PROJECT_ASSERT(pState != nullptr);
            return PushAABB(pState, v0, CVector2D(v0.x + vSize.x, v0.y + vSize.y));
        }
    }
    return 0;
}

void CDisplayObject::HandleEvent(SGUIEvent& event) {
    // An event stopped earlier reaches neither the operation nor the table. Past this test, the
    // object's own operation runs first and the connected handlers after it.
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
    if (self.Get() == nullptr) return;  // a handler destroyed this object
    CallEventHandlers(event);
}

void CDisplayObject::AddEventHandler(int32_t iEventType, IEventHandler* pHandler, ILifeTracker* pTracker,
                                     int32_t iPhaseMask) {
    // The table is created with the first connection. The object takes over the handler and the
    // tracker in every case, even when memory runs out, so callers must not delete them after this
    // call.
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
    // Events also pass through ancestors on their way. Without the phase test, a container would
    // take on the selected state whenever something inside it was selected. The recursive call
    // lets the selected object's own children follow.
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) SetState(s_selected, true, false);
}

void CDisplayObject::OnUnselected(SGUIEvent& event) {
    static const CRntString s_unselected("Unselected");
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) SetState(s_unselected, true, false);
}

void CDisplayObject::OnStartDragNDrop(SGUIEvent& event) {
    (void)event;
    // A dragged object borrows the front key for the length of the drag. Ending the drag leaves it
    // with no override at all, also when one had been set before.
    SetSortKeyOverride(kFrontSortKey, false);
}

void CDisplayObject::OnEndDragNDrop(SGUIEvent& event) {
    (void)event;
    SetSortKeyOverride(kNoSortKey, false);
}

void CDisplayObject::OnEnabled(SGUIEvent& event) {
    // The object is marked in whichever phase the event arrives, but the focus list is revised
    // only for the object the event was sent to. OnDisabled mirrors this, and
    // RefreshFocusRegistration itself finds out which way to go.
    MarkDirty();
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) RefreshFocusRegistration();
}

void CDisplayObject::OnDisabled(SGUIEvent& event) {
    MarkDirty();
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) RefreshFocusRegistration();
}

void CDisplayObject::SetState(const CRntString& sName, bool bRecursive, bool bForce) {
    // Containers pass a recursive call on to their children.
    (void)bRecursive;
    // Without a state machine the request is dropped and not remembered for one built later.
    if (m_pStateMachine != nullptr) m_pStateMachine->SetState(sName, bForce);
}

void CDisplayObject::ResetCurrentState() {
    if (m_pStateMachine != nullptr) m_pStateMachine->ResetCurrentState();
}

// ---- Running animations and states

void CDisplayObject::StartAnimation(const CDisplayObjectAnimationDef* pDef) {
    PROJECT_ASSERT(pDef != nullptr);
    // At most one animation per definition runs on an object: starting the same definition again
    // replaces the running one with a fresh animation, while those of other definitions carry on.
    StopAnimations(pDef);
    auto* pAnimation = base::mem::New<CDisplayObjectAnimation>(base::mem::E_ALLOC_GUI, this, pDef);
    PROJECT_GUARD(pAnimation != nullptr, "gui", );
    m_animations.PushBack(pAnimation);
}

void CDisplayObject::StopAnimations(const CDisplayObjectAnimationDef* pDef) {
    for (auto* n = m_animations.GetHead(); n != nullptr;) {
        // Fetched first, because RemoveNode below takes away the node the loop stands on. The list
        // holds plain pointers, so the animation is deleted separately from its node.
        auto* pNext = n->m_pNext;
        if (n->m_value->GetDef() == pDef) {
            base::mem::Delete(n->m_value);
            m_animations.RemoveNode(n);
        }
        n = pNext;
    }
}

void CDisplayObject::StopAllAnimations() {
    for (CDisplayObjectAnimation* pAnimation : m_animations) base::mem::Delete(pAnimation);
    m_animations.Clear();
}

void CDisplayObject::AdvanceAnimations(float fDt) {
    for (auto* n = m_animations.GetHead(); n != nullptr;) {
        // The successor is chosen before the animation advances, so advancing one animation must
        // not remove the next from the list.
        auto* pNext = n->m_pNext;
        CDisplayObjectAnimation* pAnimation = n->m_value;
        pAnimation->Advance(fDt);
        if (pAnimation->IsFinished()) {
            // Its last frame has been applied.
            base::mem::Delete(pAnimation);
            m_animations.RemoveNode(n);
        }
        n = pNext;
    }
}

void CDisplayObject::BuildStateMachine(const CDisplayObjectDef& def) {
    // The old machine goes first, even if the new one cannot be allocated. The pointer is then
    // null, which the other methods take as an object without states.
    DeleteStateMachine();
    m_pStateMachine = base::mem::New<CDisplayObjectStateMachine>(base::mem::E_ALLOC_GUI, this);
    PROJECT_GUARD(m_pStateMachine != nullptr, "gui", );
    m_pStateMachine->AddStates(def);
}

void CDisplayObject::DeleteStateMachine() {
    base::mem::Delete(m_pStateMachine);
    m_pStateMachine = nullptr;
}

// ---- Effects

IDisplayObjectFX* CDisplayObject::FindEffect(const char* szKey) const {
    const auto* e = m_effects.FindByName(szKey);
    return e != nullptr ? e->m_value : nullptr;
}

void CDisplayObject::DeleteEffects() {
    const auto& effects = m_effects.GetElements();
    // The map holds plain pointers: the effects are deleted one by one, and clearing the map then
    // drops the entries that pointed at them. A later getter call makes a new effect.
    for (uint32_t i = 0; i < effects.GetCount(); ++i) base::mem::Delete(effects[i]->m_value);
    m_effects.Clear();
}

// Effects are made on first use and kept under their key, so an object has at most one of each
// kind and repeated calls reach the same one. DeleteEffects ends their life.
CFadeFX* CDisplayObject::GetFadeFX() { return GetOrCreateEffect<CFadeFX>("FadeFX"); }

CBlinkFX* CDisplayObject::GetBlinkFX() { return GetOrCreateEffect<CBlinkFX>("BlinkFX"); }

CShakeFX* CDisplayObject::GetShakeFX() { return GetOrCreateEffect<CShakeFX>("ShakeFX"); }

CTransformInterpFX* CDisplayObject::GetTransformInterpFX() {
    return GetOrCreateEffect<CTransformInterpFX>("TransformInterpFX");
}

void CDisplayObject::SetFadeColor(const CColor& colour) { GetFadeFX()->SetTargetColour(colour); }

void CDisplayObject::StartBlink(const CColor& colour, float fTimeToDisable, float fPeriod) {
    CBlinkFX* pBlink = GetBlinkFX();
    // Colour and duration are in place before the period is set, the same call that the "Blink"
    // property makes.
    pBlink->SetBlinkColour(colour);
    pBlink->SetTimeToDisable(fTimeToDisable);
    SetBlinkPeriod(fPeriod);
}

void CDisplayObject::SetBlinkPeriod(float fPeriod) { GetBlinkFX()->SetPeriod(fPeriod); }

void CDisplayObject::StartShake(const char* szEasing, float fAmplitude, float fDuration) {
    GetShakeFX()->Start(szEasing, fAmplitude, fDuration);
}

void CDisplayObject::StartTransformInterp(const SDisplayTransform& target, int32_t iEasing, float fDuration,
                                          int32_t iMask, int32_t iAnchorKindX) {
    // Depth, position and angle requests from scripts all go to the one interpolation effect of
    // this object; the mask tells it which part of the target counts.
    GetTransformInterpFX()->Start(target, iEasing, fDuration, iMask, iAnchorKindX);
}

bool CDisplayObject::HitTest(const CVector2D& vPoint) {
    const SDisplayPlacement& global = GetGlobals();
    const CVector2D vPosition = SDisplayTransform::ResolveOnScreen(global.m_transform);
    // A negative radius means that no circle was set, and the rectangle decides. Its borders
    // belong to it, so a point exactly on the far edge is a hit.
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
    // Brings the vertical distance to the horizontal scale, in which the radius is measured. On a
    // viewport of 1600 by 800 the aspect is 2, so a vertical distance of 0.2 counts as 0.1 and
    // lies within a radius of 0.15.
    d.y /= static_cast<float>(iWidth) / static_cast<float>(iHeight);
    // Comparing squares saves the root. The border is not part of the circle, so a radius of zero
    // is never hit.
    return d.x * d.x + d.y * d.y < m_fCustomBoundingRadius * m_fCustomBoundingRadius;
}

CDisplayObject* CDisplayObject::FindObjectAt(int32_t iStage, const CVector2D& vPoint, bool bAll, bool bLastWins,
                                             int32_t iReserved) {
    (void)bLastWins;
    (void)iReserved;
    // The cheap tests come first, so the geometry is worked out only for enabled objects on the
    // wanted stage.
    if (!m_local.m_bEnabled || GetGlobals().m_iStage != iStage || !HitTest(vPoint)) return nullptr;
    // Unless all objects are wanted, one that can be neither dragged nor focused is passed over
    // even when the point lies in it.
    return (bAll || m_bDragDropEnabled || m_bFocusable) ? this : nullptr;
}

void CDisplayObject::ApplyDefinition(CProps& props) { ApplyProperties(props); }

bool CDisplayObject::ApplyPropertyEntry(CProps& props, const CRntString& sName, int32_t iType) {
    // The entry's type letter picks the reader and the setter. True means that the value was read
    // and a setter knew the name; entries of other types are refused.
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
            if (!props.GetInt(sName, iValue, false)) return false;
            // A script table's whole number ("ColorR = 4.0") is read as an integer:
            // a float property takes it as its value.
            return SetIntProperty(sName, iValue) || SetFloatProperty(sName, static_cast<float>(iValue));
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
    // The skin item goes first because applying it writes its own properties, which the remaining
    // entries must be able to overrule: if the item sets "SizeX" to 100 and this table says 120,
    // 120 stays. An unchanged name is not applied again, which also keeps an item that names
    // itself from starting over.
    if (props.GetType(s_skinItemType) == 's' && props.GetStringPtr(s_skinItemType, pSkinItemType, false) &&
        !(m_sSkinItemTypeName == pSkinItemType))
        SetSkinItemTypeName(CRntString(pSkinItemType));

    bool bHandled = false;
    for (auto* e = props.GetNameTable().GetHead(); e != nullptr; e = e->GetNext()) {
        // Already dealt with above, and not counted as handled: on its own this entry does not
        // lead to the OnPropertiesApplied call below.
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
        // Float entries that name a transform value go to the offset, which UpdateGlobals lays
        // over the local placement, so the local value stays as it was. Other entries, whole
        // numbers included, take the usual path.
        if (e->GetValue().m_iType == 'f' && props.GetFloat(sName, fValue, false) &&
            SDisplayTransform::SetFloatProperty(sName, m_offset, fValue)) {
            bHandled = true;
            m_bRedrawDirty = true;
            m_bGlobalsDirty = true;
            // The offset changes where the object lies, so a parent sized by its content must be
            // computed again. A parent of fixed size needs nothing, as this object's own flag is
            // enough.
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
    // A new anchor kind is always taken; otherwise the summed distance on both axes must exceed
    // the threshold. Dropped moves leave the stored position alone, so small steps still add up:
    // at 0.6 of the threshold per step, the first is dropped, and the second lies 1.2 thresholds
    // away and is taken.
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
    // Setting a size already in place ends here, so the layout is not run again for nothing.
    if (CVector2D(t.m_fSizeX, t.m_fSizeY).IsNearlyEqual(vSize, kPositionThreshold)) return;
    t.m_fSizeX = vSize.x;
    t.m_fSizeY = vSize.y;
    MarkDirty();
    // Runs after the object is marked, so a layout that asks for the globals gets them with the
    // new size.
    ApplyLayout();
}

void CDisplayObject::SetScale(const CVector2D& vScale) {
    m_local.m_transform.m_fScaleX = vScale.x;
    m_local.m_transform.m_fScaleY = vScale.y;
    MarkDirty();
}

void CDisplayObject::SetColor(const CColor& colour) {
    const CColor& c = m_local.m_transform.m_color;
    // The colour is left alone only if all four channels are within the threshold; one larger
    // difference is enough to take over the whole new colour.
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

void CDisplayObject::SetAngle(float fAngle) {
    m_local.m_transform.m_fAngle = fAngle;
    MarkDirty();
}

void CDisplayObject::SetEnabled(bool bEnabled) {
    if (m_local.m_bEnabled == bEnabled) return;
    const SDisplayPlacement& before = GetGlobals();
    // Worked out at once, because before and after refer to the same member and the second
    // GetGlobals call overwrites what the first one showed.
    const bool bWas = before.m_bEnabled && before.m_bInDisplayList;
    m_local.m_bEnabled = bEnabled;
    MarkDirty();
    const SDisplayPlacement& after = GetGlobals();
    const bool bNow = after.m_bEnabled && after.m_bInDisplayList;
    // The event tells of a change in the effective state, not in the local flag. For an object
    // outside the display list both values are false, so the flag changes silently.
    if (bWas == bNow) return;
    // The children hear of it through the container's own handlers.
    SGUIEvent event(this, bNow ? E_GUI_EVENT_ENABLED : E_GUI_EVENT_DISABLED, nullptr);
    // This sends the object to OnEnabled or OnDisabled, which revise the focus list. A handler may
    // delete the object, so nothing of it is touched after this line.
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
    if (pGui == nullptr) return;  // no GUI manager
    const SDisplayPlacement& global = GetGlobals();
    // All conditions are looked at afresh, so callers need not know which one changed. If any of
    // them fails, the object is taken off the list.
    if (m_bInitialised && m_bFocusable && global.m_bEnabled && global.m_bInDisplayList)
        pGui->RegisterDisplayObject(this);
    else pGui->UnregisterDisplayObject(this);
}

void CDisplayObject::SetFocusIndex(int32_t iIndex) {
    if (m_iFocusIndex == iIndex) return;
    m_iFocusIndex = iIndex;
    // The manager is told so that it can move the object to its new place in the focus order.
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
    // Children are not marked; they notice the new stamp when asked for their globals. Upwards,
    // only autosizing containers are concerned, as their size follows from their content.
    m_bRedrawDirty = true;
    m_bGlobalsDirty = true;
    if (m_pParent != nullptr) InvalidateParents(m_pParent);
}

void CDisplayObject::InvalidateParents(CDisplayObjectContainer* pContainer) {
    for (CDisplayObjectContainer* p = pContainer; p != nullptr; p = p->GetParent()) {
        // The walk goes on past containers of fixed size, so an autosizing one further up is still
        // marked even with a plain container in between.
        if (!p->IsAutosize()) continue;
        p->m_bRedrawDirty = true;
        p->m_bGlobalsDirty = true;
    }
}

// ---- Path and skin

CRntString CDisplayObject::GetPath() const {
    // Grows from the object towards the root: "Button" becomes "Panel.Button" and then
    // "Root.Panel.Button". The topmost container comes first, and an object without a parent has
    // just its own name as path.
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
    // An unchanged name is applied again too, so this also serves to refresh the item. An empty
    // name is only stored: the item applied before stays until the skin changes or another item
    // replaces it.
    if (!m_sSkinItemTypeName.IsEmpty() && m_pSkin != nullptr) ReapplySkinItem();
}

void CDisplayObject::ReapplySkinItem() {
    if (m_pSkin == nullptr || m_sSkinItemTypeName.IsEmpty()) return;
    // A name the skin does not know changes nothing here, so an item already applied stays on.
    if (CDisplayObjectDef* pDef = m_pSkin->FindItemType(m_sSkinItemTypeName)) ApplySkinItem(pDef);
}

void CDisplayObject::SetSkin(CSkin* pSkin) {
    if (m_pSkin == pSkin) return;
    // The old item goes while its skin is still the current one. The new skin is then asked for
    // the same item type name, so the object keeps its role across skins; with a null skin it ends
    // up without an item.
    if (m_pSkin != nullptr) RemoveSkinItem();
    m_pSkin = pSkin;
    ReapplySkinItem();
}

void CDisplayObject::OnSkinDestroyed(CSkin* pSkin) {
    // Other skins do not concern this object. For its own, the item's animations and state machine
    // go with it, so nothing here points into the destroyed skin.
    if (pSkin == m_pSkin) SetSkin(nullptr);
}

void CDisplayObject::ApplySkinItem(CDisplayObjectDef* pDef) {
    RemoveSkinItem();
    // Recorded before the properties are applied, since those may name another item type and so
    // bring a nested call here, which then records its own item.
    m_pAppliedSkinItemType = pDef;
    if (pDef == nullptr) return;  // no skin item: the old one is removed only
    // Item types whose "SkinItemType" entries switch to each other in a ring
    // would apply without end: the switches nest only so deep.
    static int32_t s_iSwitchDepth = 0;
    PROJECT_GUARD(s_iSwitchDepth < kMaxSkinItemSwitches, "gui", );
    // The count is shared by all objects and measures the nesting of calls, not their number: each
    // level takes its step back once its properties are applied. When the limit is reached, the
    // item's properties and states are left out.
    ++s_iSwitchDepth;
    if (pDef->GetProps() != nullptr) ApplyProperties(*pDef->GetProps());
    --s_iSwitchDepth;
    // Built after the properties, so a nested switch cannot delete it. If the outer item has
    // states of its own, they replace the machine the nested item built.
    if (pDef->GetStateDefs().GetCount() > 0) BuildStateMachine(*pDef);
}

void CDisplayObject::RemoveSkinItem() {
    if (m_pAppliedSkinItemType == nullptr) return;  // no skin item applied
    ForgetSkinItem();
}

void CDisplayObject::ForgetSkinItem() {
    // The animations and the machine end with the item, but property values it wrote, such as a
    // size or a colour, stay on the object until something sets them again.
    StopAllAnimations();
    DeleteStateMachine();
    m_pAppliedSkinItemType = nullptr;
}

}  // namespace GUI
