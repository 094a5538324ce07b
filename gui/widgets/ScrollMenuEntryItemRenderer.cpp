// CScrollMenuEntryItemRenderer: the skinned menu row's parts, data and events.
#include "gui/widgets/ScrollMenuEntryItemRenderer.h"

#include <cstdio>
#include <cstring>

#include "engine/spatial/Color.h"
#include "gui/core/DisplayObjectStateMachine.h"
#include "gui/core/GUIEvent.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/IDataSet.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/List.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Fills a menu row whose parts come from its skin, and passes the row's selection and touches on
// to the skin's button. RefreshContent looks the parts up by name and keeps plain pointers,
// SetData writes one data set entry into them, and DestroyChildren drops them. A part the skin
// lacks stays null and is skipped. The enabled flag of the last valid entry is kept, as the
// selection handlers choose the button's state by it.
DEFINE_TYPE(CScrollMenuEntryItemRenderer) {}

namespace {

// The icons blink for ever with this period and colour.
constexpr float kIconBlinkPeriod = 2.0f;
const engine::spatial::CColor kIconBlinkColour(2.5f, 2.5f, 2.5f, 1.0f);

// The button's skin state of the name, entered at once.
void SetStateAtOnce(CButton& button, const char* szState) {
    button.SetState(CRntString(szState), false, false);
    // SetState leaves the new state pending; entering it here shows it without waiting for a later
    // step.
    if (CDisplayObjectStateMachine* pMachine = button.GetStateMachine()) pMachine->EnterPendingState();
}

}  // namespace

// ---- Overrides

void CScrollMenuEntryItemRenderer::SetDefaults() {
    CItemRenderer::SetDefaults();
    SetFocusIndex(-1);
    SetFocusable(true);
}

// Must run before SetData, which writes only to the parts found here. Calling it again finds them
// afresh.
void CScrollMenuEntryItemRenderer::RefreshContent() {
    m_pButton = FindChild<CButton>(CRntString("Button"));
    if (m_pButton != nullptr) {
        // The row takes the focus, not its button.
        m_pButton->SetFocusable(false);
        m_pButton->SetFocusableFollowsState(false);
    }
    // Emptied first, or a second call would list the labels twice.
    m_valueLabels.Clear();
    // Labels are numbered from 0 without gaps: with ValueLabel0, ValueLabel1 and ValueLabel3 in
    // the skin, only the first two are used.
    for (int32_t k = 0;; ++k) {
        char acName[32];
        std::snprintf(acName, sizeof(acName), "ValueLabel%d", static_cast<int>(k));
        CLabel* pLabel = FindChild<CLabel>(CRntString(acName));
        if (pLabel == nullptr) break;
        pLabel->SetText(CRntString(" "));
        m_valueLabels.PushBack(pLabel);
    }
    m_pNewItemIcon = FindChild<CSprite>(CRntString("NewItemIcon"));
    m_pUpdatedItemIcon = FindChild<CSprite>(CRntString("UpdatedItemIcon"));
    for (CSprite* pIcon : {m_pNewItemIcon, m_pUpdatedItemIcon})
        if (pIcon != nullptr) pIcon->StartBlink(kIconBlinkColour, 0.0f, kIconBlinkPeriod);
}

// An index outside the data set, or no data set, gives a blank row with a disabled button;
// otherwise the entry's id becomes the button's text and its text goes to the value labels.
void CScrollMenuEntryItemRenderer::SetData(IDataSet* pDataSet, int32_t iIndex) {
    if (pDataSet == nullptr || iIndex < 0 || static_cast<uint32_t>(iIndex) >= pDataSet->GetCount()) {
        // A skin without a button shows the values alone.
        if (m_pButton != nullptr) {
            m_pButton->SetStringProperty(CRntString("LabelText"), " ");
            if (m_pButton->GetActivationState() != CButton::E_STATE_DISABLED)
                m_pButton->SetActivationState(CButton::E_STATE_DISABLED);
        }
        SetAllValues(" ");
        return;
    }
    const auto uIndex = static_cast<uint32_t>(iIndex);
    const CRntString sId = pDataSet->GetId(uIndex);
    const CRntString sText = pDataSet->GetText(uIndex);
    // Kept beyond this call for OnSelected and OnUnselected, which get no data set.
    m_bEntryEnabled = pDataSet->IsEnabled(uIndex);
    // The icons are optional parts of the skin.
    if (m_pNewItemIcon != nullptr) m_pNewItemIcon->SetEnabled(pDataSet->IsNew(uIndex));
    if (m_pUpdatedItemIcon != nullptr) m_pUpdatedItemIcon->SetEnabled(pDataSet->IsUpdated(uIndex));
    if (m_pButton != nullptr) {
        // The activation state is changed only when it differs. A selected row then gets
        // "SelectedDisabled" on top, so this must follow the plain disabled state.
        if (!m_bEntryEnabled) {
            if (m_pButton->GetActivationState() != CButton::E_STATE_DISABLED)
                m_pButton->SetActivationState(CButton::E_STATE_DISABLED);
            if (IsSelectedRow()) SetStateAtOnce(*m_pButton, "SelectedDisabled");
        } else if (m_pButton->GetActivationState() == CButton::E_STATE_DISABLED) {
            m_pButton->SetActivationState(CButton::E_STATE_INACTIVE);
        }
        m_pButton->SetStringProperty(CRntString("LabelText"), sId.CStr());
    }
    // A single label takes the whole text, separators included.
    if (m_valueLabels.GetCount() == 1) {
        m_valueLabels.GetHead()->m_value->SetText(sText);
        return;
    }
    // Part k of the text to label k; labels past the parts show " ".
    const char* p = sText.CStr();
    // Two parts over three labels: the first pass ends at the separator, the second finds none and
    // sets p to null, the third writes " ". Parts beyond the last label are dropped, and two
    // separators in a row give an empty part.
    for (CLabel* pLabel : m_valueLabels) {
        if (p == nullptr) {
            pLabel->SetText(CRntString(" "));
            continue;
        }
        const char* pEnd = std::strchr(p, kValueSeparator);
        const size_t uLength = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        CRntString sPart;
        // Copied by length, since a part inside the text has no terminator of its own.
        sPart.Assign(p, static_cast<int32_t>(uLength));
        pLabel->SetText(sPart);
        p = pEnd != nullptr ? pEnd + 1 : nullptr;
    }
}

void CScrollMenuEntryItemRenderer::OnSelected(SGUIEvent& event) {
    (void)event;
    if (m_pButton == nullptr) return;  // a skin without a button
    // A disabled entry can still be selected; it gets its own look, and the button's select
    // handling is left out.
    if (!m_bEntryEnabled) {
        SetStateAtOnce(*m_pButton, "SelectedDisabled");
        return;
    }
    // The button's own handling only (its select sound), at the target phase.
    SGUIEvent selected(m_pButton, E_GUI_EVENT_SELECTED, nullptr);
    // The event is made for the button alone; bubbling would carry a second selection event up
    // through the row's parents.
    selected.m_bBubbles = false;
    m_pButton->OnSelected(selected);
    m_pButton->SetActivationState(CButton::E_STATE_ACTIVE);
}

void CScrollMenuEntryItemRenderer::OnUnselected(SGUIEvent& event) {
    (void)event;
    if (m_pButton == nullptr) return;  // a skin without a button
    // Undoes the "SelectedDisabled" look while the button stays disabled.
    if (!m_bEntryEnabled) {
        SetStateAtOnce(*m_pButton, "Disabled");
        return;
    }
    SGUIEvent unselected(m_pButton, E_GUI_EVENT_UNSELECTED, nullptr);
    unselected.m_bBubbles = false;
    m_pButton->OnUnselected(unselected);
}

void CScrollMenuEntryItemRenderer::OnTouchPressed(SGUIEvent& event) {
    if (m_pButton != nullptr) m_pButton->OnTouchPressed(event);
}

void CScrollMenuEntryItemRenderer::OnTouchUnpressed(SGUIEvent& event) {
    if (m_pButton != nullptr) m_pButton->OnTouchUnpressed(event);
}

// A search for one object skips the item renderer's version and uses the plain display object's,
// so that the row is hit and not a part inside it. A search for all objects keeps the inherited
// behaviour.
CDisplayObject* CScrollMenuEntryItemRenderer::FindObjectAt(int32_t iStage, const CVector2D& vPoint, bool bAll,
                                                           bool bLastWins, int32_t iReserved) {
    if (bAll) return CItemRenderer::FindObjectAt(iStage, vPoint, bAll, bLastWins, iReserved);
    return CDisplayObject::FindObjectAt(iStage, vPoint, bAll, bLastWins, iReserved);
}

void CScrollMenuEntryItemRenderer::DestroyChildren() {
    CItemRenderer::DestroyChildren();
    // The child list owned the parts, so the pointers must not outlive it; the null checks
    // elsewhere then hold until RefreshContent runs again.
    m_pButton = nullptr;
    m_valueLabels.Clear();
    m_pNewItemIcon = nullptr;
    m_pUpdatedItemIcon = nullptr;
}

// ---- Reading

bool CScrollMenuEntryItemRenderer::IsSelectedRow() const {
    // Rows sit in the list's renderer container.
    for (CDisplayObjectContainer* p = GetParent(); p != nullptr; p = p->GetParent())
        if (auto* pList = AsDisplay<CList>(p)) return pList->GetSelectedRenderer() == this;
    return false;
}

void CScrollMenuEntryItemRenderer::SetAllValues(const char* szText) {
    for (CLabel* pLabel : m_valueLabels) pLabel->SetText(CRntString(szText));
}

}  // namespace GUI
