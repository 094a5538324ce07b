// CMinimapScenario: one scenario (room) of the minimap, a child of the
// minimap. From its map definition it keeps one cell per defined cell, and
// while it is the current scenario a sprite grid of wall tiles over
// "gui/textures/texturegridminimap.bctex" in which visited cells brighten in
// over a quarter of a second. Over the grid lie exit arrows, icons of
// teleporters and of life and magic sources ("ExitsIcons" and "Icons") and
// question marks of cells that still hide secrets. Keeps its visited cells
// and the scripts' transition overrides in a blackboard section named after
// it, and owns the layer of its custom marks.
#pragma once

#include <cstdint>

#include "base/global/RntPooledDictionary.h"
#include "base/global/RntString.h"
#include "base/math/Vector2D.h"
#include "engine/spatial/Color.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"

class CBlackboard;
class CMinimapScenarioDef;
class CProps;
struct SMinimapTransitionDef;

namespace GUI {

class CMinimap;
class CSprite;
class CSpriteGrid;
struct SMinimapCell;

class CMinimapScenario : public CDisplayObjectContainer {
    DECLARE_TYPE(CMinimapScenario, CDisplayObjectContainer)
public:
    // Cells keyed by their (x, y).
    using TCells = base::global::CRntPooledDictionary<uint64_t, SMinimapCell*>;

    static constexpr const char* kGridTexture = "gui/textures/texturegridminimap.bctex";
    // The side of one tile of the grid texture, in texture units (9/64).
    static constexpr float kTileSize = 0.140625f;
    // The tile of a cell not yet visited (column 2, row 4).
    static constexpr float kHiddenTileU = 0.28125f;
    static constexpr float kHiddenTileV = 0.5625f;
    static constexpr float kGridDepth = 0.02f;
    // Seconds a revealed cell brightens in.
    static constexpr float kRevealTime = 0.25f;
    // The tile of each wall set (bits 1 up, 2 down, 4 left, 8 right).
    static constexpr uint8_t kTileTable[16] = {5, 1, 9, 13, 4, 0, 8, 12, 6, 2, 10, 14, 7, 3, 11, 15};

    CMinimapScenario();
    // Frees the cells, then the container part.
    ~CMinimapScenario() override;

    // ---- Overrides
    // The display object's defaults, BuildContent, children changed, children
    // searched outside the bounds.
    void SetDefaults() override;
    // The grid, the cells and the custom marks layer go, then the children and the layout.
    void OnRelease() override;
    // Children and self, then the pending cells pushed to the grid.
    void Update(float fDt) override;
    // At the target: the custom marks layer is enabled, then the grid colours refreshed.
    void OnEnabled(SGUIEvent& event) override;
    // At the target: the custom marks layer is disabled.
    void OnDisabled(SGUIEvent& event) override;
    // The children go; the "ExitsIcons" and "Icons" layers are made.
    void BuildContent() override;
    // OnActivated, OnActivateReleased, OnCancel, OnX and OnY pass to the selected
    // custom mark, which the custom marks bring.

    // ---- Cells
    // Set by the minimap before any other operation.
    void SetDefinition(CMinimapScenarioDef* pDef) { m_pDefinition = pDef; }
    CMinimapScenarioDef* GetDefinition() const { return m_pDefinition; }
    // One cell per cell of the definition, in its order.
    void CreateCells();
    // Frees every cell.
    void ClearCells();
    // The cell at (x, y), or null.
    SMinimapCell* FindCell(int32_t iX, int32_t iY) const;
    // The first cell (in cell order) holding a logic entity of the name, or null.
    SMinimapCell* FindCellOfEntity(const base::global::CRntString& sName) const;
    const TCells& GetCells() const { return m_Cells; }

    // ---- Content
    // The custom marks layer, disabled, under the given parent.
    void CreateCustomMarksLayer(CDisplayObjectContainer* pParent);
    // An arrow per cell with an exit, pointing out; none without the item "Exit".
    void CreateExitArrows();
    // The icons of the cells' logic entities and the secrets' question marks.
    void CreateIcons();
    // The sprite grid made again and filled from the cells.
    void BuildGrid();
    // The sprite grid goes.
    void DestroyGrid();
    // Every grid cell cleared to the edit-mode colour, then every cell redrawn.
    void RefreshGridColours();
    // The secrets left, the icons, the question mark and the exit arrow of the
    // cell from its state and the blackboard (null: the game blackboard).
    void RefreshCellContent(SMinimapCell* pCell, CBlackboard* pBlackboard);
    // The cell's content refreshed, the state changed and the script told.
    void VisitCell(SMinimapCell* pCell);

    // ---- State
    // The visited cells and the transition overrides from the scenario's section.
    void LoadState(CBlackboard& blackboard);
    // Writes them there when they changed; a locked blackboard writes nothing.
    void SaveState(CBlackboard& blackboard);
    // Transition overrides, by the target's name (letter case ignored); an unknown
    // target changes nothing.
    void SetTransitionCost(const base::global::CRntString& sTarget, float fCost);
    void SetTransitionExitCell(const base::global::CRntString& sTarget, int32_t iX, int32_t iY);
    void SetTransitionExitDir(const base::global::CRntString& sTarget, int32_t iDirection);
    // The cell's walls and tile, and its exit arrow's colour.
    void SetCellWalls(int32_t iX, int32_t iY, int32_t iWalls, const engine::spatial::CColor& colour);
    // One secret fewer left in the cell of the entity.
    void MarkSecretFound(const base::global::CRntString& sEntity);
    // "uTotal" and "uFound" (floats) of the scenario's secrets.
    void GetSecretCounts(CProps& props) const;

    // ---- Reading
    // The minimap this scenario is a child of.
    CMinimap* GetMinimap() const;
    CSpriteGrid* GetGrid() const;
    CDisplayObjectContainer* GetExitsIconsLayer() const;
    CDisplayObjectContainer* GetIconsLayer() const;
    CDisplayObjectContainer* GetCustomMarksLayer() const;
    bool IsStateChanged() const { return m_bStateChanged; }
    // The texture origin of the tile of the walls.
    static base::math::CVector2D TileOrigin(uint8_t uWalls);

private:
    // A disabled sprite of the item, "Autosize" on, not yet in a layer.
    static CSprite* MakeSprite(const base::global::CRntString& sName, const char* szItem);
    // The top-left of a sprite of the item's size centred in the cell.
    base::math::CVector2D CentredInCell(int32_t iX, int32_t iY, const char* szItem) const;
    // The transition towards the target, or null.
    SMinimapTransitionDef* FindTransition(const base::global::CRntString& sTarget) const;
    // The layer's container, or null when it went.
    static CDisplayObjectContainer* AsContainer(const CDisplayObjectRef& ref);

    CMinimapScenarioDef* m_pDefinition = nullptr;
    bool m_bStateChanged = true;
    TCells m_Cells;
    // Owned children, held weakly: a script may destroy a container's children.
    CDisplayObjectRef m_grid;
    CDisplayObjectRef m_exitsIconsLayer;
    CDisplayObjectRef m_iconsLayer;
    // Owned, but a child of the parent the minimap gives.
    CDisplayObjectRef m_customMarksLayer;
    // The custom marks' cursor input of the previous call; the mark counter, the
    // selected mark and the last step's time come with the custom marks.
    base::math::CVector2D m_vPreviousInput;
};

}  // namespace GUI
