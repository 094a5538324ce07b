// CStackLayout: the downward stack with gliding children.
#include "gui/core/StackLayout.h"

#include <cmath>

#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/TransformInterpFX.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Arrange walks the owner's children in list order with a running y and gives each eligible one
// the next slot. A table keyed by child name carries over from one run to the next whether the
// child was placed, and that decides between a glide and a jump. The covered area is rebuilt from
// scratch on the same walk.
DEFINE_TYPE(CStackLayout) {}

CStackLayout::CStackLayout() : m_placed(37) {}

void CStackLayout::ApplyParams(CProps& props) {
    static const CRntString s_margin("ElementInnerMarginY");
    if (!props.HasValue(s_margin)) return;
    if (props.GetType(s_margin) == 'f') props.GetFloat(s_margin, m_fElementInnerMarginY, false);
    MarkOwnerForRedraw();
}

void CStackLayout::Arrange() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The bounds start inverted, so a run that places nobody leaves the minimum above the maximum.
    m_vMin.Set(1.0f, 1.0f);
    m_vMax.Set(0.0f, 0.0f);
    float y = 0.0f;
    for (auto* n = m_pOwner->GetChildren().GetHead(); n != nullptr; n = n->m_pNext) {
        CDisplayObject* pChild = n->m_value;
        const SDisplayPlacement& local = pChild->GetLocal();
        auto* pEntry = m_placed.Find(pChild->GetName());
        if (!pChild->IsManagedByLayout() || !local.m_bVisible || !local.m_bEnabled) {
            // A skipped child is noted for the next run and leaves y alone, so those after it
            // close the gap.
            if (pEntry != nullptr) pEntry->m_value = false;
            else m_placed.Insert(pChild->GetName(), false);
            continue;
        }
        const SDisplayTransform& t = local.m_transform;
        const CVector2D p = SDisplayTransform::ResolveOnScreen(t);
        const CVector2D o = SDisplayTransform::GetPivotOffset(t);
        const CVector2D vTarget(p.x + o.x, y + o.y);
        if (pEntry == nullptr) pEntry = m_placed.Insert(pChild->GetName(), true);
        // A child seen for the first time was just entered as placed and therefore glides; it also
        // glides when the entry could not be stored.
        if (pEntry == nullptr || pEntry->m_value) {
            SDisplayTransform target = t;
            target.m_iAnchorKindX = SDisplayTransform::E_ANCHOR_ABSOLUTE;
            target.m_iAnchorKindY = SDisplayTransform::E_ANCHOR_ABSOLUTE;
            target.m_fX = vTarget.x;
            target.m_fY = vTarget.y;
            pChild->StartTransformInterp(target, CTransformInterpFX::E_EASE_OUT, kGlideTime,
                                         CTransformInterpFX::E_MASK_POSITION, SDisplayTransform::E_ANCHOR_LOW_EDGE);
        } else {
            // Skipped last time and shown again: straight to the slot.
            pChild->SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE, vTarget);
            pEntry->m_value = true;
        }
        const float w = t.m_fSizeX * t.m_fScaleX;
        const float h = t.m_fSizeY * t.m_fScaleY;
        m_vMin.Set(std::fmin(m_vMin.x, p.x), std::fmin(m_vMin.y, p.y));
        m_vMax.Set(std::fmax(m_vMax.x, p.x + w), std::fmax(m_vMax.y, y + h));
        // With heights 0.1 and 0.2 and a gap of 0.05, the slots start at 0, 0.15 and 0.4.
        y = y + h + m_fElementInnerMarginY;
    }
}

}  // namespace GUI
