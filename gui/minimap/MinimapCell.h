// SMinimapCell: the run-time state of one cell of a minimap scenario (visited,
// the brightening left after a reveal, the secrets not yet found, the hidden
// question mark) over its cell definition. Owned by the scenario's cell
// dictionary (tag 13).
#pragma once

#include <cstdint>

#include "engine/spatial/Color.h"

struct SMinimapCellDef;

namespace GUI {

class CMinimapScenario;

struct SMinimapCell {
    // Highlights at or below this are over.
    static constexpr float kHighlightEpsilon = 1.1920929e-7f;

    SMinimapCell(CMinimapScenario* pScenario, SMinimapCellDef* pDef);

    // The cell's colour on the grid: invisible until visited, then doubled over
    // the base colour (brightening in while the highlight lasts).
    engine::spatial::CColor GetColour() const;
    // Pushes the colour and the tile to the scenario's grid (nothing without one).
    void Redraw();
    // Shows the question mark exactly when help is on, the cell is visited, it
    // has secrets left and the mark is not hidden; nothing without a question mark.
    void UpdateSecretIcon();

    CMinimapScenario* m_pScenario;
    SMinimapCellDef* m_pDef;
    bool m_bVisited = false;
    // Seconds of brightening left.
    float m_fHighlight = -1.0f;
    int32_t m_iSecretsLeft;
    bool m_bQuestionMarkHidden = false;
    // The colour and tile go to the grid at the next update.
    bool m_bRefreshPending = true;
};

}  // namespace GUI
