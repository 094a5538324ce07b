// SMinimapCell: a minimap cell's colour, its push to the grid and its question mark.
#include "gui/minimap/MinimapCell.h"

#include <algorithm>

#include "engine/items/hud/SpriteGrid2D.h"
#include "gui/core/DisplayTransform.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapCellDef.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "gui/widgets/SpriteGrid.h"

using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

// Dereferences pDef at once, so it must not be null; the count of secrets left starts at the
// definition's full count.
SMinimapCell::SMinimapCell(CMinimapScenario* pScenario, SMinimapCellDef* pDef)
    : m_pScenario(pScenario), m_pDef(pDef), m_iSecretsLeft(pDef->m_uSecretCount) {}

CColor SMinimapCell::GetColour() const {
    if (!m_bVisited) return CColor(1.0f, 1.0f, 1.0f, 0.0f);
    // A visited no-room cell keeps alpha 0, so it stays invisible however its colour channels are
    // scaled below.
    const CColor base = m_pDef->m_iKind == SMinimapCellDef::kKindNoRoom ? CColor(1.0f, 1.0f, 1.0f, 0.0f)
                                                                        : CColor(1.0f, 1.0f, 1.0f, 0.6f);
    const CColor bright(2.0f * base.r, 2.0f * base.g, 2.0f * base.b, base.a);
    if (m_fHighlight <= kHighlightEpsilon) return bright;
    // The brightening fills only the last quarter second: a highlight of 0.25 or more gives t = 0
    // (channels 1.0), 0.1 gives 0.6 (channels 1.6), and near 0 it reaches 2.0. Alpha is equal at
    // both ends, so it doesn't change.
    const float t = std::clamp(1.0f - 4.0f * m_fHighlight, 0.0f, 1.0f);
    return CColor(base.r + (bright.r - base.r) * t, base.g + (bright.g - base.g) * t, base.b + (bright.b - base.b) * t,
                  base.a + (bright.a - base.a) * t);
}

// Leaves m_bRefreshPending as it was, even when it returns early.
void SMinimapCell::Redraw() {
    CSpriteGrid* pGrid = m_pScenario->GetGrid();
    if (pGrid == nullptr) return;  // the scenario is not the current one
    const int32_t iX = m_pDef->m_iX;
    const int32_t iY = m_pDef->m_iY;
    const CMinimapScenarioDef* pScenarioDef = m_pDef->m_pOwner;
    // A cell the data places outside the grid has no grid cell.
    if (iX < 0 || iY < 0 || iX >= pScenarioDef->m_iColumns || iY >= pScenarioDef->m_iRows) return;
    // The engine grid takes the row flipped, as row 0 is the bottom one here: with 10 rows, iY 0
    // becomes 9. Without an engine grid only the colour is skipped.
    if (engine::items::hud::CSpriteGrid2D* pEngineGrid = pGrid->GetSpriteGrid2D())
        pEngineGrid->SetCellColor(iX, pScenarioDef->m_iRows - 1 - iY, ToEngineColour(GetColour()));
    const CVector2D vOrigin = m_bVisited ? CMinimapScenario::TileOrigin(m_pDef->m_uWalls)
                                         : CVector2D(CMinimapScenario::kHiddenTileU, CMinimapScenario::kHiddenTileV);
    // Takes iY unflipped, unlike the colour call; the range check above keeps these casts from
    // wrapping a negative index.
    pGrid->SetCellImageOrigin(static_cast<uint32_t>(iX), static_cast<uint32_t>(iY), vOrigin);
}

void SMinimapCell::UpdateSecretIcon() {
    CDisplayObject* pMark = m_pDef->m_SecretQuestionMark.Get();
    if (pMark == nullptr) return;  // the cell shows no secret
    const CMinimap* pMinimap = m_pScenario->GetMinimap();
    // A scenario without a minimap counts as having help on.
    const bool bHelp = pMinimap == nullptr || pMinimap->IsHelpEnabled();
    pMark->SetEnabled(bHelp && m_bVisited && m_iSecretsLeft >= 1 && !m_bQuestionMarkHidden);
}

}  // namespace GUI
