// HUD handles made by the engine's creators, placed in HUD slot 1 and drawn
// on the headless 64 x 48 device: a sprite and a 3 x 2 grid land on the
// pixels their rectangles give, and a text's glyphs where the font puts them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "base/file/AutoManagedBuffer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Font.h"
#include "engine/items/hud/ScreenFade.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/items/hud/SpriteGrid2D.h"
#include "engine/items/hud/Text2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/hud/SceneHUDSpriteGrid.h"
#include "engine/scene/items/SceneItem.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/manager/SceneSlot.h"
#include "engine/scene/registry/Scene.h"
#include "engine/scene/services/ISceneCamera.h"
#include "graphics/res/RenderRes.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

using base::global::CStrId;
using base::math::CVector2D;
using engine::spatial::CColor;
using namespace engine::items::hud;

namespace {

// The slot's camera: a scene item that sees everything.
class CHudCamera : public engine::scene::sceneItems::CSceneItem, public engine::scene::services::ISceneCamera {
public:
    CHudCamera() { AddInterface(kInterfaceName, static_cast<ISceneCamera*>(this)); }
    void Activate() override {}
    void Deactivate() override {}
    void SetAspect(float) override {}
    bool IsSphereInView(const engine::spatial::CSphere&, const base::math::CVector3D*) override { return true; }
    engine::render::IRenderItem* GetRenderItem() override { return nullptr; }
};

constexpr int kSlot = 1;

class HudDrawTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        m_root = std::filesystem::current_path() / "scratch" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "RoomA");
    }
    void TearDown() override {
        if (CEngine* pEngine = CEngine::GetInstancePtr()) {
            for (engine::items::IItem* p : m_items) pEngine->DestroyItem(p);
            pEngine->ClearItems(0);
            if (engine::scene::CSceneSlot* pSlot = pEngine->GetSceneSlot(kSlot)) pSlot->SetScene(nullptr);
        }
        base::mem::Delete(m_pScene);
        CEngine::DestroyInstance();
        for (qvapi::res::CRenderRes* p : m_resources) {
            p->Unload();
            base::mem::Delete(p);
        }
        CRenderFixture::TearDown();
        std::filesystem::remove_all(m_root);
    }

    // The render system, the engine over a scene manager, and slot 1 with a
    // HUD scene, the camera and the whole 64 x 48 viewport.
    CEngine* StartEngine() {
        EXPECT_NE(Start(), nullptr);
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        engine::scene::CSceneSlot* pSlot = pEngine->GetSceneSlot(kSlot);
        EXPECT_NE(pSlot, nullptr);
        m_pScene =
            base::mem::New<engine::scene::CScene>(base::mem::E_ALLOC_GRX, engine::scene::CScene::E_ORGANIZER_HUD, 32);
        m_pScene->Init();
        pSlot->SetScene(m_pScene);
        pSlot->SetCamera(&m_camera);
        d3d9::D3DVIEWPORT9 viewport;
        viewport.Width = renderables_test::kWidth;
        viewport.Height = renderables_test::kHeight;
        pSlot->SetViewport(viewport);
        pSlot->SetColorClear(true);
        return pEngine;
    }
    template <class T>
    T* Keep(T* p) {
        EXPECT_NE(p, nullptr);
        m_items.push_back(p);
        return p;
    }
    // The slot's update and draw; the back buffer.
    test::image::SImage Frame() {
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->GetSceneSlot(kSlot)->Update(0.016f);
        pEngine->GetSceneSlot(kSlot)->Render();
        // The HUD chain draws into the frame's target; the final blit puts it on the back buffer.
        engine::render::CRenderSystem::GetInstancePtr()->CopyToBackBuffer();
        test::image::SImage image;
        image.uWidth = renderables_test::kWidth;
        image.uHeight = renderables_test::kHeight;
        image.rgba = ReadBackBuffer();
        EXPECT_EQ(image.rgba.size(), size_t(image.uWidth) * image.uHeight * 4);
        return image;
    }
    void PutFile(const std::string& name, const std::string& source) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A render resource from a source, loaded (its dependencies come from the scratch folder).
    qvapi::res::CRenderRes* Resource(const std::string& source, const char* szName) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
        auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
            base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
        std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
        auto* pRes = static_cast<qvapi::res::CRenderRes*>(
            qvapi::res::CRenderRes::Create(pBuffer, CStrId(szName), base::mem::E_ALLOC_GRX));
        EXPECT_TRUE(pRes->Load());
        m_resources.push_back(pRes);
        return pRes;
    }
    // Reads files from the scratch folder from now on.
    void UseScratchFiles() {
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("scratch"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                 (m_root.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(CStrId("scratch"));
    }

    std::filesystem::path m_root;
    CHudCamera m_camera;
    engine::scene::CScene* m_pScene = nullptr;
    std::vector<engine::items::IItem*> m_items;
    std::vector<qvapi::res::CRenderRes*> m_resources;
};

bool IsColour(const uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
    auto near = [](uint8_t a, uint8_t e) { return a + 2 >= e && a <= e + 2; };
    return near(p[0], r) && near(p[1], g) && near(p[2], b);
}

struct SRect {
    uint32_t x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
    bool Holds(uint32_t x, uint32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Every pixel of the inner rectangle has the colour, none outside the outer one.
void ExpectRect(const test::image::SImage& image, const SRect& inner, const SRect& outer, uint8_t r, uint8_t g,
                uint8_t b) {
    uint32_t uInside = 0, uOutside = 0;
    for (uint32_t y = 0; y < image.uHeight; ++y)
        for (uint32_t x = 0; x < image.uWidth; ++x) {
            if (!IsColour(image.At(x, y), r, g, b)) continue;
            if (inner.Holds(x, y)) ++uInside;
            if (!outer.Holds(x, y)) ++uOutside;
        }
    EXPECT_EQ(uInside, (inner.x1 - inner.x0) * (inner.y1 - inner.y0))
        << "colour " << int(r) << " " << int(g) << " " << int(b);
    EXPECT_EQ(uOutside, 0u) << "colour " << int(r) << " " << int(g) << " " << int(b);
}

void ExpectRect(const test::image::SImage& image, const SRect& rect, uint8_t r, uint8_t g, uint8_t b) {
    ExpectRect(image, rect, rect, r, g, b);
}

// A 4 x 4 white texture.
std::string WhiteTexture() {
    std::string text = "texture\nname RoomA/white\nformat 1 2\nsize 4 4\nlevel\n";
    for (int y = 0; y < 4; ++y) text += "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF\n";
    return text;
}

// The creators give each handle the next id, register it under it, and the
// slot takes the handles that own a scene item.
TEST_F(HudDrawTest, TheCreatorsRegisterHandlesThatJoinTheSlot) {
    CEngine* pEngine = StartEngine();
    uint32_t auIds[5] = {};
    engine::items::IItem* apItems[5] = {
        Keep(pEngine->CreateSprite2D(nullptr, &auIds[0])), Keep(pEngine->CreateSpriteGrid2D(nullptr, &auIds[1])),
        Keep(pEngine->CreateText2D(&auIds[2])), Keep(pEngine->CreateFont(nullptr, &auIds[3])),
        Keep(pEngine->CreateScreenFade(&auIds[4]))};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pEngine->FindItem(auIds[i]), apItems[i]) << i;
        if (i > 0) {
            EXPECT_EQ(auIds[i], auIds[i - 1] + 1) << i;
        }
        EXPECT_EQ(pEngine->AddItemToSceneSlot(apItems[i], kSlot), i != 3) << "all but the font join the slot";
    }
    EXPECT_EQ(apItems[0]->GetSceneItem()->GetScene(), m_pScene);
    EXPECT_EQ(apItems[0]->GetSceneSlot(), kSlot);
    // A missing texture leaves the sprite without one; it still draws its colour.
    EXPECT_EQ(apItems[0]->GetResource(), nullptr);
}

// A red sprite at (-0.5, -0.375) of size (0.25, 0.1875) covers pixels 8..23 x
// 6..17 (x: (p ± s + 1) 32; y: (1 + a (p ± s)) 24, a = 64 / 48); a 3 x 2 grid
// of cells 0.25 x 0.1875 from the centre covers 32..55 x 24..35, its cells
// coloured one by one.
TEST_F(HudDrawTest, ASpriteAndAGridLandOnTheirRectangles) {
    CEngine* pEngine = StartEngine();
    // The built-in HUD program samples stage 0 even without a texture: both take a white one.
    PutFile("RoomA/white.bctex", WhiteTexture());
    UseScratchFiles();
    CSprite2D* pSprite = Keep(pEngine->CreateSprite2D("RoomA/white.bctex"));
    ASSERT_NE(pSprite->GetResource(), nullptr);
    EXPECT_EQ(pSprite->GetRenderValueA(), 4u) << "the texture's width";
    EXPECT_EQ(pSprite->GetRenderValueB(), 4u);
    pSprite->SetPosition(CVector2D(-0.5f, -0.375f), 0.0f);
    pSprite->SetSize(CVector2D(0.25f, 0.1875f));
    pSprite->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(pEngine->AddItemToSceneSlot(pSprite, kSlot));

    CSpriteGrid2D* pGrid = Keep(pEngine->CreateSpriteGrid2D("RoomA/white.bctex"));
    pGrid->SetMeshScalar(0.25f);
    pGrid->SetGridSize(3, 2);
    for (int i = 0; i < 2; ++i) pGrid->SetRowSize(i, 0.1875f);
    const CColor aColours[3][2] = {{CColor(0, 1, 0, 1), CColor(0, 0, 1, 1)},
                                   {CColor(1, 1, 0, 1), CColor(0, 1, 1, 1)},
                                   {CColor(1, 0, 1, 1), CColor(1, 1, 1, 1)}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) pGrid->SetCellColor(i, j, aColours[i][j]);
    ASSERT_TRUE(pEngine->AddItemToSceneSlot(pGrid, kSlot));

    const test::image::SImage image = Frame();
    ExpectRect(image, {8, 6, 24, 18}, 255, 0, 0);
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 2; ++j) {
            SCOPED_TRACE(testing::Message() << "cell " << i << " " << j);
            const CColor& c = aColours[i][j];
            ExpectRect(image, {32 + 8 * i, 24 + 6 * j, 40 + 8 * i, 30 + 6 * j}, uint8_t(c.r * 255), uint8_t(c.g * 255),
                       uint8_t(c.b * 255));
        }
    EXPECT_TRUE(test::image::CompareWithGolden(HUD_GOLDEN_DIR, "hud_sprite_grid", image, 2).bMatch);
    EXPECT_FLOAT_EQ(pGrid->GetSceneGrid()->GetAspectRatio(), 64.0f / 48.0f) << "the slot's aspect";
    // A viewport without height keeps the aspect found before.
    d3d9::D3DVIEWPORT9 flat;
    flat.Width = renderables_test::kWidth;
    pEngine->GetSceneSlot(kSlot)->SetViewport(flat);
    pEngine->GetSceneSlot(kSlot)->Update(0.016f);
    EXPECT_FLOAT_EQ(pGrid->GetSceneGrid()->GetAspectRatio(), 64.0f / 48.0f);
    d3d9::D3DVIEWPORT9 full;
    full.Width = renderables_test::kWidth;
    full.Height = renderables_test::kHeight;
    pEngine->GetSceneSlot(kSlot)->SetViewport(full);

    // Hidden, the sprite is gone from the next frame.
    pSprite->SetVisible(false);
    const test::image::SImage hidden = Frame();
    ExpectRect(hidden, {0, 0, 0, 0}, 255, 0, 0);
}

// An 8 x 4 atlas of a red and a green 4 x 4 square; the font makes 'A' the
// green glyph and 'B' the red one. "AB" in the 64-pixel-wide slot draws each
// glyph at its own size from the centre: 'A' on 32..35 x 24..27, 'B' on 36..39.
// The glyphs' edge columns mix with the neighbouring texels (linear filtering),
// so only their inner columns are pure.
TEST_F(HudDrawTest, AFontsGlyphsRenderWhereTheFontPlacesThem) {
    CEngine* pEngine = StartEngine();
    std::string atlas = "texture\nname RoomA/atlas\nformat 1 2\nsize 8 4\nlevel\n";
    for (int y = 0; y < 4; ++y) atlas += "FF0000FF FF0000FF FF0000FF FF0000FF 00FF00FF 00FF00FF 00FF00FF 00FF00FF\n";
    PutFile("RoomA/atlas.bctex", atlas);
    UseScratchFiles();
    std::string font =
        "font\ntexture RoomA/atlas.bctex\ntable Main 8 4\nrange 32 35\nglyph 4 0 4 4\nglyph 0 0 4 4\nmap 1";
    for (int i = 1; i < 33; ++i) font += " 0";
    font += " 1 2\n";
    CFont* pFont = Keep(pEngine->CreateFont(nullptr));
    pFont->SetResource(Resource(font, "RoomA/hud.bfont"));
    EXPECT_EQ(pFont->GetCharWidth('A', 0), 4);
    EXPECT_EQ(pFont->GetCharHeight('A', 0), 4);

    CText2D* pText = Keep(pEngine->CreateText2D());
    pText->SetFont(pFont);
    pText->SetText("AB");
    ASSERT_TRUE(pEngine->AddItemToSceneSlot(pText, kSlot));

    const test::image::SImage image = Frame();
    ExpectRect(image, {33, 24, 36, 28}, {32, 24, 36, 28}, 0, 255, 0);
    ExpectRect(image, {37, 24, 40, 28}, {36, 24, 40, 28}, 255, 0, 0);
    EXPECT_TRUE(test::image::CompareWithGolden(HUD_GOLDEN_DIR, "hud_text", image, 2).bMatch);
}

}  // namespace
