// The sprite and sprite-grid render items: clip rectangles, blend settings,
// corner values, grid resizes with the defaults, range guards and what each
// does without its gfx item.
#include <gtest/gtest.h>

#include <functional>

#include "HudFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/hud/HudItemFactories.h"
#include "engine/render/hud/RenderSprite.h"
#include "engine/render/hud/RenderSpriteGrid.h"
#include "engine/render/hud/RenderText.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/sprites/GridMesh.h"
#include "graphics/sprites/Sprite.h"

using namespace engine::render;
using base::math::CVector2D;
using base::math::CVector3D;
using engine::spatial::CColor;

namespace {

// Drives the sprite, sprite-grid and text items without a device and checks what reaches the gfx
// item behind them. That gfx item appears with LoadResource for sprites and grids and with Refresh
// for text; before that, setters have no effect and getters give neutral answers. Colours and
// texture coordinates show on the vertices at once, while a new column width moves vertices at the
// next Update. Tests delete the items they make, but the font resources belong to the fixture.
class HudItemsTest : public hud_test::CHudTest {
protected:
    // A grid with a mesh (the descriptor names no file, so the mesh has no texture).
    CRenderSpriteGrid* MakeGrid() {
        auto* pGrid = base::mem::New<CRenderSpriteGrid>(base::mem::E_ALLOC_GRX);
        // A real resource is needed here: with a null descriptor the grid gets no mesh at all.
        pGrid->LoadResource(Resource(hud_test::FontSource(), "RoomA/frame.bfont"));
        EXPECT_NE(pGrid->GetMesh(), nullptr);
        return pGrid;
    }
};

void ExpectRect(const SClipRect& r, float fX, float fY, float fW, float fH, float fBx, float fBy) {
    EXPECT_FLOAT_EQ(r.fX, fX);
    EXPECT_FLOAT_EQ(r.fY, fY);
    EXPECT_FLOAT_EQ(r.fWidth, fW);
    EXPECT_FLOAT_EQ(r.fHeight, fH);
    EXPECT_FLOAT_EQ(r.fBorderX, fBx);
    EXPECT_FLOAT_EQ(r.fBorderY, fBy);
}

TEST_F(HudItemsTest, ClipRectanglesAreStoredAsCentreHalfSizeAndBorder) {
    float af[6];
    // The output order is centre x, centre y, half width, half height, border x, border y. Here
    // the centre is 0 + 1 / 2 = 0.5, and the half size is 0.5 less the border of 0.1, which gives
    // 0.4.
    EncodeClipRect({0.0f, 0.0f, 1.0f, 1.0f, 0.1f, 0.1f}, af);
    const float afExpected[6] = {0.5f, 0.5f, 0.4f, 0.4f, 0.1f, 0.1f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(af[i], afExpected[i]) << i;
    // A negative half size and a border beyond 1 are clamped; the centre is not.
    EncodeClipRect({-3.0f, 2.0f, 0.2f, 0.2f, 0.5f, 2.0f}, af);
    // Centre: -3 + 0.1 = -2.9 and 2 + 0.1 = 2.1. Half width: 0.1 - 0.5 is negative and becomes 0,
    // and so does the half height. The border of 2 becomes 1.
    const float afClamped[6] = {-2.9f, 2.1f, 0.0f, 0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(af[i], afClamped[i]) << i;
}

// Every HUD item keeps the rectangle on its gfx item and reads it back.
TEST_F(HudItemsTest, EachItemReadsBackItsClipRectangleAndClampsTheHalfSize) {
    auto* pSprite = base::mem::New<CRenderSprite>(base::mem::E_ALLOC_GRX);
    // Unlike the grid, a sprite gets its gfx item even from a null descriptor.
    pSprite->LoadResource(nullptr);
    CRenderSpriteGrid* pGrid = MakeGrid();
    auto* pText = base::mem::New<CRenderText>(base::mem::E_ALLOC_GRX);
    pText->Refresh();
    struct SCase {
        const char* pszName;
        // The lambdas capture the items, which a plain function pointer could not do. They capture
        // by reference, so the items must live until the loop is done.
        std::function<void(const SClipRect&)> set;
        std::function<void(SClipRect&)> get;
    };
    const SCase aCases[] = {
        {"sprite", [&](const SClipRect& r) { pSprite->SetClipRect(r); },
         [&](SClipRect& r) { pSprite->GetClipRect(r); }},
        {"grid", [&](const SClipRect& r) { pGrid->SetClipRect(r); }, [&](SClipRect& r) { pGrid->GetClipRect(r); }},
        {"text", [&](const SClipRect& r) { pText->SetClipRect(r); }, [&](SClipRect& r) { pText->GetClipRect(r); }},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        SClipRect out;
        // Nothing is clamped, so the rectangle survives the round trip: stored as centre 0.5, half
        // size 0.4 and border 0.1, it reads back with width 2 * (0.4 + 0.1) = 1 and x = 0.5 - 0.5
        // = 0.
        c.set({0.0f, 0.0f, 1.0f, 1.0f, 0.1f, 0.1f});
        c.get(out);
        ExpectRect(out, 0.0f, 0.0f, 1.0f, 1.0f, 0.1f, 0.1f);
        // The centre is 2 and the half size of 2 is clamped to 1, so the rectangle shrinks around
        // its centre: x reads back as 2 - 1 = 1 and the width as 2.
        c.set({0.0f, 0.0f, 4.0f, 4.0f, 0.0f, 0.0f});
        c.get(out);
        ExpectRect(out, 1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 0.0f);
    }
    // The stored form is what the HUD drawing reads.
    const float* pGridRect = pGrid->GetMesh()->GetRectangle();
    EXPECT_FLOAT_EQ(pGridRect[0], 2.0f);
    EXPECT_FLOAT_EQ(pGridRect[2], 1.0f);
    // On the sprite this pair holds the half size, hence the clamped 1 and not the centre 2.
    EXPECT_FLOAT_EQ(pSprite->GetSprite()->GetPair1()[0], 1.0f);
    base::mem::Delete(pSprite);
    base::mem::Delete(pGrid);
    base::mem::Delete(pText);
}

TEST_F(HudItemsTest, SpriteBlendPresetsModesAndCornerValues) {
    IRenderItem* pItem = CreateRenderSprite();
    ASSERT_NE(pItem, nullptr);
    // The cast is unchecked, so the name passed to GetInterface has to match the target type.
    auto* pSprite = static_cast<CRenderSprite*>(pItem->GetInterface("CRenderSprite"));
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pItem->GetCategory(), E_RENDER_CATEGORY_SPRITE);
    EXPECT_EQ(pItem->GetKind(), 1);
    EXPECT_TRUE(pSprite->GetUserFlag());
    pSprite->LoadResource(nullptr);
    qvapi::geom::CSprite* pGfx = pSprite->GetSprite();
    ASSERT_NE(pGfx, nullptr);
    // The generic and the typed getter must give the same object, and loading must have registered
    // it with the manager.
    EXPECT_EQ(pItem->GetGfxItem(), pGfx);
    EXPECT_TRUE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pGfx));

    struct SPreset {
        int iPreset;
        // Blend operation, source and destination, in this order.
        uint32_t auBlend[3];
    };
    // 2 is only stored: the values of the preset before stay.
    const SPreset aPresets[] = {{1, {0, 6, 1}}, {2, {0, 6, 1}}, {0, {0, 6, 7}}};
    // The row order matters: preset 2 runs right after 1 to show that it leaves 1's values in
    // place, and preset 0 then changes the destination from 1 to 7.
    for (const SPreset& p : aPresets) {
        pSprite->SetBlendPreset(p.iPreset);
        EXPECT_EQ(pSprite->GetBlendPreset(), p.iPreset);
        EXPECT_EQ(pGfx->GetBlendOperation(), p.auBlend[0]) << p.iPreset;
        EXPECT_EQ(pGfx->GetBlendSource(), p.auBlend[1]) << p.iPreset;
        EXPECT_EQ(pGfx->GetBlendDestination(), p.auBlend[2]) << p.iPreset;
    }
    // 1 and 2 are kept, other values become 0. As 5 follows 2, reading 0 shows that a bad mode
    // resets the setting instead of keeping the one before.
    for (const auto& [iIn, iOut] : {std::pair{1, 1}, {2, 2}, {5, 0}, {-1, 0}}) {
        pSprite->SetBlendMode(iIn);
        EXPECT_EQ(pSprite->GetBlendMode(), iOut) << iIn;
    }

    // The second argument is a size, not the opposite corner: the right edge is u = 0.25 + 0.5 =
    // 0.75 and the bottom edge v = 0.5 + 0.25 = 0.75.
    pSprite->SetTexCoords(CVector2D(0.25f, 0.5f), CVector2D(0.5f, 0.25f));
    // Vertex 1 is the top-left corner (the origin), 3 the bottom-right one.
    EXPECT_FLOAT_EQ(pGfx->GetTexCoordU(1), 0.25f);
    EXPECT_FLOAT_EQ(pGfx->GetTexCoordV(1), 0.5f);
    EXPECT_FLOAT_EQ(pGfx->GetTexCoordU(2), 0.75f);
    EXPECT_FLOAT_EQ(pGfx->GetTexCoordV(0), 0.75f);
    EXPECT_FLOAT_EQ(pGfx->GetTexCoordU(3), 0.75f);
    EXPECT_FLOAT_EQ(pGfx->GetTexCoordV(3), 0.75f);
    pSprite->SetColour(0.1f, 0.2f, 0.3f, 0.4f);
    for (uint32_t v = 0; v < 4; ++v) EXPECT_FLOAT_EQ(pGfx->GetVertexColour(v).fBlue, 0.3f) << v;

    pSprite->SetClipFlag(true);
    pSprite->SetClipValue(0.75f);
    pSprite->SetDrawFlag(true);
    // The clip flag arrives as the shader switch and the clip value as the shader value.
    EXPECT_EQ(pGfx->GetShaderSwitch(), 1);
    EXPECT_FLOAT_EQ(pGfx->GetShaderValue(), 0.75f);
    EXPECT_TRUE(pSprite->GetDrawFlag());
    pItem->Update(0.016f);
    // After the update no change is outstanding, and a vertex buffer exists even though there is
    // no device to fill it.
    EXPECT_FALSE(pGfx->IsDirty());
    EXPECT_NE(pGfx->GetVertexBuffer(), nullptr);

    // A texture that cannot be had (a font under a texture's name loads nothing) leaves the sprite untextured.
    pSprite->LoadResource(Resource(hud_test::FontSource(), "RoomA/missing.bctex", false));
    EXPECT_NE(pSprite->GetSprite(), nullptr);
    // Loading again replaced the gfx item, so from here pGfx is just an address to compare and
    // must not be dereferenced.
    EXPECT_FALSE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pGfx));
    EXPECT_EQ(pSprite->GetSprite()->GetTexture(), nullptr);
    EXPECT_EQ(pSprite->GetTextureWidth(), 0u);

    pItem->ReleaseGfxItem();
    EXPECT_EQ(pItem->GetGfxItem(), nullptr);
    base::mem::Delete(pItem);
}

TEST_F(HudItemsTest, WithoutTheirGfxItemTheAccessorsDoNothing) {
    // No LoadResource call follows, so this sprite stays without a gfx item and the values set
    // below have nowhere to go.
    auto* pSprite = base::mem::New<CRenderSprite>(base::mem::E_ALLOC_GRX);
    pSprite->SetDrawFlag(true);
    pSprite->SetClipValue(3.0f);
    pSprite->SetClipFlag(true);
    pSprite->SetBlendMode(1);
    pSprite->SetMatrix(base::math::CMatrix4x4());
    pSprite->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    pSprite->Update(0.0f);
    EXPECT_FALSE(pSprite->GetDrawFlag());
    EXPECT_EQ(pSprite->GetClipValue(), 0.0f);
    EXPECT_FALSE(pSprite->GetClipFlag());
    EXPECT_EQ(pSprite->GetBlendMode(), 0);
    // Filled with 9 so that an untouched rectangle can be told from one that was set to zero.
    SClipRect rect{9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    pSprite->GetClipRect(rect);
    EXPECT_EQ(rect.fX, 9.0f);

    auto* pGrid = base::mem::New<CRenderSpriteGrid>(base::mem::E_ALLOC_GRX);
    pGrid->LoadResource(nullptr);
    EXPECT_EQ(pGrid->GetGfxItem(), nullptr);
    pGrid->SetGridSize(3, 2);
    pGrid->SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
    pGrid->SetCellColour(0, 0, CColor(1.0f, 0.0f, 0.0f, 1.0f));
    pGrid->SetDrawFlag(true);
    pGrid->Update(0.0f);
    // Starts at -1 to prove that GetGridSize does write its outputs, with 0 x 0 here, whereas
    // GetClipRect leaves its argument alone.
    int iColumns = -1, iRows = -1;
    pGrid->GetGridSize(iColumns, iRows);
    EXPECT_EQ(iColumns, 0);
    EXPECT_EQ(iRows, 0);
    EXPECT_FALSE(pGrid->GetDrawFlag());
    EXPECT_EQ(pGrid->GetClipValue(), 0.0f);
    EXPECT_EQ(pGrid->GetRowHeight(0), 0.0f);
    base::mem::Delete(pSprite);
    base::mem::Delete(pGrid);
}

TEST_F(HudItemsTest, GridResizeGivesEveryCellTheDefaults) {
    CRenderSpriteGrid* pGrid = MakeGrid();
    EXPECT_EQ(pGrid->GetCategory(), E_RENDER_CATEGORY_SPRITE_GRID);
    // The defaults are set before SetGridSize, because the resize is what hands them to the
    // columns, rows and cells.
    pGrid->SetDefaultColumnWidth(0.2f);
    pGrid->SetDefaultRowHeight(0.05f);
    pGrid->SetColour(CColor(0.5f, 0.25f, 1.0f, 1.0f));
    pGrid->SetTexCoordOrigin(CVector2D(0.5f, 0.0f));
    pGrid->SetTexCoordSize(CVector2D(0.25f, 0.5f));
    pGrid->SetGridSize(3, 2);
    pGrid->Update(0.0f);
    int iColumns = 0, iRows = 0;
    pGrid->GetGridSize(iColumns, iRows);
    EXPECT_EQ(iColumns, 3);
    EXPECT_EQ(iRows, 2);
    const qvapi::geom::CGridMesh* pMesh = pGrid->GetMesh();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(pMesh->GetColumnWidth(i), 0.2f) << i;
        for (int j = 0; j < 2; ++j) {
            CColor colour;
            pGrid->GetCellColour(colour, i, j);
            EXPECT_FLOAT_EQ(colour.g, 0.25f);
            CVector2D origin, size;
            pGrid->GetCellTexCoords(i, j, origin, size);
            EXPECT_FLOAT_EQ(origin.x, 0.5f);
            EXPECT_FLOAT_EQ(size.x, 0.25f);
            EXPECT_FLOAT_EQ(size.y, 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(pGrid->GetRowHeight(1), 0.05f);
    // Column 2 starts after two default columns.
    EXPECT_FLOAT_EQ(pMesh->GetCell(2, 0)[0].afPosition[0] - pMesh->GetCell(0, 0)[0].afPosition[0], 0.4f);

    // Cell (column 2, row 1) of 3 x 2 is cell 5.
    pGrid->SetCellColour(2, 1, CColor(0.0f, 1.0f, 0.0f, 0.5f));
    // Cells are stored row by row with four vertices each: 1 * 3 + 2 = 5, so the cell owns
    // vertices 20 to 23.
    EXPECT_FLOAT_EQ(pMesh->GetVertices()[5 * 4].colour.fAlpha, 0.5f);
    EXPECT_FLOAT_EQ(pMesh->GetVertices()[5 * 4 + 3].colour.fGreen, 1.0f);
    pGrid->SetCellTexCoords(2, 1, CVector2D(0.1f, 0.2f), CVector2D(0.3f, 0.4f));
    // Vertex 3 lies on the right edge, so its u is the origin plus the size: 0.1 + 0.3 = 0.4.
    EXPECT_FLOAT_EQ(pMesh->GetVertices()[5 * 4 + 3].afTexCoord[0], 0.4f);

    // Out of range: ignored, or the documented answers.
    pGrid->SetColumnWidth(3, 9.0f);
    pGrid->SetRowHeight(2, 9.0f);
    pGrid->SetCellColour(3, 0, CColor(0.0f, 0.0f, 0.0f, 0.0f));
    pGrid->Update(0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(pMesh->GetColumnWidth(i), 0.2f) << i;
    EXPECT_EQ(pGrid->GetRowHeight(2), 0.0f);
    // Starts opaque so that an alpha of 0 shows that the getter overwrote it for the missing row
    // 2.
    CColor outside(1.0f, 1.0f, 1.0f, 1.0f);
    pGrid->GetCellColour(outside, 0, 2);
    EXPECT_EQ(outside.a, 0.0f);

    // A column width moves the columns after it at the next update.
    pGrid->SetColumnWidth(0, 0.1f);
    pGrid->Update(0.0f);
    // Column 2 now starts after widths 0.1 and 0.2, at 0.3 instead of the earlier 0.4.
    EXPECT_FLOAT_EQ(pMesh->GetCell(2, 0)[0].afPosition[0] - pMesh->GetCell(0, 0)[0].afPosition[0], 0.3f);

    CVector3D position;
    pGrid->SetPosition(CVector3D(0.5f, -0.25f, 2.0f));
    pGrid->GetPosition(position);
    EXPECT_FLOAT_EQ(position.y, -0.25f);
    EXPECT_FLOAT_EQ(position.z, 2.0f);
    // A mode out of range falls back to 0, as on the sprite; the valid 2 is then looked up on the
    // mesh itself.
    pGrid->SetBlendMode(5);
    EXPECT_EQ(pGrid->GetBlendMode(), 0);
    pGrid->SetBlendMode(2);
    EXPECT_EQ(pMesh->GetModeValue(), 2u);
    EXPECT_EQ(pGrid->GetReserved(), 0.0f);

    // Release hands the mesh back.
    const qvapi::geom::CGridMesh* pOld = pMesh;
    pGrid->ReleaseGfxItem();
    EXPECT_EQ(pGrid->GetMesh(), nullptr);
    EXPECT_FALSE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pOld));
    base::mem::Delete(pGrid);
}

}  // namespace
