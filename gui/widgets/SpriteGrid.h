// CSpriteGrid: a rectangle of cells drawn through one engine HUD sprite grid
// over one texture. Three layouts: a uniform grid, a 9-grid frame (corners
// keep their images' sizes, the middle column and row stretch) and tiling
// of one sprite-sheet item (the last column and row cut short). No engine
// item exists until a redraw finds a stage and an image.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector2D.h"
#include "engine/spatial/Color.h"
#include "gui/core/DisplayObject.h"

namespace engine::items::hud {
class CSpriteGrid2D;
}

namespace GUI {

class CSpriteSheetItem;

class CSpriteGrid : public CDisplayObject {
    DECLARE_TYPE(CSpriteGrid, CDisplayObject)
public:
    CSpriteGrid() = default;
    ~CSpriteGrid() override = default;

    // ---- Overrides
    // Base defaults, then no image or cell item, grid and cell size 0, white
    // default cell colour, no flips, rebuild pending.
    void SetDefaults() override;
    // The engine item goes.
    void OnRelease() override;
    // Rebuilds when pending (or without an engine item), then refreshes.
    void Redraw() override;
    void ApplySortKey() override;
    // "CellDefaultSpriteSheetItem": the cell item's name ("" without one).
    bool GetProperty(const base::global::CRntString& sName, CProps& props) override;
    bool SetIntProperty(const base::global::CRntString& sName, int32_t iValue) override;
    bool SetStringProperty(const base::global::CRntString& sName, const char* pValue) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // Redraw and rebuild pending.
    void InvalidateContent() override;
    // With both counts above 0: the cell image's local scale times the counts.
    void ApplyAutosize(int32_t iStage) override;

    // ---- Layout
    // Stores the counts (a negative count is 0); the size becomes the cell size
    // times the counts; rebuild pending.
    void SetGridSize(int32_t iColumns, int32_t iRows);
    void SetCellSize(const base::math::CVector2D& vSize);
    // The registered item of the name becomes the cell item (its texture the
    // image, its frame 0 the texture rectangle); an unknown name changes
    // nothing; an empty one destroys the engine item and empties the image.
    void SetCellDefaultSpriteSheetItem(const base::global::CRntString& sName);
    // The cell's texture origin, with the grid's extent; rows counted from
    // the opposite end to the engine item's.
    void SetCellImageOrigin(uint32_t uColumn, uint32_t uRow, const base::math::CVector2D& vOrigin);
    // The nine items row by row, the centre's texture; corners keep their
    // sizes within (width, height). Nothing unless all nine items exist.
    void Set9Grid(const base::global::CRntString asNames[9], float fWidth, float fHeight);
    // The item repeated over (width, height), the last column and row cut.
    // Nothing without the item or with a cell image scale not above 0.
    void SetSpriteSheetItemTiling(const base::global::CRntString& sName, float fWidth, float fHeight, bool bFlipX,
                                  bool bFlipY);
    // The colour of cells the engine item is made with; redraw marked.
    void SetDefaultCellColor(const engine::spatial::CColor& colour);
    // The texture rectangle cells are made with; redraw and rebuild marked.
    void SetTextureRect(const base::math::CVector2D& vOrigin, const base::math::CVector2D& vExtent);
    // The cell item's frame size in GUI units on the stage; (-1, -1) without
    // an engine item, a stage or a texture size.
    base::math::CVector2D GetCellSpriteImageSize();
    // That size over the parent's scale; (-1, -1) while the size is unknown.
    base::math::CVector2D GetCellSpriteImageLocalScale();

    // ---- Reading
    engine::items::hud::CSpriteGrid2D* GetSpriteGrid2D() const { return m_pGrid; }
    const base::global::CRntString& GetImage() const { return m_sImage; }
    CSpriteSheetItem* GetCellItem() const { return m_cellItem.Get(); }
    uint32_t GetColumns() const { return m_uColumns; }
    uint32_t GetRows() const { return m_uRows; }
    const base::math::CVector2D& GetCellSize() const { return m_vCellSize; }

private:
    void Rebuild();
    void Refresh();
    void DestroyGrid();
    // A GUI width and height as the engine's, for the stage's slot.
    float ToEngineWidth(float fWidth) const { return 2.0f * fWidth; }
    float ToEngineHeight(float fHeight) const;
    // The texture rectangle with the flips applied, snapped when there is a cell item.
    void FlippedRect(base::math::CVector2D& vOrigin, base::math::CVector2D& vExtent) const;
    // Snapped through the cell item's sheet when there is one.
    void Snap(base::math::CVector2D& vOrigin, base::math::CVector2D& vExtent) const;
    // The size set when it differs from the object's by more than the threshold.
    void SetSizeIfDifferent(const base::math::CVector2D& vSize);

    base::global::CRntString m_sImage;
    base::global::CWeakPtr<CSpriteSheetItem> m_cellItem;
    bool m_bUseGlobalColor = false;
    engine::spatial::CColor m_defaultCellColor = engine::spatial::CColor(1.0f, 1.0f, 1.0f, 1.0f);
    base::math::CVector2D m_vCellSize;
    uint32_t m_uColumns = 0;
    uint32_t m_uRows = 0;
    base::math::CVector2D m_vTexOrigin;
    base::math::CVector2D m_vTexExtent;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    bool m_bRebuild = true;
    // Owned engine item; null when none.
    engine::items::hud::CSpriteGrid2D* m_pGrid = nullptr;
};

}  // namespace GUI
