// CGridMesh: a grid of quads with per-column widths and per-row heights, each
// cell with its own texture rectangle and colour (the HUD's sprite grids and
// frames). Column i's left edge is the sum of the widths before it from x 0;
// row j's top edge is 0 minus the heights before it. Cells are stored column
// by column (cell i x rows + j), four vertices each: top-left, top-right,
// bottom-left, bottom-right; indices 4c, 4c+2, 4c+1, 4c+1, 4c+2, 4c+3.
#pragma once

#include <cstdint>

#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/items/GfxItem.h"
#include "graphics/sprites/Colour4f.h"

namespace qvapi::geom {

// A grid vertex: position, texture coordinates, colour (36 bytes).
struct SGridVertex {
    float afPosition[3];
    float afTexCoord[2];
    SColour4f colour;
};
static_assert(sizeof(SGridVertex) == 36);

class CGridMesh : public item::IGfxItem {
public:
    // 16-bit indices reach 65,536 vertices: four per cell.
    static constexpr int32_t kMaxCells = 16384;
    static constexpr uint32_t kVertexStride = sizeof(SGridVertex);

    // No cells; default width and height 0.1, texture rectangle (0, 0) + (1, 1), white.
    CGridMesh() = default;
    // Queues the buffers for release and frees the arrays.
    ~CGridMesh() override;

    // Takes the texture's device texture when the resource is a texture.
    void OnResourceAttached() override;

    // Makes a columns x rows grid of default cells and its index buffer; false
    // (nothing changes) for a negative count or more than kMaxCells cells.
    bool Build(int32_t iColumns, int32_t iRows);
    int32_t GetColumnCount() const { return m_iColumns; }
    int32_t GetRowCount() const { return m_iRows; }

    // Ignored without cells or for an index out of range (the getters give 0).
    void SetColumnWidth(int32_t i, float fWidth);
    float GetColumnWidth(int32_t i) const;
    void SetRowHeight(int32_t j, float fHeight);
    float GetRowHeight(int32_t j) const;
    // The height of the rows of the next Build.
    void SetDefaultRowHeight(float fHeight) { m_fDefaultRowHeight = fHeight; }
    // The colour of the vertices of the next Build.
    void SetColour(const SColour4f& colour) { m_colour = colour; }
    void SetVector3(float fX, float fY, float fZ);
    const float* GetVector3() const { return m_afVector3; }

    // The texture rectangle and the colour of one cell (ignored out of range).
    void SetCellTexture(float fOriginU, float fOriginV, float fSizeU, float fSizeV, int32_t i, int32_t j);
    void SetCellColour(const SColour4f& colour, int32_t i, int32_t j);
    // Moves the vertices of the columns (rows) from the first changed one on.
    void UpdateColumns();
    void UpdateRows();
    // Queues the previous vertex buffer; when the vertices changed, keeps the
    // current buffer as the previous one and uploads a new one.
    void Upload();

    // The vertices (columns x rows x 4), or null; a cell's first vertex.
    const SGridVertex* GetVertices() const { return m_pVertices; }
    const SGridVertex* GetCell(int32_t i, int32_t j) const;
    bool IsDirty() const { return m_bDirty != 0; }
    windx9::TVtxBufferInfo* GetVertexBuffer() const { return m_pVertexBuffer; }
    windx9::TVtxBufferInfo* GetPreviousVertexBuffer() const { return m_pPreviousVertexBuffer; }
    windx9::TIdxBufferInfo* GetIndexBuffer() const { return m_pIndexBuffer; }
    void SetTexture(windx9::TTextureInfo* pTexture) { m_pTexture = pTexture; }
    windx9::TTextureInfo* GetTexture() const { return m_pTexture; }

    // Values the render side keeps here: three position values (0), blend
    // operation and factors (0, 6, 7), a float (1), a switch (0), the
    // rectangle record (four floats 0.5, two 0) and a mode value (0).
    void SetPosition(float fX, float fY, float fZ);
    const float* GetPosition() const { return m_afPosition; }
    void SetBlendValues(uint32_t uOperation, uint32_t uSource, uint32_t uDestination);
    uint32_t GetBlendOperation() const { return m_uBlendOperation; }
    uint32_t GetBlendSource() const { return m_uBlendSource; }
    uint32_t GetBlendDestination() const { return m_uBlendDestination; }
    void SetShaderValue(float fValue) { m_fShaderValue = fValue; }
    float GetShaderValue() const { return m_fShaderValue; }
    void SetShaderSwitch(uint32_t uSwitch) { m_uShaderSwitch = uSwitch; }
    uint32_t GetShaderSwitch() const { return m_uShaderSwitch; }
    float* GetRectangle() { return m_afRectangle; }
    const float* GetRectangle() const { return m_afRectangle; }
    void SetModeValue(uint32_t uValue) { m_uModeValue = uValue; }
    uint32_t GetModeValue() const { return m_uModeValue; }

private:
    void FreeArrays();
    int32_t CellCount() const { return m_iColumns * m_iRows; }
    SGridVertex* CellAt(int32_t i, int32_t j) const;

    int32_t m_iColumns = 0;
    int32_t m_iRows = 0;
    float m_afPosition[3] = {};
    float m_afVector3[3] = {1.0f, 1.0f, 1.0f};
    float m_fDefaultColumnWidth = 0.1f;
    float m_fDefaultRowHeight = 0.1f;
    float m_afTexOrigin[2] = {0.0f, 0.0f};
    float m_afTexSize[2] = {1.0f, 1.0f};
    SColour4f m_colour;
    SGridVertex* m_pVertices = nullptr;
    float* m_pfColumnWidths = nullptr;
    float* m_pfRowHeights = nullptr;
    windx9::TVtxBufferInfo* m_pVertexBuffer = nullptr;
    windx9::TVtxBufferInfo* m_pPreviousVertexBuffer = nullptr;
    windx9::TIdxBufferInfo* m_pIndexBuffer = nullptr;
    windx9::TTextureInfo* m_pTexture = nullptr;
    int32_t m_iFirstDirtyColumn = 0;
    int32_t m_iFirstDirtyRow = 0;
    uint8_t m_bDirty = 0;
    uint32_t m_uBlendOperation = 0;
    uint32_t m_uBlendSource = 6;
    uint32_t m_uBlendDestination = 7;
    float m_fShaderValue = 1.0f;
    uint32_t m_uShaderSwitch = 0;
    float m_afRectangle[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f};
    uint32_t m_uModeValue = 0;
};

}  // namespace qvapi::geom
