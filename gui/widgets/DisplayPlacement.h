// SDisplayPlacement: the placement state a display object keeps twice, local
// and global: its stage, the enabled, visible and in-display-list flags and
// its 2D transform. Compose gives a child's global state under its parent's.
#pragma once

#include <cstdint>

#include "gui/core/DisplayTransform.h"

namespace GUI {

struct SDisplayPlacement {
    // The stage index that means none.
    static constexpr int32_t kNoStage = 2147483647;

    int32_t m_iStage = kNoStage;
    bool m_bEnabled = true;
    bool m_bVisible = true;
    bool m_bInDisplayList = false;
    SDisplayTransform m_transform;

    // The parent's display-list flag, both enabled and both visible, the
    // child's stage when set (else the parent's), the child's transform placed
    // in the parent's.
    static SDisplayPlacement Compose(const SDisplayPlacement& parent, const SDisplayPlacement& child);
};

}  // namespace GUI
