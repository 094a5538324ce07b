// CScrollBar: the container of one scroller.
#include "gui/widgets/ScrollBar.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Scroller.h"

using base::global::CRntString;

namespace GUI {

// Builds the scroller child and keeps a plain pointer to it, valid only while the child list holds
// it.
DEFINE_TYPE(CScrollBar) {}

void CScrollBar::BuildContent() {
    DestroyChildren();
    auto* pScroller = base::mem::New<CScroller>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pScroller != nullptr, "gui", );
    pScroller->Init(CRntString("Scroller"), nullptr);
    if (!AddChild(pScroller)) {
        // The child list did not take it, so it is destroyed here and m_pScroller stays null.
        CGUIManager::DestroyDisplayObject(pScroller);
        return;
    }
    m_pScroller = pScroller;
}

void CScrollBar::DestroyChildren() {
    // Cleared first, so GetScroller gives no dying child.
    m_pScroller = nullptr;
    CDisplayObjectContainer::DestroyChildren();
}

}  // namespace GUI
