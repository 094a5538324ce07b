// The grid mesh.
#include "graphics/sprites/GridMesh.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/TextureResource.h"
#include "graphics/sprites/OutputSize.h"
#include "graphics/sprites/VertexFormats.h"

namespace qvapi::geom {

namespace {

// Keeps a grid of textured, coloured quads as an array of vertices and makes the device buffers
// from it. Build lays out the cells and makes the index buffer; the width and height setters only
// store a size and mark the first changed column or row. UpdateColumns and UpdateRows turn marked
// sizes into vertex positions, and Upload turns a changed array into a new vertex buffer. After a
// size change the order is therefore setter, update, Upload, while cell colours and texture
// rectangles go straight into the vertices and need only Upload.
constexpr uint32_t kIndicesPerCell = 6;

// Vertices 1 and 3 of a cell are on its right, 2 and 3 at its bottom.
bool IsRight(uint32_t k) { return k == 1 || k == 3; }
bool IsBottom(uint32_t k) { return k == 2 || k == 3; }

}  // namespace

CGridMesh::~CGridMesh() {
    if (m_pPreviousVertexBuffer != nullptr) windx9::QueueVertexBufferRelease(m_pPreviousVertexBuffer);
    if (m_pVertexBuffer != nullptr) windx9::QueueVertexBufferRelease(m_pVertexBuffer);
    if (m_pIndexBuffer != nullptr) windx9::QueueIndexBufferRelease(m_pIndexBuffer);
    FreeArrays();
}

// The counts keep their values here, so the null pointers are what tell CellAt, the setters and
// Upload that there are no cells.
void CGridMesh::FreeArrays() {
    base::mem::DeleteArray(m_pVertices);
    base::mem::DeleteArray(m_pfColumnWidths);
    base::mem::DeleteArray(m_pfRowHeights);
    m_pVertices = nullptr;
    m_pfColumnWidths = nullptr;
    m_pfRowHeights = nullptr;
}

// A resource of another type leaves the texture as it was, while a texture resource without its
// record sets it to null.
void CGridMesh::OnResourceAttached() {
    if (m_pRenderRes == nullptr || m_pRenderRes->GetType() != res::RRT_TEXTURE) return;
    const res::CTextureResource* pTexture = m_pRenderRes->GetTextureResource();
    m_pTexture = pTexture != nullptr ? pTexture->pTexture : nullptr;
}

// Cells lie column by column: with 3 rows, cell (2, 1) is number 2 x 3 + 1 = 7 and starts at
// vertex 28. The range checks let callers pass any index and test for null.
SGridVertex* CGridMesh::CellAt(int32_t i, int32_t j) const {
    if (m_pVertices == nullptr || i < 0 || i >= m_iColumns || j < 0 || j >= m_iRows) return nullptr;
    return m_pVertices + (i * m_iRows + j) * 4;
}

const SGridVertex* CGridMesh::GetCell(int32_t i, int32_t j) const { return CellAt(i, j); }

bool CGridMesh::Build(int32_t iColumns, int32_t iRows) {
    if (iColumns < 0 || iRows < 0) return false;
    // The product is taken in 64 bits so that large counts reach the limit check intact; 65,536 x
    // 65,536 would not fit in 32 bits.
    const int64_t iCells = int64_t(iColumns) * iRows;
    if (iCells > kMaxCells) return false;
    const uint32_t uCells = static_cast<uint32_t>(iCells);

    SGridVertex* pVertices = base::mem::NewArray<SGridVertex>(uCells * 4, base::mem::E_ALLOC_GRX);
    float* pfWidths = base::mem::NewArray<float>(uint32_t(iColumns), base::mem::E_ALLOC_GRX);
    float* pfHeights = base::mem::NewArray<float>(uint32_t(iRows), base::mem::E_ALLOC_GRX);
    // All three arrays are allocated before any member changes, so a failure leaves the old grid
    // whole. A null array counts as a failure only when its size is not zero.
    if ((uCells != 0 && pVertices == nullptr) || (iColumns != 0 && pfWidths == nullptr) ||
        (iRows != 0 && pfHeights == nullptr)) {
        base::mem::DeleteArray(pVertices);
        base::mem::DeleteArray(pfWidths);
        base::mem::DeleteArray(pfHeights);
        return false;
    }
    FreeArrays();
    m_iColumns = iColumns;
    m_iRows = iRows;
    m_pVertices = pVertices;
    m_pfColumnWidths = pfWidths;
    m_pfRowHeights = pfHeights;
    for (int32_t i = 0; i < iColumns; ++i) m_pfColumnWidths[i] = m_fDefaultColumnWidth;
    for (int32_t j = 0; j < iRows; ++j) m_pfRowHeights[j] = m_fDefaultRowHeight;
    // A mark equal to the count means that nothing waits for an update; the loop below already
    // places every cell by these widths and heights.
    m_iFirstDirtyColumn = iColumns;
    m_iFirstDirtyRow = iRows;

    const float fOffsetX = GetHalfPixelOffsetX();
    const float fOffsetY = GetHalfPixelOffsetY();
    float fX = 0.0f;
    for (int32_t i = 0; i < iColumns; ++i) {
        float fY = 0.0f;
        for (int32_t j = 0; j < iRows; ++j) {
            SGridVertex* pCell = CellAt(i, j);
            for (uint32_t k = 0; k < 4; ++k) {
                SGridVertex& v = pCell[k];
                // The half-pixel offset moves the grid left and up. Y falls from row to row: with
                // heights of 0.1, row 0 runs from 0 to -0.1 and row 1 from -0.1 to -0.2, before
                // the offset.
                v.afPosition[0] = (IsRight(k) ? fX + m_pfColumnWidths[i] : fX) - fOffsetX;
                v.afPosition[1] = (IsBottom(k) ? fY - m_pfRowHeights[j] : fY) + fOffsetY;
                v.afPosition[2] = 0.0f;
                v.afTexCoord[0] = IsRight(k) ? m_afTexOrigin[0] + m_afTexSize[0] : m_afTexOrigin[0];
                v.afTexCoord[1] = IsBottom(k) ? m_afTexOrigin[1] + m_afTexSize[1] : m_afTexOrigin[1];
                v.colour = m_colour;
            }
            fY -= m_pfRowHeights[j];
        }
        fX += m_pfColumnWidths[i];
    }
    m_bDirty = 1;

    // The index buffer: the old one is queued, a new one made for the cells.
    if (m_pIndexBuffer != nullptr) windx9::QueueIndexBufferRelease(m_pIndexBuffer);
    // Cleared at once so that an empty grid, or an allocation that gives nothing, does not keep a
    // pointer to the queued buffer.
    m_pIndexBuffer = nullptr;
    if (uCells == 0) return true;
    uint16_t* pIndices = base::mem::NewArray<uint16_t>(uCells * kIndicesPerCell, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pIndices != nullptr, "graphics", true);
    for (uint32_t c = 0; c < uCells; ++c) {
        // The cell limit keeps this within 16 bits: the last possible cell, 16,383, has base
        // 65,532 and its last index is 65,535.
        const uint16_t uBase = static_cast<uint16_t>(c * 4);
        uint16_t* p = pIndices + c * kIndicesPerCell;
        // The two triangles share the edge between vertices 1 and 2 and wind the same way. Cell 1
        // gives 4, 6, 5 and 5, 6, 7.
        p[0] = uBase;
        p[1] = uint16_t(uBase + 2);
        p[2] = uint16_t(uBase + 1);
        p[3] = uint16_t(uBase + 1);
        p[4] = uint16_t(uBase + 2);
        p[5] = uint16_t(uBase + 3);
    }
    const uint32_t uBytes = uCells * kIndicesPerCell * 2;
    windx9::AllocIndexBuffer(1, uBytes, nullptr, &m_pIndexBuffer);
    if (m_pIndexBuffer != nullptr) {
        // The buffer is marked updatable only around the write, and the mark is taken off before
        // the upload.
        m_pIndexBuffer->bUpdatable = 1;
        windx9::UpdateIndexBuffer(m_pIndexBuffer, uCells * kIndicesPerCell, uBytes, 0, kIndexFormatTriangles16,
                                  pIndices);
        m_pIndexBuffer->bUpdatable = 0;
        windx9::UploadIndexBuffer(m_pIndexBuffer);
    }
    base::mem::DeleteArray(pIndices);
    return true;
}

// Only the lowest changed column is kept, because a new width moves every column to its right too:
// changing column 5 and then 2 leaves the mark at 2. The vertices stay where they are until
// UpdateColumns.
void CGridMesh::SetColumnWidth(int32_t i, float fWidth) {
    if (m_pfColumnWidths == nullptr || i < 0 || i >= m_iColumns) return;
    m_pfColumnWidths[i] = fWidth;
    if (i < m_iFirstDirtyColumn) m_iFirstDirtyColumn = i;
}

float CGridMesh::GetColumnWidth(int32_t i) const {
    return m_pfColumnWidths != nullptr && i >= 0 && i < m_iColumns ? m_pfColumnWidths[i] : 0.0f;
}

// Works as SetColumnWidth does, with the mark that UpdateRows reads.
void CGridMesh::SetRowHeight(int32_t j, float fHeight) {
    if (m_pfRowHeights == nullptr || j < 0 || j >= m_iRows) return;
    m_pfRowHeights[j] = fHeight;
    if (j < m_iFirstDirtyRow) m_iFirstDirtyRow = j;
}

float CGridMesh::GetRowHeight(int32_t j) const {
    return m_pfRowHeights != nullptr && j >= 0 && j < m_iRows ? m_pfRowHeights[j] : 0.0f;
}

void CGridMesh::SetVector3(float fX, float fY, float fZ) {
    m_afVector3[0] = fX;
    m_afVector3[1] = fY;
    m_afVector3[2] = fZ;
}

// The position is not part of the vertices, so setting it does not make the grid dirty.
void CGridMesh::SetPosition(float fX, float fY, float fZ) {
    m_afPosition[0] = fX;
    m_afPosition[1] = fY;
    m_afPosition[2] = fZ;
}

void CGridMesh::SetBlendValues(uint32_t uOperation, uint32_t uSource, uint32_t uDestination) {
    m_uBlendOperation = uOperation;
    m_uBlendSource = uSource;
    m_uBlendDestination = uDestination;
}

// The V coordinate grows towards the bottom vertices while their Y falls, so the origin belongs to
// the top-left corner. The next Build puts the default rectangle back.
void CGridMesh::SetCellTexture(float fOriginU, float fOriginV, float fSizeU, float fSizeV, int32_t i, int32_t j) {
    SGridVertex* pCell = CellAt(i, j);
    // A cell outside the grid is ignored.
    if (pCell == nullptr) return;
    for (uint32_t k = 0; k < 4; ++k) {
        pCell[k].afTexCoord[0] = IsRight(k) ? fOriginU + fSizeU : fOriginU;
        pCell[k].afTexCoord[1] = IsBottom(k) ? fOriginV + fSizeV : fOriginV;
    }
    m_bDirty = 1;
}

// All four vertices take the same colour, which lasts until the next Build writes the grid's own
// colour again.
void CGridMesh::SetCellColour(const SColour4f& colour, int32_t i, int32_t j) {
    SGridVertex* pCell = CellAt(i, j);
    // A cell outside the grid is ignored.
    if (pCell == nullptr) return;
    for (uint32_t k = 0; k < 4; ++k) pCell[k].colour = colour;
    m_bDirty = 1;
}

// The walk starts at column 0 even when a later one is marked, since the left edge is the sum of
// all widths before it. With widths 0.1, 0.3, 0.1 and column 1 marked, column 0 is left alone,
// column 1 spans 0.1 to 0.4 and column 2 spans 0.4 to 0.5, before the offset.
void CGridMesh::UpdateColumns() {
    if (m_pVertices == nullptr || m_iFirstDirtyColumn >= m_iColumns) return;
    const float fOffsetX = GetHalfPixelOffsetX();
    float fX = 0.0f;
    for (int32_t i = 0; i < m_iColumns; ++i) {
        if (i >= m_iFirstDirtyColumn) {
            for (int32_t j = 0; j < m_iRows; ++j) {
                SGridVertex* pCell = CellAt(i, j);
                for (uint32_t k = 0; k < 4; ++k)
                    pCell[k].afPosition[0] = (IsRight(k) ? fX + m_pfColumnWidths[i] : fX) - fOffsetX;
            }
        }
        fX += m_pfColumnWidths[i];
    }
    m_iFirstDirtyColumn = m_iColumns;
    m_bDirty = 1;
}

// The same walk for rows, with heights subtracted because Y falls; only the Y of the vertices is
// written, so it can run before or after UpdateColumns.
void CGridMesh::UpdateRows() {
    if (m_pVertices == nullptr || m_iFirstDirtyRow >= m_iRows) return;
    const float fOffsetY = GetHalfPixelOffsetY();
    float fY = 0.0f;
    for (int32_t j = 0; j < m_iRows; ++j) {
        if (j >= m_iFirstDirtyRow) {
            for (int32_t i = 0; i < m_iColumns; ++i) {
                SGridVertex* pCell = CellAt(i, j);
                for (uint32_t k = 0; k < 4; ++k)
                    pCell[k].afPosition[1] = (IsBottom(k) ? fY - m_pfRowHeights[j] : fY) + fOffsetY;
            }
        }
        fY -= m_pfRowHeights[j];
    }
    m_iFirstDirtyRow = m_iRows;
    m_bDirty = 1;
}

void CGridMesh::Upload() {
    // The previous buffer is queued once; it was replaced at the last upload.
    if (m_pPreviousVertexBuffer != nullptr) windx9::QueueVertexBufferRelease(m_pPreviousVertexBuffer);
    m_pPreviousVertexBuffer = nullptr;
    // This test comes after the release above, so a call on an unchanged grid still lets the
    // previous buffer go.
    if (m_pVertices == nullptr || m_bDirty == 0) return;
    const uint32_t uVertices = static_cast<uint32_t>(CellCount()) * 4;
    windx9::TVtxBufferInfo* pBuffer = nullptr;
    windx9::AllocVertexBuffer(3, uVertices * kVertexStride, m_pVertices, &pBuffer);
    // A full pool keeps the current buffer and the dirty byte, so the next upload tries again.
    if (pBuffer == nullptr) return;
    // The replaced buffer is held until the next Upload instead of being queued now, so
    // GetPreviousVertexBuffer can still give it out.
    m_pPreviousVertexBuffer = m_pVertexBuffer;
    m_pVertexBuffer = pBuffer;
    pBuffer->bUpdatable = 1;
    // The three streams are interleaved in one 36-byte vertex: 12 bytes of position, 8 of texture
    // coordinates from byte 12 and 16 of colour from byte 20. These numbers must follow any change
    // to SGridVertex.
    windx9::SetVertexStream(kAttributePosition, pBuffer, 0, kVertexStride, kFormatFloat3, nullptr, uVertices * 12);
    windx9::SetVertexStream(kAttributeTexCoord, pBuffer, 12, kVertexStride, kFormatFloat2, nullptr, uVertices * 8);
    windx9::SetVertexStream(kAttributeColour, pBuffer, 20, kVertexStride, kFormatFloat4, nullptr, uVertices * 16);
    pBuffer->bUpdatable = 0;
    windx9::UploadVertexBuffer(pBuffer);
    m_bDirty = 0;
}

}  // namespace qvapi::geom
