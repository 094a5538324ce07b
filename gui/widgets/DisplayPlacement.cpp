// Composition of display placements.
#include "gui/widgets/DisplayPlacement.h"

namespace GUI {

// Derives a child's global placement field by field; a child stage of kNoStage counts as unset and
// takes the parent's.
SDisplayPlacement SDisplayPlacement::Compose(const SDisplayPlacement& parent, const SDisplayPlacement& child) {
    SDisplayPlacement result;
    result.m_bInDisplayList = parent.m_bInDisplayList;
    result.m_bEnabled = parent.m_bEnabled && child.m_bEnabled;
    result.m_bVisible = parent.m_bVisible && child.m_bVisible;
    result.m_iStage = child.m_iStage != kNoStage ? child.m_iStage : parent.m_iStage;
    // The transform's Compose takes the child first, the reverse of this method's order.
    result.m_transform = SDisplayTransform::Compose(child.m_transform, parent.m_transform);
    return result;
}

}  // namespace GUI
