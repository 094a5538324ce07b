// CScrollBar: a container whose only own child is a scroller named
// "Scroller"; its skin gives the track. Allocates the scroller.
#pragma once

#include "gui/core/DisplayObjectContainer.h"

namespace GUI {

class CScroller;

class CScrollBar : public CDisplayObjectContainer {
    DECLARE_TYPE(CScrollBar, CDisplayObjectContainer)
public:
    CScrollBar() = default;
    ~CScrollBar() override = default;

    // The children go; a new "Scroller" is added.
    void BuildContent() override;
    // The scroller is forgotten, then the children go.
    void DestroyChildren() override;

    // Null once the children were destroyed.
    CScroller* GetScroller() const { return m_pScroller; }

private:
    // Owned by the child list.
    CScroller* m_pScroller = nullptr;
};

}  // namespace GUI
