// CSlotLayout: the base of the horizontal and vertical layouts. Divides the
// owner (less its outer margins) into equal slots along one axis, one per
// child managed by layout but at least the minimum number, sizes each such
// child to its slot (less the inner margin, a fraction of the slot, on both
// sides) and places it there. Visibility and enabled flags do not count.
#pragma once

#include <cstdint>

#include "gui/core/Layout.h"

namespace GUI {

class CSlotLayout : public CLayout {
    DECLARE_TYPE(CSlotLayout, CLayout)
public:
    CSlotLayout() = default;
    ~CSlotLayout() override = default;

    // "OutMarginX", "OutMarginY" (f), the inner margin (f) and "MinNumSlots" (i).
    void ApplyParams(CProps& props) override;
    void Arrange() override;

    float GetOutMarginX() const { return m_fOutMarginX; }
    float GetOutMarginY() const { return m_fOutMarginY; }
    float GetElementInnerMargin() const { return m_fElementInnerMargin; }
    int32_t GetMinNumSlots() const { return m_iMinNumSlots; }

protected:
    // True for slots across (x), false for slots down (y).
    virtual bool IsHorizontal() const = 0;
    // The parameter name of the inner margin.
    virtual const char* GetInnerMarginName() const = 0;

private:
    float m_fOutMarginX = 0.0f;
    float m_fOutMarginY = 0.0f;
    float m_fElementInnerMargin = 0.0f;
    int32_t m_iMinNumSlots = 0;
};

}  // namespace GUI
