// Sprites and sprite grids drawn by the engine on the headless 64 x 48 device,
// on stage "Up" (slot 2) of the real GUI manager. The fixture textures are
// made here by the project's render-file writer: "quad" has four coloured
// quadrants (red top left, green top right, blue bottom left, white bottom
// right), "nine" a 3 x 3 block of nine colours. Their sheets declare large
// sizes so that images measure whole screen fractions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "RenderFixture.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/RntVector.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/items/hud/SpriteGrid2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/hud/RenderSpriteGrid.h"
#include "engine/scene/hud/SceneHUDSpriteGrid.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/IntroLogosMode.h"
#include "game/world/fader/ScreenFader.h"
#include "graphics/sprites/GridMesh.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/FadeFX.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Skin.h"
#include "gui/widgets/Sprite.h"
#include "gui/widgets/SpriteGrid.h"
#include "tests/support/gui/TestGUI.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector2D;
using GUI::CGUIManager;
using GUI::CSprite;
using GUI::CSpriteGrid;

namespace {

constexpr int kUpSlot = 2;
constexpr const char* kQuad = "scratch:gui/quad.bctex";
constexpr const char* kNine = "scratch:gui/nine.bctex";

struct SRgb {
    int r, g, b;
};
constexpr SRgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
// The nine blocks of "nine", row by row.
constexpr SRgb kNineColours[9] = {{255, 0, 0},   {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255},
                                  {0, 255, 255}, {128, 0, 0}, {0, 128, 0}, {0, 0, 128}};

class SpriteDrawTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        m_root = std::filesystem::current_path() / "scratch" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "gui");
        ASSERT_NE(Start(), nullptr);
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        d3d9::D3DVIEWPORT9 viewport;
        viewport.Width = renderables_test::kWidth;
        viewport.Height = renderables_test::kHeight;
        for (int iSlot : {0, kUpSlot}) pEngine->SetSceneSlotViewport(iSlot, viewport);
        Texture("quad", 32, 32,
                [](int x, int y) { return y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite); });
        Texture("nine", 30, 30, [](int x, int y) { return kNineColours[(y / 10) * 3 + x / 10]; });
        base::file::CFileManager::GetInstance()->AddDevice(
            CStrId("scratch"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                      (m_root.string() + "/").c_str()));
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        m_gui.Install();
        m_pGui = CGUIManager::GetInstance();
        m_pGui->ShowStage("Up");
    }
    void TearDown() override {
        m_gui.Remove();
        DestroyScriptState();
        if (CEngine* pEngine = CEngine::GetInstancePtr()) {
            pEngine->ClearItems(0);
            pEngine->Shutdown();
            CEngine::DestroyInstance();
        }
        CRenderFixture::TearDown();
        std::filesystem::remove_all(m_root);
    }
    void Texture(const char* szName, int iWidth, int iHeight, const std::function<SRgb(int, int)>& colour) {
        std::string source = std::string("texture\nname gui/") + szName + "\nformat 1 2\nsize " +
                             std::to_string(iWidth) + " " + std::to_string(iHeight) + "\nlevel\n";
        for (int y = 0; y < iHeight; ++y) {
            for (int x = 0; x < iWidth; ++x) {
                const SRgb c = colour(x, y);
                char acPixel[16];
                std::snprintf(acPixel, sizeof(acPixel), "%02X%02X%02XFF ", c.r, c.g, c.b);
                source += acPixel;
            }
            source += "\n";
        }
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
        std::ofstream(m_root / "gui" / (std::string(szName) + ".bctex"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // An item of the sheet from its texture-space rectangle.
    void Item(const char* szItem, const char* szSheet, float fU, float fV, float fDU, float fDV) {
        CProps props;
        props.AddFloat(CRntString("UOffset"), fU);
        props.AddFloat(CRntString("VOffset"), fV);
        props.AddFloat(CRntString("UScale"), fDU);
        props.AddFloat(CRntString("VScale"), fDV);
        ASSERT_NE(m_pGui->AddSpriteSheetItem(szItem, szSheet, props), nullptr);
    }
    // On "Up", tinted 4: the engine colour 1 (the HUD program draws the texture as it is).
    template <class T>
    T* Add(const char* szName) {
        auto* p = base::mem::New<T>(base::mem::E_ALLOC_GUI);
        p->Init(CRntString(szName), nullptr);
        p->SetStage(kUpSlot);
        p->SetColor(engine::spatial::CColor(4.0f, 4.0f, 4.0f, 1.0f));
        if constexpr (std::is_same_v<T, CSpriteGrid>) {
            // The cells take that colour.
            SScriptCallArgs args;
            std::strcpy(args.m_szLetters, "b");
            args.m_values.WriteFormat("b", uint8_t(1));
            p->CallScriptMethod(CRntString("SetUseGlobalColor"), &args, g_pScriptState);
        }
        EXPECT_TRUE(m_pGui->GetRoot()->AddChild(p));
        return p;
    }
    // The GUI redrawn, then one engine frame; the back buffer.
    test::image::SImage Frame(float fDt = 0.016f) {
        m_pGui->RefreshRoot();
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->Update(fDt);
        pEngine->Render();
        engine::render::CRenderSystem::GetInstancePtr()->CopyToBackBuffer();
        test::image::SImage image;
        image.uWidth = renderables_test::kWidth;
        image.uHeight = renderables_test::kHeight;
        image.rgba = ReadBackBuffer();
        return image;
    }
    static SRgb At(const test::image::SImage& image, int x, int y) {
        const uint8_t* p = image.At(uint32_t(x), uint32_t(y));
        return SRgb{p[0], p[1], p[2]};
    }
    static bool Near(const SRgb& a, const SRgb& b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }
    // Each pixel of the rectangle [x0, x1) x [y0, y1) has the colour.
    static void ExpectRect(const test::image::SImage& image, int x0, int y0, int x1, int y1, const SRgb& c,
                           const char* szWhat) {
        int iWrong = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const SRgb p = At(image, x, y);
                if (!Near(p, c) && iWrong++ < 3)
                    ADD_FAILURE() << szWhat << ": pixel " << x << "," << y << " is " << p.r << " " << p.g << " " << p.b;
            }
        EXPECT_EQ(iWrong, 0) << szWhat;
    }
    // The columns (x) of row y whose pixel has the colour, as [first, last + 1).
    static std::pair<int, int> Span(const test::image::SImage& image, int y, const SRgb& c) {
        int iFirst = -1;
        int iEnd = -1;
        for (int x = 0; x < int(image.uWidth); ++x)
            if (Near(At(image, x, y), c)) {
                if (iFirst < 0) iFirst = x;
                iEnd = x + 1;
            }
        return {iFirst, iEnd};
    }
    static qvapi::geom::CGridMesh* Mesh(CSpriteGrid* pGrid) {
        if (pGrid->GetSpriteGrid2D() == nullptr || pGrid->GetSpriteGrid2D()->GetSceneGrid() == nullptr) return nullptr;
        auto* pRender =
            dynamic_cast<engine::render::CRenderSpriteGrid*>(pGrid->GetSpriteGrid2D()->GetSceneGrid()->GetRenderGrid());
        return pRender != nullptr ? pRender->GetMesh() : nullptr;
    }

    std::filesystem::path m_root;
    test::CTestGUI m_gui;
    CGUIManager* m_pGui = nullptr;
};

// A whole-texture item over the middle half of the screen (pixels 16..47 x
// 12..35) shows its quadrants where its placement puts them; FlipX mirrors them.
TEST_F(SpriteDrawTest, AnItemCoversThePixelsOfItsPlacementAndFlipXMirrorsIt) {
    m_pGui->AddSpriteSheet(kQuad, 1200.0f, 720.0f);
    Item("Quad", kQuad, 0.0f, 0.0f, 1.0f, 1.0f);
    CSprite* pSprite = Add<CSprite>("Picture");
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "Quad");
    pSprite->SetAutosize(false);
    pSprite->SetPos(CVector2D(0.25f, 0.25f));
    pSprite->SetSize(CVector2D(0.5f, 0.5f));
    const test::image::SImage drawn = Frame();
    ExpectRect(drawn, 17, 13, 30, 22, kRed, "top left");
    ExpectRect(drawn, 34, 13, 47, 22, kGreen, "top right");
    ExpectRect(drawn, 17, 26, 30, 35, kBlue, "bottom left");
    ExpectRect(drawn, 34, 26, 47, 35, kWhite, "bottom right");
    ExpectRect(drawn, 0, 0, 64, 12, kBlack, "above");
    ExpectRect(drawn, 0, 36, 64, 48, kBlack, "below");
    ExpectRect(drawn, 0, 12, 16, 36, kBlack, "left");
    ExpectRect(drawn, 48, 12, 64, 36, kBlack, "right");
    EXPECT_TRUE(test::image::CompareWithGolden(SPRITE_GOLDEN_DIR, "sprite_item", drawn, 2).bMatch);

    pSprite->SetBoolProperty(CRntString("FlipX"), true);
    const test::image::SImage flipped = Frame();
    ExpectRect(flipped, 17, 13, 30, 22, kGreen, "flipped top left");
    ExpectRect(flipped, 34, 26, 47, 35, kBlue, "flipped bottom right");
}

// "Center" on a sprite half as wide as its image shows the image's middle half at its own size.
TEST_F(SpriteDrawTest, CenterSelectionShowsTheMiddleHalfUnstretched) {
    m_pGui->AddSpriteSheet(kQuad, 1200.0f, 720.0f);
    Item("Quad", kQuad, 0.0f, 0.0f, 1.0f, 1.0f);
    CSprite* pSprite = Add<CSprite>("Window");
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "Quad");
    pSprite->SetStringProperty(CRntString("USelMode"), "Center");
    pSprite->SetAutosize(false);
    pSprite->SetPos(CVector2D(0.25f, 0.0f));
    pSprite->SetSize(CVector2D(0.5f, 1.0f));
    const test::image::SImage drawn = Frame();
    // The image is the whole screen wide: its middle half is u 0.25 .. 0.75, at one pixel per pixel.
    ExpectRect(drawn, 17, 1, 30, 22, kRed, "left of the middle");
    ExpectRect(drawn, 34, 1, 47, 22, kGreen, "right of the middle");
    ExpectRect(drawn, 17, 26, 30, 47, kBlue, "bottom left");
    ExpectRect(drawn, 0, 0, 16, 48, kBlack, "left");
    ExpectRect(drawn, 48, 0, 64, 48, kBlack, "right");
}

// The 9-grid's corner blocks keep their size when the frame grows; the middle column and row stretch.
TEST_F(SpriteDrawTest, ANineGridFrameKeepsItsCornersAtAnySize) {
    // Blocks of 90 texels of a 270-texel sheet: 90/1200 x 90/720 of the screen, 4.8 x 6 pixels.
    m_pGui->AddSpriteSheet(kNine, 270.0f, 270.0f);
    CRntString asNames[9];
    for (int i = 0; i < 9; ++i) {
        asNames[i] = ("Frame" + std::to_string(i)).c_str();
        Item(asNames[i].CStr(), kNine, float(i % 3) / 3.0f, float(i / 3) / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    }
    CSpriteGrid* pGrid = Add<CSpriteGrid>("Frame");
    pGrid->SetPos(CVector2D(0.5f, 0.5f));
    std::pair<int, int> corner[2];
    int i = 0;
    for (float fSize : {0.3f, 0.45f}) {
        pGrid->Set9Grid(asNames, fSize, fSize);
        const test::image::SImage drawn = Frame();
        ASSERT_NE(Mesh(pGrid), nullptr);
        // Find the first row holding the top-left block's colour and measure it there.
        int iRow = -1;
        for (int y = 0; y < 48 && iRow < 0; ++y)
            if (Span(drawn, y, kNineColours[0]).first >= 0) iRow = y;
        ASSERT_GE(iRow, 0) << fSize;
        corner[i] = Span(drawn, iRow, kNineColours[0]);
        const auto top = Span(drawn, iRow, kNineColours[1]);
        const auto right = Span(drawn, iRow, kNineColours[2]);
        // (A filtered pixel may lie between two blocks.)
        EXPECT_NEAR(top.first, corner[i].second, 1) << "the top edge follows the corner";
        EXPECT_NEAR(right.first, top.second, 1) << "the right corner follows the top edge";
        EXPECT_NEAR(right.second - right.first, corner[i].second - corner[i].first, 1) << fSize;
        if (i == 0) {
            EXPECT_TRUE(test::image::CompareWithGolden(SPRITE_GOLDEN_DIR, "sprite_nine_grid", drawn, 2).bMatch);
        }
        ++i;
    }
    EXPECT_EQ(corner[0].second - corner[0].first, corner[1].second - corner[1].first) << "corners keep their size";
}

// Set9Grid's cell sizes: corners 8 x 8 GUI units at (100, 50): columns 16, 2 x 84,
// 16 and rows 2 x 8 / aspect, 2 x 34 / aspect.
TEST_F(SpriteDrawTest, NineGridAndTilingSetTheEngineCellSizes) {
    // 8 GUI units are 9600 design pixels across and 5760 down.
    m_pGui->AddSpriteSheet(kNine, 9600.0f, 5760.0f);
    CRntString asNames[9];
    for (int i = 0; i < 9; ++i) {
        asNames[i] = ("Cell" + std::to_string(i)).c_str();
        Item(asNames[i].CStr(), kNine, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    CSpriteGrid* pGrid = Add<CSpriteGrid>("Sizes");
    asNames[7] = "Missing";
    pGrid->Set9Grid(asNames, 100.0f, 50.0f);
    EXPECT_EQ(pGrid->GetColumns(), 0u) << "nothing unless all nine items exist";
    asNames[7] = "Cell7";
    pGrid->Set9Grid(asNames, 100.0f, 50.0f);
    qvapi::geom::CGridMesh* pMesh = Mesh(pGrid);
    ASSERT_NE(pMesh, nullptr);
    const float fAspect = 64.0f / 48.0f;
    const float afWidths[3] = {16.0f, 2.0f * 84.0f, 16.0f};
    const float afHeights[3] = {2.0f * 8.0f / fAspect, 2.0f * 34.0f / fAspect, 2.0f * 8.0f / fAspect};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pMesh->GetColumnWidth(i), afWidths[i], 1e-3f) << i;
        EXPECT_NEAR(pMesh->GetRowHeight(i), afHeights[i], 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(pGrid->GetLocal().m_transform.m_fSizeX, 100.0f);

    // Tiling an item of local scale (10, 10) over (25, 10): 3 by 1, the last column 5 wide at half the texture.
    m_pGui->AddSpriteSheet(kQuad, 12000.0f, 7200.0f);
    Item("Tile", kQuad, 0.0f, 0.0f, 1.0f, 1.0f);
    CSpriteGrid* pTiles = Add<CSpriteGrid>("Tiles");
    pTiles->SetStringProperty(CRntString("CellDefaultSpriteSheetItem"), "Tile");
    EXPECT_EQ(pTiles->GetCellSpriteImageLocalScale().x, -1.0f) << "before the first draw";
    m_pGui->RefreshRoot();
    const CVector2D vScale = pTiles->GetCellSpriteImageLocalScale();
    EXPECT_FLOAT_EQ(vScale.x, 10.0f);
    EXPECT_FLOAT_EQ(vScale.y, 10.0f);
    pTiles->SetSpriteSheetItemTiling(CRntString("Tile"), 25.0f, 10.0f, false, false);
    EXPECT_EQ(pTiles->GetColumns(), 3u);
    EXPECT_EQ(pTiles->GetRows(), 1u);
    pMesh = Mesh(pTiles);
    ASSERT_NE(pMesh, nullptr);
    EXPECT_NEAR(pMesh->GetColumnWidth(0), 20.0f, 1e-3f);
    EXPECT_NEAR(pMesh->GetColumnWidth(2), 10.0f, 1e-3f) << "the last column is 5 units";
    engine::render::IRenderSpriteGrid* pRender = pTiles->GetSpriteGrid2D()->GetSceneGrid()->GetRenderGrid();
    CVector2D vOrigin;
    CVector2D vFull;
    CVector2D vCut;
    pRender->GetCellTexCoords(0, 0, vOrigin, vFull);
    pRender->GetCellTexCoords(2, 0, vOrigin, vCut);
    EXPECT_NEAR(vCut.x, vFull.x / 2.0f, 2e-4f) << "half the texture";
    EXPECT_NEAR(vCut.y, vFull.y, 1e-6f);

    // Rows counted from the other end: (0, 0) on 4 rows is the engine's row 3.
    pTiles->SetGridSize(1, 4);
    m_pGui->RefreshRoot();
    pTiles->SetCellImageOrigin(0, 0, CVector2D(0.5f, 0.5f));
    pRender = pTiles->GetSpriteGrid2D()->GetSceneGrid()->GetRenderGrid();
    pRender->GetCellTexCoords(0, 3, vOrigin, vFull);
    EXPECT_NEAR(vOrigin.x, (std::floor(0.5f * 12000.0f) + 0.5f) / 12000.0f, 1e-6f);
    pRender->GetCellTexCoords(0, 0, vOrigin, vFull);
    EXPECT_LT(vOrigin.x, 0.01f);
}

// A tiled strip from the screen's centre, 2.5 tiles wide: the cut last column shows the texture's left half only.
TEST_F(SpriteDrawTest, TilingCutsTheLastColumn) {
    // Tiles of 0.2 x 0.2 GUI units: 12.8 x 9.6 pixels.
    m_pGui->AddSpriteSheet(kQuad, 240.0f, 144.0f);
    Item("Tile", kQuad, 0.0f, 0.0f, 1.0f, 1.0f);
    CSpriteGrid* pTiles = Add<CSpriteGrid>("Strip");
    pTiles->SetPos(CVector2D(0.5f, 0.5f));
    pTiles->SetStringProperty(CRntString("CellDefaultSpriteSheetItem"), "Tile");
    m_pGui->RefreshRoot();
    pTiles->SetSpriteSheetItemTiling(CRntString("Tile"), 0.5f, 0.2f, false, false);
    ASSERT_EQ(pTiles->GetColumns(), 3u);
    const test::image::SImage drawn = Frame();
    EXPECT_TRUE(test::image::CompareWithGolden(SPRITE_GOLDEN_DIR, "sprite_tiling", drawn, 2).bMatch);
    // Along a row through the tiles' top halves: red and green alternate, the last part red only.
    int iRow = -1;
    for (int y = 0; y < 48 && iRow < 0; ++y)
        if (Span(drawn, y, kRed).first >= 0) iRow = y;
    ASSERT_GE(iRow, 0);
    const auto red = Span(drawn, iRow, kRed);
    const auto green = Span(drawn, iRow, kGreen);
    EXPECT_GT(red.second, green.second) << "the row ends in red: the cut column has no green";
    EXPECT_NEAR(red.second - red.first, 32, 1) << "2.5 tiles";
}

}  // namespace

namespace {

// The intro logos mode on the real GUI: its black "BackGround" ("WhiteSquare"
// tinted) behind the legal splash "splashlegal", once the fade from black is over.
TEST_F(SpriteDrawTest, TheIntroLogosModeDrawsItsLegalSplash) {
    Texture("white", 4, 4, [](int, int) { return kWhite; });
    m_pGui->AddSpriteSheet("scratch:gui/white.bctex", 1200.0f, 720.0f);
    Item("WhiteSquare", "scratch:gui/white.bctex", 0.0f, 0.0f, 1.0f, 1.0f);
    // The splash takes the top-left quarter of the screen.
    m_pGui->AddSpriteSheet(kQuad, 600.0f, 360.0f);
    Item("splashlegal", kQuad, 0.0f, 0.0f, 1.0f, 1.0f);
    CGameManager* pManager = CGameManager::GetInstance();
    pManager->Init();
    CGameModeBase* pMode = pManager->GetGameMode(CRntString("INTROLOGOS"));
    ASSERT_NE(pMode, nullptr);
    pMode->Enter(CRntString(""));
    auto* pIntro = static_cast<CIntroLogosMode*>(pMode);
    GUI::CDisplayObject* pContainer = pIntro->GetIntroContainer();
    ASSERT_NE(pContainer, nullptr);
    pContainer->SetStage(kUpSlot);
    // Past the fade-in (0.1 s of delay, 1 s of fade), within the 4 s hold.
    for (int i = 0; i < 15; ++i) {
        pMode->Update(0.1f);
        pManager->GetScreenFader()->Update(0.1f);
        Frame(0.1f);
    }
    const test::image::SImage drawn = Frame();
    EXPECT_EQ(pIntro->GetStage(), CIntroLogosMode::E_STAGE_LEGAL);
    // The splash is white: the engine takes a quarter of the GUI colour (its HUD
    // program applies no colour factor), so the texture shows at a quarter.
    ExpectRect(drawn, 1, 1, 15, 11, SRgb{64, 0, 0}, "splash top left");
    ExpectRect(drawn, 18, 1, 31, 11, SRgb{0, 64, 0}, "splash top right");
    ExpectRect(drawn, 1, 14, 15, 23, SRgb{0, 0, 64}, "splash bottom left");
    ExpectRect(drawn, 34, 0, 64, 48, kBlack, "the background right of it");
    ExpectRect(drawn, 0, 26, 64, 48, kBlack, "the background below it");
    EXPECT_TRUE(test::image::CompareWithGolden(SPRITE_GOLDEN_DIR, "intro_legal_splash", drawn, 2).bMatch);
    pMode->Exit(CRntString("MAINMENU"));
    CGameManager::DestroyInstance();
    CCutscenePlayer::DestroyInstance();
    CLiteralTable::DestroyInstance();
}

// ---- Effects and layouts drawn

// A sprite fading from white to red over 1 s: the mix at half time, red at the end.
TEST_F(SpriteDrawTest, AFadeFromWhiteToRedShowsTheMixAndThenRed) {
    m_pGui->AddSpriteSheet(kQuad, 1200.0f, 720.0f);
    Item("White", kQuad, 0.5f, 0.5f, 0.5f, 0.5f);
    CSprite* pSprite = Add<CSprite>("Fading");
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "White");
    pSprite->SetAutosize(false);
    pSprite->SetPos(CVector2D(0.25f, 0.25f));
    pSprite->SetSize(CVector2D(0.5f, 0.5f));
    pSprite->SetFadeColor(engine::spatial::CColor(4.0f, 0.0f, 0.0f, -1.0f));
    pSprite->SetFloatProperty(CRntString("FadeTime"), 1.0f);
    const test::image::SImage before = Frame();
    ExpectRect(before, 17, 13, 47, 35, kWhite, "at the start");
    m_pGui->GetRoot()->Update(0.0f);  // the fade takes its start colour
    m_pGui->GetRoot()->Update(0.5f);
    const test::image::SImage half = Frame();
    ExpectRect(half, 17, 13, 47, 35, SRgb{255, 128, 128}, "half time");
    ExpectRect(half, 0, 0, 64, 12, kBlack, "above");
    EXPECT_TRUE(test::image::CompareWithGolden(SPRITE_GOLDEN_DIR, "sprite_fade_half", half, 2).bMatch);
    m_pGui->GetRoot()->Update(0.5f);
    ExpectRect(Frame(), 17, 13, 47, 35, kRed, "at the end");
}

// A skin's "Selected" state fades green and blue out over ten frames: the
// focused sprite starts white and ends red.
TEST_F(SpriteDrawTest, ASkinStateEnteredByFocusShowsItsStartAndEndColour) {
    m_pGui->AddSpriteSheet(kQuad, 1200.0f, 720.0f);
    Item("White", kQuad, 0.5f, 0.5f, 0.5f, 0.5f);
    GUI::CSkin* pSkin = m_pGui->CreateSkin("Menu");
    ASSERT_NE(pSkin->CreateItemTypeDef(CRntString("Entry"), CRntString(""), nullptr), nullptr);
    base::global::CRntVector<int32_t> frames;
    frames.PushBack(0);
    frames.PushBack(9);
    base::global::CRntVector<float> values;
    values.PushBack(1.0f);
    values.PushBack(0.0f);
    for (const char* szChannel : {"ColorG", "ColorB"})
        ASSERT_TRUE(pSkin->AddOnEnterAnimationTrack<float>(CRntString("Entry"), CRntString("Selected"),
                                                           CRntString(szChannel), frames, values));
    CSprite* pSprite = Add<CSprite>("Entry");
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "White");
    pSprite->SetAutosize(false);
    pSprite->SetPos(CVector2D(0.25f, 0.25f));
    pSprite->SetSize(CVector2D(0.5f, 0.5f));
    pSprite->SetSkin(pSkin);
    pSprite->SetSkinItemTypeName(CRntString("Entry"));
    pSprite->SetFocusable(true);
    m_pGui->SetFocused(pSprite, false);
    m_pGui->GetRoot()->Update(0.0f);
    ExpectRect(Frame(), 17, 13, 47, 35, kWhite, "the first frame");
    m_pGui->GetRoot()->Update(0.3f);
    ExpectRect(Frame(), 17, 13, 47, 35, kRed, "the last frame");
    m_pGui->GetRoot()->Update(0.1f);
    EXPECT_EQ(pSprite->GetAnimations().GetCount(), 0u) << "over past its length";
    ExpectRect(Frame(), 17, 13, 47, 35, kRed, "it stays red");
}

// A sprite blinking to red with period 1 at phase 0.25: weight 0.0625.
TEST_F(SpriteDrawTest, ABlinkingSpriteAtAQuarterPeriodIsNearlyItsOwnColour) {
    m_pGui->AddSpriteSheet(kQuad, 1200.0f, 720.0f);
    Item("White", kQuad, 0.5f, 0.5f, 0.5f, 0.5f);
    CSprite* pSprite = Add<CSprite>("Blinking");
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "White");
    pSprite->SetAutosize(false);
    pSprite->SetPos(CVector2D(0.25f, 0.25f));
    pSprite->SetSize(CVector2D(0.5f, 0.5f));
    pSprite->StartBlink(engine::spatial::CColor(4.0f, 0.0f, 0.0f, 1.0f), -1.0f, 1.0f);
    m_pGui->GetRoot()->Update(0.25f);
    const test::image::SImage drawn = Frame();
    // 4 (1 - 0.0625) = 3.75: 239 of 255 in green and blue.
    ExpectRect(drawn, 17, 13, 47, 35, SRgb{255, 239, 239}, "phase 0.25");
    EXPECT_TRUE(test::image::CompareWithGolden(SPRITE_GOLDEN_DIR, "sprite_blink_quarter", drawn, 2).bMatch);
    m_pGui->GetRoot()->Update(0.25f);
    ExpectRect(Frame(), 17, 13, 47, 35, kRed, "phase 0.5");
}

// Three sprites in a vertical layout over the middle half of the screen's width:
// three slots of 16 rows, each child a tenth of its slot in from both edges.
TEST_F(SpriteDrawTest, AVerticalLayoutDrawsThreeChildrenInTheirSlots) {
    m_pGui->AddSpriteSheet(kQuad, 1200.0f, 720.0f);
    Item("Red", kQuad, 0.0f, 0.0f, 0.5f, 0.5f);
    Item("Green", kQuad, 0.5f, 0.0f, 0.5f, 0.5f);
    Item("Blue", kQuad, 0.0f, 0.5f, 0.5f, 0.5f);
    auto* pColumn = Add<GUI::CDisplayObjectContainer>("Column");
    pColumn->SetPos(CVector2D(0.25f, 0.0f));
    pColumn->SetSize(CVector2D(0.5f, 1.0f));
    pColumn->SetColor(engine::spatial::CColor(1.0f, 1.0f, 1.0f, 1.0f));
    for (const char* szItem : {"Red", "Green", "Blue"}) {
        auto* pSprite = base::mem::New<CSprite>(base::mem::E_ALLOC_GUI);
        pSprite->Init(CRntString(szItem), nullptr);
        pSprite->SetColor(engine::spatial::CColor(4.0f, 4.0f, 4.0f, 1.0f));
        pSprite->SetStringProperty(CRntString("SpriteSheetItem"), szItem);
        pSprite->SetAutosize(false);
        ASSERT_TRUE(pColumn->AddChild(pSprite));
    }
    // Layouts are made by class name: the GUI classes join the type registry.
    RegisterAllTypes();
    CProps params;
    params.SetFloat(CRntString("ElementInnerMarginY"), 0.1f);
    pColumn->SetLayout(CRntString("CVerticalLayout"), &params);
    ShutdownTypeRegistry();
    ASSERT_NE(pColumn->GetLayout(), nullptr);
    const test::image::SImage drawn = Frame();
    // Slot i covers rows 16 i .. 16 i + 16; the child rows 16 i + 1.6 .. 16 i + 14.4.
    ExpectRect(drawn, 17, 3, 47, 14, kRed, "first slot");
    ExpectRect(drawn, 17, 19, 47, 30, kGreen, "second slot");
    ExpectRect(drawn, 17, 35, 47, 46, kBlue, "third slot");
    ExpectRect(drawn, 0, 15, 64, 17, kBlack, "between the first two");
    ExpectRect(drawn, 0, 31, 64, 33, kBlack, "between the last two");
    ExpectRect(drawn, 0, 0, 15, 48, kBlack, "left of the column");
    ExpectRect(drawn, 49, 0, 64, 48, kBlack, "right of the column");
    EXPECT_TRUE(test::image::CompareWithGolden(SPRITE_GOLDEN_DIR, "layout_vertical_three", drawn, 2).bMatch);
}

}  // namespace
