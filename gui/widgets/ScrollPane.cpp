// CScrollPane: the mask area, the scroll range and the content's placement.
#include "gui/widgets/ScrollPane.h"

#include <algorithm>

#include "gui/core/DisplayTransform.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Shows the first child through a mask that each layout recomputes from the pane's global
// transform. The fade height lives in the mask area itself, so the property setter, the scroll
// range and the child's placement share one number. A scroller asks GetScrollSteps how far there
// is to go and passes a fraction to SetScrollPct, which moves the child.
DEFINE_TYPE(CScrollPane) {}

namespace {

constexpr int32_t kAnchorAbsolute = 0;

}  // namespace

bool CScrollPane::SetFloatProperty(const CRntString& sName, float fValue) {
    if (!(sName == "AlphaDeltaHeight")) return CDisplayObjectContainer::SetFloatProperty(sName, fValue);
    m_alphaMaskArea.m_afValues[kFadeHeightValue] = fValue;
    MarkChildrenChanged();
    m_bRedrawDirty = true;
    return true;
}

void CScrollPane::UpdateLayout() {
    CDisplayObjectContainer::UpdateLayout();
    const SDisplayTransform& global = GetGlobals().m_transform;
    // The pane's origin on the screen: an identity placement resolved through the global one.
    const CVector2D vOrigin =
        SDisplayTransform::ResolveOnScreen(SDisplayTransform::Compose(SDisplayTransform(), global));
    // Starting from a copy keeps the fade height in its slot; just the first four values, position
    // and size, are replaced.
    SAlphaMaskArea area = m_alphaMaskArea;
    area.m_afValues[0] = vOrigin.x;
    area.m_afValues[1] = vOrigin.y;
    area.m_afValues[2] = global.m_fSizeX * global.m_fScaleX;
    area.m_afValues[3] = global.m_fSizeY * global.m_fScaleY;
    SetAlphaMaskArea(area);
    SetBlendMode(1);
    m_bRedrawDirty = false;
}

CDisplayObject* CScrollPane::GetContent() const {
    const TChildren::SNode* pHead = GetChildren().GetHead();
    return pHead != nullptr ? pHead->m_value : nullptr;
}

float CScrollPane::GetScrollRange() {
    CDisplayObject* pContent = GetContent();
    if (pContent == nullptr) return 0.0f;  // no content yet
    const SDisplayTransform& content = pContent->GetGlobals().m_transform;
    const SDisplayTransform& pane = GetGlobals().m_transform;
    const float fContentHeight = content.m_fSizeY * content.m_fScaleY;
    const float fPaneHeight = pane.m_fSizeY * pane.m_fScaleY;
    // Content 500 high in a pane of 300 with a fade height of 20 at scale 1 gives 500 + 40 - 300 =
    // 240; content that fits gives 0.
    return std::max(0.0f, fContentHeight + 2.0f * GetFadeHeight() * pane.m_fScaleY - fPaneHeight);
}

void CScrollPane::SetScrollPct(int32_t iReserved, float fFraction) {
    (void)iReserved;
    CDisplayObject* pContent = GetContent();
    if (pContent == nullptr) return;  // no content yet
    const float fRange = GetScrollRange();
    const float fScaleY = GetGlobals().m_transform.m_fScaleY;
    // With that range of 240, fraction 0 puts the top at 20, and fraction 1 puts it at -220, so
    // the bottom ends at 280, where the lower band starts.
    pContent->SetPosition(kAnchorAbsolute, kAnchorAbsolute,
                          CVector2D(0.0f, GetFadeHeight() * fScaleY - fFraction * fRange));
}

// A range below 0.01 truncates to 0 steps, which makes a CScroller controlling the pane disable
// itself.
int32_t CScrollPane::GetScrollSteps() { return static_cast<int32_t>(GetScrollRange() * 100.0f); }

}  // namespace GUI
