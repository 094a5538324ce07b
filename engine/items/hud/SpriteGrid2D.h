// CSpriteGrid2D: the handle of a HUD sprite grid (grids of cells and 9-grid
// frames). Every operation goes to its scene grid and does nothing without one.
#pragma once

#include <cstdint>

#include "engine/items/hud/HUDItem.h"

namespace engine::render {
struct SClipRect;
}

namespace engine::spatial {
class CColor;
}

namespace engine::scene::sceneItems {
class CSceneHUDSpriteGrid;
}

namespace engine::items::hud {

class CSpriteGrid2D : public CHUDItem {
public:
    // Makes its scene grid (tag 9).
    explicit CSpriteGrid2D(uint32_t uId);
    ~CSpriteGrid2D() override = default;

    // Columns and rows; both 0 without a grid mesh.
    void GetGridSize(int32_t& iColumns, int32_t& iRows);
    // Rebuilds the cells with the defaults given before.
    void SetGridSize(int32_t iColumns, int32_t iRows);
    // Ignored for an index out of range.
    void SetColumnSize(int32_t iIndex, float fSize);
    void SetRowSize(int32_t iIndex, float fSize);
    void SetCellColor(int32_t iColumn, int32_t iRow, const engine::spatial::CColor& color);
    void SetCellTexCoords(int32_t iColumn, int32_t iRow, const base::math::CVector2D& start,
                          const base::math::CVector2D& size);
    // The grid mesh's defaults for the next SetGridSize: column width, texture origin and extent.
    void SetMeshScalar(float fValue);
    // The default row height of the next SetGridSize.
    void SetDefaultRowHeight(float fValue);
    // The item colour: the cells' colour at the next SetGridSize.
    void SetColor(const engine::spatial::CColor& color);
    void SetMeshVectorA(const base::math::CVector2D& v);
    void SetMeshVectorB(const base::math::CVector2D& v);
    void DisableLinearFilter();
    void SetShaderValue(float fValue);
    void SetShaderSwitch(bool bSwitch);
    void SetRect(const engine::render::SClipRect& rect);

    // The scene grid, or null.
    engine::scene::sceneItems::CSceneHUDSpriteGrid* GetSceneGrid() const;
};

}  // namespace engine::items::hud
