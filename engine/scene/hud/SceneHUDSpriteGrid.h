// CSceneHUDSpriteGrid: a grid of textured, coloured cells of the HUD (sprite
// grids and frames). Everything it is given goes to its render sprite grid
// unchanged; each update moves the grid to the item's world position.
#pragma once

#include "base/math/Vector2D.h"
#include "engine/render/hud/SClipRect.h"
#include "engine/scene/hud/SceneHUDItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {
class IRenderSpriteGrid;
}

namespace engine::scene::sceneItems {

class CSceneHUDSpriteGrid : public CSceneHUDItem {
public:
    // A render sprite grid.
    CSceneHUDSpriteGrid();
    ~CSceneHUDSpriteGrid() override = default;

    // Gives the render grid the resource (its grid mesh comes with it).
    void OnResourceSet() override;
    // The base update; the slot's aspect (when the item is in a slot), the
    // position from the world matrix, then the render grid's update.
    void Update(float dt) override;

    // The aspect ratio the last update found (viewport width / height); 0 before any.
    float GetAspectRatio() const { return m_fAspect; }

    // Passed to the render grid unchanged.
    void GetGridSize(int& iColumns, int& iRows);
    void SetGridSize(int iColumns, int iRows);
    void SetColumnSize(int iIndex, float fSize);
    void SetRowSize(int iIndex, float fSize);
    void SetCellColor(int iColumn, int iRow, const engine::spatial::CColor& color);
    void SetCellTexCoords(int iColumn, int iRow, const base::math::CVector2D& start, const base::math::CVector2D& size);
    void SetMeshScalar(float fValue);
    void SetDefaultRowHeight(float fValue);
    void SetColor(const engine::spatial::CColor& color);
    void SetMeshVectorA(const base::math::CVector2D& v);
    void SetMeshVectorB(const base::math::CVector2D& v);
    void DisableLinearFilter();
    void SetShaderValue(float fValue);
    void SetShaderSwitch(bool bSwitch);
    void SetRect(const engine::render::SClipRect& rect);

    // The render grid, or null.
    engine::render::IRenderSpriteGrid* GetRenderGrid();

private:
    float m_fAspect = 0.0f;
};

}  // namespace engine::scene::sceneItems
