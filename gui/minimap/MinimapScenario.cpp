// CMinimapScenario: a scenario's cells, grid, icons and saved state on the minimap.
#include "gui/minimap/MinimapScenario.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "engine/items/hud/SpriteGrid2D.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "gui/core/DisplayTransform.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapCell.h"
#include "gui/minimap/MinimapCellDef.h"
#include "gui/minimap/MinimapMark.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "gui/minimap/MinimapTransitionDef.h"
#include "gui/widgets/Sprite.h"
#include "gui/widgets/SpriteGrid.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

// Keeps the runtime cells of one scenario and everything drawn for them: the wall grid, exit
// arrows, entity icons and secret question marks. CreateCells wraps the definition's cells, and
// the arrow, icon and grid steps walk those cells, so it has to run before them; arrows and icons
// also need the layers BuildContent makes. Sizes come from the parent minimap. References to
// arrows and icons are stored in the definition, and RefreshCellContent uses them to decide what a
// visited cell shows. Visited flags and changed transitions go to a blackboard through SaveState
// and return through LoadState.
DEFINE_TYPE(CMinimapScenario) {}

namespace {

constexpr uint32_t kCellBuckets = 37;
constexpr uint32_t kCellPoolRefill = 50;
constexpr float kPi = 3.14159265358979f;
// The arrow sits this far out of the cell centre, in item widths.
constexpr float kArrowOffset = 0.6f;
constexpr const char* kCellsStateKey = "CellsState";
constexpr const char* kExitItem = "Exit";
constexpr const char* kQuestionMarkItem = "Interrogation";

uint64_t CellKey(int32_t iX, int32_t iY) {
    // X fills the high 32 bits and Y the low ones, so cell (2, 3) becomes 0x0000000200000003.
    // Casting Y to unsigned first matters: a negative Y widened directly to 64 bits would set the
    // high half as well and lose X.
    return (static_cast<uint64_t>(static_cast<uint32_t>(iX)) << 32) | static_cast<uint32_t>(iY);
}

// The arrow angle of an exit direction (1 up, 2 down, 4 left, 8 right).
float ArrowAngle(uint8_t uDirection) {
    switch (uDirection) {
        // Y grows downwards on the map, so up is a negative angle: its sine of -1 moves the arrow
        // to a smaller y.
        case SMinimapCellDef::kWallUp: return -kPi / 2.0f;
        case SMinimapCellDef::kWallDown: return kPi / 2.0f;
        case SMinimapCellDef::kWallLeft: return kPi;
        default: return 0.0f;
    }
}

// The icon item and whether it lies in the "ExitsIcons" layer, by class; null for no icon.
const char* IconItem(const CRntString& sClass, bool& bExitsLayer) {
    static const struct {
        const char* szClass;
        const char* szItem;
        bool bExitsLayer;
    } kIcons[] = {
        {"light_magic_source", "MagicFont", true},    {"life_source", "HealthFont", true},
        {"teleporter_red", "TeleporterRed", false},   {"teleporter_green", "TeleporterGreen", false},
        {"teleporter_blue", "TeleporterBlue", false},
    };
    for (const auto& icon : kIcons)
        if (sClass == icon.szClass) {
            // Written only on a match, so the caller has to give the flag a starting value.
            bExitsLayer = icon.bExitsLayer;
            return icon.szItem;
        }
    return nullptr;
}

CSpriteSheetItem* FindItem(const char* szItem) {
    // Null without a GUI manager, so callers must be ready to go on without the item.
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    return pGui != nullptr ? pGui->FindSpriteSheetItem(szItem) : nullptr;
}

CRntString KeyOf(const CRntString& sTarget, const char* szSuffix) {
    // The target's name is part of the key, so the values of several transitions can share the
    // scenario's one section. SaveState and LoadState must pass the same suffixes.
    CRntString sKey = sTarget;
    sKey += szSuffix;
    return sKey;
}

}  // namespace

CMinimapScenario::CMinimapScenario() : m_Cells(kCellPoolRefill, kCellBuckets) {}

CMinimapScenario::~CMinimapScenario() {
    m_selectedMark.Reset();
    // OnRelease clears the cells too; after that the hash is empty and this call finds nothing to
    // delete.
    ClearCells();
}

CVector2D CMinimapScenario::TileOrigin(uint8_t uWalls) {
    // Only the four wall bits choose a tile.
    const uint8_t uTile = kTileTable[uWalls & 15u];
    // The tiles lie four to a row in the texture, so tile 6 is in column 6 % 4 = 2 and row 6 / 4 =
    // 1. The row needs the integer division before the cast to float.
    return CVector2D(static_cast<float>(uTile % 4) * kTileSize, static_cast<float>(uTile / 4) * kTileSize);
}

CMinimap* CMinimapScenario::GetMinimap() const {
    CDisplayObjectContainer* pParent = GetParent();
    // Only the direct parent is asked. Until the scenario sits under a minimap this gives null,
    // and the layout code falls back to a cell size of (-1, -1).
    return pParent != nullptr && pParent->IsA(CMinimap::GetStaticType()) ? static_cast<CMinimap*>(pParent) : nullptr;
}

CDisplayObjectContainer* CMinimapScenario::AsContainer(const CDisplayObjectRef& ref) {
    // The cast is unchecked, so the layer references may only ever be given containers, as
    // BuildContent and CreateCustomMarksLayer do.
    return static_cast<CDisplayObjectContainer*>(ref.Get());
}

CSpriteGrid* CMinimapScenario::GetGrid() const { return static_cast<CSpriteGrid*>(m_grid.Get()); }
CDisplayObjectContainer* CMinimapScenario::GetExitsIconsLayer() const { return AsContainer(m_exitsIconsLayer); }
CDisplayObjectContainer* CMinimapScenario::GetIconsLayer() const { return AsContainer(m_iconsLayer); }
CDisplayObjectContainer* CMinimapScenario::GetCustomMarksLayer() const { return AsContainer(m_customMarksLayer); }

// ---- Overrides

void CMinimapScenario::SetDefaults() {
    CDisplayObjectContainer::SetDefaults();
    SetSearchOutsideBounds(true);
}

void CMinimapScenario::OnRelease() {
    DestroyGrid();
    ClearCells();
    // This layer was added to the parent handed to CreateCustomMarksLayer and not to the scenario,
    // so it is destroyed here by name and not left to the base class's release of its own
    // children.
    CGUIManager::DestroyDisplayObject(GetCustomMarksLayer());
    m_customMarksLayer.Reset();
    CDisplayObjectContainer::OnRelease();
}

void CMinimapScenario::BuildContent() {
    CDisplayObjectContainer::BuildContent();
    // Loops over the addresses of the members so that each new container can be stored in the
    // reference it belongs to.
    for (CDisplayObjectRef* pLayer : {&m_exitsIconsLayer, &m_iconsLayer}) {
        auto* pContainer = base::mem::New<CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
        PROJECT_ASSERT(pContainer != nullptr);
        pContainer->Init(CRntString(pLayer == &m_exitsIconsLayer ? "ExitsIcons" : "Icons"), nullptr);
        pContainer->SetSearchOutsideBounds(true);
        AddChild(pContainer);
        *pLayer = CDisplayObjectRef(pContainer);
    }
}

void CMinimapScenario::Update(float fDt) {
    CDisplayObjectContainer::Update(fDt);
    const SDisplayPlacement& global = GetGlobals();
    // Pending flags are left alone here, so cells changed while the scenario is hidden are redrawn
    // once it shows again.
    if (!global.m_bEnabled || GetGrid() == nullptr) return;  // hidden, or the grid not built yet
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) {
        SMinimapCell* pCell = e->m_value;
        if (!pCell->m_bRefreshPending) continue;
        // Cleared before the redraw, so a request raised during Redraw would hold for the next
        // frame.
        pCell->m_bRefreshPending = false;
        pCell->Redraw();
        // A highlighted cell asks for another redraw each frame while its time runs down. With an
        // epsilon below 0.125, a highlight of 0.25 and steps of 0.125 are drawn at 0.25, at 0.125
        // and a last time at 0, which removes the highlight from the screen.
        if (pCell->m_fHighlight > SMinimapCell::kHighlightEpsilon) {
            pCell->m_bRefreshPending = true;
            pCell->m_fHighlight -= fDt;
        }
    }
}

void CMinimapScenario::OnEnabled(SGUIEvent& event) {
    CDisplayObjectContainer::OnEnabled(event);
    // Only the event's target phase switches the marks layer and recolours the grid; the other
    // phases stop after the base handling.
    if (event.m_iPhase != SGUIEvent::kPhaseTarget) return;
    if (CDisplayObjectContainer* pLayer = GetCustomMarksLayer()) {
        m_vPreviousInput = CVector2D(0.0f, 0.0f);
        pLayer->SetEnabled(true);
        // A layer with no extent in either direction is taken as one without marks, and the script
        // is told so.
        const SDisplayTransform& t = pLayer->GetLocal().m_transform;
        if (t.m_fSizeX == 0.0f && t.m_fSizeY == 0.0f)
            CallLuaFunction("guicallbacks.OnCustomMarksEditModeChanged", "s", "NoCustomMarks");
    }
    RefreshGridColours();
}

void CMinimapScenario::OnDisabled(SGUIEvent& event) {
    // The clean-up runs before the base class handles the event, the reverse of OnEnabled, so the
    // selected mark is dealt with while the layer is still enabled.
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) {
        if (GetCustomMarksLayer() != nullptr) {
            // A mark being placed goes back (a new one goes away).
            if (CMinimapMark* pMark = GetSelectedMark()) pMark->CancelPlacing(true);
            // Comes after CancelPlacing, which needs the selection to know which mark to put back.
            SelectCustomMark(nullptr);
            if (CDisplayObjectContainer* pLayer = GetCustomMarksLayer()) pLayer->SetEnabled(false);
        }
    }
    CDisplayObjectContainer::OnDisabled(event);
}

// ---- Cells

void CMinimapScenario::CreateCells() {
    PROJECT_ASSERT(m_pDefinition != nullptr);
    // Makes a repeated call replace the cells instead of adding a second set.
    ClearCells();
    for (auto* e = m_pDefinition->GetCells().GetHead(); e != nullptr; e = e->GetNext()) {
        SMinimapCellDef* pDef = e->m_value;
        // The cell keeps a pointer to its definition and does not copy it, so the scenario
        // definition must stay alive as long as the cells do.
        auto* pCell = base::mem::New<SMinimapCell>(base::mem::E_ALLOC_GUI, this, pDef);
        PROJECT_ASSERT(pCell != nullptr);
        if (m_Cells.Insert(CellKey(pDef->m_iX, pDef->m_iY), pCell) == nullptr) {
            LOG_WARN("minimap", "%s: no memory for a cell", GetName().CStr());
            // A cell that is not in the hash would be missed by ClearCells.
            base::mem::Delete(pCell);
        }
    }
}

void CMinimapScenario::ClearCells() {
    // Deletes the cell and not the hash element, so the step to the next element is still valid;
    // the elements go in the Clear that follows.
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) base::mem::Delete(e->m_value);
    m_Cells.Clear();
}

SMinimapCell* CMinimapScenario::FindCell(int32_t iX, int32_t iY) const {
    const auto* pElement = m_Cells.Find(CellKey(iX, iY));
    return pElement != nullptr ? pElement->m_value : nullptr;
}

SMinimapCell* CMinimapScenario::FindCellOfEntity(const CRntString& sName) const {
    // Goes through every cell's entities, as no index by entity name exists; the first match wins.
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext)
        for (const SMinimapCellDef::SLogicEntityInfo* pEntity : e->m_value->m_pDef->m_LogicEntities)
            if (pEntity->m_sName == sName) return e->m_value;
    return nullptr;
}

// ---- Content

void CMinimapScenario::CreateCustomMarksLayer(CDisplayObjectContainer* pParent) {
    PROJECT_ASSERT(pParent != nullptr);
    auto* pLayer = base::mem::New<CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    PROJECT_ASSERT(pLayer != nullptr);
    // The scenario's name makes the layer's name distinct, since the layers of several scenarios
    // can hang under one parent.
    CRntString sName = GetName();
    sName += "CustomMarks";
    pLayer->Init(sName, nullptr);
    pLayer->SetSearchOutsideBounds(true);
    // Starts off; OnEnabled turns it on together with the scenario.
    pLayer->SetEnabled(false);
    if (!pParent->AddChild(pLayer)) {
        // A layer of that name exists (two scenarios of one name): this one goes.
        CGUIManager::DestroyDisplayObject(pLayer);
        return;
    }
    // Set only once the parent has taken the layer, so the reference does not point at the one
    // destroyed above.
    m_customMarksLayer = CDisplayObjectRef(pLayer);
}

CSprite* CMinimapScenario::MakeSprite(const CRntString& sName, const char* szItem) {
    auto* pSprite = base::mem::New<CSprite>(base::mem::E_ALLOC_GUI);
    PROJECT_ASSERT(pSprite != nullptr);
    pSprite->Init(sName, nullptr);
    pSprite->SetSpriteSheetItem(CRntString(szItem));
    // Starts hidden, so an icon does not give away an unvisited cell before RefreshCellContent has
    // decided on it. The caller still has to add the sprite to a layer or destroy it.
    pSprite->SetEnabled(false);
    pSprite->SetAutosize(true);
    return pSprite;
}

CVector2D CMinimapScenario::CentredInCell(int32_t iX, int32_t iY, const char* szItem) const {
    const CMinimap* pMinimap = GetMinimap();
    const CVector2D vCell = pMinimap != nullptr ? pMinimap->GetCellSize() : CVector2D(-1.0f, -1.0f);
    // The definition counts rows from the bottom and the screen from the top, so the row is
    // flipped: with 5 rows, row 0 is drawn at 5 - 0 - 1 = 4 cell heights.
    CVector2D vPosition(static_cast<float>(iX) * vCell.x,
                        static_cast<float>(m_pDefinition->m_iRows - iY - 1) * vCell.y);
    if (const CSpriteSheetItem* pItem = FindItem(szItem)) {
        const CVector2D vSize = pItem->GetScreenSize(m_global.m_iStage);
        // Moves the icon back by half of what it exceeds the cell: 24 wide in a cell of 16 shifts
        // it left by 4, and a smaller icon shifts right. Without the item the position stays at
        // the cell's corner.
        vPosition.x -= (vSize.x - vCell.x) / 2.0f;
        vPosition.y -= (vSize.y - vCell.y) / 2.0f;
    }
    return vPosition;
}

void CMinimapScenario::CreateExitArrows() {
    PROJECT_ASSERT(m_pDefinition != nullptr);
    const CSpriteSheetItem* pItem = FindItem(kExitItem);
    if (pItem == nullptr) return;  // the skin may lack the exit arrow
    const int32_t iStage = GetGlobals().m_iStage;
    const CVector2D vItem = pItem->GetScreenSize(iStage);
    const CMinimap* pMinimap = GetMinimap();
    const CVector2D vCell = pMinimap != nullptr ? pMinimap->GetCellSize() : CVector2D(-1.0f, -1.0f);
    const float fRadius = kArrowOffset * vItem.x;
    CDisplayObjectContainer* pLayer = GetExitsIconsLayer();
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) {
        SMinimapCellDef* pDef = e->m_value->m_pDef;
        if (pDef->m_uExitDirection == SMinimapCellDef::kNoExit) continue;
        char acName[64];
        std::snprintf(acName, sizeof(acName), "ExitArrow_%d_%d", pDef->m_iX, pDef->m_iY);
        CSprite* pArrow = MakeSprite(CRntString(acName), kExitItem);
        // Shown at creation, unlike the icons; the next RefreshCellContent hides it again unless
        // the cell was visited.
        pArrow->SetEnabled(true);
        pDef->m_ExitArrow = CDisplayObjectRef(pArrow);
        if (pLayer == nullptr || !pLayer->AddChild(pArrow)) {
            // The layer did not take the arrow, so nothing else would destroy it.
            CGUIManager::DestroyDisplayObject(pArrow);
            continue;
        }
        const float fAngle = ArrowAngle(pDef->m_uExitDirection);
        pArrow->SetAngle(fAngle);
        // Starts at the cell's centre and goes out by the radius along the arrow's angle. With 16
        // by 16 cells, 3 rows and an item 10 wide the radius is 6, so an upward arrow of cell (2,
        // 0) lands at x = 32 + 8 - 0.5 = 39.5 and y = 32 + 8 - 0.5 - 6 = 33.5.
        const CVector2D vPosition(
            static_cast<float>(pDef->m_iX) * vCell.x + vCell.x / 2.0f - 0.5f + fRadius * std::cos(fAngle),
            static_cast<float>(m_pDefinition->m_iRows - pDef->m_iY - 1) * vCell.y + vCell.y / 2.0f - 0.5f +
                fRadius * std::sin(fAngle));
        pArrow->SetPosition(SDisplayTransform::E_ANCHOR_CENTRE, SDisplayTransform::E_ANCHOR_CENTRE, vPosition);
    }
}

void CMinimapScenario::CreateIcons() {
    PROJECT_ASSERT(m_pDefinition != nullptr);
    // CentredInCell reads the stage directly from m_global without going through GetGlobals, so
    // this call stands ahead of the loop that uses it.
    GetGlobals();
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) {
        SMinimapCellDef* pDef = e->m_value->m_pDef;
        for (SMinimapCellDef::SLogicEntityInfo* pEntity : pDef->m_LogicEntities) {
            bool bExitsLayer = false;
            const char* szItem = IconItem(pEntity->m_sClass, bExitsLayer);
            // Entities without an icon keep an empty reference, and that is how RefreshCellContent
            // later tells them from the ones it has to show or hide.
            if (szItem == nullptr) continue;
            CSprite* pIcon = MakeSprite(pEntity->m_sName, szItem);
            pEntity->m_Icon = CDisplayObjectRef(pIcon);
            pIcon->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
            pIcon->SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                               CentredInCell(pDef->m_iX, pDef->m_iY, szItem));
            CDisplayObjectContainer* pLayer = bExitsLayer ? GetExitsIconsLayer() : GetIconsLayer();
            // A second icon of one name stays out of the layer; nothing else shows it.
            if (pLayer == nullptr || !pLayer->AddChild(pIcon)) CGUIManager::DestroyDisplayObject(pIcon);
        }
        // Only cells with secrets get a question mark, and RefreshCellContent counts used secrets
        // only while that mark is alive.
        if (pDef->m_uSecretCount == 0) continue;
        char acName[64];
        std::snprintf(acName, sizeof(acName), "Cell_%d_%d_SecretQuestionMark", pDef->m_iX, pDef->m_iY);
        CSprite* pMark = MakeSprite(CRntString(acName), kQuestionMarkItem);
        pDef->m_SecretQuestionMark = CDisplayObjectRef(pMark);
        pMark->SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                           CentredInCell(pDef->m_iX, pDef->m_iY, kQuestionMarkItem));
        CDisplayObjectContainer* pLayer = GetIconsLayer();
        if (pLayer == nullptr || !pLayer->AddChild(pMark)) CGUIManager::DestroyDisplayObject(pMark);
    }
}

void CMinimapScenario::BuildGrid() {
    PROJECT_ASSERT(m_pDefinition != nullptr);
    // Allows a rebuild: the old grid carries the same name and would otherwise keep the new one
    // from being added.
    DestroyGrid();
    auto* pGrid = base::mem::New<CSpriteGrid>(base::mem::E_ALLOC_GUI);
    PROJECT_ASSERT(pGrid != nullptr);
    pGrid->Init(m_pDefinition->m_sName, nullptr);
    pGrid->SetEnabled(true);
    pGrid->SetStringProperty(CRntString("Image"), kGridTexture);
    pGrid->SetGridSize(m_pDefinition->m_iColumns, m_pDefinition->m_iRows);
    const CMinimap* pMinimap = GetMinimap();
    pGrid->SetCellSize(pMinimap != nullptr ? pMinimap->GetCellSize() : CVector2D(-1.0f, -1.0f));
    pGrid->SetPosition(SDisplayTransform::E_ANCHOR_LOW_EDGE, SDisplayTransform::E_ANCHOR_LOW_EDGE,
                       CVector2D(0.0f, 0.0f));
    pGrid->SetDepth(kGridDepth);
    // Cells start fully transparent on the hidden tile, so positions without a cell in the
    // definition stay invisible; the redraw at the end fills in the others.
    pGrid->SetDefaultCellColor(CColor(1.0f, 1.0f, 1.0f, 0.0f));
    pGrid->SetTextureRect(CVector2D(kHiddenTileU, kHiddenTileV), CVector2D(kTileSize, kTileSize));
    if (!AddChildFirst(pGrid)) {
        // A child already has the definition's name: no grid.
        CGUIManager::DestroyDisplayObject(pGrid);
        return;
    }
    // Stored before the cells redraw, so that GetGrid already returns the new grid to them.
    m_grid = CDisplayObjectRef(pGrid);
    pGrid->Redraw();
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) e->m_value->Redraw();
}

void CMinimapScenario::DestroyGrid() {
    CGUIManager::DestroyDisplayObject(GetGrid());
    // Dropped right after the destruction, so GetGrid returns null and Update and
    // RefreshGridColours skip their work until the next BuildGrid.
    m_grid.Reset();
}

void CMinimapScenario::RefreshGridColours() {
    CSpriteGrid* pGrid = GetGrid();
    if (pGrid == nullptr) return;  // the grid not built yet
    if (engine::items::hud::CSpriteGrid2D* pEngineGrid = pGrid->GetSpriteGrid2D()) {
        const CMinimap* pMinimap = GetMinimap();
        const bool bEditMode = pMinimap != nullptr && pMinimap->IsEditMode();
        // Alpha is 0 in both cases; only the base colour under the cells changes, black in edit
        // mode and white otherwise. This wipes every grid position, so the redraw of the cells
        // further down has to come after it.
        const CColor colour =
            ToEngineColour(bEditMode ? CColor(0.0f, 0.0f, 0.0f, 0.0f) : CColor(1.0f, 1.0f, 1.0f, 0.0f));
        for (uint32_t uColumn = 0; uColumn < pGrid->GetColumns(); ++uColumn)
            for (uint32_t uRow = 0; uRow < pGrid->GetRows(); ++uRow)
                pEngineGrid->SetCellColor(static_cast<int32_t>(uColumn), static_cast<int32_t>(uRow), colour);
    }
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) e->m_value->Redraw();
}

void CMinimapScenario::RefreshCellContent(SMinimapCell* pCell, CBlackboard* pBlackboard) {
    PROJECT_ASSERT(pCell != nullptr);
    // LoadState passes the blackboard it is loading from; a visit during play passes null and gets
    // the game's own.
    CBlackboard& blackboard = pBlackboard != nullptr ? *pBlackboard : CGameManager::Get().GetGameBlackboard();
    const SMinimapCellDef* pDef = pCell->m_pDef;
    const CMinimap* pMinimap = GetMinimap();
    // Without a parent minimap help counts as enabled, so the life and magic sources are not
    // hidden.
    const bool bHelp = pMinimap == nullptr || pMinimap->IsHelpEnabled();
    // Starts again from the full number on every call and counts down the used ones below, so
    // repeated refreshes do not add up: 3 secrets with 1 used leave 2 each time.
    pCell->m_iSecretsLeft = pDef->m_uSecretCount;
    for (const SMinimapCellDef::SLogicEntityInfo* pEntity : pDef->m_LogicEntities) {
        if (CDisplayObject* pIcon = pEntity->m_Icon.Get()) {
            bool bShown = pCell->m_bVisited;
            const CRntString& sClass = pEntity->m_sClass;
            // Compares just the first 10 characters, the length of "teleporter", so the red, green
            // and blue classes all match.
            if (bShown && strncasecmp(sClass.CStr(), "teleporter", 10) == 0) {
                const CRntString sKey = KeyOf(sClass, "_Undisclosed");
                bool bDisclosed = false;
                CBlackboard::CSection* pSection = blackboard.GetSection(GetName());
                if (pSection == nullptr || !pSection->GetBool(sKey, bDisclosed) || !bDisclosed) {
                    // The flag is set before the script is called, so the script hears of each
                    // teleporter class once per scenario and later refreshes find it already
                    // disclosed.
                    blackboard.SetBool(GetName(), sKey, true);
                    CallLuaFunction("guicallbacks.OnTeleporterUndisclosed", "ss", GetName().CStr(), sClass.CStr());
                }
            } else if (bShown && !bHelp && (sClass == "life_source" || sClass == "light_magic_source")) {
                // With help switched off these sources stay hidden even in visited cells.
                bShown = false;
            }
            pIcon->SetEnabled(bShown);
        } else if (pCell->m_iSecretsLeft >= 1 && pDef->m_SecretQuestionMark.IsAlive() &&
                   IsSecretLogicEntityClass(pEntity->m_sClass) && pEntity->IsUsed(&blackboard)) {
            --pCell->m_iSecretsLeft;
        }
    }
    // Has to follow the loop, which settles how many secrets are left.
    pCell->UpdateSecretIcon();
    if (CDisplayObject* pArrow = pDef->m_ExitArrow.Get()) pArrow->SetEnabled(pCell->m_bVisited);
}

void CMinimapScenario::VisitCell(SMinimapCell* pCell) {
    // The cell must already be marked as visited when it gets here: this method does not set the
    // flag, and the refresh hides the icons of an unvisited cell. The script is called last and so
    // finds the content up to date.
    RefreshCellContent(pCell, nullptr);
    m_bStateChanged = true;
    CallLuaFunction("guicallbacks.OnMinimapCellVisited", "sii", GetName().CStr(),
                    static_cast<int32_t>(pCell->m_pDef->m_iX), static_cast<int32_t>(pCell->m_pDef->m_iY));
}

// ---- State

void CMinimapScenario::SaveState(CBlackboard& blackboard) {
    if (!m_bStateChanged) return;
    // A locked blackboard takes nothing: the state stays changed, for the next save.
    if (blackboard.m_bReadOnly) return;
    const uint32_t uCount = static_cast<uint32_t>(m_Cells.GetCount());
    base::global::CRntVector<uint8_t> bytes;
    // The layout is a 4-byte count followed by one byte per cell: three cells with the first and
    // last visited give the count 3 and then 1, 0, 1, in 7 bytes.
    PROJECT_GUARD(bytes.Resize(4 + uCount), "minimap");
    const int32_t iCount = static_cast<int32_t>(uCount);
    std::memcpy(bytes.GetData(), &iCount, 4);
    uint32_t i = 4;
    // No coordinates are stored; a byte belongs to a cell only through its place in the hash's
    // order. LoadState walks the hash the same way, so cells must be created in the same manner
    // before both.
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) bytes[i++] = e->m_value->m_bVisited ? 1 : 0;
    blackboard.SetCustom(GetName(), CRntString(kCellsStateKey), 4 + uCount, bytes.GetData());
    for (const SMinimapTransitionDef& transition : m_pDefinition->m_aTransitions) {
        // Transitions still at their definition's values are not written, so LoadState leaves
        // those as defined.
        if (transition.m_bOverridden == 0) continue;
        const CRntString& sTarget = transition.m_sTarget;
        blackboard.SetBool(GetName(), KeyOf(sTarget, "_transition_override"), true);
        blackboard.SetFloat(GetName(), KeyOf(sTarget, "_transition_override_cost"), transition.m_fCost);
        blackboard.SetInt(GetName(), KeyOf(sTarget, "_transition_override_cellx"), transition.m_iExitCellX);
        blackboard.SetInt(GetName(), KeyOf(sTarget, "_transition_override_celly"), transition.m_iExitCellY);
        blackboard.SetInt(GetName(), KeyOf(sTarget, "_transition_override_exit_dir"), transition.m_iExitDirection);
    }
    // Cleared only after everything was handed over, so the early return for a read-only
    // blackboard keeps the request alive.
    m_bStateChanged = false;
}

void CMinimapScenario::LoadState(CBlackboard& blackboard) {
    PROJECT_ASSERT(m_pDefinition != nullptr);
    // Looked up, not made: loading leaves the blackboard as it is.
    const auto* pElement = blackboard.GetSections().Find(GetName());
    CBlackboard::CSection* pSection = pElement != nullptr ? pElement->m_value : nullptr;
    SCustomData data;
    const uint32_t uCount = static_cast<uint32_t>(m_Cells.GetCount());
    bool bRead = false;
    // The size is checked before the count is read, as a shorter entry could not hold those 4
    // bytes.
    if (pSection != nullptr && pSection->GetCustom(CRntString(kCellsStateKey), data) && data.m_uSize >= 4) {
        int32_t iStored = 0;
        std::memcpy(&iStored, data.m_pData, 4);
        // The count must match the cells and the bytes must hold it.
        bRead = iStored >= 0 && static_cast<uint32_t>(iStored) == uCount && data.m_uSize - 4 >= uCount;
    }
    uint32_t i = 0;
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext, ++i) {
        SMinimapCell* pCell = e->m_value;
        // When the stored data does not fit, every cell becomes unvisited: a state saved for 12
        // cells is ignored by a scenario that now has 14, since the bytes could no longer be
        // matched to cells.
        const bool bVisited = bRead && data.m_pData[4 + i] != 0;
        // Only cells whose state really changes are queued for a redraw in Update.
        if (pCell->m_bVisited != bVisited) {
            pCell->m_bVisited = bVisited;
            pCell->m_bRefreshPending = true;
        }
    }
    // Runs for all cells, changed or not, because used secrets and disclosed teleporters depend on
    // the blackboard and not only on the visited flag.
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) RefreshCellContent(e->m_value, &blackboard);
    // The stored values are written into the definition itself, so whatever reads the definition
    // afterwards sees the overrides.
    for (SMinimapTransitionDef& transition : m_pDefinition->m_aTransitions) {
        const CRntString& sTarget = transition.m_sTarget;
        if (sTarget.IsEmpty() || pSection == nullptr) continue;
        bool bOverridden = false;
        if (pSection->GetBool(KeyOf(sTarget, "_transition_override"), bOverridden))
            transition.m_bOverridden = bOverridden ? 1 : 0;
        // Without an override the definition's cost, exit cell and direction are left untouched.
        if (transition.m_bOverridden == 0) continue;
        pSection->GetFloat(KeyOf(sTarget, "_transition_override_cost"), transition.m_fCost);
        pSection->GetInt(KeyOf(sTarget, "_transition_override_cellx"), transition.m_iExitCellX);
        pSection->GetInt(KeyOf(sTarget, "_transition_override_celly"), transition.m_iExitCellY);
        pSection->GetInt(KeyOf(sTarget, "_transition_override_exit_dir"), transition.m_iExitDirection);
    }
    // What is in memory now matches the blackboard, so there is nothing to save until the next
    // change.
    m_bStateChanged = false;
}

SMinimapTransitionDef* CMinimapScenario::FindTransition(const CRntString& sTarget) const {
    PROJECT_ASSERT(m_pDefinition != nullptr);
    // The result points into the definition, so the setters below change the definition directly.
    // If two transitions share a target, the first is used.
    for (SMinimapTransitionDef& transition : m_pDefinition->m_aTransitions)
        if (transition.m_sTarget == sTarget) return &transition;
    return nullptr;
}

void CMinimapScenario::SetTransitionCost(const CRntString& sTarget, float fCost) {
    SMinimapTransitionDef* pTransition = FindTransition(sTarget);
    if (pTransition == nullptr) return;  // a script may name an unknown transition
    // Changes the definition only; CMinimapRoomGraph keeps its own copy of the cost in its edge,
    // taken when the graph was built.
    pTransition->m_fCost = fCost;
    pTransition->m_bOverridden = 1;
    m_bStateChanged = true;
}

void CMinimapScenario::SetTransitionExitCell(const CRntString& sTarget, int32_t iX, int32_t iY) {
    SMinimapTransitionDef* pTransition = FindTransition(sTarget);
    if (pTransition == nullptr) return;  // a script may name an unknown transition
    pTransition->m_iExitCellX = iX;
    pTransition->m_iExitCellY = iY;
    // One flag covers the whole transition, so SaveState also writes the cost and exit direction,
    // even if only the cell was changed.
    pTransition->m_bOverridden = 1;
    m_bStateChanged = true;
}

void CMinimapScenario::SetTransitionExitDir(const CRntString& sTarget, int32_t iDirection) {
    SMinimapTransitionDef* pTransition = FindTransition(sTarget);
    if (pTransition == nullptr) return;  // a script may name an unknown transition
    // Stored as given, without a range check; the flag and the changed state below are what carry
    // it into the next save.
    pTransition->m_iExitDirection = iDirection;
    pTransition->m_bOverridden = 1;
    m_bStateChanged = true;
}

void CMinimapScenario::SetCellWalls(int32_t iX, int32_t iY, int32_t iWalls, const CColor& colour) {
    SMinimapCell* pCell = FindCell(iX, iY);
    if (pCell == nullptr) return;  // outside the grid
    // Only the low 8 bits are kept, and TileOrigin uses just the lowest four. The walls are
    // changed in the definition and are not among the values SaveState writes.
    pCell->m_pDef->m_uWalls = static_cast<uint8_t>(iWalls);
    if (CSpriteGrid* pGrid = GetGrid())
        if (iX >= 0 && iY >= 0) pGrid->SetCellImageOrigin(iX, iY, TileOrigin(pCell->m_pDef->m_uWalls));
    // The colour applies to the exit arrow alone; a cell without an arrow ignores it.
    if (CDisplayObject* pArrow = pCell->m_pDef->m_ExitArrow.Get()) pArrow->SetColor(colour);
}

void CMinimapScenario::MarkSecretFound(const CRntString& sEntity) {
    SMinimapCell* pCell = FindCellOfEntity(sEntity);
    // The check keeps the counter from going below 0. The state is not marked as changed, since
    // RefreshCellContent works the number out again from the entities' used state.
    if (pCell == nullptr || pCell->m_iSecretsLeft < 1) return;
    --pCell->m_iSecretsLeft;
    pCell->UpdateSecretIcon();
}

void CMinimapScenario::GetSecretCounts(CProps& props) const {
    float fTotal = 0.0f;
    float fFound = 0.0f;
    for (auto* e = m_Cells.GetHead(); e != nullptr; e = e->m_pNext) {
        fTotal += static_cast<float>(e->m_value->m_pDef->m_uSecretCount);
        // Found is the total minus what is left: cells with 3 secrets and 1 left, and 2 secrets
        // and 2 left, give a total of 5 and 2 found. The counters must have been set by
        // RefreshCellContent before this is asked.
        fFound += static_cast<float>(e->m_value->m_pDef->m_uSecretCount - e->m_value->m_iSecretsLeft);
    }
    // An existing property is overwritten and a missing one is added, so the caller may pass a new
    // or a reused property set.
    for (const auto& entry : {std::pair<const char*, float>{"uTotal", fTotal}, {"uFound", fFound}})
        if (!props.SetFloat(CRntString(entry.first), entry.second))
            props.AddFloat(CRntString(entry.first), entry.second);
}

}  // namespace GUI
