// CSlotLayout: equal slots along one axis.
#include "gui/core/SlotLayout.h"

#include <cmath>

#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectContainer.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// ApplyParams stores the margins and the minimum slot count and marks the owner for redraw;
// Arrange later turns them into a size and position for the managed children. The subclass
// supplies the axis and the name of the inner margin, and the rest of the arithmetic is shared.
// Arrange needs an owner, and its children take their slots in list order.
DEFINE_TYPE_NO_FACTORY(CSlotLayout) {}

void CSlotLayout::ApplyParams(CProps& props) {
    static const CRntString s_outX("OutMarginX"), s_outY("OutMarginY"), s_min("MinNumSlots");
    // Not static like the other names, since it differs between subclasses.
    const CRntString sInner(GetInnerMarginName());
    const CRntString* apFloats[] = {&s_outX, &s_outY, &sInner};
    float* apTargets[] = {&m_fOutMarginX, &m_fOutMarginY, &m_fElementInnerMargin};
    bool bPresent = false;
    for (int i = 0; i < 3; ++i) {
        if (!props.HasValue(*apFloats[i])) continue;
        bPresent = true;
        // A value of another type leaves the field as it was, but still counts as present for the
        // redraw.
        if (props.GetType(*apFloats[i]) == 'f') props.GetFloat(*apFloats[i], *apTargets[i], false);
    }
    if (props.HasValue(s_min)) {
        bPresent = true;
        if (props.GetType(s_min) == 'i') props.GetInt(s_min, m_iMinNumSlots, false);
    }
    if (bPresent) MarkOwnerForRedraw();
}

void CSlotLayout::Arrange() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const auto& children = m_pOwner->GetChildren();
    if (children.GetHead() == nullptr) return;  // no children, nothing to arrange
    int32_t iManaged = 0;
    for (auto* n = children.GetHead(); n != nullptr; n = n->m_pNext)
        if (n->m_value->IsManagedByLayout()) ++iManaged;
    // With a minimum of 4 and two managed children the slots stay a quarter long, and the last two
    // are left empty.
    const int32_t iSlots = iManaged > m_iMinNumSlots ? iManaged : m_iMinNumSlots;
    // No slot: nothing to place (and no size to divide).
    if (iSlots <= 0 || iManaged == 0) return;
    const SDisplayTransform& own = m_pOwner->GetLocal().m_transform;
    const float W = own.m_fSizeX * own.m_fScaleX;
    const float H = own.m_fSizeY * own.m_fScaleY;
    const bool bHorizontal = IsHorizontal();
    // Owner 400 x 100, outer margins 20 and 10, four slots across, inner margin 0.1: s = (400 -
    // 40) / 4 = 90 and g = 9. Children become 72 x 80, the first at x = 29, the next at 119.
    const float s =
        ((bHorizontal ? W : H) - 2.0f * (bHorizontal ? m_fOutMarginX : m_fOutMarginY)) / static_cast<float>(iSlots);
    const float g = s * m_fElementInnerMargin;
    const CVector2D vSize = bHorizontal ? CVector2D(s - 2.0f * g, H - 2.0f * m_fOutMarginY)
                                        : CVector2D(W - 2.0f * m_fOutMarginX, s - 2.0f * g);
    CVector2D vPosition =
        bHorizontal ? CVector2D(m_fOutMarginX + g, m_fOutMarginY) : CVector2D(m_fOutMarginX, m_fOutMarginY + g);
    const int32_t iKindX = bHorizontal ? SDisplayTransform::E_ANCHOR_LOW_EDGE : SDisplayTransform::E_ANCHOR_CENTRE;
    const int32_t iKindY = bHorizontal ? SDisplayTransform::E_ANCHOR_CENTRE : SDisplayTransform::E_ANCHOR_LOW_EDGE;
    for (auto* n = children.GetHead(); n != nullptr; n = n->m_pNext) {
        CDisplayObject* pChild = n->m_value;
        // An unmanaged child uses up no slot: the position moves on only after a placed one.
        if (!pChild->IsManagedByLayout()) continue;
        // SetSize drops a size within 0.00001; otherwise it marks the child
        // dirty and runs the child's own layout.
        pChild->SetSize(vSize);
        pChild->SetPosition(iKindX, iKindY, vPosition);
        if (bHorizontal) vPosition.x += s;
        else vPosition.y += s;
    }
}

}  // namespace GUI
