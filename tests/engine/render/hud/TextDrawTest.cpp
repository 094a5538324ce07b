// HUD items over the headless device and real files: a sprite's texture and
// its reference, and a text whose cells take the glyphs where the font
// places them on the atlas.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../../graphics/sprites/SpriteFixture.h"
#include "base/file/AutoManagedBuffer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/render/hud/RenderFont.h"
#include "engine/render/hud/RenderSprite.h"
#include "engine/render/hud/RenderText.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/sprites/GridMesh.h"
#include "graphics/sprites/Sprite.h"
#include "tools/render/RenderSource.h"

using base::global::CStrId;

namespace {

// Loads HUD items from files in a scratch folder and, for text, checks the pixels that come out.
// Build compiles readable source to bytes, PutFile stores them under the folder, and the resource
// manager reads them back through a file device set up by the fixture. A texture has to be on disk
// before the sprite or font that uses it is loaded. Tests release their gfx items before they let
// go of the resources behind them.
std::vector<uint8_t> Build(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
    return bytes;
}

class TextDrawTest : public sprites_test::CDeviceTest {
protected:
    void SetUp() override {
        CDeviceTest::SetUp();
        // A folder named after the running test keeps the files of different tests apart.
        m_root = std::filesystem::current_path() / "scratch" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run may have left behind.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "RoomA");
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                                 (m_root.string() + "/").c_str()));
        // Lets names without a device, such as RoomA/atlas.bctex, resolve to the scratch folder.
        pFiles->SetDefaultReadDevice(CStrId("data"));
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        qvapi::res::InstallFontResourceLoader();
    }
    void TearDown() override {
        // Takes down users before what they use: items, then resources, then the file devices, and
        // last the folder itself.
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_FONT, {});
        base::res::CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_root);
        CDeviceTest::TearDown();
    }
    void PutFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it. Binary mode keeps newline bytes as they are.
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_root;
};

const char* const kAtlasHeader = "texture\nname RoomA/atlas\nformat 1 2\nsize 8 4\nlevel\n";
// One row of 8 pixels, four red and then four green; the tests repeat it 4 times to fill the 8 x 4
// size of the header.
const char* const kAtlasRow = "FF0000FF FF0000FF FF0000FF FF0000FF 00FF00FF 00FF00FF 00FF00FF 00FF00FF\n";

// A sprite takes its own reference on the texture and returns it at release.
TEST_F(TextDrawTest, ASpriteTakesTheTextureSizeAndReturnsItsReference) {
    std::string atlas = kAtlasHeader;
    for (int y = 0; y < 4; ++y) atlas += kAtlasRow;
    PutFile("RoomA/atlas.bctex", Build(atlas));
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    // This reference belongs to the test and is separate from the one the sprite takes.
    base::res::CRes* pDescriptor =
        pResources->LoadResource(CStrId("RoomA/atlas.bctex"), base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_GRX);
    ASSERT_NE(pDescriptor, nullptr);

    engine::render::CRenderSprite sprite;
    sprite.LoadResource(pDescriptor);
    ASSERT_NE(sprite.GetSprite(), nullptr);
    EXPECT_NE(sprite.GetSprite()->GetTexture(), nullptr);
    EXPECT_EQ(sprite.GetTextureWidth(), 8u);
    EXPECT_EQ(sprite.GetTextureHeight(), 4u);
    // Loading again does not pile up references.
    sprite.LoadResource(pDescriptor);
    sprite.ReleaseGfxItem();
    EXPECT_EQ(sprite.GetGfxItem(), nullptr);
    // The sprite has let go, but the test's own reference still keeps the texture loaded.
    EXPECT_NE(pResources->FindResource(CStrId("RoomA/atlas.bctex")), nullptr);
    pResources->ReleaseResource(pDescriptor);
    EXPECT_EQ(pResources->FindResource(CStrId("RoomA/atlas.bctex")), nullptr);
}

// An 8 x 4 atlas of a red and a green 4 x 4 square side by side; 'A' is the
// green glyph, 'B' the red one. The text "AB" at reference width 16 makes
// two cells 0.5 wide and 0.5 high from the origin.
TEST_F(TextDrawTest, GlyphsLandWhereTheFontPlacesThem) {
    std::string atlas = kAtlasHeader;
    for (int y = 0; y < 4; ++y) atlas += kAtlasRow;
    PutFile("RoomA/atlas.bctex", Build(atlas));
    std::string font =
        "font\ntexture RoomA/atlas.bctex\ntable Main 8 4\nrange 32 35\n"
        "glyph 4 0 4 4\nglyph 0 0 4 4\nmap 1";
    // The range starts at 32 and has 35 codes, so the map needs 35 entries: 1 for the space, 32
    // zeros for codes 33 to 64, then 'A' and 'B'.
    for (int i = 1; i < 33; ++i) font += " 0";
    font += " 1 2\n";  // ' ' (the line height) and 'A' green, 'B' red
    const std::vector<uint8_t> bytes = Build(font);
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
        base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
    std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    auto* pRes = static_cast<qvapi::res::CRenderRes*>(
        qvapi::res::CRenderRes::Create(pBuffer, CStrId("RoomA/hud.bfont"), base::mem::E_ALLOC_GRX));
    ASSERT_TRUE(pRes->Load());

    engine::render::CRenderFont fontItem;
    // Loading the font item also brings in the atlas, which is why the texture file was written
    // first.
    fontItem.LoadResource(pRes);
    ASSERT_NE(fontItem.GetTexture(), nullptr);
    engine::render::CRenderText text;
    text.Refresh();
    // The text is given the address of the font item, so the font item has to stay alive while the
    // text uses it.
    text.SetFont(&fontItem);
    // A glyph 4 wide is a quarter of the reference width 16, and clip space is 2 wide, so a cell
    // becomes 0.5 wide.
    text.SetReferenceWidth(16);
    text.SetScale(base::math::CVector2D(1.0f, 1.0f));
    text.SetText("AB");
    text.Update(0.016f);
    const qvapi::geom::CGridMesh* pMesh = text.GetMesh();
    ASSERT_NE(pMesh, nullptr);
    ASSERT_NE(pMesh->GetVertexBuffer(), nullptr);
    EXPECT_EQ(pMesh->GetTexture(), fontItem.GetTexture());

    const sprites_test::SImage image = Draw(pMesh->GetVertexBuffer(), pMesh->GetIndexBuffer(), pMesh->GetTexture());
    // Clip x 0..0.5 is pixels 8..12, 0.5..1 pixels 12..16; y 0..-0.5 rows 8..12.
    for (uint32_t y = 9; y < 11; ++y) {
        const uint8_t* pGreen = image.At(9, y);
        const uint8_t* pRed = image.At(14, y);
        EXPECT_GT(pGreen[1], 200) << y;
        EXPECT_LT(pGreen[0], 56) << y;
        EXPECT_GT(pRed[0], 200) << y;
        EXPECT_LT(pRed[1], 56) << y;
    }
    // Nothing below the row or left of the origin.
    EXPECT_EQ(image.At(9, 14)[0] + image.At(9, 14)[1], 0);
    EXPECT_EQ(image.At(4, 9)[0] + image.At(4, 9)[1], 0);

    // The text draws with the font's texture, and the font item depends on the resource, so they
    // are released in that order. The resource was created by hand here, so the test unloads and
    // deletes it itself.
    text.ReleaseGfxItem();
    fontItem.ReleaseGfxItem();
    qvapi::item::CGfxItemManager::GetInstance()->Flush();
    pRes->Unload();
    base::mem::Delete(pRes);
}

}  // namespace
