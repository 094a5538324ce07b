// CStackLayout: stacks the owner's visible, enabled children that are managed
// by layout downwards, one below the other with a gap, each keeping its own
// x. A child glides to its slot (0.15 s, easing out); one that was skipped
// last time and shows again jumps there. Keeps the area the placed children
// cover.
#pragma once

#include "base/global/RntHash.h"
#include "base/math/Vector2D.h"
#include "gui/core/Layout.h"

namespace GUI {

class CStackLayout : public CLayout {
    DECLARE_TYPE(CStackLayout, CLayout)
public:
    // Seconds of a child's glide to its slot.
    static constexpr float kGlideTime = 0.15f;

    CStackLayout();
    ~CStackLayout() override = default;

    // "ElementInnerMarginY" (f).
    void ApplyParams(CProps& props) override;
    void Arrange() override;

    float GetElementInnerMarginY() const { return m_fElementInnerMarginY; }
    const base::math::CVector2D& GetBoundsMin() const { return m_vMin; }
    const base::math::CVector2D& GetBoundsMax() const { return m_vMax; }

private:
    // True for a child the last arrangement placed, false for one it skipped;
    // names stay after their children go.
    base::global::CRntHash<bool> m_placed;
    float m_fElementInnerMarginY = 0.05f;
    base::math::CVector2D m_vMin = base::math::CVector2D(1.0f, 1.0f);
    base::math::CVector2D m_vMax = base::math::CVector2D(0.0f, 0.0f);
};

}  // namespace GUI
