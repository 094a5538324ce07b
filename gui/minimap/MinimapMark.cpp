// CMinimapMark: a custom mark's states, placing, events and note editing.
#include "gui/minimap/MinimapMark.h"

#include <cstring>

#include "base/log/Assert.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/IngameMode.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayTransform.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/widgets/Label.h"
#include "services/input/text/VirtualKeyboard.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

// Drives one player-made map mark through four states: at rest, selected, being moved and having
// its note typed. Activate and cancel events choose the next state, ChangeState runs the old
// state's leave step before the new one's enter step, and Update moves the mark only while it is
// being placed. The note is typed in the shared virtual keyboard and comes back through a static
// callback, which finds the mark by an id and a weak reference kept in file-level variables, so
// one mark at a time receives text. Lua is told of each state entered except the normal one.
DEFINE_TYPE(CMinimapMark) {}

namespace {

constexpr const char* kNoteItem = "Note";
constexpr const char* kPlacingItem = "MarkerSetected";
constexpr const char* kNoWayItem = "MarkerNoWay";
constexpr const char* kModeCallback = "guicallbacks.OnCustomMarksEditModeChanged";
const CColor kMarkColour(1.0f, 1.0f, 1.0f, 0.7f);

enum EMethod { E_EDIT_TEXT, E_GET_TEXT, E_GET_STATE, E_IS_NEW };

// A new script method needs a row here, an enum value and a case in CallScriptMethod.
constexpr SScriptMethod<EMethod> kMethods[] = {
    {"EditText", "", E_EDIT_TEXT},
    {"GetText", "", E_GET_TEXT},
    {"GetMarkerState", "", E_GET_STATE},
    {"IsNew", "", E_IS_NEW},
};

// The mark the text entry edits, held weakly, and the id its request carries.
CDisplayObjectRef s_editing;
// 0 means that no edit is running; the ids handed out start at 1.
uint32_t s_uEditingId = 0;
uint32_t s_uNextKeyboardId = 0;

// The in-game menu mode's start and select buttons, which stay off while a note is edited.
void SetMenuButtons(bool bEnabled) {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    CGameModeBase* pMode = pManager != nullptr ? pManager->GetGameMode(CRntString("INGAME_MENU")) : nullptr;
    if (pMode == nullptr) return;  // no in-game menu mode
    pMode->SetStartButtonEnabled(bEnabled);
    pMode->SetSelectButtonEnabled(bEnabled);
}

// The in-game screen's note panel, or null.
CDisplayObjectContainer* FindNotePanel() {
    // The panel is looked up again on each use and not kept, so a screen that was replaced leaves
    // no stale pointer behind.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    auto* pMode =
        pManager != nullptr ? dynamic_cast<CIngameMode*>(pManager->GetGameMode(CRntString("INGAME"))) : nullptr;
    CDisplayObject* pScreen = pMode != nullptr ? pMode->GetTravelBook() : nullptr;
    if (!CTypedObject::IsA(pScreen, CDisplayObjectContainer::GetStaticType())) return nullptr;
    CDisplayObject* pPanel =
        static_cast<CDisplayObjectContainer*>(pScreen)->FindDescendant(CRntString(CMinimapMark::kNotePanel));
    return CTypedObject::IsA(pPanel, CDisplayObjectContainer::GetStaticType())
               ? static_cast<CDisplayObjectContainer*>(pPanel)
               : nullptr;
}

// The caret moved to the end of the label's text.
void PlaceCaret(CLabel* pLabel, CDisplayObject* pCaret) {
    if (pLabel == nullptr || pCaret == nullptr) return;  // the note panel may lack either
    // The text end is relative to the label, so the label's position is added: a label at (0.60,
    // 0.30) with its text ending at (0.12, 0.02) puts the caret at (0.72, 0.32). Both are children
    // of the note panel and so share its coordinates.
    const CVector2D vStart = SDisplayTransform::ResolveOnScreen(pLabel->GetLocal().m_transform);
    const CVector2D vEnd = pLabel->GetTextEndPosition();
    pCaret->SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                        CVector2D(vStart.x + vEnd.x, vStart.y + vEnd.y));
}

CVirtualKeyboard* AvailableKeyboard() {
    // A disabled keyboard counts as none, so callers need to test only for null.
    CVirtualKeyboard* pKeyboard = CVirtualKeyboard::GetInstancePtr();
    return pKeyboard != nullptr && pKeyboard->IsEnabled() ? pKeyboard : nullptr;
}

}  // namespace

// ---- Owner

void CMinimapMark::SetOwner(CMinimapScenario* pOwner) { m_owner = CDisplayObjectRef(pOwner); }

// The cast holds because SetOwner, the one place that fills the reference, takes a scenario.
CMinimapScenario* CMinimapMark::GetOwner() const { return static_cast<CMinimapScenario*>(m_owner.Get()); }

CMinimap* CMinimapMark::GetMinimap() const {
    const CMinimapScenario* pOwner = GetOwner();
    return pOwner != nullptr ? pOwner->GetMinimap() : nullptr;
}

void CMinimapMark::MarkProfileDirty() {
    if (CMinimap* pMinimap = GetMinimap()) pMinimap->SetProfileDataDirty(true);
}

CVector2D CMinimapMark::GetLocalCentre() const {
    const SDisplayTransform& t = m_local.m_transform;
    const CVector2D p = SDisplayTransform::ResolveOnScreen(t);
    // Position 0.60, size 0.04 and scale 0.5 give a centre at 0.60 + 0.5 * 0.04 * 0.5 = 0.61.
    return CVector2D(p.x + 0.5f * t.m_fSizeX * t.m_fScaleX, p.y + 0.5f * t.m_fSizeY * t.m_fScaleY);
}

// ---- Overrides

void CMinimapMark::SetDefaults() {
    CSprite::SetDefaults();
    m_vMoveVelocity = CVector2D(0.0f, 0.0f);
    m_bActivatePressed = false;
    // A fresh mark is in E_STATE_NONE, so it passes both tests and enters the normal state, which
    // sets its sort key, colour and item.
    if (m_iState == E_STATE_NORMAL) return;
    // Placing is the one state here whose leave step matters: it moves an overlapping mark back
    // and marks the profile changed.
    if (m_iState == E_STATE_PLACING) LeaveState(m_iState);
    EnterState(E_STATE_NORMAL);
}

void CMinimapMark::OnRelease() {
    m_owner.Reset();
    CSprite::OnRelease();
}

void CMinimapMark::Update(float fDt) {
    if (m_iState == E_STATE_PLACING) UpdatePlacing(fDt);
    // The velocity lasts one update, so it must be set again for each step or the mark stands
    // still. It is cleared in the other states too, so a value set there cannot move the mark once
    // placing begins.
    m_vMoveVelocity = CVector2D(0.0f, 0.0f);
    CSprite::Update(fDt);
}

int CMinimapMark::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    const SScriptMethod<EMethod>* pMethod = nullptr;
    // A probe returns 1 without running the method; the Lua state is required only past this
    // switch.
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CSprite::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;
        case EScriptMethodMatch::E_CALL: break;
    }
    PROJECT_ASSERT(pState != nullptr);
    switch (pMethod->eMethod) {
        // The returned number is the count of results left for Lua, so EditText, which gives none,
        // returns 0.
        case E_EDIT_TEXT: EditText(); return 0;
        case E_GET_TEXT: return LuaPushResults(pState, "s", m_sNote.CStr());
        case E_GET_STATE: return LuaPushResults(pState, "i", m_iState);
        case E_IS_NEW: return LuaPushResults(pState, "b", m_bIsNew);
    }
    return 0;
}

void CMinimapMark::OnActivated(SGUIEvent& event) {
    if (event.m_iPhase != SGUIEvent::kPhaseTarget) return;
    if (m_iState == E_STATE_SELECTED) {
        ChangeState(E_STATE_PLACING);
    } else if (m_iState == E_STATE_PLACING) {
        // The press is only noted here and acts on release. The press that turned a selected mark
        // to placing does not set the flag, so its own release does not open the note editor.
        m_bActivatePressed = true;
    } else if (m_iState == E_STATE_EDITING) {
        // The state is not changed here: the keyboard's closing callback does that in
        // OnEditFinished.
        if (CVirtualKeyboard* pKeyboard = AvailableKeyboard()) pKeyboard->Accept();
    }
    event.m_bStopped = true;
}

void CMinimapMark::OnActivateReleased(SGUIEvent& event) {
    if (event.m_iPhase != SGUIEvent::kPhaseTarget) return;
    if (m_iState == E_STATE_PLACING && m_bActivatePressed) {
        // Cleared before the place is checked, so on a taken place the player has to press again.
        m_bActivatePressed = false;
        if (IsPlaceFree()) EditText();
    }
    event.m_bStopped = true;
}

void CMinimapMark::OnCancel(SGUIEvent& event) {
    // In the normal and selected states the event is not stopped and can be handled elsewhere.
    if (event.m_iPhase != SGUIEvent::kPhaseTarget) return;
    if (m_iState == E_STATE_PLACING) {
        event.m_bStopped = true;
        // May destroy this mark: nothing of it is touched after.
        CancelPlacing(false);
    } else if (m_iState == E_STATE_EDITING) {
        event.m_bStopped = true;
        CVirtualKeyboard* pKeyboard = AvailableKeyboard();
        // While typing, the cancel goes through the keyboard, whose callback with a null text
        // returns the mark to placing. When it is not typing there is no such callback to wait
        // for, so the state changes directly.
        if (pKeyboard != nullptr && pKeyboard->GetState() == CVirtualKeyboard::E_STATE_TYPING) pKeyboard->Cancel();
        else ChangeState(E_STATE_PLACING);
    }
}

// The dispatch runs the connections after the handler of an event aimed at
// this mark; one handed on by the scenario runs them here, once.
void CMinimapMark::OnX(SGUIEvent& event) {
    if (event.GetTarget() != this) CallEventHandlers(event);
}

void CMinimapMark::OnY(SGUIEvent& event) {
    if (event.GetTarget() != this) CallEventHandlers(event);
}

// ---- States

void CMinimapMark::ShowItem(const char* szItem) {
    // UpdatePlacing calls this on every step, so an item already shown is not set again.
    if (std::strcmp(GetSpriteSheetItemName().CStr(), szItem) != 0) SetSpriteSheetItem(CRntString(szItem));
}

void CMinimapMark::ApplyColour() { SetColor(kMarkColour); }

void CMinimapMark::ApplySortKeyOverride(int32_t iKey) {
    if (GetSortKeyOverride() != iKey) SetSortKeyOverride(iKey, false);
}

void CMinimapMark::ChangeState(int32_t iState) {
    if (iState == m_iState) return;
    // The leave step runs first because both steps set the item and sort key, and the new state's
    // values must be the ones that remain.
    LeaveState(m_iState);
    EnterState(iState);
}

void CMinimapMark::LeaveState(int32_t iState) {
    switch (iState) {
        case E_STATE_NORMAL:
            // Entering the selected state sets no sort key, so leaving the normal one is what
            // raises a selected mark.
            ApplySortKeyOverride(kSelectedSortKey);
            ApplyColour();
            break;
        case E_STATE_PLACING:
            ShowItem(kNoteItem);
            ApplyColour();
            // A mark left on a taken place goes back to where placing began. This also covers
            // EditText called from a script, which does not check the place first.
            if (!IsPlaceFree())
                SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                            m_vStoredPosition);
            MarkProfileDirty();
            break;
        default: break;
    }
}

void CMinimapMark::EnterState(int32_t iState) {
    // Set before the Lua calls below, so a script that asks for the marker state from the callback
    // gets the new one.
    m_iState = iState;
    switch (iState) {
        case E_STATE_NORMAL:
            ApplySortKeyOverride(kNoSortKey);
            ApplyColour();
            ShowItem(kNoteItem);
            break;
        case E_STATE_SELECTED:
            ShowItem(kNoteItem);
            CallLuaFunction(kModeCallback, "s", "CustomMarkSelected");
            break;
        case E_STATE_PLACING:
            ApplyColour();
            ApplySortKeyOverride(kSelectedSortKey);
            // Taken on each entry, so after a cancelled note the place to fall back to is where
            // the mark stood during typing, not where the first placing began.
            m_vStoredPosition = SDisplayTransform::ResolveOnScreen(m_local.m_transform);
            ShowItem(kPlacingItem);
            CallLuaFunction(kModeCallback, "s", m_bIsNew ? "NewCustomMarkEditing" : "CustomMarkEditing");
            break;
        case E_STATE_EDITING:
            // Leaving the placing state has just shown the note item, so the placing item has to
            // be set again.
            ShowItem(kPlacingItem);
            CallLuaFunction(kModeCallback, "s", "CustomMarkTextEdit");
            break;
        default: break;
    }
}

// Tests only the mark's centre point against the parent's other children, so edges may overlap
// while the place counts as free. The centre is taken from the global transform and the global
// scaled size, not from GetLocalCentre, which works in the layer's own coordinates.
bool CMinimapMark::IsPlaceFree() {
    const CDisplayObjectContainer* pParent = GetParent();
    if (pParent == nullptr) return true;  // a mark outside a layer overlaps nothing
    const SDisplayTransform& t = GetGlobals().m_transform;
    const CVector2D p = SDisplayTransform::ResolveOnScreen(t);
    const CVector2D vScaled = GetGlobalScaledSize();
    const CVector2D vCentre(p.x + 0.5f * vScaled.x, p.y + 0.5f * vScaled.y);
    for (CDisplayObject* pOther : pParent->GetChildren())
        if (pOther != this && pOther->HitTest(vCentre)) return false;
    return true;
}

void CMinimapMark::UpdatePlacing(float fDt) {
    const CVector2D vCentre = GetLocalCentre();
    // At velocity 1 and a step of 0.02 s the centre moves 1 * 0.02 * 0.15 = 0.003.
    CVector2D vNew(vCentre.x + m_vMoveVelocity.x * fDt * kMoveSpeed, vCentre.y + m_vMoveVelocity.y * fDt * kMoveSpeed);
    // The bounds apply to the centre: from 0.878 a step of 0.003 would reach 0.881 and is held at
    // 0.879. They apply at zero velocity too, so a mark that starts outside is pulled in.
    if (vNew.x <= kMinX) vNew.x = kMinX;
    else if (vNew.x >= kMaxX) vNew.x = kMaxX;
    if (vNew.y <= kMinY) vNew.y = kMinY;
    else if (vNew.y >= kMaxY) vNew.y = kMaxY;
    const CVector2D p = SDisplayTransform::ResolveOnScreen(m_local.m_transform);
    // SetPosition takes the mark's origin, not its centre, so the origin is shifted by the
    // distance the centre really moved, 0.001 in the case above.
    SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                CVector2D(p.x + (vNew.x - vCentre.x), p.y + (vNew.y - vCentre.y)));
    // Checked after the move, so the item shown tells whether the new place is free.
    ShowItem(IsPlaceFree() ? kPlacingItem : kNoWayItem);
}

void CMinimapMark::CancelPlacing(bool bRestore) {
    if (m_iState != E_STATE_PLACING) return;
    if (m_bIsNew) {
        CMinimap* pMinimap = GetMinimap();
        CMinimapScenario* pCurrent = pMinimap != nullptr ? pMinimap->GetCurrentScenario() : nullptr;
        // The name outlives the mark it names.
        const CRntString sName = GetName();
        // The mark may be destroyed by this call, so the method returns without touching a member
        // again. With no current scenario the mark stays as it is, still placing.
        if (pCurrent != nullptr) pCurrent->DestroyCustomMark(sName);
        return;
    }
    // Done before the state change, so the overlap check in LeaveState sees the restored place.
    // Without bRestore the mark stays where it was moved to, unless that place is taken.
    if (bRestore)
        SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE, m_vStoredPosition);
    ChangeState(E_STATE_SELECTED);
}

// ---- The note

void CMinimapMark::EditText() {
    SetMenuButtons(false);
    if (CDisplayObjectContainer* pPanel = FindNotePanel()) {
        CLabel* pLabel = CLabel::Find(pPanel, "Label");
        CDisplayObject* pCaret = pPanel->FindChild(CRntString("Caret"));
        // The caret is made on first use and found by its name afterwards, so the panel gets only
        // one.
        if (pCaret == nullptr) {
            CLabel* pNew = CLabel::Create("Caret");
            if (pNew != nullptr) {
                pNew->SetFont(CRntString("trajan_medium"));
                pNew->SetText(CRntString("_"));
                pNew->StartBlink(CColor(1.0f, 1.0f, 1.0f, 0.0f), -1.0f, 0.5f);
                // A label the panel did not take has no parent to free it, so it is destroyed
                // here.
                if (pPanel->AddChild(pNew)) pCaret = pNew;
                else CGUIManager::DestroyDisplayObject(pNew);
            }
        }
        PlaceCaret(pLabel, pCaret);
        if (pCaret != nullptr) pCaret->SetEnabled(true);
    }
    // Comes before the request, so a callback finds the mark already in the editing state.
    ChangeState(E_STATE_EDITING);
    CVirtualKeyboard* pKeyboard = AvailableKeyboard();
    if (pKeyboard == nullptr) return;  // no keyboard on this platform
    pKeyboard->SetInitialText(m_sNote.CStr());
    // A keyboard that is busy keeps its running request; no second one is made over it.
    if (pKeyboard->GetState() != CVirtualKeyboard::E_STATE_IDLE) return;
    // The request carries an id, never the mark: the mark may go before the text comes.
    if (m_uKeyboardId == 0) {
        // The counter wraps from 4294967295 to 0, and 0 means no id, so it is stepped over. A mark
        // keeps its id for later edits.
        if (++s_uNextKeyboardId == 0) ++s_uNextKeyboardId;
        m_uKeyboardId = s_uNextKeyboardId;
    }
    // The reference and id are set before the request, since the callback finds the mark through
    // them.
    s_editing = CDisplayObjectRef(this);
    s_uEditingId = m_uKeyboardId;
    pKeyboard->Request(&CMinimapMark::OnKeyboardText, m_uKeyboardId, 0, 0, kMaxNoteLength);
}

void CMinimapMark::OnKeyboardText(uint32_t uUserValue, const char* szText) {
    CVirtualKeyboard* pKeyboard = CVirtualKeyboard::GetInstancePtr();
    // The keyboard calls while typing with the text as it stands, and once at the end.
    const bool bLive = pKeyboard != nullptr && pKeyboard->GetState() == CVirtualKeyboard::E_STATE_TYPING;
    // A call from an earlier request carries another id and finds no mark, so its text cannot land
    // in the mark edited now.
    CDisplayObject* pObject = uUserValue == s_uEditingId ? s_editing.Get() : nullptr;
    CMinimapMark* pMark =
        CTypedObject::IsA(pObject, CMinimapMark::GetStaticType()) ? static_cast<CMinimapMark*>(pObject) : nullptr;
    if (bLive) {
        if (pMark != nullptr && szText != nullptr) pMark->OnTextChanged(szText);
        return;
    }
    // Only the current request clears the record; a late end of an older one leaves it alone. It
    // is cleared before OnEditFinished, whose state change calls Lua, so an edit started from
    // there is not wiped afterwards.
    if (uUserValue == s_uEditingId) {
        s_editing.Reset();
        s_uEditingId = 0;
    }
    if (pMark != nullptr) {
        pMark->OnEditFinished(szText);
        return;
    }
    // The mark went while the note was typed: the menu's buttons come back all the same.
    SetMenuButtons(true);
}

// Changes only the label; m_sNote keeps the old note until the text is accepted, so a cancel has
// something to go back to.
void CMinimapMark::OnTextChanged(const char* szText) {
    CDisplayObjectContainer* pPanel = FindNotePanel();
    if (pPanel == nullptr) return;  // the skin may lack the note panel
    CLabel* pLabel = CLabel::Find(pPanel, "Label");
    if (pLabel == nullptr) return;  // the skin may lack the label
    pLabel->SetText(CRntString(szText));
    // The label is updated with no time passing before the caret is placed, because PlaceCaret
    // reads where the new text ends.
    pLabel->Update(0.0f);
    PlaceCaret(pLabel, pPanel->FindChild(CRntString("Caret")));
}

void CMinimapMark::OnEditFinished(const char* szText) {
    // An empty text is still an accepted note; only null means the edit was cancelled.
    if (szText != nullptr) {
        // From here on a cancelled placing keeps the mark instead of destroying it. After a
        // cancelled edit the flag stays as it was, so a new mark can still be dropped. Flag and
        // note are set before ChangeState, so the Lua callback sees both.
        m_bIsNew = false;
        m_sNote = szText;
        MarkProfileDirty();
        ChangeState(E_STATE_SELECTED);
    } else {
        ChangeState(E_STATE_PLACING);
    }
    if (CDisplayObjectContainer* pPanel = FindNotePanel()) {
        // The label may still show text typed and then given up, so the kept note is put back.
        if (szText == nullptr)
            if (CLabel* pLabel = CLabel::Find(pPanel, "Label")) pLabel->SetText(m_sNote);
        // The caret is only switched off and stays in the panel for the next edit.
        if (CDisplayObject* pCaret = pPanel->FindChild(CRntString("Caret"))) pCaret->SetEnabled(false);
    }
    SetMenuButtons(true);
}

}  // namespace GUI
