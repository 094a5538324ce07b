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
class CMinimapMark;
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
    // Passed to the same handler of the selected custom mark, when there is one.
    void OnActivated(SGUIEvent& event) override;
    void OnActivateReleased(SGUIEvent& event) override;
    void OnCancel(SGUIEvent& event) override;
    void OnX(SGUIEvent& event) override;
    void OnY(SGUIEvent& event) override;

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

    // ---- Custom marks
    // Custom-mark placement area on the screen (lower bounds in, upper out).
    static constexpr float kAreaMinX = 0.535f;
    static constexpr float kAreaMaxX = 0.879f;
    static constexpr float kAreaMinY = 0.2389f;
    static constexpr float kAreaMaxY = 0.5733f;
    static constexpr const char* kMarkScript = "gui/scripts/minimapmark.lua";
    // A new mark from the mark script in the marks layer, at the player (or the
    // area's centre); an interactive one moves to a free spot, is counted in the
    // profile, selected and placed. Null when the script makes no mark.
    CMinimapMark* CreateCustomMark(bool bInteractive);
    // The layer's mark of the name goes; 1, or 0 when there is none.
    int32_t DestroyCustomMark(const base::global::CRntString& sName);
    // The old selection back to state 0, the new one (null: none) to state 1.
    void SelectCustomMark(CMinimapMark* pMark);
    // The nearest other mark in the direction; the first mark without a selection.
    void SelectNextCustomMark(const base::math::CVector2D& vDirection);
    // The cursor input: the moving mark's velocity, else a step between marks at most every 0.2 s.
    void MoveCursor(const base::math::CVector2D& vInput);
    // The selected mark while it lives, or null.
    CMinimapMark* GetSelectedMark() const;
    // The next mark is numbered 0 again.
    void ResetCustomMarkCounter() { m_iCustomMarkCounter = 0; }
    int32_t GetCustomMarkCounter() const { return m_iCustomMarkCounter; }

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
    // The start point moved to the nearest free spot on rings around it.
    base::math::CVector2D FindFreeSpot(const base::math::CVector2D& vStart, const CMinimapMark* pMark);
    // Another mark's centre lies closer than 0.021 to the point.
    bool IsSpotOccupied(const base::math::CVector2D& vPoint, const CMinimapMark* pMark) const;

    CMinimapScenarioDef* m_pDefinition = nullptr;
    bool m_bStateChanged = true;
    TCells m_Cells;
    // Owned children, held weakly: a script may destroy a container's children.
    CDisplayObjectRef m_grid;
    CDisplayObjectRef m_exitsIconsLayer;
    CDisplayObjectRef m_iconsLayer;
    // Owned, but a child of the parent the minimap gives.
    CDisplayObjectRef m_customMarksLayer;
    // The number in the next custom mark's name.
    int32_t m_iCustomMarkCounter = 0;
    // The mark the cursor is on (weak).
    CDisplayObjectRef m_selectedMark;
    // Game time of the last cursor step between marks.
    float m_fLastMoveTime = 0.0f;
    // The custom marks' cursor input of the previous call.
    base::math::CVector2D m_vPreviousInput;
};

}  // namespace GUI
