// CButton: activation state, visual state, sounds and the three parts.
#include "gui/widgets/Button.h"

#include <cstring>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/sound/ISoundService.h"
#include "gui/core/DisplayObjectStateMachine.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Turns properties, focus events and touches into an activation state and a pressed flag, and
// derives the name of a skin state from those two. The handlers that change a field do so first
// and then call UpdateVisualState, which works the name out afresh, so no handler names a skin
// state itself. The part pointers are borrowed from the child list: BuildContent fills them,
// DestroyChildren nulls them, and code that uses a part tests it first.
DEFINE_TYPE(CButton) {}

namespace {

// Indexed by EActivationState, so the order must stay that of the enum values 0, 1 and 2; the
// count of three is repeated as a literal in the lookups below.
constexpr const char* kActivationStateNames[] = {"Disabled", "Inactive", "Active"};

// A part made and initialised under the name (tag 13) and added to the
// button; null when it could not be made.
template <class T>
T* AddPart(CButton& button, const char* szName) {
    T* pPart = base::mem::New<T>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pPart != nullptr, "gui", nullptr);
    pPart->Init(CRntString(szName), nullptr);
    // A part that was refused has no owner, so it is destroyed here; the null result keeps a dead
    // pointer out of the button's fields.
    if (!button.AddChild(pPart)) {
        CGUIManager::DestroyDisplayObject(pPart);
        return nullptr;
    }
    return pPart;
}

}  // namespace

// ---- Overrides

void CButton::ApplySkinItem(CDisplayObjectDef* pDef) {
    CDisplayObjectContainer::ApplySkinItem(pDef);
    // The fields outlast a change of skin, so the state they name is asked for again and entered
    // without waiting for an update.
    UpdateVisualState(true);
}

void CButton::SetDefaults() {
    CDisplayObjectContainer::SetDefaults();
    SetFocusIndex(1);
    // Set directly and not through SetActivationState, so it has to agree with the inactive state
    // stored below.
    SetFocusable(true);
    m_bShowIcon = false;
    m_bRedrawDirty = true;
    m_iActivationState = E_STATE_INACTIVE;
    m_bPressed = false;
    m_sActivatedSound = "";
    m_sSelectedSound = "";
}

bool CButton::SetBoolProperty(const CRntString& sName, bool bValue) {
    if (!(sName == "ShowIcon")) return CDisplayObjectContainer::SetBoolProperty(sName, bValue);
    m_bShowIcon = bValue;
    // The icon itself is not touched here; UpdateLayout hands the flag on to it.
    m_bRedrawDirty = true;
    return true;
}

bool CButton::SetStringProperty(const CRntString& sName, const char* pValue) {
    const char* pText = pValue != nullptr ? pValue : "";
    if (sName == "LabelText") {
        // A button whose parts were destroyed keeps the name handled.
        if (m_pLabel != nullptr) m_pLabel->SetText(CRntString(pText));
        return true;
    }
    if (sName == "OnActivatedSound") {
        m_sActivatedSound = pText;
        return true;
    }
    if (sName == "OnSelectedSound") {
        m_sSelectedSound = pText;
        return true;
    }
    if (sName == "ActivationState") {
        // The whole name, without regard to case ("Act" is no state).
        const CRntString sValue(pText);
        // "inactive" has 8 characters, as many as "Disabled", so index 0 fails on the text and
        // index 1 matches.
        for (int32_t i = 0; i < 3; ++i)
            if (sValue.GetLength() == static_cast<int32_t>(std::strlen(kActivationStateNames[i])) &&
                CRntString::Compare(pText, kActivationStateNames[i]) == 0) {
                SetActivationState(i);
                return true;
            }
        // An unknown name leaves the state as it was and still counts as handled, so the container
        // is not asked about it.
        LOG_DEBUG("gui", "Button '%s': no activation state '%s'", m_sName.CStr(), pText);
        return true;
    }
    // The container gets the caller's pointer and not pText, so it can still tell null from an
    // empty text.
    return CDisplayObjectContainer::SetStringProperty(sName, pValue);
}

int CButton::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod { E_GET_ACTIVATION_STATE, E_SET_LABEL_FONT };
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"GetActivationState", "", E_GET_ACTIVATION_STATE},
        {"SetLabelFont", "s", E_SET_LABEL_FONT},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    // Just the E_CALL case leaves this switch, so below it pMethod points to an entry of this
    // table.
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObjectContainer::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    switch (pMethod->eMethod) {
        case E_GET_ACTIVATION_STATE:
            PROJECT_ASSERT(pState != nullptr);
            return LuaPushResults(pState, "s", GetActivationStateName(m_iActivationState));
        case E_SET_LABEL_FONT: {
            char acFont[base::file::CRntFile::kTextFieldSize] = {};
            pArgs->m_values.ReadFormatFromStart("s", acFont);
            if (m_pLabel != nullptr) m_pLabel->SetFont(CRntString(acFont));
            return 0;
        }
    }
    return 0;
}

void CButton::OnSelected(SGUIEvent& event) {
    (void)event;
    // A disabled button ignores the selection, and one that is already active does not play its
    // sound again.
    if (m_iActivationState != E_STATE_INACTIVE) return;
    PlaySound(m_sSelectedSound);
    m_iActivationState = E_STATE_ACTIVE;
    if (m_bFocusableFollowsState) SetFocusable(true);
    UpdateVisualState(false);
}

void CButton::OnUnselected(SGUIEvent& event) {
    (void)event;
    // Losing the selection must not turn a disabled button into an inactive one, so just the
    // active state is left here.
    if (m_iActivationState != E_STATE_ACTIVE) return;
    m_iActivationState = E_STATE_INACTIVE;
    if (m_bFocusableFollowsState) SetFocusable(true);
    UpdateVisualState(false);
}

void CButton::OnTouchPressed(SGUIEvent& event) {
    (void)event;
    // The flag is kept for a disabled button too; GetVisualStateName does not look at it until the
    // button is enabled again.
    if (!m_bPressed) m_bPressed = true;
    UpdateVisualState(false);
}

void CButton::OnTouchUnpressed(SGUIEvent& event) {
    (void)event;
    if (m_bPressed) m_bPressed = false;
    UpdateVisualState(false);
}

void CButton::OnActivated(SGUIEvent& event) {
    (void)event;
    // Unlike a touch click, the event is left to travel on.
    if (m_iActivationState != E_STATE_DISABLED) PlaySound(m_sActivatedSound);
}

void CButton::OnTouchClick(SGUIEvent& event) {
    if (m_iActivationState != E_STATE_DISABLED) PlaySound(m_sActivatedSound);
    event.m_bStopped = true;
}

void CButton::OnCancel(SGUIEvent& event) {
    if (m_iActivationState == E_STATE_DISABLED) event.m_bStopped = true;
}

void CButton::OnEnabled(SGUIEvent& event) {
    CDisplayObjectContainer::OnEnabled(event);
    UpdateVisualState(false);
}

CDisplayObject* CButton::FindObjectAt(int32_t iStage, const CVector2D& vPoint, bool bAll, bool bLastWins,
                                      int32_t iReserved) {
    if (bAll) return CDisplayObjectContainer::FindObjectAt(iStage, vPoint, bAll, bLastWins, iReserved);
    return CDisplayObject::FindObjectAt(iStage, vPoint, bAll, bLastWins, iReserved);
}

void CButton::BuildContent() {
    // Rebuilding starts from an empty child list, or the parts would be there twice. A part that
    // fails leaves its pointer null and the others are still made.
    DestroyChildren();
    m_pBackground = AddPart<CSprite>(*this, "Background");
    m_pIcon = AddPart<CSprite>(*this, "Icon");
    if (m_pIcon != nullptr) m_pIcon->SetEnabled(m_bShowIcon);
    m_pLabel = AddPart<CLabel>(*this, "Label");
    if (m_pLabel != nullptr) m_pLabel->SetText(CRntString(""));
}

void CButton::DestroyChildren() {
    CDisplayObjectContainer::DestroyChildren();
    // The container's call has just destroyed these objects, so the pointers would dangle if they
    // were kept.
    m_pBackground = nullptr;
    m_pIcon = nullptr;
    m_pLabel = nullptr;
}

void CButton::UpdateLayout() {
    CDisplayObjectContainer::UpdateLayout();
    if (m_pIcon == nullptr) return;  // a button without icon
    m_pIcon->SetEnabled(m_bShowIcon);
    // Tested first, so that a layout pass leaves an icon that already sizes itself alone.
    if (!m_pIcon->IsAutosize()) m_pIcon->SetAutosize(true);
}

// ---- Activation

void CButton::SetActivationState(int32_t iState) {
    if (iState == m_iActivationState) return;
    // Going to disabled takes the focusability away, both other states give it back. No sound is
    // played on this path; the selected sound belongs to OnSelected.
    if (m_bFocusableFollowsState) SetFocusable(iState != E_STATE_DISABLED);
    m_iActivationState = iState;
    UpdateVisualState(false);
}

CRntString CButton::GetVisualStateName() const {
    // Disabled comes before the pressed flag: a pressed active button gives "SelectedPressed", a
    // pressed disabled one still "Disabled".
    if (m_iActivationState == E_STATE_DISABLED) return CRntString("Disabled");
    CRntString sName(m_iActivationState == E_STATE_ACTIVE ? "Selected" : "Unselected");
    if (m_bPressed) sName += "Pressed";
    return sName;
}

void CButton::UpdateVisualState(bool bApplyAtOnce) {
    SetState(GetVisualStateName(), false, false);
    if (bApplyAtOnce && m_pStateMachine != nullptr) m_pStateMachine->EnterPendingState();
}

const char* CButton::GetActivationStateName(int32_t iState) {
    // The range test keeps an index such as 3 from reading past the table.
    return iState >= 0 && iState < 3 ? kActivationStateNames[iState] : "";
}

void CButton::PlaySound(const CRntString& sName) {
    if (sName.IsEmpty()) return;
    // The sound plays on; its reference is not kept.
    base::global::CWeakPtr<sound::ISoundActor> played;
    GetSoundService().PlaySound(played, 0, sName.CStr(), 1.0f, 1.0f, false, 0.0f);
}

}  // namespace GUI
