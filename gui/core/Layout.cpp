// CLayout: the base of the container layouts.
#include "gui/core/Layout.h"

#include "base/log/Assert.h"
#include "gui/core/DisplayObjectContainer.h"

namespace GUI {

DEFINE_TYPE_NO_FACTORY(CLayout) {}

void CLayout::OnOwnerResized() { MarkOwnerForRedraw(); }

void CLayout::MarkOwnerForRedraw() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_pOwner->MarkRedrawDirty();
}

}  // namespace GUI
