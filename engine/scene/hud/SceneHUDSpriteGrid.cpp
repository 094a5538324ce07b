// The HUD sprite-grid scene item.
#include "engine/scene/hud/SceneHUDSpriteGrid.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/hud/RenderSpriteGrid.h"

namespace engine::scene::sceneItems {

using base::math::CVector2D;

// Forwards grid layout, cell and shader settings to one render sprite grid and keeps no copy of
// them; only the rectangle and the aspect ratio are stored in the item. Calls made without a
// render grid are therefore lost, apart from the rectangle. Update is the one step that runs per
// frame: it refreshes the aspect from the scene's viewport, moves the grid to the item's world
// position and then updates the render item.
CSceneHUDSpriteGrid::CSceneHUDSpriteGrid() {
    AddInterface("CSceneHUDSpriteGrid", static_cast<CSceneHUDSpriteGrid*>(this));
    m_pRenderItem = engine::render::CRenderSystem::CreateRenderSpriteGrid();
}

engine::render::IRenderSpriteGrid* CSceneHUDSpriteGrid::GetRenderGrid() {
    // No render item when its allocation failed; here and below nothing is drawn then.
    if (m_pRenderItem == nullptr) return nullptr;
    return static_cast<engine::render::CRenderSpriteGrid*>(m_pRenderItem->GetInterface("CRenderSpriteGrid"));
}

void CSceneHUDSpriteGrid::OnResourceSet() {
    // Only the resource is handed on; the item has no stored cells, sizes or colours to send again
    // afterwards.
    if (m_pRenderItem != nullptr) m_pRenderItem->LoadResource(m_pResource);
}

void CSceneHUDSpriteGrid::Update(float dt) {
    if (!IsUpdatable()) return;
    CSceneHUDItem::Update(dt);
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    // A viewport without height keeps the aspect found before.
    if (SceneViewportSize(m_pScene, fWidth, fHeight) && fHeight > 0.0f) m_fAspect = fWidth / fHeight;
    engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid();
    if (pGrid == nullptr) return;
    base::math::CVector3D position;
    // Only the position is passed, not a full matrix as the HUD sprite does, so the node's
    // rotation and scale do not reach the grid here. It is set before the render item's update,
    // which then runs with the new position.
    pGrid->SetPosition(GetWorldPosition(position));
    m_pRenderItem->Update(0.0f);
}

void CSceneHUDSpriteGrid::GetGridSize(int& iColumns, int& iRows) {
    // Zeroed first, so a caller without a render grid reads a 0 by 0 grid and not its own old
    // values.
    iColumns = 0;
    iRows = 0;
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->GetGridSize(iColumns, iRows);
}

void CSceneHUDSpriteGrid::SetGridSize(int iColumns, int iRows) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetGridSize(iColumns, iRows);
}

void CSceneHUDSpriteGrid::SetColumnSize(int iIndex, float fSize) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetColumnWidth(iIndex, fSize);
}

void CSceneHUDSpriteGrid::SetRowSize(int iIndex, float fSize) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetRowHeight(iIndex, fSize);
}

void CSceneHUDSpriteGrid::SetCellColor(int iColumn, int iRow, const engine::spatial::CColor& color) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetCellColour(iColumn, iRow, color);
}

void CSceneHUDSpriteGrid::SetCellTexCoords(int iColumn, int iRow, const CVector2D& start, const CVector2D& size) {
    // The second pair is a size measured from start, not a far corner: start (0.25, 0) with size
    // (0.25, 0.5) ends at (0.5, 0.5).
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetCellTexCoords(iColumn, iRow, start, size);
}

void CSceneHUDSpriteGrid::SetMeshScalar(float fValue) {
    // Sets the default column width, the counterpart of SetDefaultRowHeight.
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetDefaultColumnWidth(fValue);
}

void CSceneHUDSpriteGrid::SetDefaultRowHeight(float fValue) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetDefaultRowHeight(fValue);
}

void CSceneHUDSpriteGrid::SetColor(const engine::spatial::CColor& color) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetColour(color);
}

void CSceneHUDSpriteGrid::SetMeshVectorA(const CVector2D& v) {
    // The origin of the grid's texture coordinates; SetMeshVectorB gives the size that goes with
    // it.
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetTexCoordOrigin(v);
}

void CSceneHUDSpriteGrid::SetMeshVectorB(const CVector2D& v) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetTexCoordSize(v);
}

void CSceneHUDSpriteGrid::DisableLinearFilter() {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetDrawFlag(false);
}

void CSceneHUDSpriteGrid::SetShaderValue(float fValue) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetClipValue(fValue);
}

void CSceneHUDSpriteGrid::SetShaderSwitch(bool bSwitch) {
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetClipFlag(bSwitch);
}

void CSceneHUDSpriteGrid::SetRect(const engine::render::SClipRect& rect) {
    // Stored before the render grid is looked up, so GetRect returns this rectangle even when
    // there is no grid.
    StoreRect(rect);
    if (engine::render::IRenderSpriteGrid* pGrid = GetRenderGrid()) pGrid->SetClipRect(rect);
}

}  // namespace engine::scene::sceneItems
