// The sprite-grid render item.
#include "engine/render/hud/RenderSpriteGrid.h"

#include "base/mem/Memory.h"
#include "engine/render/hud/GridMeshFactory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/sprites/GridMesh.h"

namespace engine::render {

using qvapi::geom::CGridMesh;
using qvapi::geom::SColour4f;

namespace {

// Grid calls are passed on to a CGridMesh, which holds the cells, while the defaults for new cells
// are kept in this class. LoadResource creates the mesh from a descriptor, and SetGridSize then
// builds the cells and hands them the defaults. Changing a default leaves existing cells alone
// until the next SetGridSize. Update brings columns and rows up to date and uploads the result.
// Loading with null is also the release path, so teardown and reset happen in one place.
SColour4f ToColour4f(const engine::spatial::CColor& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

CRenderSpriteGrid::CRenderSpriteGrid() { AddInterface("CRenderSpriteGrid", this); }

// A virtual call in a destructor runs this class's own version, so a derived override would not be
// reached from here.
CRenderSpriteGrid::~CRenderSpriteGrid() { ReleaseGfxItem(); }

int CRenderSpriteGrid::GetCategory() { return E_RENDER_CATEGORY_SPRITE_GRID; }
int CRenderSpriteGrid::GetKind() { return E_RENDER_KIND_DEFAULT; }
qvapi::item::IGfxItem* CRenderSpriteGrid::GetGfxItem() { return m_pMesh; }
void CRenderSpriteGrid::Refresh() {}

// Going through LoadResource also resets the defaults and the draw flag.
void CRenderSpriteGrid::ReleaseGfxItem() { LoadResource(nullptr); }

void CRenderSpriteGrid::Update(float /*dt*/) {
    if (m_pMesh == nullptr) return;  // not loaded yet
    m_pMesh->UpdateColumns();
    m_pMesh->UpdateRows();
    // Upload comes last, so one Update sends the results of both passes before it.
    m_pMesh->Upload();
}

void CRenderSpriteGrid::LoadResource(base::res::CRes* pResource) {
    qvapi::item::CGfxItemManager* pManager = qvapi::item::CGfxItemManager::GetInstance();
    if (m_pMesh != nullptr) {
        // The mesh is deleted here only if the manager is missing or does not take the job;
        // OnDestroying has to run before the memory goes.
        if (pManager == nullptr || !pManager->Destroy(m_pMesh)) {
            m_pMesh->OnDestroying();
            base::mem::Delete(m_pMesh);
        }
        // With a null descriptor nothing else assigns the pointer, and it would go on pointing at
        // the destroyed mesh.
        m_pMesh = nullptr;
    }
    // Each load starts from the built-in defaults, so callers set theirs after LoadResource and
    // before SetGridSize.
    m_defaults = SDefaults();
    m_bDrawFlag = false;
    // If no mesh comes back the item simply counts as not loaded.
    if (pResource != nullptr) m_pMesh = CreateGridMesh(pManager, pResource);
}

void CRenderSpriteGrid::GetPosition(base::math::CVector3D& out) {
    if (m_pMesh == nullptr) return;  // not loaded yet
    const float* pPosition = m_pMesh->GetPosition();
    out = base::math::CVector3D(pPosition[0], pPosition[1], pPosition[2]);
}

void CRenderSpriteGrid::SetPosition(const base::math::CVector3D& v) {
    if (m_pMesh != nullptr) m_pMesh->SetPosition(v.x, v.y, v.z);
}

// Writes both outputs in every case, 0 by 0 without a mesh, so callers can loop over the result
// directly.
void CRenderSpriteGrid::GetGridSize(int& iColumns, int& iRows) {
    iColumns = m_pMesh != nullptr ? m_pMesh->GetColumnCount() : 0;
    iRows = m_pMesh != nullptr ? m_pMesh->GetRowCount() : 0;
}

void CRenderSpriteGrid::SetGridSize(int iColumns, int iRows) {
    if (m_pMesh == nullptr) return;  // not loaded yet
    // Row height and colour are handed over before Build and are not set again afterwards. Column
    // widths and texture rectangles are addressed by index, so they have to wait until Build has
    // made the cells.
    m_pMesh->SetDefaultRowHeight(m_defaults.fRowHeight);
    m_pMesh->SetColour(ToColour4f(m_defaults.colour));
    // When Build refuses the size, the per-cell defaults are not applied.
    if (!m_pMesh->Build(iColumns, iRows)) return;
    // A grid of 3 columns and 2 rows gets 3 width calls and 6 texture calls. With the built-in
    // origin (0, 0) and size (1, 1), each cell shows the whole texture.
    for (int i = 0; i < iColumns; ++i) {
        m_pMesh->SetColumnWidth(i, m_defaults.fColumnWidth);
        for (int j = 0; j < iRows; ++j) {
            m_pMesh->SetCellTexture(m_defaults.texOrigin.x, m_defaults.texOrigin.y, m_defaults.texSize.x,
                                    m_defaults.texSize.y, i, j);
        }
    }
}

void CRenderSpriteGrid::SetScale(const base::math::CVector3D& v) {
    if (m_pMesh != nullptr) m_pMesh->SetVector3(v.x, v.y, v.z);
}

void CRenderSpriteGrid::SetColumnWidth(int iColumn, float fWidth) {
    if (m_pMesh != nullptr) m_pMesh->SetColumnWidth(iColumn, fWidth);
}

// The mesh receives the row number unchecked, as it does the indices in the other row, column and
// cell calls here.
float CRenderSpriteGrid::GetRowHeight(int iRow) { return m_pMesh != nullptr ? m_pMesh->GetRowHeight(iRow) : 0.0f; }

void CRenderSpriteGrid::SetRowHeight(int iRow, float fHeight) {
    if (m_pMesh != nullptr) m_pMesh->SetRowHeight(iRow, fHeight);
}

void CRenderSpriteGrid::GetCellColour(engine::spatial::CColor& out, int iColumn, int iRow) {
    const qvapi::geom::SGridVertex* pCell = m_pMesh != nullptr ? m_pMesh->GetCell(iColumn, iRow) : nullptr;
    if (pCell == nullptr) {
        out = engine::spatial::CColor(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    // The colour is read from the cell's first vertex, which stands for the whole cell.
    out = engine::spatial::CColor(pCell->colour.fRed, pCell->colour.fGreen, pCell->colour.fBlue, pCell->colour.fAlpha);
}

void CRenderSpriteGrid::SetCellColour(int iColumn, int iRow, const engine::spatial::CColor& colour) {
    if (m_pMesh != nullptr) m_pMesh->SetCellColour(ToColour4f(colour), iColumn, iRow);
}

void CRenderSpriteGrid::GetCellTexCoords(int iColumn, int iRow, base::math::CVector2D& origin,
                                         base::math::CVector2D& size) {
    const qvapi::geom::SGridVertex* pCell = m_pMesh != nullptr ? m_pMesh->GetCell(iColumn, iRow) : nullptr;
    if (pCell == nullptr) return;  // not loaded, or no such cell
    // Vertex 0 is the top-left corner, vertex 3 the bottom-right one.
    origin = base::math::CVector2D(pCell[0].afTexCoord[0], pCell[0].afTexCoord[1]);
    // The mesh stores corners, so the size is found by subtraction: corners (0.25, 0.5) and (0.5,
    // 0.75) give size (0.25, 0.25). GetCell must therefore point at four vertices in a row.
    size = base::math::CVector2D(pCell[3].afTexCoord[0] - origin.x, pCell[3].afTexCoord[1] - origin.y);
}

void CRenderSpriteGrid::SetCellTexCoords(int iColumn, int iRow, const base::math::CVector2D& origin,
                                         const base::math::CVector2D& size) {
    if (m_pMesh != nullptr) m_pMesh->SetCellTexture(origin.x, origin.y, size.x, size.y, iColumn, iRow);
}

// Without a mesh the answer is 0, not the 0.1 that the stored defaults hold at that time.
float CRenderSpriteGrid::GetDefaultColumnWidth() { return m_pMesh != nullptr ? m_defaults.fColumnWidth : 0.0f; }

void CRenderSpriteGrid::SetDefaultColumnWidth(float f) {
    if (m_pMesh != nullptr) m_defaults.fColumnWidth = f;
}

float CRenderSpriteGrid::GetDefaultRowHeight() { return m_pMesh != nullptr ? m_defaults.fRowHeight : 0.0f; }

void CRenderSpriteGrid::SetDefaultRowHeight(float f) {
    if (m_pMesh != nullptr) m_defaults.fRowHeight = f;
}

// Answers the default for new cells; the colour of an existing cell comes from GetCellColour.
void CRenderSpriteGrid::GetColour(engine::spatial::CColor& out) {
    if (m_pMesh != nullptr) out = m_defaults.colour;
}

// Recolours nothing by itself: the mesh first sees this colour in SetGridSize, while SetCellColour
// changes one existing cell.
void CRenderSpriteGrid::SetColour(const engine::spatial::CColor& colour) {
    if (m_pMesh != nullptr) m_defaults.colour = colour;
}

void CRenderSpriteGrid::GetTexCoordOrigin(base::math::CVector2D& out) {
    if (m_pMesh != nullptr) out = m_defaults.texOrigin;
}

// Origin and size are separate defaults, and SetGridSize combines them into one rectangle for each
// cell.
void CRenderSpriteGrid::SetTexCoordOrigin(const base::math::CVector2D& v) {
    if (m_pMesh != nullptr) m_defaults.texOrigin = v;
}

void CRenderSpriteGrid::GetTexCoordSize(base::math::CVector2D& out) {
    if (m_pMesh != nullptr) out = m_defaults.texSize;
}

void CRenderSpriteGrid::SetTexCoordSize(const base::math::CVector2D& v) {
    if (m_pMesh != nullptr) m_defaults.texSize = v;
}

float CRenderSpriteGrid::GetReserved() { return 0.0f; }
void CRenderSpriteGrid::SetReserved(float /*f*/) {}

void CRenderSpriteGrid::SetDrawFlag(bool b) {
    // Ignored without a mesh, and cleared by every load, so it has to be set again for a new mesh.
    if (m_pMesh != nullptr) m_bDrawFlag = b;
}

bool CRenderSpriteGrid::GetDrawFlag() { return m_pMesh != nullptr && m_bDrawFlag; }

void CRenderSpriteGrid::SetClipValue(float f) {
    if (m_pMesh != nullptr) m_pMesh->SetShaderValue(f);
}

float CRenderSpriteGrid::GetClipValue() { return m_pMesh != nullptr ? m_pMesh->GetShaderValue() : 0.0f; }

void CRenderSpriteGrid::SetClipFlag(bool b) {
    // The mesh keeps the flag as a number; GetClipFlag takes any nonzero value as true.
    if (m_pMesh != nullptr) m_pMesh->SetShaderSwitch(b ? 1u : 0u);
}

bool CRenderSpriteGrid::GetClipFlag() { return m_pMesh != nullptr && m_pMesh->GetShaderSwitch() != 0; }

void CRenderSpriteGrid::SetClipRect(const SClipRect& rect) {
    // The rectangle is encoded straight into the mesh's own array, with no setter call. It uses
    // the six-float form that the HUD sprite splits into pairs, so the array needs room for six.
    if (m_pMesh != nullptr) EncodeClipRect(rect, m_pMesh->GetRectangle());
}

void CRenderSpriteGrid::GetClipRect(SClipRect& out) {
    if (m_pMesh != nullptr) out = DecodeClipRect(m_pMesh->GetRectangle());
}

void CRenderSpriteGrid::SetBlendMode(int iMode) {
    // Modes other than 1 and 2 fall back to 0, so after setting 3, GetBlendMode no longer answers
    // 3.
    if (m_pMesh != nullptr) m_pMesh->SetModeValue(iMode == 1 || iMode == 2 ? uint32_t(iMode) : 0u);
}

int CRenderSpriteGrid::GetBlendMode() { return m_pMesh != nullptr ? int(m_pMesh->GetModeValue()) : 0; }

}  // namespace engine::render
