// CDebugMenuEntryItemRenderer: the debug row's two buttons, data and selection.
#include "gui/widgets/DebugMenuEntryItemRenderer.h"

#include "base/mem/Memory.h"
#include "engine/spatial/Color.h"
#include "game/core/types/Props.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/IDataSet.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Shows one data-set entry as one or two buttons whose sizes are fractions of the row.
// BuildContent makes both buttons; SetData afterwards changes just labels, sizes, positions and
// the value button's enabled flag, so the same row can show entry after entry. ApplyLayout turns
// the fractions into real sizes by giving the buttons the row's size as their scale. Focus and
// single hits belong to the row, which shows its selection through the grey of the id button's
// background.
DEFINE_TYPE(CDebugMenuEntryItemRenderer) {}

namespace {

constexpr int32_t kAnchorLeftTop = 2;
constexpr int32_t kAnchorRightBottom = 3;
constexpr float kUnselectedGrey = 0.4f;
constexpr float kSelectedGrey = 0.6f;
// The id button's width beside a value, and the value button's.
constexpr float kIdWidth = 0.7f;
// Together with kIdWidth this makes 1.0, so the two buttons fill the row without overlapping;
// change them as a pair.
constexpr float kValueWidth = 0.3f;

// A button of the name from the definition properties (tag 13), its
// background showing the white square; null when it could not be made.
CButton* MakeButton(const char* szName, CProps& props) {
    auto* pButton = base::mem::New<CButton>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pButton != nullptr, "gui", nullptr);
    pButton->Init(CRntString(szName), &props);
    if (CSprite* pBackground = pButton->GetBackground())
        pBackground->SetSpriteSheetItem(CRntString(CDebugMenuEntryItemRenderer::kBackgroundItem));
    return pButton;
}

}  // namespace

// ---- Overrides

void CDebugMenuEntryItemRenderer::SetDefaults() {
    CItemRenderer::SetDefaults();
    SetFocusIndex(-1);
    SetFocusable(true);
}

void CDebugMenuEntryItemRenderer::BuildContent() {
    DestroyChildren();
    CProps props;
    // The row takes the focus itself, so neither button may compete for it.
    props.SetBool(CRntString("Focusable"), false);
    m_pIdButton = MakeButton("IDButton", props);
    if (m_pIdButton != nullptr) {
        m_pIdButton->SetPosition(kAnchorLeftTop, kAnchorLeftTop, CVector2D(0.0f, 0.0f));
        if (CSprite* pBackground = m_pIdButton->GetBackground()) {
            pBackground->SetSize(CVector2D(1.0f, 1.0f));
            // With autosize left on, the sprite's own size could replace the full size set just
            // above.
            pBackground->SetAutosize(false);
            pBackground->SetColor(engine::spatial::CColor(kUnselectedGrey, kUnselectedGrey, kUnselectedGrey, 1.0f));
        }
        // A button the row refused has no owner: it is destroyed and its pointer cleared, which
        // the other methods test for.
        if (!AddChild(m_pIdButton)) {
            CGUIManager::DestroyDisplayObject(m_pIdButton);
            m_pIdButton = nullptr;
        }
    }
    m_pValueButton = MakeButton("ValueButton", props);
    if (m_pValueButton != nullptr && !AddChild(m_pValueButton)) {
        CGUIManager::DestroyDisplayObject(m_pValueButton);
        m_pValueButton = nullptr;
    }
}

void CDebugMenuEntryItemRenderer::SetData(IDataSet* pDataSet, int32_t iIndex) {
    if (m_pIdButton == nullptr) return;  // the children were destroyed
    // The negative test comes before the cast to unsigned, and the null test before GetCount is
    // called on the set.
    if (pDataSet == nullptr || iIndex < 0 || static_cast<uint32_t>(iIndex) >= pDataSet->GetCount()) {
        m_pIdButton->SetStringProperty(CRntString("LabelText"), "");
        if (m_pValueButton != nullptr) m_pValueButton->SetStringProperty(CRntString("LabelText"), "");
        return;
    }
    const auto uIndex = static_cast<uint32_t>(iIndex);
    const CRntString sId = pDataSet->GetId(uIndex);
    const CRntString sText = pDataSet->GetText(uIndex);
    // An entry with id "Video" and the submenu text is labelled "[Video]" and has no value shown.
    const bool bSubmenu = sText == kSubmenuText;
    CRntString sLabel = sId;
    if (bSubmenu) {
        sLabel = "[";
        sLabel += sId;
        sLabel += "]";
    }
    m_pIdButton->SetStringProperty(CRntString("LabelText"), sLabel.CStr());
    m_pIdButton->SetPosition(kAnchorLeftTop, kAnchorLeftTop, CVector2D(0.0f, 0.0f));
    // A real value splits the row: the id keeps the left 0.7 and the value takes the right 0.3,
    // anchored to the opposite side.
    if (m_pValueButton != nullptr && !sText.IsEmpty() && !bSubmenu) {
        m_pIdButton->SetSize(CVector2D(kIdWidth, 1.0f));
        m_pValueButton->SetEnabled(true);
        m_pValueButton->SetPosition(kAnchorRightBottom, kAnchorRightBottom, CVector2D(0.0f, 0.0f));
        m_pValueButton->SetSize(CVector2D(kValueWidth, 1.0f));
        m_pValueButton->SetStringProperty(CRntString("LabelText"), sText.CStr());
        return;
    }
    // The row may have shown an entry with a value before, so the full width and the disabled
    // value button have to be set again each time.
    m_pIdButton->SetSize(CVector2D(1.0f, 1.0f));
    if (m_pValueButton != nullptr) m_pValueButton->SetEnabled(false);
}

void CDebugMenuEntryItemRenderer::ApplyLayout() {
    CItemRenderer::ApplyLayout();
    const CVector2D vSize(m_local.m_transform.m_fSizeX, m_local.m_transform.m_fSizeY);
    for (CButton* pButton : {m_pIdButton, m_pValueButton}) {
        if (pButton == nullptr) continue;  // the children were destroyed
        // For a row 0.5 wide, the id button's 0.7 comes out as 0.35 and the value button's 0.3 as
        // 0.15.
        pButton->SetScale(vSize);
        pButton->MarkDirty();
    }
    MarkDirty();
}

void CDebugMenuEntryItemRenderer::OnSelected(SGUIEvent& event) {
    (void)event;
    SetIdBackgroundGrey(kSelectedGrey);
}

void CDebugMenuEntryItemRenderer::OnUnselected(SGUIEvent& event) {
    (void)event;
    SetIdBackgroundGrey(kUnselectedGrey);
}

CDisplayObject* CDebugMenuEntryItemRenderer::FindObjectAt(int32_t iStage, const CVector2D& vPoint, bool bAll,
                                                          bool bLastWins, int32_t iReserved) {
    if (bAll) return CItemRenderer::FindObjectAt(iStage, vPoint, bAll, bLastWins, iReserved);
    return CDisplayObject::FindObjectAt(iStage, vPoint, bAll, bLastWins, iReserved);
}

void CDebugMenuEntryItemRenderer::DestroyChildren() {
    CItemRenderer::DestroyChildren();
    // The objects are gone after the container's call; null makes SetData, ApplyLayout and the
    // grey setter skip them.
    m_pIdButton = nullptr;
    m_pValueButton = nullptr;
}

void CDebugMenuEntryItemRenderer::SetIdBackgroundGrey(float fLevel) {
    if (m_pIdButton == nullptr || m_pIdButton->GetBackground() == nullptr) return;  // destroyed parts
    m_pIdButton->GetBackground()->SetColor(engine::spatial::CColor(fLevel, fLevel, fLevel, 1.0f));
}

}  // namespace GUI
