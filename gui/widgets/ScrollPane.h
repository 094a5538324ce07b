// CScrollPane: a container that shows its first child through a mask the
// size of the pane, fading it out over a band ("AlphaDeltaHeight") at the top
// and the bottom, and scrolls that child over the range by which it is longer
// than the pane less the bands. Allocates nothing.
#pragma once

#include <cstdint>

#include "gui/core/DisplayObjectContainer.h"

namespace GUI {

class CScrollPane : public CDisplayObjectContainer {
    DECLARE_TYPE(CScrollPane, CDisplayObjectContainer)
public:
    // The mask area's value that holds the fade height.
    static constexpr int32_t kFadeHeightValue = 5;

    CScrollPane() = default;
    ~CScrollPane() override = default;

    // ---- Overrides
    // "AlphaDeltaHeight": the fade height of the mask area; other names go to the base.
    bool SetFloatProperty(const base::global::CRntString& sName, float fValue) override;
    // The container's; then the mask covers the pane on the screen (blend mode 1).
    void UpdateLayout() override;
    // The first child placed at the fade height less the fraction of the range.
    void SetScrollPct(int32_t iReserved, float fFraction) override;
    // The scroll range x 100, truncated.
    int32_t GetScrollSteps() override;

    // ---- Scrolling
    // 0 without children; else how far the first child (with both bands) reaches past the pane.
    float GetScrollRange();
    float GetFadeHeight() const { return m_alphaMaskArea.m_afValues[kFadeHeightValue]; }

private:
    // The first child, or null.
    CDisplayObject* GetContent() const;
};

}  // namespace GUI
