// CSpriteGrid: uniform grids, 9-grid frames and tiling over one engine HUD sprite grid.
#include "gui/widgets/SpriteGrid.h"

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/SpriteGrid2D.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/core/SpriteSheet.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/widgets/WidgetSupport.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::items::hud::CSpriteGrid2D;
using engine::spatial::CColor;

namespace GUI {

// Keeps a description of a cell grid (image, cell item, texture rectangle, counts, flips) and
// turns it into one engine grid in two steps. Rebuild destroys and recreates the engine item from
// that description, then Refresh pushes what may change between rebuilds, such as position,
// visibility and blend. Setters mostly store values and raise the redraw and rebuild flags, which
// Redraw later reads. The 9-grid and tiling layouts run both steps at once, because they then size
// and texture single cells on the live item. Those per-cell values are not stored here, so a later
// Rebuild loses them.
DEFINE_TYPE(CSpriteGrid) {}

namespace {

// Negative components mark a size that can't be worked out. Callers test the sign, since 0 can be
// a real result for a frame without extent.
const CVector2D kUnknownSize(-1.0f, -1.0f);

// Null covers three cases alike: no GUI manager yet, an empty name, and a name the manager finds
// no item for.
CSpriteSheetItem* FindItem(const CRntString& sName) {
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    return pGui != nullptr && !sName.IsEmpty() ? pGui->FindSpriteSheetItem(sName.CStr()) : nullptr;
}

// The counts originate from non-negative int32_t values in SetGridSize, so this conversion can't
// overflow.
int32_t Count(uint32_t u) { return static_cast<int32_t>(u); }

}  // namespace

// ---- Overrides

void CSpriteGrid::SetDefaults() {
    // The base goes first, so the values below have the last word.
    CDisplayObject::SetDefaults();
    m_sImage = "";
    m_cellItem.Reset();
    m_bUseGlobalColor = false;
    m_vCellSize = CVector2D(0.0f, 0.0f);
    m_uColumns = 0;
    m_uRows = 0;
    m_vTexOrigin = CVector2D(0.0f, 0.0f);
    m_vTexExtent = CVector2D(0.0f, 0.0f);
    m_bFlipX = false;
    m_bFlipY = false;
    m_defaultCellColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    // An engine item that already exists is left in place here; Rebuild destroys it when it next
    // runs.
    m_bRebuild = true;
}

// The destructor is defaulted and doesn't touch the engine item, so it has to be given back here.
void CSpriteGrid::OnRelease() { DestroyGrid(); }

// Clearing the pointer makes a second call harmless and tells the other methods that there is no
// item to push values to.
void CSpriteGrid::DestroyGrid() {
    if (m_pGrid == nullptr) return;  // no grid built
    CEngine::GetInstance()->DestroyItem(m_pGrid);
    m_pGrid = nullptr;
}

void CSpriteGrid::Redraw() {
    m_bRedrawDirty = false;
    // Rebuild and Refresh both take size, scale and position from the global placement, so it is
    // brought up to date first.
    UpdateGlobals();
    if (!m_bRebuild && m_pGrid != nullptr) {
        Refresh();
        return;
    }
    Rebuild();
    Refresh();
    // Cleared even when no engine item could be made. The null test above still sends the next
    // Redraw through Rebuild, so creation is tried again once a stage and an image are there.
    m_bRebuild = false;
}

// Without an engine item the order is not lost: Refresh calls this at its end, so an item made
// later receives it.
void CSpriteGrid::ApplySortKey() {
    m_bSortDirty = false;
    if (m_pGrid != nullptr) m_pGrid->SetOrder(m_iSortKeyOverride != kNoSortKey ? m_iSortKeyOverride : m_iDrawOrder);
}

// The redraw flag alone leads to a Refresh of the existing item; the rebuild flag is what makes
// Redraw replace it.
void CSpriteGrid::InvalidateContent() {
    m_bRedrawDirty = true;
    m_bRebuild = true;
}

// A cell image of local size (0.1, 0.05) in a grid of 4 columns and 2 rows gives the size (0.4,
// 0.1). The stage argument is unused because the cell size is measured on the stage of the global
// placement.
void CSpriteGrid::ApplyAutosize(int32_t iStage) {
    (void)iStage;
    if (m_uColumns == 0 || m_uRows == 0) return;
    const CVector2D vScale = GetCellSpriteImageLocalScale();
    // An unknown cell image (no engine item yet) gives no size.
    if (vScale.x < 0.0f || vScale.y < 0.0f) return;
    SetSize(CVector2D(vScale.x * static_cast<float>(m_uColumns), vScale.y * static_cast<float>(m_uRows)));
}

// ---- Properties

bool CSpriteGrid::GetProperty(const CRntString& sName, CProps& props) {
    if (!(sName == "CellDefaultSpriteSheetItem")) return CDisplayObject::GetProperty(sName, props);
    CSpriteSheetItem* pItem = m_cellItem.Get();
    const char* pValue = pItem != nullptr ? pItem->GetName().CStr() : "";
    // A property already in the set is overwritten; it is added when SetString reports that it
    // couldn't be set.
    if (!props.SetString(sName, pValue)) props.AddString(sName, pValue);
    return true;
}

bool CSpriteGrid::SetIntProperty(const CRntString& sName, int32_t iValue) {
    if (sName == "GridSizeX") {
        // The other axis is passed back unchanged, so the two properties can be set in either
        // order.
        SetGridSize(iValue, Count(m_uRows));
        return true;
    }
    if (sName == "GridSizeY") {
        SetGridSize(Count(m_uColumns), iValue);
        return true;
    }
    if (sName == "FocusIdx") {
        SetFocusIndex(iValue);
        return true;
    }
    return CDisplayObject::SetIntProperty(sName, iValue);
}

bool CSpriteGrid::SetStringProperty(const CRntString& sName, const char* pValue) {
    // Null counts as empty text for the two names handled here, while the base class still
    // receives the original pointer.
    const char* pText = pValue != nullptr ? pValue : "";
    if (sName == "Image") {
        if (!(m_sImage == pText)) {
            m_sImage = pText;
            m_bRedrawDirty = true;
        }
        return true;
    }
    if (sName == "CellDefaultSpriteSheetItem") {
        SetCellDefaultSpriteSheetItem(CRntString(pText));
        return true;
    }
    return CDisplayObject::SetStringProperty(sName, pValue);
}

int CSpriteGrid::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod { E_CELL_COLOR, E_GLOBAL_COLOR, E_9GRID, E_TILING, E_LOCAL_SCALE };
    // The letters give the argument types in stream order. Each case below has to read the same
    // sequence, so a changed format needs a matching change in its ReadFormat calls.
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"SetDefaultCellColor", "ffff", E_CELL_COLOR},
        {"SetUseGlobalColor", "b", E_GLOBAL_COLOR},
        {"Set9Grid", "sssssssssff", E_9GRID},
        {"SetSpriteSheetItemTiling", "sffbb", E_TILING},
        {"GetCellSpriteImageLocalScale", "", E_LOCAL_SCALE},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObject::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    PROJECT_ASSERT(pState != nullptr);
    base::file::CRntFile& values = pArgs->m_values;
    // The arguments are read as a stream, so reading has to start at the first value.
    values.Seek(0, 0);
    switch (pMethod->eMethod) {
        case E_CELL_COLOR: {
            CColor colour;
            values.ReadFormat("ffff", &colour.r, &colour.g, &colour.b, &colour.a);
            m_defaultCellColor = colour;
            m_bRedrawDirty = true;
            return 0;
        }
        case E_GLOBAL_COLOR: {
            uint8_t uOn = 0;
            values.ReadFormat("b", &uOn);
            m_bUseGlobalColor = uOn != 0;
            m_bRedrawDirty = true;
            return 0;
        }
        case E_9GRID: {
            CRntString asNames[9];
            for (CRntString& sItem : asNames) {
                // A fresh zeroed buffer for each name keeps text from the previous one out of a
                // shorter or failed read.
                char acName[base::file::CRntFile::kTextFieldSize] = {};
                values.ReadFormat("s", acName);
                sItem = acName;
            }
            float fWidth = 0.0f;
            float fHeight = 0.0f;
            values.ReadFormat("ff", &fWidth, &fHeight);
            Set9Grid(asNames, fWidth, fHeight);
            return 0;
        }
        case E_TILING: {
            char acName[base::file::CRntFile::kTextFieldSize] = {};
            float fWidth = 0.0f;
            float fHeight = 0.0f;
            uint8_t uFlipX = 0;
            uint8_t uFlipY = 0;
            values.ReadFormat("sffbb", acName, &fWidth, &fHeight, &uFlipX, &uFlipY);
            SetSpriteSheetItemTiling(CRntString(acName), fWidth, fHeight, uFlipX != 0, uFlipY != 0);
            return 0;
        }
        case E_LOCAL_SCALE: return widgets::PushXYTable(pState, GetCellSpriteImageLocalScale());
    }
    return 0;
}

// ---- Layout operations

void CSpriteGrid::SetSizeIfDifferent(const CVector2D& vSize) {
    const SDisplayTransform& t = m_local.m_transform;
    if (std::fabs(t.m_fSizeX - vSize.x) <= kPositionThreshold && std::fabs(t.m_fSizeY - vSize.y) <= kPositionThreshold)
        return;
    SetSize(vSize);
}

void CSpriteGrid::SetGridSize(int32_t iColumns, int32_t iRows) {
    // The engine grid refuses negative counts: they count as 0.
    m_uColumns = iColumns > 0 ? static_cast<uint32_t>(iColumns) : 0u;
    m_uRows = iRows > 0 ? static_cast<uint32_t>(iRows) : 0u;
    // With a cell size of (0.1, 0.05), 4 columns and 2 rows give (0.4, 0.1). While the cell size
    // is still 0 the object's size becomes 0 too, which is why Set9Grid and the tiling set the
    // wanted size again afterwards.
    SetSizeIfDifferent(
        CVector2D(m_vCellSize.x * static_cast<float>(m_uColumns), m_vCellSize.y * static_cast<float>(m_uRows)));
    InvalidateContent();
}

void CSpriteGrid::SetCellSize(const CVector2D& vSize) {
    m_vCellSize = vSize;
    // Applying the current counts again makes the object's size follow the new cell size and marks
    // the rebuild.
    SetGridSize(Count(m_uColumns), Count(m_uRows));
}

void CSpriteGrid::SetCellDefaultSpriteSheetItem(const CRntString& sName) {
    if (sName.IsEmpty()) {
        // The engine item goes at once instead of at the next redraw.
        DestroyGrid();
        if (!m_sImage.IsEmpty()) {
            m_sImage = "";
            m_bRedrawDirty = true;
        }
        return;
    }
    CSpriteSheetItem* pItem = FindItem(sName);
    if (pItem == nullptr) return;  // the skin may lack the item
    // Held weakly because the GUI manager owns the item; users of m_cellItem must be ready for Get
    // to return null.
    m_cellItem.Assign(pItem->GetWeakTarget());
    if (!(m_sImage == pItem->GetTextureName())) m_sImage = pItem->GetTextureName();
    const CSpriteSheetItem::STexUV frame = pItem->GetFrame(0);
    m_vTexOrigin = CVector2D(frame.m_fU, frame.m_fV);
    m_vTexExtent = CVector2D(frame.m_fDU, frame.m_fDV);
    m_bRedrawDirty = true;
}

void CSpriteGrid::SetDefaultCellColor(const CColor& colour) {
    m_defaultCellColor = colour;
    m_bRedrawDirty = true;
}

void CSpriteGrid::SetTextureRect(const CVector2D& vOrigin, const CVector2D& vExtent) {
    m_vTexOrigin = vOrigin;
    m_vTexExtent = vExtent;
    // The rectangle reaches the engine item's defaults in Rebuild, so a plain refresh would not
    // show it.
    InvalidateContent();
}

void CSpriteGrid::Snap(CVector2D& vOrigin, CVector2D& vExtent) const {
    CSpriteSheetItem* pItem = m_cellItem.Get();
    // SnapUVToTexels takes the extent before the origin, the reverse of this method's order.
    // Without an item or a sheet both values stay as they were.
    if (pItem != nullptr && pItem->GetSheet() != nullptr) SnapUVToTexels(*pItem->GetSheet(), vExtent, vOrigin);
}

// A flip starts at the far edge and runs backwards over the same texels: origin 0.25 with extent
// 0.5 becomes origin 0.75 with extent -0.5. No snapping happens here; callers pass the result to
// Snap.
void CSpriteGrid::FlippedRect(CVector2D& vOrigin, CVector2D& vExtent) const {
    vOrigin = m_vTexOrigin;
    vExtent = m_vTexExtent;
    if (m_bFlipX) {
        vOrigin.x += vExtent.x;
        vExtent.x = -vExtent.x;
    }
    if (m_bFlipY) {
        vOrigin.y += vExtent.y;
        vExtent.y = -vExtent.y;
    }
}

void CSpriteGrid::SetCellImageOrigin(uint32_t uColumn, uint32_t uRow, const CVector2D& vOrigin) {
    if (m_pGrid == nullptr) return;  // no grid built
    CVector2D vStart = vOrigin;
    CVector2D vExtent = m_vTexExtent;
    Snap(vStart, vExtent);
    // Rows are mirrored: with 4 rows, row 0 here is engine row 3 and row 3 is engine row 0. The
    // row must be below the row count, or the engine index turns negative.
    m_pGrid->SetCellTexCoords(Count(uColumn), Count(m_uRows) - 1 - Count(uRow), vStart, vExtent);
}

// Widths are just doubled, but heights are also divided by the slot's aspect: at an aspect of 0.5,
// a height of 0.25 becomes 1.
float CSpriteGrid::ToEngineHeight(float fHeight) const {
    return 2.0f * fHeight / widgets::SlotAspect(m_global.m_iStage);
}

// ---- Redraw

void CSpriteGrid::Rebuild() {
    // The old item goes first, so that when there is no stage or image the object ends up with no
    // item rather than an outdated one.
    DestroyGrid();
    const SDisplayPlacement& global = GetGlobals();
    if (global.m_iStage != SDisplayPlacement::kNoStage && !m_sImage.IsEmpty()) {
        CEngine* pEngine = CEngine::GetInstance();
        m_pGrid = pEngine->CreateSpriteGrid2D(m_sImage.CStr());
        if (m_pGrid != nullptr) pEngine->AddItemToSceneSlot(m_pGrid, global.m_iStage);
    }
    // A new item has no position, visibility or order yet, so a Refresh must follow; it clears
    // this flag.
    m_bRedrawDirty = true;
    // With a count of 0 the item is kept without cells, which also avoids dividing by 0 below. An
    // item in this state is enough for GetCellSpriteImageSize to measure the cell image.
    if (m_pGrid == nullptr || m_uColumns == 0 || m_uRows == 0) return;
    const SDisplayTransform& t = global.m_transform;
    // The scaled size of the whole object is shared out evenly; uneven columns and rows are set
    // afterwards by the 9-grid and tiling code.
    const CVector2D vCell(t.m_fSizeX * t.m_fScaleX / static_cast<float>(m_uColumns),
                          t.m_fSizeY * t.m_fScaleY / static_cast<float>(m_uRows));
    m_pGrid->SetMeshScalar(ToEngineWidth(vCell.x));
    m_pGrid->SetDefaultRowHeight(ToEngineHeight(vCell.y));
    m_pGrid->SetShaderValue(widgets::kColourFactor);
    m_pGrid->SetColor(ToEngineColour(m_bUseGlobalColor ? t.m_color : m_defaultCellColor));
    CVector2D vOrigin;
    CVector2D vExtent;
    FlippedRect(vOrigin, vExtent);
    Snap(vOrigin, vExtent);
    m_pGrid->SetMeshVectorA(vOrigin);
    m_pGrid->SetMeshVectorB(vExtent);
    // The counts come last, once the cell size, colour and texture rectangle that new cells are
    // made with are in place.
    m_pGrid->SetGridSize(Count(m_uColumns), Count(m_uRows));
}

void CSpriteGrid::Refresh() {
    const SDisplayPlacement& global = GetGlobals();
    if (m_pGrid != nullptr) {
        const SDisplayTransform& t = global.m_transform;
        m_pGrid->SetVisible(IsDrawn(global));
        const CVector2D vPosition = SDisplayTransform::ResolveOnScreen(t);
        m_pGrid->SetPosition(widgets::ToHud(vPosition, widgets::SlotAspect(global.m_iStage)), t.m_fDepth);
        // The global colour can change without a rebuild, so it is written to every cell on each
        // refresh. Otherwise cells keep the colour they have.
        if (m_bUseGlobalColor) {
            const CColor colour = ToEngineColour(t.m_color);
            for (uint32_t uColumn = 0; uColumn < m_uColumns; ++uColumn)
                for (uint32_t uRow = 0; uRow < m_uRows; ++uRow)
                    m_pGrid->SetCellColor(Count(uColumn), Count(uRow), colour);
        }
        m_pGrid->SetShaderSwitch(m_uBlendMode != 0);
        m_pGrid->DisableLinearFilter();
        if (m_uBlendMode != 0) m_pGrid->SetRect(widgets::ToClipRect(m_alphaMaskArea));
    }
    m_bRedrawDirty = false;
    ApplySortKey();
}

// ---- 9-grid and tiling

void CSpriteGrid::Set9Grid(const CRntString asNames[9], float fWidth, float fHeight) {
    GetGlobals();
    CSpriteSheetItem* apItems[9] = {};
    for (int i = 0; i < 9; ++i) {
        apItems[i] = FindItem(asNames[i]);
        // The frame needs every piece.
        if (apItems[i] == nullptr) return;
    }
    SetCellDefaultSpriteSheetItem(asNames[4]);
    // The centre item's sheet supplies the texel size for all nine pieces, as one engine grid
    // draws from one texture.
    const CSpriteSheet* pSheet = apItems[4]->GetSheet();
    const float fTexW = pSheet != nullptr ? static_cast<float>(pSheet->GetWidth()) : 0.0f;
    const float fTexH = pSheet != nullptr ? static_cast<float>(pSheet->GetHeight()) : 0.0f;
    SetGridSize(3, 3);
    m_bFlipX = false;
    m_bFlipY = false;
    m_bRedrawDirty = true;
    Rebuild();
    Refresh();
    m_bRebuild = false;
    // SetGridSize has replaced the object's size with three times the cell size, so the requested
    // size is put back here.
    SetSizeIfDifferent(CVector2D(fWidth, fHeight));
    if (m_pGrid == nullptr) return;  // no grid built

    const int32_t iStage = GetGlobals().m_iStage;
    float fRemainingW = fWidth;
    float fRemainingH = fHeight;
    for (int32_t iRow = 0; iRow < 3; ++iRow) {
        for (int32_t iColumn = 0; iColumn < 3; ++iColumn) {
            CSpriteSheetItem* pItem = apItems[iRow * 3 + iColumn];
            const CSpriteSheetItem::STexUV frame = pItem->GetFrame(0);
            // Half a texel in, one texel shorter; a sheet without texels keeps the rectangle.
            CVector2D vOrigin(frame.m_fU + (fTexW > 0.0f ? 0.5f / fTexW : 0.0f),
                              frame.m_fV + (fTexH > 0.0f ? 0.5f / fTexH : 0.0f));
            CVector2D vExtent(frame.m_fDU - (fTexW > 0.0f ? 1.0f / fTexW : 0.0f),
                              frame.m_fDV - (fTexH > 0.0f ? 1.0f / fTexH : 0.0f));
            Snap(vOrigin, vExtent);
            // Item rows go to the engine with their own index, without the mirroring
            // SetCellImageOrigin does.
            m_pGrid->SetCellTexCoords(iColumn, iRow, vOrigin, vExtent);
            // Only the four corners fix sizes; the middle column and row get what remains.
            if (iColumn == 1 || iRow == 1) continue;
            const CVector2D vSize = pItem->GetScreenSize(iStage);
            // Heights are taken from the left corners and widths from the top ones, so each is
            // subtracted once: a frame 200 wide with corners of 20 leaves 160 for the middle.
            // Column and row sizes are written twice and the later corner wins, so corners sharing
            // a column need equal widths and those sharing a row equal heights.
            if (iColumn == 0) fRemainingH -= vSize.y;
            if (iRow == 0) fRemainingW -= vSize.x;
            m_pGrid->SetColumnSize(iColumn, ToEngineWidth(vSize.x));
            m_pGrid->SetRowSize(iRow, ToEngineHeight(vSize.y));
        }
    }
    m_pGrid->SetColumnSize(1, ToEngineWidth(fRemainingW));
    m_pGrid->SetRowSize(1, ToEngineHeight(fRemainingH));
}

void CSpriteGrid::SetSpriteSheetItemTiling(const CRntString& sName, float fWidth, float fHeight, bool bFlipX,
                                           bool bFlipY) {
    GetGlobals();
    SetCellDefaultSpriteSheetItem(sName);
    if (m_cellItem.Get() == nullptr) return;  // the skin may lack the item
    // Measuring needs an existing engine item, so a redraw with a stage and an image must have
    // come before.
    const CVector2D vScale = GetCellSpriteImageLocalScale();
    // No cell image size yet (or none at all): no tiles.
    if (!(vScale.x > 0.0f) || !(vScale.y > 0.0f)) return;
    SetCellSize(vScale);
    // Rounding up covers the whole area: a width of 100 with cells of 30 gives 4 columns.
    // SetGridSize then makes the object 120 wide, so Rebuild's even split yields full cells of 30.
    const int32_t iColumns = static_cast<int32_t>(std::ceil(fWidth / vScale.x));
    const int32_t iRows = static_cast<int32_t>(std::ceil(fHeight / vScale.y));
    SetGridSize(iColumns, iRows);
    m_bFlipX = bFlipX;
    m_bFlipY = bFlipY;
    m_bRedrawDirty = true;
    Rebuild();
    Refresh();
    m_bRebuild = false;
    const SDisplayTransform& t = m_local.m_transform;
    if (std::fabs(t.m_fSizeX - fWidth) > kPositionThreshold || std::fabs(t.m_fSizeY - fHeight) > kPositionThreshold) {
        SetSize(CVector2D(fWidth, fHeight));
        // The on-screen position is resolved from the transform, so it is pushed again after the
        // size changed.
        Refresh();
    }
    if (m_pGrid != nullptr && m_uColumns > 0 && m_uRows > 0) {
        const int32_t iLastColumn = Count(m_uColumns) - 1;
        const int32_t iLastRow = Count(m_uRows) - 1;
        // What is left for the last cell: 100 - 3 * 30 = 10. When the width is an exact multiple,
        // such as 90, this is a full 30 and nothing is cut.
        const CVector2D vPart(fWidth - static_cast<float>(iLastColumn) * vScale.x,
                              fHeight - static_cast<float>(iLastRow) * vScale.y);
        CVector2D vParentScale(1.0f, 1.0f);
        if (m_pParent != nullptr) {
            const SDisplayTransform& parent = m_pParent->GetGlobals().m_transform;
            vParentScale = CVector2D(parent.m_fScaleX, parent.m_fScaleY);
        }
        // The part is in local units, with the parent's scale divided out by
        // GetCellSpriteImageLocalScale, so that scale is multiplied back in for the engine.
        m_pGrid->SetColumnSize(iLastColumn, ToEngineWidth(vPart.x * vParentScale.x));
        m_pGrid->SetRowSize(iLastRow, ToEngineHeight(vPart.y * vParentScale.y));
        CVector2D vOrigin;
        CVector2D vExtent;
        FlippedRect(vOrigin, vExtent);
        const auto setCut = [&](int32_t iColumn, int32_t iRow, bool bCutX, bool bCutY) {
            CVector2D vStart = vOrigin;
            // The texture is shortened in the same ratio as the cell, here 10 / 30 or a third of
            // the extent, so the image is cropped and not squeezed. The origin stays, so with a
            // flip the cut still falls at the far end of the flipped image.
            CVector2D vSize(bCutX ? vExtent.x * vPart.x / vScale.x : vExtent.x,
                            bCutY ? vExtent.y * vPart.y / vScale.y : vExtent.y);
            Snap(vStart, vSize);
            m_pGrid->SetCellTexCoords(iColumn, iRow, vStart, vSize);
        };
        for (int32_t iRow = 0; iRow < iLastRow; ++iRow) setCut(iLastColumn, iRow, true, false);
        for (int32_t iColumn = 0; iColumn < iLastColumn; ++iColumn) setCut(iColumn, iLastRow, false, true);
        // The corner cell is cut on both axes, so the two loops above stop before it.
        setCut(iLastColumn, iLastRow, true, true);
    }
    // A pending rebuild would make the next Redraw split the size evenly again and drop the cut
    // cells.
    m_bRebuild = false;
}

// ---- Cell image size

CVector2D CSpriteGrid::GetCellSpriteImageSize() {
    const int32_t iStage = GetGlobals().m_iStage;
    CSpriteSheetItem* pItem = m_cellItem.Get();
    if (m_pGrid == nullptr || iStage == SDisplayPlacement::kNoStage || pItem == nullptr || pItem->GetSheet() == nullptr)
        return kUnknownSize;
    const float fWidth = static_cast<float>(pItem->GetSheet()->GetWidth());
    const float fHeight = static_cast<float>(pItem->GetSheet()->GetHeight());
    if (fWidth <= widgets::kNoSize || fHeight <= widgets::kNoSize) return kUnknownSize;
    const CSpriteSheetItem::STexUV frame = pItem->GetFrame(0);
    // Texture size times the frame's extent gives texels: a sheet 512 wide with an extent of 0.125
    // gives 64, which DesignToScreen converts for the stage.
    return CGUIManager::GetInstance()->DesignToScreen(CVector2D(fWidth * frame.m_fDU, fHeight * frame.m_fDV), iStage);
}

CVector2D CSpriteGrid::GetCellSpriteImageLocalScale() {
    const CVector2D vSize = GetCellSpriteImageSize();
    if (vSize.x < 0.0f || vSize.y < 0.0f) return kUnknownSize;
    if (m_pParent == nullptr) return vSize;  // no parent, no scale to undo
    const SDisplayTransform& parent = m_pParent->GetGlobals().m_transform;
    // A parent scaled to nothing has no local scale.
    if (parent.m_fScaleX == 0.0f || parent.m_fScaleY == 0.0f) return kUnknownSize;
    // Dividing by the parent's scale gives the size to set locally: 0.2 under a parent scaled by 2
    // becomes 0.1. A negative parent scale gives a negative result, which callers treat as
    // unknown.
    return CVector2D(vSize.x / parent.m_fScaleX, vSize.y / parent.m_fScaleY);
}

}  // namespace GUI
