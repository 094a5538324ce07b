// Font files: the reader's checks, glyph and table queries, the texture as a
// dependency, the readable source, and glyphs drawn from the atlas.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../sprites/SpriteFixture.h"
#include "base/file/AutoManagedBuffer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/sprites/GridMesh.h"
#include "tools/render/FontWriter.h"
#include "tools/render/RenderSource.h"

using namespace qvapi;
using base::global::CStrId;
using base::res::CResManager;

namespace {

// A 256 x 128 table "Main" of codes 32 to 127: code 32 glyph 1, 64 glyph 2,
// 65 glyph 1 again; the others none. A second table "Small" of one code.
const char* const kFontSource = R"(font
texture RoomA/atlas.bctex
reference 0A 0B
table Main 256 128
reference 01 02 03 04
range 32 96
glyph 0 0 8 16
glyph 64 32 16 16
map 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
map 2 1
table Small 64 32
range 200 1
glyph 1 2 3 4
map 1
)";

// The first word of the text picks the kind of file, here a font or a texture. A build error is
// reported with EXPECT because ASSERT cannot be used in a function that returns a value; the
// caller then goes on with whatever bytes were produced.
std::vector<uint8_t> Build(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
    return bytes;
}

// Wraps the bytes in a buffer and creates the resource without loading it, so each test calls Load
// itself and can expect it to fail. The caller unloads the resource and deletes it with
// base::mem::Delete.
res::CRenderRes* MakeResource(const std::vector<uint8_t>& bytes, const char* szName = "RoomA/hud.bfont") {
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
        base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
    // An empty vector may give a null data pointer, which memcpy must not receive even for 0
    // bytes; the truncation test passes such a vector.
    if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    return static_cast<res::CRenderRes*>(res::CRenderRes::Create(pBuffer, CStrId(szName), base::mem::E_ALLOC_GRX));
}

// The resource manager over a scratch folder, the font loader installed.
class CFontFiles {
public:
    void SetUp() {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        // Clears what an interrupted earlier run may have left. The folder is named after the test
        // alone, so a test of the same name in another suite would share it.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                                 (m_root.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(CStrId("data"));
        // The factory lets the manager create render resources by itself, as it must for a font's
        // texture; the loader installed next handles the font kind.
        CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER, &res::CRenderRes::Create);
        res::InstallFontResourceLoader();
    }
    // Undoes SetUp from the top down: the loader, the resource manager, the file devices and,
    // last, the folder those devices read from.
    void TearDown() {
        res::SetRenderResKindLoader(res::RRT_FONT, {});
        CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_root);
    }
    void PutFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories((m_root / name).parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read as soon as the function returns.
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_root;
};

class FontResourceTest : public ::testing::Test {
protected:
    void SetUp() override { m_files.SetUp(); }
    void TearDown() override { m_files.TearDown(); }
    CFontFiles m_files;
};

TEST_F(FontResourceTest, TheSourceGivesTheBytesOfTheDescription) {
    tools::render::SFontSource source;
    source.texture = "RoomA/atlas.bctex";
    source.reference = {0x0A, 0x0B};
    tools::render::SFontTableSource main;
    main.name = "Main";
    main.reference = {1, 2, 3, 4};
    main.uTextureWidth = 256;
    main.uTextureHeight = 128;
    main.uFirstCode = 32;
    main.uCodeCount = 96;
    main.glyphs = {{0, 0, 8, 16}, {64, 32, 16, 16}};
    // The two map lines of the text join into one list of 34 entries. Entry i belongs to code 32 +
    // i and holds a glyph number counted from 1, with 0 for none: entry 32 is code 64 with glyph
    // 2, entry 33 is code 65 with glyph 1.
    main.map.assign(34, 0);
    main.map[0] = 1;
    main.map[32] = 2;
    main.map[33] = 1;
    tools::render::SFontTableSource small;
    small.name = "Small";
    small.uTextureWidth = 64;
    small.uTextureHeight = 32;
    small.uFirstCode = 200;
    small.uCodeCount = 1;
    small.glyphs = {{1, 2, 3, 4}};
    small.map = {1};
    source.tables = {main, small};
    EXPECT_EQ(Build(kFontSource), tools::render::WriteFont(source));

    std::string error;
    std::vector<uint8_t> bytes;
    // A glyph line needs a table before it, and the error has to name the line at fault, counted
    // from 1.
    EXPECT_FALSE(tools::render::BuildRenderFile("font\nglyph 1 2 3 4\n", bytes, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(tools::render::BuildRenderFile("font\ntable A 1 1\nmap 70000\n", bytes, error));
}

TEST_F(FontResourceTest, GlyphsOfARangeAndTheirMapEntries) {
    // The code map above holds 34 entries of the 96 codes: the reader refuses it.
    const std::vector<uint8_t> shortMap = Build(kFontSource);
    // The writer accepted the short map, so the check of the map against the code count rests with
    // the reader.
    EXPECT_FALSE(res::RebaseFontData(res::CImageView(shortMap.data(), uint32_t(shortMap.size()))));

    std::string text = kFontSource;
    // Fill the map of "Main" to its 96 codes.
    const size_t uAt = text.find("table Small");
    // Inserted just before the second table, this line continues the map of "Main": 34 entries and
    // 62 zeros make 96.
    std::string fill = "map";
    for (int i = 0; i < 96 - 34; ++i) fill += " 0";
    text.insert(uAt, fill + "\n");
    res::CRenderRes* pRes = MakeResource(Build(text));
    // The capture has to exist before Load, which is when the missing texture is reported.
    base::log::CLogCapture lines("graphics");
    ASSERT_TRUE(pRes->Load());
    const res::CFontResource* pFont = res::GetFontResource(pRes);
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->uTableCount, 2u);
    EXPECT_EQ(pFont->pTexture, nullptr);  // no texture file: no handle, tables still usable, and that is said
    EXPECT_NE(lines.Text().find("font \"RoomA/hud.bfont\": its texture \"RoomA/atlas.bctex\" is missing; its texts "
                                "are not drawn"),
              std::string::npos)
        << lines.Text();

    struct SCase {
        uint32_t uCode;
        const char* szTable;
        bool bFound;
        uint16_t au[4];
    };
    // The codes sit on the edges of the range: 31 is just below it, 128 = 32 + 96 just past it,
    // and 127 is inside but its entry is 0. The last case checks that a huge code is not taken for
    // one in a table that starts at 200.
    const SCase kCases[] = {
        {32, "Main", true, {0, 0, 8, 16}},
        {31, "Main", false, {}},
        {128, "Main", false, {}},
        {127, "Main", false, {}},
        {64, "Main", true, {64, 32, 16, 16}},
        {65, "Main", true, {0, 0, 8, 16}},
        {33, "Main", false, {}},
        {200, "Small", true, {1, 2, 3, 4}},
        {32, "Missing", false, {}},
        {0xFFFFFFFFu, "Small", false, {}},
    };
    for (const SCase& c : kCases) {
        // No expected glyph holds a 7, so a 7 left in all four values shows that a failed query
        // writes nothing to its outputs.
        uint16_t au[4] = {7, 7, 7, 7};
        EXPECT_EQ(pFont->GetGlyph(c.uCode, CStrId(c.szTable), au[0], au[1], au[2], au[3]), c.bFound) << c.uCode;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(au[k], c.bFound ? c.au[k] : 7) << c.uCode << " " << c.szTable;
    }
    uint32_t uWidth = 1;
    uint32_t uHeight = 1;
    EXPECT_TRUE(pFont->GetTextureSize(CStrId("Main"), uWidth, uHeight));
    EXPECT_EQ(uWidth, 256u);
    EXPECT_EQ(uHeight, 128u);
    EXPECT_FALSE(pFont->GetTextureSize(CStrId("Missing"), uWidth, uHeight));
    // A failed query leaves the sizes as they were, here those of "Main".
    EXPECT_EQ(uWidth, 256u);
    const uint8_t* pReference = pFont->GetTableReference(CStrId("Main"));
    ASSERT_NE(pReference, nullptr);
    EXPECT_EQ(0, std::memcmp(pReference, "\x01\x02\x03\x04", 4));
    // Null means either a table without a reference or no such table; the result does not tell the
    // two apart.
    EXPECT_EQ(pFont->GetTableReference(CStrId("Small")), nullptr);
    EXPECT_EQ(pFont->GetTableReference(CStrId("Missing")), nullptr);

    // The record is gone after Unload, so pFont, which was taken from it, is not used past this
    // point.
    pRes->Unload();
    EXPECT_EQ(pRes->GetRecord(), nullptr);
    base::mem::Delete(pRes);
}

// Every cut of a good file, and single damaged references, are refused without a crash.
TEST_F(FontResourceTest, TruncatedAndDamagedFilesAreRefused) {
    std::string text = kFontSource;
    // Shrinks the range to the 34 codes the map really covers, which makes the file valid without
    // adding entries.
    text.replace(text.find("range 32 96"), 11, "range 32 34");
    const std::vector<uint8_t> good = Build(text);
    ASSERT_TRUE(res::RebaseFontData(res::CImageView(good.data(), uint32_t(good.size()))));
    // Runs from an empty file to one that lacks only its last byte, so even the smallest cut has
    // to be noticed. Unload is called after the failed Load too.
    for (size_t uSize = 0; uSize < good.size(); ++uSize) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(uSize));
        res::CRenderRes* pRes = MakeResource(cut);
        EXPECT_FALSE(pRes->Load()) << uSize;
        pRes->Unload();
        base::mem::Delete(pRes);
    }
    // Overwrites one 32-bit word in a fresh copy and returns whether the reader still accepts the
    // file. Damage never adds up from one call to the next.
    auto damaged = [&](uint32_t uAt, uint32_t uValue) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[uAt], &uValue, 4);
        return res::RebaseFontData(res::CImageView(bytes.data(), uint32_t(bytes.size())));
    };
    uint32_t uTable = 0;
    uint32_t uNode = 0;
    // Follows the links by hand; they are offsets from the start of the file. The word at kTables
    // leads to the first list node, whose first word leads to the table and whose second, at uNode
    // + 4, leads to the next node.
    std::memcpy(&uNode, &good[res::FontLayout::kTables], 4);
    std::memcpy(&uTable, &good[uNode], 4);
    const uint32_t uBeyond = uint32_t(good.size());
    EXPECT_FALSE(damaged(res::FontLayout::kTextureName, uBeyond));
    EXPECT_FALSE(damaged(res::FontLayout::kReference, uBeyond));
    // Only four bytes are left there, too few for a node of two words.
    EXPECT_FALSE(damaged(res::FontLayout::kTables, uBeyond - 4));
    EXPECT_FALSE(damaged(uNode + 4, uNode));  // a list that loops
    EXPECT_FALSE(damaged(uTable + res::FontLayout::kTableName, uBeyond));
    EXPECT_FALSE(damaged(uTable + res::FontLayout::kTableReference, uBeyond));
    // Leaves two bytes for a map of 34 entries.
    EXPECT_FALSE(damaged(uTable + res::FontLayout::kTableMap, uBeyond - 2));
    EXPECT_FALSE(damaged(uTable + res::FontLayout::kTableCodeCount, 1000000));
    // The end of this range does not fit in 32 bits: 0xFFFFFFF0 + 34 wraps round to 18.
    EXPECT_FALSE(damaged(uTable + res::FontLayout::kTableFirstCode, 0xFFFFFFF0u));
    // A glyph array whose selected glyphs run past the end.
    EXPECT_FALSE(damaged(uTable + res::FontLayout::kTableGlyphs, uBeyond - 8));
    // With no glyph array at all, the map entries that select glyphs have nothing to point to.
    EXPECT_FALSE(damaged(uTable + res::FontLayout::kTableGlyphs, 0));
    // Glyph arrays are only checked where the map selects: no entries, no glyphs needed.
    EXPECT_TRUE(damaged(uTable + res::FontLayout::kTableCodeCount, 0));
}

class FontDeviceTest : public sprites_test::CDeviceTest {
protected:
    void SetUp() override {
        // The device comes up before the files and goes down after them, so the resource manager
        // is shut down while the device still exists.
        CDeviceTest::SetUp();
        m_files.SetUp();
    }
    void TearDown() override {
        m_files.TearDown();
        CDeviceTest::TearDown();
    }
    CFontFiles m_files;
};

// An 8 x 4 atlas: two glyphs, a red and a green 4 x 4 square side by side.
// Drawn through a grid of two cells, each textured with its glyph's
// rectangle from the font.
TEST_F(FontDeviceTest, GlyphsRenderWhereTheFontPlacesThem) {
    std::string atlas = "texture\nname RoomA/atlas\nformat 1 2\nsize 8 4\nlevel\n";
    for (int y = 0; y < 4; ++y) atlas += "FF0000FF FF0000FF FF0000FF FF0000FF 00FF00FF 00FF00FF 00FF00FF 00FF00FF\n";
    // The atlas has to be on disk before the font loads, because Load looks up the texture the
    // font names.
    m_files.PutFile("RoomA/atlas.bctex", Build(atlas));
    // The glyphs are listed in the opposite order to the squares in the atlas, so a grid that
    // ignored the font's rectangles would show red on the left.
    const char* kSource =
        "font\ntexture RoomA/atlas.bctex\ntable Main 8 4\nrange 65 2\n"
        "glyph 4 0 4 4\nglyph 0 0 4 4\nmap 1 2\n";  // 'A' is the green glyph, 'B' the red
    res::CRenderRes* pRes = MakeResource(Build(kSource));
    ASSERT_TRUE(pRes->Load());
    const res::CFontResource* pFont = res::GetFontResource(pRes);
    ASSERT_NE(pFont, nullptr);
    ASSERT_NE(pFont->pTexture, nullptr);
    // The one dependency is the atlas.
    ASSERT_EQ(pRes->GetDependencies().GetCount(), 1);

    geom::CGridMesh grid;
    ASSERT_TRUE(grid.Build(2, 1));
    grid.SetColumnWidth(0, 0.5f);
    grid.SetColumnWidth(1, 0.5f);
    grid.SetRowHeight(0, 2.0f);
    grid.UpdateColumns();
    grid.UpdateRows();
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    ASSERT_TRUE(pFont->GetTextureSize(CStrId("Main"), uWidth, uHeight));
    const uint32_t kCodes[2] = {'A', 'B'};
    for (int32_t i = 0; i < 2; ++i) {
        uint16_t x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(pFont->GetGlyph(kCodes[i], CStrId("Main"), x, y, w, h));
        // Turns texels into fractions of the table's 8 x 4 texture: 'A' at 4, 0 with size 4 x 4
        // becomes 0.5, 0, 0.5, 1, and 'B' becomes 0, 0, 0.5, 1.
        grid.SetCellTexture(float(x) / float(uWidth), float(y) / float(uHeight), float(w) / float(uWidth),
                            float(h) / float(uHeight), i, 0);
    }
    // Comes after the sizes and cell textures are set, and before the buffers are fetched for the
    // draw.
    grid.Upload();
    ASSERT_NE(grid.GetVertexBuffer(), nullptr);
    const sprites_test::SImage image = Draw(grid.GetVertexBuffer(), grid.GetIndexBuffer(), pFont->pTexture);
    // The grid covers x 0..1 and y 0..-2 of clip space: the bottom-right quarter,
    // 'A' (green) on its left half, 'B' (red) on its right.
    for (uint32_t y = 8; y < 16; ++y) {
        // Columns 9 and 14 lie one in each cell, away from the border they share, so blending
        // between the two colours there cannot upset the check.
        const uint8_t* pGreen = image.At(9, y);
        const uint8_t* pRed = image.At(14, y);
        EXPECT_GT(pGreen[1], 200) << y;
        EXPECT_LT(pGreen[0], 56) << y;
        EXPECT_GT(pRed[0], 200) << y;
        EXPECT_LT(pRed[1], 56) << y;
    }
    // A pixel in the top-left quarter, outside the grid, has to stay without red or green.
    EXPECT_EQ(image.At(4, 4)[0] + image.At(4, 4)[1], 0);

    pRes->Unload();
    EXPECT_EQ(pRes->GetRecord(), nullptr);
    base::mem::Delete(pRes);
}

}  // namespace
