// The HUD sprite-grid handle.
#include "engine/items/hud/SpriteGrid2D.h"

#include "base/mem/Memory.h"
#include "engine/scene/hud/SceneHUDSpriteGrid.h"

namespace engine::items::hud {

using base::math::CVector2D;
using engine::scene::sceneItems::CSceneHUDSpriteGrid;

// Makes the scene grid, which the base then owns, and forwards the grid calls to it through
// GetSceneGrid. The calls depend on order: the defaults come first, then SetGridSize builds the
// cells from them, then single columns, rows and cells are adjusted. The handle keeps no copy of
// the grid, so nothing can be replayed from here after a rebuild.
CSpriteGrid2D::CSpriteGrid2D(uint32_t uId) : CHUDItem(uId) {
    m_pSceneItem = base::mem::New<CSceneHUDSpriteGrid>(base::mem::E_ALLOC_GRX);
}

CSceneHUDSpriteGrid* CSpriteGrid2D::GetSceneGrid() const { return static_cast<CSceneHUDSpriteGrid*>(m_pSceneItem); }

void CSpriteGrid2D::GetGridSize(int32_t& iColumns, int32_t& iRows) {
    // Cleared first so that both outputs are defined when there is no scene grid to fill them.
    iColumns = 0;
    iRows = 0;
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->GetGridSize(iColumns, iRows);
}

// Call this before the column, row and cell setters, since the rebuild starts again from the
// defaults.
void CSpriteGrid2D::SetGridSize(int32_t iColumns, int32_t iRows) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetGridSize(iColumns, iRows);
}

void CSpriteGrid2D::SetColumnSize(int32_t iIndex, float fSize) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetColumnSize(iIndex, fSize);
}

void CSpriteGrid2D::SetRowSize(int32_t iIndex, float fSize) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetRowSize(iIndex, fSize);
}

void CSpriteGrid2D::SetCellColor(int32_t iColumn, int32_t iRow, const engine::spatial::CColor& color) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetCellColor(iColumn, iRow, color);
}

// The second vector is an extent, not an end corner: start (0.25, 0) with size (0.25, 0.5) covers
// the texture up to (0.5, 0.5).
void CSpriteGrid2D::SetCellTexCoords(int32_t iColumn, int32_t iRow, const CVector2D& start, const CVector2D& size) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetCellTexCoords(iColumn, iRow, start, size);
}

// The default column width. Setting 16 and then a grid of 3 by 2 gives three columns of 16; in the
// reverse order the existing columns keep their width until the next SetGridSize.
void CSpriteGrid2D::SetMeshScalar(float fValue) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetMeshScalar(fValue);
}

void CSpriteGrid2D::SetDefaultRowHeight(float fValue) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetDefaultRowHeight(fValue);
}

void CSpriteGrid2D::SetColor(const engine::spatial::CColor& color) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetColor(color);
}

void CSpriteGrid2D::SetMeshVectorA(const CVector2D& v) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetMeshVectorA(v);
}

void CSpriteGrid2D::SetMeshVectorB(const CVector2D& v) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetMeshVectorB(v);
}

void CSpriteGrid2D::DisableLinearFilter() {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->DisableLinearFilter();
}

void CSpriteGrid2D::SetShaderValue(float fValue) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetShaderValue(fValue);
}

void CSpriteGrid2D::SetShaderSwitch(bool bSwitch) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetShaderSwitch(bSwitch);
}

void CSpriteGrid2D::SetRect(const engine::render::SClipRect& rect) {
    if (CSceneHUDSpriteGrid* p = GetSceneGrid()) p->SetRect(rect);
}

}  // namespace engine::items::hud
