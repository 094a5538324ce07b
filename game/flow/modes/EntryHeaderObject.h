// CEntryHeaderObject: one of the credits' reusable text lines: a weak
// reference to its label, the credit line it shows, whether that line is a header,
// and the height at which it stops rising (-1: it does not stop).
#pragma once

#include <cstdint>

#include "gui/core/GUIManager.h"

class CEntryHeaderObject {
public:
    static constexpr float kNoStop = -1.0f;

    explicit CEntryHeaderObject(GUI::CDisplayObject* pLabel) : m_label(pLabel) {}

    // The label, or null once the GUI destroyed it.
    GUI::CDisplayObject* GetLabel() const { return m_label.Get(); }
    GUI::CDisplayObjectRef& GetLabelRef() { return m_label; }
    int32_t GetIndex() const { return m_iIndex; }
    bool IsHeader() const { return m_bHeader != 0; }
    float GetStop() const { return m_fStop; }
    bool HasStop() const { return m_fStop != kNoStop; }
    // The line it shows now: index, header flag and stop position.
    void Assign(int32_t iIndex, bool bHeader, float fStop) {
        m_iIndex = iIndex;
        m_bHeader = bHeader ? 1 : 0;
        m_fStop = fStop;
    }

private:
    GUI::CDisplayObjectRef m_label;
    int32_t m_iIndex = -1;
    uint8_t m_bHeader = 0;
    float m_fStop = kNoStop;
};
