// CGridMesh: the cells Build makes, column and row sizes, cell texture and
// colour, the buffers' lifetime across uploads, and the grid on the device.
#include <cstring>

#include <gtest/gtest.h>

#include "SpriteFixture.h"
#include "graphics/sprites/GridMesh.h"
#include "graphics/sprites/VertexFormats.h"

namespace {

using namespace qvapi;
using geom::CGridMesh;
using geom::SColour4f;
using geom::SGridVertex;

class GridMeshTest : public sprites_test::CGeometryTest {};
class GridMeshDeviceTest : public sprites_test::CDeviceTest {};

// Each expected x is shifted left by this amount, and each expected y is shifted up by kOffsetY.
constexpr float kOffsetX = 0.5f / 2560.0f;
constexpr float kOffsetY = 0.5f / 1440.0f;

// Returns the vertices by value, four for each cell, so a test can compare the grid before and
// after a change. A grid without vertices gives an empty vector.
std::vector<SGridVertex> Copy(const CGridMesh& grid) {
    const SGridVertex* p = grid.GetVertices();
    return p == nullptr ? std::vector<SGridVertex>()
                        : std::vector<SGridVertex>(p, p + grid.GetColumnCount() * grid.GetRowCount() * 4);
}

TEST_F(GridMeshTest, AThreeByTwoGridHas24VerticesAnd36Indices) {
    CGridMesh grid;
    grid.SetColour({0.5f, 0.25f, 1.0f, 0.75f});
    ASSERT_TRUE(grid.Build(3, 2));
    EXPECT_TRUE(grid.IsDirty());
    const windx9::TIdxBufferInfo* pIndices = grid.GetIndexBuffer();
    ASSERT_NE(pIndices, nullptr);
    // Six cells with six indices of two bytes each make 72 bytes, and two triangles a cell make 12
    // primitives.
    EXPECT_EQ(pIndices->uSize, 72u);
    EXPECT_EQ(pIndices->uPrimitiveCount, 12u);
    ASSERT_NE(pIndices->pPending, nullptr);
    std::vector<uint16_t> indices(36);
    // The pending data is a run of bytes, so it is copied into 16-bit values before the indices
    // are compared.
    std::memcpy(indices.data(), pIndices->pPending, 72);
    // Each cell repeats the pattern 0, 2, 1, 1, 2, 3 from its own first vertex. Cell 5 starts at
    // vertex 5 * 4 = 20, which gives these six numbers.
    const std::vector<uint16_t> kCell5 = {20, 22, 21, 21, 22, 23};
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 30, indices.end()), kCell5);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));

    // Build alone has already made the index buffer, while the vertex buffer is read only after
    // this upload.
    grid.Upload();
    const windx9::TVtxBufferInfo* pBuffer = grid.GetVertexBuffer();
    ASSERT_NE(pBuffer, nullptr);
    // A vertex takes 36 bytes: 12 for the position, 8 for the texture coordinates and 16 for the
    // colour. That also gives the stream offsets 12 and 20 below.
    EXPECT_EQ(pBuffer->uSize, 24u * 36u);
    EXPECT_EQ(pBuffer->uVertexCount, 24u);
    EXPECT_EQ(sprites_test::FindStream(pBuffer, geom::kAttributeTexCoord)->uOffset, 12u);
    EXPECT_EQ(sprites_test::FindStream(pBuffer, geom::kAttributeColour)->uOffset, 20u);
    EXPECT_EQ(sprites_test::FindStream(pBuffer, geom::kAttributeColour)->uStride, 36u);

    // Cell (column 2, row 1) is number 5: x from 0.2, y from -0.1, default sizes 0.1.
    const SGridVertex* pCell = grid.GetCell(2, 1);
    // Cells are numbered down each column first, so the number is column * rows + row, here 2 * 2
    // + 1 = 5.
    ASSERT_EQ(pCell, grid.GetVertices() + 20);
    // The corners run top left, top right, bottom left, bottom right. Rows go downwards, so y
    // becomes more negative.
    const float kX[4] = {0.2f, 0.3f, 0.2f, 0.3f};
    const float kY[4] = {-0.1f, -0.1f, -0.2f, -0.2f};
    const float kU[4] = {0, 1, 0, 1};
    const float kV[4] = {0, 0, 1, 1};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(pCell[k].afPosition[0], kX[k] - kOffsetX, 1e-6f) << k;
        EXPECT_NEAR(pCell[k].afPosition[1], kY[k] + kOffsetY, 1e-6f) << k;
        EXPECT_EQ(pCell[k].afPosition[2], 0.0f);
        EXPECT_EQ(pCell[k].afTexCoord[0], kU[k]);
        EXPECT_EQ(pCell[k].afTexCoord[1], kV[k]);
        EXPECT_EQ(pCell[k].colour, (SColour4f{0.5f, 0.25f, 1.0f, 0.75f}));
    }
}

TEST_F(GridMeshTest, BuildRefusesNegativeCountsAndTooManyCells) {
    struct SCase {
        int32_t iColumns, iRows;
        bool bBuilt;
    };
    // The limit is 16384 cells, because four vertices each make 65536, all that a 16-bit index can
    // address. 129 x 128 is 16512 and too many. 65536 x 65536 would wrap to 0 in 32 bits and pass
    // for an empty grid, so it must be refused as well.
    const SCase kCases[] = {{-1, 2, false},   {2, -1, false}, {16385, 1, false}, {129, 128, false},
                            {128, 128, true}, {0, 5, true},   {1, 16384, true},  {65536, 65536, false}};
    for (const SCase& c : kCases) {
        CGridMesh grid;
        // A grid that is already built shows that a refused Build leaves the old counts alone.
        ASSERT_TRUE(grid.Build(2, 2));
        EXPECT_EQ(grid.Build(c.iColumns, c.iRows), c.bBuilt) << c.iColumns << "x" << c.iRows;
        EXPECT_EQ(grid.GetColumnCount(), c.bBuilt ? c.iColumns : 2);
        EXPECT_EQ(grid.GetRowCount(), c.bBuilt ? c.iRows : 2);
    }
    // The largest grid's last index still addresses its last vertex.
    CGridMesh grid;
    ASSERT_TRUE(grid.Build(128, 128));
    const windx9::TIdxBufferInfo* pIndices = grid.GetIndexBuffer();
    ASSERT_NE(pIndices, nullptr);
    uint16_t uLast = 0;
    std::memcpy(&uLast, pIndices->pPending + pIndices->uSize - 2, 2);
    // 16384 cells have 65536 vertices, so the last one is number 65535.
    EXPECT_EQ(uLast, 65535);
    // No cells: no index buffer, and uploads make nothing.
    ASSERT_TRUE(grid.Build(0, 5));
    EXPECT_EQ(grid.GetIndexBuffer(), nullptr);
    grid.Upload();
    EXPECT_EQ(grid.GetVertexBuffer(), nullptr);
}

TEST_F(GridMeshTest, AColumnWidthMovesThatColumnAndTheOnesAfterIt) {
    CGridMesh grid;
    ASSERT_TRUE(grid.Build(3, 2));
    // Uploading clears the dirty flag, so the check after the ignored widths shows that they did
    // not set it again.
    grid.Upload();
    const std::vector<SGridVertex> before = Copy(grid);

    // Index 3 is past the last column: nothing changes.
    grid.SetColumnWidth(3, 5.0f);
    grid.SetColumnWidth(-1, 5.0f);
    grid.UpdateColumns();
    EXPECT_FALSE(grid.IsDirty());
    EXPECT_EQ(0, std::memcmp(Copy(grid).data(), before.data(), before.size() * sizeof(SGridVertex)));
    // Reading a width outside the grid gives zero and not the 5.0 that was just passed in.
    EXPECT_EQ(grid.GetColumnWidth(3), 0.0f);

    grid.SetColumnWidth(1, 0.5f);
    EXPECT_EQ(grid.GetColumnWidth(1), 0.5f);
    // The new width reaches the vertices through this call, which places the columns again from
    // their sizes.
    grid.UpdateColumns();
    EXPECT_TRUE(grid.IsDirty());
    const std::vector<SGridVertex> after = Copy(grid);
    // Column 0 (cells 0, 1) keeps its vertices; column 1 widens; column 2 moves right by 0.4.
    for (uint32_t v = 0; v < 8; ++v) EXPECT_EQ(after[v].afPosition[0], before[v].afPosition[0]) << v;
    // Column 1 keeps its left edge at 0.1 and now ends at 0.1 + 0.5 = 0.6. Column 2 starts there
    // and keeps its width of 0.1.
    const float kX1[4] = {0.1f, 0.6f, 0.1f, 0.6f};
    const float kX2[4] = {0.6f, 0.7f, 0.6f, 0.7f};
    for (int32_t j = 0; j < 2; ++j) {
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(grid.GetCell(1, j)[k].afPosition[0], kX1[k] - kOffsetX, 1e-6f);
            EXPECT_NEAR(grid.GetCell(2, j)[k].afPosition[0], kX2[k] - kOffsetX, 1e-6f);
        }
    }
    // Column widths must leave every y as it was.
    for (uint32_t v = 0; v < 24; ++v) EXPECT_EQ(after[v].afPosition[1], before[v].afPosition[1]) << v;

    // Rows likewise: row 0's height moves row 1 down.
    grid.SetRowHeight(0, 0.3f);
    // Row 2 does not exist in a grid of two rows, so this height is dropped and reads back as zero
    // below.
    grid.SetRowHeight(2, 9.0f);
    grid.UpdateRows();
    for (int32_t i = 0; i < 3; ++i) {
        // Corner 2 is the bottom left of row 0, and corner 0 is the top left of row 1. Both must
        // lie at -0.3, so the rows meet without a gap, and row 1 ends at -0.4 with its default
        // height.
        EXPECT_NEAR(grid.GetCell(i, 0)[2].afPosition[1], -0.3f + kOffsetY, 1e-6f);
        EXPECT_NEAR(grid.GetCell(i, 1)[0].afPosition[1], -0.3f + kOffsetY, 1e-6f);
        EXPECT_NEAR(grid.GetCell(i, 1)[3].afPosition[1], -0.4f + kOffsetY, 1e-6f);
    }
    EXPECT_EQ(grid.GetRowHeight(2), 0.0f);
}

TEST_F(GridMeshTest, CellTextureAndColourChangeOneCell) {
    CGridMesh grid;
    ASSERT_TRUE(grid.Build(3, 2));
    grid.Upload();
    // The arguments are the start and the size of the texture rectangle, then column and row. The
    // far edges are therefore 0.25 + 0.125 = 0.375 and 0.5 + 0.25 = 0.75.
    grid.SetCellTexture(0.25f, 0.5f, 0.125f, 0.25f, 1, 0);
    EXPECT_TRUE(grid.IsDirty());
    grid.SetCellColour({1.0f, 0.0f, 0.0f, 0.5f}, 2, 1);
    const SGridVertex* pCell = grid.GetCell(1, 0);  // cell 2
    ASSERT_EQ(pCell, grid.GetVertices() + 8);
    const float kU[4] = {0.25f, 0.375f, 0.25f, 0.375f};
    const float kV[4] = {0.5f, 0.5f, 0.75f, 0.75f};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(pCell[k].afTexCoord[0], kU[k]);
        EXPECT_EQ(pCell[k].afTexCoord[1], kV[k]);
        EXPECT_EQ(grid.GetVertices()[20 + k].colour, (SColour4f{1.0f, 0.0f, 0.0f, 0.5f}));
    }
    // Every other cell keeps its defaults.
    for (uint32_t v = 0; v < 24; ++v) {
        // Four vertices make a cell, so v / 4 is the cell number. Cells 2 and 5 are the two that
        // were changed above.
        if (v / 4 == 2 || v / 4 == 5) continue;
        EXPECT_EQ(grid.GetVertices()[v].colour, SColour4f{}) << v;
        // Corners 1 and 3 are the right-hand ones, where the default texture coordinate is 1.
        EXPECT_EQ(grid.GetVertices()[v].afTexCoord[0], (v % 4 == 1 || v % 4 == 3) ? 1.0f : 0.0f) << v;
    }
    // Out of range: ignored.
    const std::vector<SGridVertex> before = Copy(grid);
    // Column 3 and row 2 are the first ones past the end of a 3 x 2 grid, and -1 tests the other
    // side.
    grid.SetCellColour({0, 0, 0, 0}, 3, 0);
    grid.SetCellTexture(0, 0, 0, 0, 0, 2);
    grid.SetCellColour({0, 0, 0, 0}, -1, 0);
    EXPECT_EQ(0, std::memcmp(Copy(grid).data(), before.data(), before.size() * sizeof(SGridVertex)));
}

TEST_F(GridMeshTest, RepeatedUploadsQueueTheOldBufferOnce) {
    // The queue is shared with other tests, so only the growth from this count is checked.
    const uint32_t uQueued = windx9::GetQueuedVertexBufferCount();
    {
        CGridMesh grid;
        ASSERT_TRUE(grid.Build(3, 2));
        grid.Upload();
        windx9::TVtxBufferInfo* pFirst = grid.GetVertexBuffer();
        ASSERT_NE(pFirst, nullptr);
        EXPECT_FALSE(grid.IsDirty());
        grid.Upload();  // nothing changed
        EXPECT_EQ(grid.GetVertexBuffer(), pFirst);
        EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uQueued);

        grid.SetCellColour({0, 1, 0, 1}, 0, 0);
        grid.Upload();
        EXPECT_NE(grid.GetVertexBuffer(), pFirst);
        // The replaced buffer is first held as the previous one, and the unchanged count shows
        // that it has not been queued yet.
        EXPECT_EQ(grid.GetPreviousVertexBuffer(), pFirst);
        EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uQueued);
        // Nothing has changed since the last upload, yet these calls still matter: during them the
        // previous buffer moves to the queue, once and not once for each call.
        for (int i = 0; i < 3; ++i) grid.Upload();
        EXPECT_EQ(grid.GetPreviousVertexBuffer(), nullptr);
        EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uQueued + 1);

        // A rebuild queues the old index buffer.
        const uint32_t uQueuedIndices = windx9::GetQueuedIndexBufferCount();
        ASSERT_TRUE(grid.Build(1, 1));
        EXPECT_EQ(windx9::GetQueuedIndexBufferCount(), uQueuedIndices + 1);
    }
    // Destruction queues the current buffer.
    EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uQueued + 2);
}

// A 3 x 2 grid of 2 x 4 pixel cells from the centre of a 16 x 16 target,
// each cell in its own colour.
TEST_F(GridMeshDeviceTest, CellsLandOnThePixelsTheirRectanglesGive) {
    CGridMesh grid;
    ASSERT_TRUE(grid.Build(3, 2));
    // The target spans 2 units over 16 pixels, so a width of 0.25 covers 2 pixels and a height of
    // 0.5 covers 4.
    for (int32_t i = 0; i < 3; ++i) grid.SetColumnWidth(i, 0.25f);
    for (int32_t j = 0; j < 2; ++j) grid.SetRowHeight(j, 0.5f);
    grid.UpdateColumns();
    grid.UpdateRows();
    // Red encodes the column in steps of 80 and green the row in steps of 100, so a pixel's colour
    // tells which cell drew it.
    auto colourOf = [](int32_t i, int32_t j) {
        return SColour4f{float(i + 1) * 80.0f / 255.0f, float(j + 1) * 100.0f / 255.0f, 1.0f, 1.0f};
    };
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 2; ++j) grid.SetCellColour(colourOf(i, j), i, j);
    grid.Upload();
    const sprites_test::SImage image = Draw(grid.GetVertexBuffer(), grid.GetIndexBuffer());
    ASSERT_EQ(image.rgba.size(), 16u * 16u * 4u);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const uint8_t* p = image.At(x, y);
            // Three columns of 2 pixels from 8 end before 14. Two rows of 4 from 8 reach the
            // bottom edge at 16, so y needs no upper bound.
            const bool bInside = x >= 8 && x < 14 && y >= 8;
            if (!bInside) {
                EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
                continue;
            }
            // Reverses the layout to find the cell behind a pixel. Pixel 11, 13 gives column 3 / 2
            // = 1 and row 5 / 4 = 1, so red should be 160 and green 200, within 2 for rounding.
            const int32_t i = int32_t(x - 8) / 2;
            const int32_t j = int32_t(y - 8) / 4;
            EXPECT_NEAR(p[0], (i + 1) * 80, 2) << x << "," << y;
            EXPECT_NEAR(p[1], (j + 1) * 100, 2) << x << "," << y;
            EXPECT_EQ(p[2], 255) << x << "," << y;
        }
    }
}

}  // namespace
