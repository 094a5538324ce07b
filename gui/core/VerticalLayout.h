// CVerticalLayout: the slot layout with its slots one below the other; the inner margin is
// "ElementInnerMarginY".
#pragma once

#include "gui/core/SlotLayout.h"

namespace GUI {

class CVerticalLayout : public CSlotLayout {
    DECLARE_TYPE(CVerticalLayout, CSlotLayout)
public:
    CVerticalLayout() = default;
    ~CVerticalLayout() override = default;

protected:
    bool IsHorizontal() const override { return false; }
    const char* GetInnerMarginName() const override { return "ElementInnerMarginY"; }
};

}  // namespace GUI
