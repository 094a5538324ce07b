// SMinimapTransitionDef: one of a scenario's four ways out (Left, Right, Up,
// Down) to a neighbouring scenario, as the level minimap file gives it; held
// by value in the scenario definition. Scripts may override its cost, exit
// cell and exit direction; the overrides are saved with the scenario's state.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

struct SMinimapTransitionDef {
    // Transition indices, also the room graph's directions.
    enum EDirection : int32_t { kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kCount = 4 };
    // An exit direction that points the way of the transition itself.
    static constexpr int32_t kOwnDirection = 2147483647;

    uint8_t m_bOverridden = 0;
    // The scenario this way leads to; empty when there is none.
    base::global::CRntString m_sTarget = "";
    base::global::CRntString m_sSecondText = "";  // not filled by the reader
    // The direction the exit arrow points (0 to 3), or kOwnDirection.
    int32_t m_iExitDirection = kOwnDirection;
    // The room graph's cost of this way; a negative one blocks it.
    float m_fCost = -1.0f;
    base::global::CRntString m_sThirdText = "";  // not filled by the reader
    uint8_t m_uFlag = 0;                         // carried along; nothing reads it
    // The exit's cell in the scenario's grid; negative: looked up in the exit table.
    int32_t m_iExitCellX = -1;
    int32_t m_iExitCellY = -1;
};
