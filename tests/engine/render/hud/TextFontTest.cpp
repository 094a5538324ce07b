// The font and text render items: glyph questions of a font built from the
// readable source, the text's cells (pages, gaps, missing glyphs), its width,
// and which changes resize the mesh.
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/hud/RenderFont.h"
#include "engine/render/hud/RenderText.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/res/RenderRes.h"
#include "graphics/sprites/GridMesh.h"

using namespace engine::render;
using base::global::CStrId;
using base::math::CVector2D;

namespace {

class TextFontTest : public hud_test::CHudTest {
protected:
    void SetUp() override {
        CHudTest::SetUp();
        m_pFont = base::mem::New<CRenderFont>(base::mem::E_ALLOC_GRX);
        m_pFont->LoadResource(Resource(hud_test::FontSource(), "RoomA/hud.bfont"));
        m_pText = base::mem::New<CRenderText>(base::mem::E_ALLOC_GRX);
        // Before Refresh a text has no mesh, and Mesh() below dereferences the pointer without a
        // check.
        m_pText->Refresh();
        m_pText->SetFont(m_pFont);
    }
    void TearDown() override {
        // The text goes first because it was given the font's pointer, and the fixture's own
        // teardown comes last, when both items are gone.
        base::mem::Delete(m_pText);
        base::mem::Delete(m_pFont);
        CHudTest::TearDown();
    }
    // Sets the bytes and applies them.
    void Show(const std::string& bytes) {
        // The text ends at the first zero byte, so a case can hold other control bytes but not
        // that one.
        m_pText->SetText(bytes.c_str());
        m_pText->Update(0.016f);
    }
    const qvapi::geom::CGridMesh& Mesh() const { return *m_pText->GetMesh(); }

    CRenderFont* m_pFont = nullptr;
    CRenderText* m_pText = nullptr;
};

TEST_F(TextFontTest, FontAnswersGlyphIndexSizeAndTextureCoordinates) {
    EXPECT_EQ(m_pFont->GetCategory(), E_RENDER_CATEGORY_FONT);
    EXPECT_EQ(m_pFont->GetGfxItem(), nullptr);
    EXPECT_EQ(m_pFont->GetGlyphCount(), 300);
    struct SIndex {
        unsigned char c;
        int iPage;
        int iIndex;
    };
    // On page 0 the index is the byte minus 32: 'A' is 65 and gives 33, a space gives 0, and byte
    // 10 gives -22, so a missing glyph is not always -1. The same byte 65 is glyph 288 on page 1,
    // and page 2 has no glyphs and answers -1.
    for (const SIndex& s : {SIndex{'A', 0, 33}, {65, 1, 288}, {65, 2, -1}, {10, 0, -22}, {' ', 0, 0}}) {
        EXPECT_EQ(m_pFont->GetGlyphIndex(s.c, s.iPage), s.iIndex) << int(s.c) << " page " << s.iPage;
    }
    EXPECT_FLOAT_EQ(m_pFont->GetLineHeight(), 16.0f);
    CVector2D size;
    // An index below the range has no width but still the line height, so a cell without a glyph
    // keeps its row 16 high.
    m_pFont->GetGlyphSize(-1, size);
    EXPECT_FLOAT_EQ(size.x, 0.0f);
    EXPECT_FLOAT_EQ(size.y, 16.0f);
    // The valid indices are 0 to 299, so the count itself is the first one past the end.
    m_pFont->GetGlyphSize(300, size);
    EXPECT_FLOAT_EQ(size.x, 0.0f);
    m_pFont->GetGlyphSize(35, size);  // 'C'
    EXPECT_FLOAT_EQ(size.x, 14.0f);

    // 7 matches none of the expected coordinates, so an output that was not written can be told
    // from a result.
    CVector2D origin(7.0f, 7.0f), uvSize(7.0f, 7.0f);
    m_pFont->GetGlyphUV(300, origin, uvSize);
    EXPECT_EQ(origin.x, 7.0f);  // outside the glyphs: untouched
    // Coordinates are pixels divided by the texture size: the glyph starts at (30, 16) in a
    // texture of 256 by 128 and is 14 by 16 pixels.
    m_pFont->GetGlyphUV(35, origin, uvSize);
    EXPECT_FLOAT_EQ(origin.x, 30.0f / 256.0f);
    EXPECT_FLOAT_EQ(origin.y, 16.0f / 128.0f);
    EXPECT_FLOAT_EQ(uvSize.x, 14.0f / 256.0f);
    EXPECT_FLOAT_EQ(uvSize.y, 16.0f / 128.0f);

    // Named tables.
    m_pFont->GetTableGlyphUV(7, CStrId("Icons"), origin, uvSize);
    // A named table has its own texture, here 64 by 32, so its pixels are divided by those sizes
    // and not by the font's 256 by 128.
    EXPECT_FLOAT_EQ(origin.x, 4.0f / 64.0f);
    EXPECT_FLOAT_EQ(origin.y, 8.0f / 32.0f);
    EXPECT_FLOAT_EQ(uvSize.x, 16.0f / 64.0f);
    CVector2D pixels(-1.0f, -1.0f);
    m_pFont->GetTableGlyphSize(8, CStrId("Icons"), pixels);
    EXPECT_EQ(pixels.x, -1.0f);  // no glyph for the code: untouched
    m_pFont->GetTableGlyphSize(7, CStrId("Icons"), pixels);
    EXPECT_FLOAT_EQ(pixels.x, 16.0f);
    EXPECT_FLOAT_EQ(pixels.y, 8.0f);
    EXPECT_EQ(m_pFont->GetTableTexture(CStrId("Missing")), nullptr);
    EXPECT_FLOAT_EQ(m_pFont->GetReserved(), 4.0f);

    // A release drops the glyphs, so the count falls from 300 to 0.
    m_pFont->ReleaseGfxItem();
    EXPECT_EQ(m_pFont->GetGlyphCount(), 0);
    // pixels still holds 16 by 8 from the call above; a query after the release must not put
    // another height there.
    m_pFont->GetTableGlyphSize(7, CStrId("Icons"), pixels);
    EXPECT_FLOAT_EQ(pixels.y, 8.0f);
}

// Feeds a fresh font a null resource and then one of the wrong kind; after both it must answer
// like a font that holds nothing.
TEST_F(TextFontTest, AResourceOfAnotherKindLeavesTheFontEmpty) {
    auto* pFont = base::mem::New<CRenderFont>(base::mem::E_ALLOC_GRX);
    pFont->LoadResource(nullptr);
    const char* const kParticles =
        "particles\nset 4 0 0\nlifetime 1.0\nsize 1 1 0\nsizescale 1 1 1\ncolour 1 1 1\nalpha 1\n";
    // No particle loader here: a particle resource without data.
    pFont->LoadResource(Resource(kParticles, "RoomA/spark.bcptl", false));
    EXPECT_EQ(pFont->GetGlyphCount(), 0);
    EXPECT_EQ(pFont->GetLineHeight(), 0.0f);
    // Starts at 5 by 5 so that the zeros show GetGlyphSize wrote them. The height is 0 here
    // because the line height is 0 too.
    CVector2D size(5.0f, 5.0f);
    pFont->GetGlyphSize(33, size);
    EXPECT_EQ(size.x, 0.0f);
    EXPECT_EQ(size.y, 0.0f);
    base::mem::Delete(pFont);
}

// One cell per glyph, prefix cells included; the widths are the glyphs'
// times the advance scale.
TEST_F(TextFontTest, CellsOfGlyphsPagesGapsAndMissingGlyphs) {
    // The size of widths doubles as the expected number of columns, and iTextWidth is the sum of
    // the widths in unscaled pixels.
    struct SCase {
        const char* pszName;
        std::string bytes;
        std::vector<float> widths;  // in pixels, before the advance scale
        int iTextWidth;
    };
    // Byte 1 or 2 looks the next byte up on that page, and byte 9 makes the next byte a signed
    // gap: 0x28 is 40, 0xF6 is 246 - 256 = -10. A prefix shares one cell with its byte, and a
    // prefix at the very end makes no cell. Byte 10 has no glyph but keeps a cell of width 0. The
    // literals are split before A and B because both are hex digits and would otherwise be read as
    // part of the escape.
    const SCase aCases[] = {
        {"A", "A", {10.0f}, 10},
        {"page 1",
         std::string("\x01"
                     "A",
                     2),
         {6.0f},
         6},
        {"page 2 has no glyphs",
         std::string("\x02"
                     "A",
                     2),
         {0.0f},
         0},
        {"gap", std::string("\x09\x28", 2), {40.0f}, 40},
        {"negative gap", std::string("A\x09\xF6", 3), {10.0f, -10.0f}, 0},
        {"control byte",
         std::string("\x0A"
                     "B",
                     2),
         {0.0f, 12.0f},
         12},
        {"trailing prefix", std::string("AB\x01", 3), {10.0f, 12.0f}, 22},
    };
    // The scale is 2 divided by the reference width, 2 / 1280 = 0.0015625, and serves widths and
    // heights alike.
    m_pText->SetReferenceWidth(1280);
    EXPECT_FLOAT_EQ(m_pText->GetAdvanceScale(), 0.0015625f);
    EXPECT_FLOAT_EQ(m_pText->GetHeightScale(), 0.0015625f);
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        Show(c.bytes);
        // Stops the test on a wrong count, since the loop below would otherwise ask for columns
        // that do not exist.
        ASSERT_EQ(Mesh().GetColumnCount(), int(c.widths.size()));
        EXPECT_EQ(Mesh().GetRowCount(), 1);
        for (size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_FLOAT_EQ(Mesh().GetColumnWidth(int(i)), c.widths[i] * 0.0015625f) << i;
        }
        // The text width stays in pixels: the advance scale applies to the mesh columns and not to
        // this answer.
        EXPECT_EQ(m_pText->GetTextWidth(), c.iTextWidth);
    }
    EXPECT_FLOAT_EQ(Mesh().GetRowHeight(0), 16.0f * 0.0015625f);
    // A cell without a glyph has an empty texture rectangle at (0, 0).
    Show(
        std::string("\x02"
                    "AC",
                    3));
    const qvapi::geom::SGridVertex* pEmpty = Mesh().GetCell(0, 0);
    EXPECT_EQ(pEmpty[3].afTexCoord[0], 0.0f);
    EXPECT_EQ(pEmpty[3].afTexCoord[1], 0.0f);
    // The page prefix held for the A alone, so C comes from page 0 again. Vertex 3 is the corner
    // opposite vertex 0: 30 + 14 = 44 across and 16 + 16 = 32 down.
    const qvapi::geom::SGridVertex* pC = Mesh().GetCell(1, 0);
    EXPECT_FLOAT_EQ(pC[0].afTexCoord[0], 30.0f / 256.0f);
    EXPECT_FLOAT_EQ(pC[3].afTexCoord[0], 44.0f / 256.0f);
    EXPECT_FLOAT_EQ(pC[3].afTexCoord[1], 32.0f / 128.0f);
}

TEST_F(TextFontTest, TextChangesResizeAndAColourChangeAloneRecolours) {
    Show("AB");
    ASSERT_EQ(Mesh().GetColumnCount(), 2);
    // Kept for the comparison after the colour change: the same address shows that recolouring
    // does not replace the mesh.
    const qvapi::geom::CGridMesh* pMesh = m_pText->GetMesh();
    m_pText->SetColour(1.0f, 0.0f, 0.0f, 0.5f);
    m_pText->Update(0.016f);
    EXPECT_EQ(m_pText->GetMesh(), pMesh);
    EXPECT_EQ(Mesh().GetColumnCount(), 2);
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(Mesh().GetCell(i, 0)[k].colour.fGreen, 0.0f);
            EXPECT_FLOAT_EQ(Mesh().GetCell(i, 0)[k].colour.fAlpha, 0.5f);
        }
    }
    // The colour stays the default of the cells a resize makes.
    Show("ABC");
    ASSERT_EQ(Mesh().GetColumnCount(), 3);
    EXPECT_FLOAT_EQ(Mesh().GetCell(2, 0)[0].colour.fAlpha, 0.5f);
    // No reference width has been set in this test, so the scale is 1 and C has its plain 14
    // pixels.
    EXPECT_FLOAT_EQ(Mesh().GetColumnWidth(2), 14.0f);
    EXPECT_STREQ(m_pText->GetText(), "ABC");

    // A new font lays the same cells out again in place.
    m_pText->SetReferenceWidth(2);
    m_pText->SetFont(m_pFont);
    m_pText->Update(0.016f);
    EXPECT_EQ(Mesh().GetColumnCount(), 3);
    // With a reference width of 2 the scale is 2 / 2 = 1, so A is 10 units wide and the row 16
    // high.
    EXPECT_FLOAT_EQ(Mesh().GetColumnWidth(0), 10.0f);
    EXPECT_FLOAT_EQ(Mesh().GetRowHeight(0), 16.0f);

    // Position and scale go to the mesh each update.
    m_pText->SetPosition(base::math::CVector3D(0.25f, 0.5f, 0.0f));
    m_pText->SetScale(CVector2D(2.0f, 3.0f));
    m_pText->Update(0.016f);
    EXPECT_FLOAT_EQ(Mesh().GetPosition()[1], 0.5f);
    EXPECT_FLOAT_EQ(Mesh().GetVector3()[1], 3.0f);
    // The text's scale has two parts; the third part of the mesh's vector stays 1.
    EXPECT_FLOAT_EQ(Mesh().GetVector3()[2], 1.0f);
    // The line height is the font's 16 pixels, untouched by the vertical scale of 3.
    EXPECT_EQ(m_pText->GetLineHeight(), 16);
}

TEST_F(TextFontTest, ATextWithoutFontOrMeshDoesNothing) {
    // Built without Refresh, unlike the fixture's text, so the calls below run before there is a
    // mesh.
    auto* pText = base::mem::New<CRenderText>(base::mem::E_ALLOC_GRX);
    EXPECT_EQ(pText->GetCategory(), E_RENDER_CATEGORY_TEXT);
    pText->SetText("AB");
    pText->Update(0.016f);  // no mesh, no font
    pText->SetFont(m_pFont);
    pText->Update(0.016f);  // a font but no mesh yet
    EXPECT_EQ(pText->GetGfxItem(), nullptr);
    // The width needs the bytes and the font but no mesh: 10 + 12 = 22.
    EXPECT_EQ(pText->GetTextWidth(), 22);
    // Without a mesh a blend mode is not kept and reads back as 0; once the mesh exists, the 2 set
    // below is kept.
    pText->SetBlendMode(1);
    EXPECT_EQ(pText->GetBlendMode(), 0);
    EXPECT_FALSE(pText->GetDrawFlag());
    // The mesh made later gets the text.
    pText->Refresh();
    pText->Update(0.016f);
    ASSERT_NE(pText->GetMesh(), nullptr);
    EXPECT_EQ(pText->GetMesh()->GetColumnCount(), 2);
    pText->SetBlendMode(2);
    EXPECT_EQ(pText->GetBlendMode(), 2);
    pText->SetReferenceWidth(0);  // ignored: no division by zero
    EXPECT_FLOAT_EQ(pText->GetAdvanceScale(), 1.0f);
    pText->ReleaseGfxItem();
    EXPECT_EQ(pText->GetGfxItem(), nullptr);
    // The delete follows a release, so the destructor runs with the graphics item already gone.
    base::mem::Delete(pText);
}

}  // namespace
