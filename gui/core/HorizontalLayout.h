// CHorizontalLayout: the slot layout with its slots side by side; the inner margin is
// "ElementInnerMarginX".
#pragma once

#include "gui/core/SlotLayout.h"

namespace GUI {

class CHorizontalLayout : public CSlotLayout {
    DECLARE_TYPE(CHorizontalLayout, CSlotLayout)
public:
    CHorizontalLayout() = default;
    ~CHorizontalLayout() override = default;

protected:
    bool IsHorizontal() const override { return true; }
    const char* GetInnerMarginName() const override { return "ElementInnerMarginX"; }
};

}  // namespace GUI
