// Labels drawn by the engine on the headless 64 x 48 device, on stage "Up"
// (slot 2) of the real GUI manager. The fixture font "Block" (made here by the
// project's render-file writer) draws every letter as a white block 150 x 60
// design pixels (8 x 4 screen pixels) and the space 75 wide; "quad" is the
// four-colour texture of the sprite tests (red top left, green top right,
// blue bottom left, white bottom right). The engine's HUD program applies no
// colour factor, so a GUI colour draws at a quarter: the labels are tinted 4,
// and embedded pictures (drawn in white) show at a quarter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/IntroLogosMode.h"
#include "game/world/fader/ScreenFader.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Label.h"
#include "tests/support/gui/TestGUI.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector2D;
using GUI::CGUIManager;
using GUI::CLabel;

namespace {

constexpr int kUpSlot = 2;
constexpr const char* kQuad = "scratch:gui/quad.bctex";

struct SRgb {
    int r, g, b;
};
constexpr SRgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Letters 150 x 60 and the space 75 x 60 on the white bottom-right quarter of
// an atlas the table declares 300 x 120, clear elsewhere (the engine draws a
// gap as a cell over texel (0, 0)).
std::string BlockFont() {
    std::string source = "font\ntexture scratch:gui/glyphs.bctex\ntable Main 300 120\nrange 32 59\n";
    source += "glyph 150 60 75 60\nglyph 150 60 150 60\nmap";
    for (int c = 32; c <= 90; ++c) source += c == ' ' ? " 1" : c >= 'A' ? " 2" : " 0";
    return source + "\n";
}

class LabelDrawTest : public renderables_test::CRenderFixture {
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
        Texture("quad", 32, 32, [](int x, int y) {
            return y < 16 ? (x < 16 ? SRgb{255, 0, 0} : SRgb{0, 255, 0}) : (x < 16 ? SRgb{0, 0, 255} : kWhite);
        });
        Texture(
            "glyphs", 16, 16, [](int x, int y) { return x >= 8 && y >= 8 ? kWhite : kBlack; }, true);
        Texture("white", 4, 4, [](int, int) { return kWhite; });
        Put("gui/block.bfont", BlockFont());
        base::file::CFileManager::GetInstance()->AddDevice(
            CStrId("scratch"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                      (m_root.string() + "/").c_str()));
        qvapi::res::InstallFontResourceLoader();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        m_gui.Install();
        m_pGui = CGUIManager::GetInstance();
        m_pGui->ShowStage("Up");
        m_pGui->AddFont("Block", "scratch:gui/block.bfont", "", 0, false);
        ASSERT_NE(m_pGui->GetEngineFont("Block", kUpSlot), nullptr);
    }
    void TearDown() override {
        m_gui.Remove();
        DestroyScriptState();
        if (CEngine* pEngine = CEngine::GetInstancePtr()) {
            pEngine->ClearItems(0);
            pEngine->Shutdown();
            CEngine::DestroyInstance();
        }
        qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_FONT, {});
        CRenderFixture::TearDown();
        std::filesystem::remove_all(m_root);
    }
    // A render file from its source, into the scratch folder.
    void Put(const std::string& name, const std::string& source) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << name << ": " << error;
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // bClearBlack: black texels are clear (alpha 0), as a font atlas's ground is.
    void Texture(const char* szName, int iWidth, int iHeight, const std::function<SRgb(int, int)>& colour,
                 bool bClearBlack = false) {
        std::string source = std::string("texture\nname gui/") + szName + "\nformat 1 2\nsize " +
                             std::to_string(iWidth) + " " + std::to_string(iHeight) + "\nlevel\n";
        for (int y = 0; y < iHeight; ++y) {
            for (int x = 0; x < iWidth; ++x) {
                const SRgb c = colour(x, y);
                char acPixel[16];
                const bool bClear = bClearBlack && c.r == 0 && c.g == 0 && c.b == 0;
                std::snprintf(acPixel, sizeof(acPixel), "%02X%02X%02X%s ", c.r, c.g, c.b, bClear ? "00" : "FF");
                source += acPixel;
            }
            source += "\n";
        }
        Put(std::string("gui/") + szName + ".bctex", source);
    }
    void Item(const char* szItem, const char* szSheet) {
        CProps props;
        props.AddFloat(CRntString("UScale"), 1.0f);
        props.AddFloat(CRntString("VScale"), 1.0f);
        ASSERT_NE(m_pGui->AddSpriteSheetItem(szItem, szSheet, props), nullptr);
    }
    // A label in "Block" on "Up", tinted 4, at the position; a fixed width when above 0.
    CLabel* Label(const char* szName, const char* szText, const char* szAlignment, CVector2D vPos, float fWidth) {
        auto* p = base::mem::New<CLabel>(base::mem::E_ALLOC_GUI);
        p->Init(CRntString(szName), nullptr);
        p->SetStage(kUpSlot);
        p->SetStringProperty(CRntString("Font"), "Block");
        p->SetStringProperty(CRntString("TextAlignment"), szAlignment);
        p->SetColor(engine::spatial::CColor(4.0f, 4.0f, 4.0f, 1.0f));
        p->SetPos(vPos);
        if (fWidth > 0.0f) {
            p->SetAutosize(false);
            p->SetSize(CVector2D(fWidth, 0.1f));
        }
        p->SetStringProperty(CRntString("Text"), szText);
        EXPECT_TRUE(m_pGui->GetRoot()->AddChild(p));
        return p;
    }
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
    // The rows of column x whose pixel has the colour, as [first, last + 1).
    static std::pair<int, int> Column(const test::image::SImage& image, int x, const SRgb& c) {
        int iFirst = -1;
        int iEnd = -1;
        for (int y = 0; y < int(image.uHeight); ++y)
            if (Near(At(image, x, y), c)) {
                if (iFirst < 0) iFirst = y;
                iEnd = y + 1;
            }
        return {iFirst, iEnd};
    }

    std::filesystem::path m_root;
    test::CTestGUI m_gui;
    CGUIManager* m_pGui = nullptr;
};

// The quad's quadrants as the engine draws a picture: at a quarter.
constexpr SRgb kQuarterRed{64, 0, 0}, kQuarterGreen{0, 64, 0}, kQuarterBlue{0, 0, 64};

// "@[Dot]" (the quad at 150 x 60 design pixels: 8 x 4 screen pixels) in labels
// 32 pixels wide from x 16: left from 16, centred from 28, right-aligned up to
// 48.
TEST_F(LabelDrawTest, ALineIsPlacedLeftCentredOrRight) {
    m_pGui->AddSpriteSheet(kQuad, 150.0f, 60.0f);
    Item("Dot", kQuad);
    Label("Left", "@[Dot]", "Left", CVector2D(0.25f, 0.125f), 0.5f);
    Label("Centred", "@[Dot]", "Centered", CVector2D(0.25f, 0.375f), 0.5f);
    Label("Right", "@[Dot]", "Right", CVector2D(0.25f, 0.625f), 0.5f);
    const test::image::SImage drawn = Frame();
    // Each line 4 pixels high from its label's top (rows 6, 18 and 30); the red quarter 4 across.
    const int aiTop[3] = {6, 18, 30};
    const int aiLeft[3] = {16, 28, 40};
    for (int i = 0; i < 3; ++i) {
        const auto red = Span(drawn, aiTop[i] + 1, kQuarterRed);
        EXPECT_NEAR(red.first, aiLeft[i], 1) << "line " << i;
        EXPECT_NEAR(red.second, aiLeft[i] + 4, 1) << "line " << i;
        const auto rows = Column(drawn, aiLeft[i] + 1, kQuarterRed);
        EXPECT_NEAR(rows.first, aiTop[i], 1) << "line " << i;
    }
    EXPECT_TRUE(test::image::CompareWithGolden(LABEL_GOLDEN_DIR, "label_alignment", drawn, 2).bMatch);
}

// "AB" (two white blocks, 16 x 4 pixels) in labels 32 pixels wide from x 16:
// each line's letters draw at its label's place, from its left edge, centred or
// up to its right edge, and from its top down.
TEST_F(LabelDrawTest, ATextLineDrawsAtItsLabelsPlace) {
    Label("Left", "AB", "Left", CVector2D(0.25f, 0.125f), 0.5f);
    Label("Centred", "AB", "Centered", CVector2D(0.25f, 0.375f), 0.5f);
    Label("Right", "AB", "Right", CVector2D(0.25f, 0.625f), 0.5f);
    const test::image::SImage drawn = Frame();
    const int aiTop[3] = {6, 18, 30};
    const int aiLeft[3] = {16, 24, 32};
    for (int i = 0; i < 3; ++i) {
        const auto white = Span(drawn, aiTop[i] + 1, kWhite);
        EXPECT_NEAR(white.first, aiLeft[i], 1) << "line " << i;
        EXPECT_NEAR(white.second, aiLeft[i] + 16, 1) << "line " << i;
        // The line's rows within its band of 12.
        for (int y = aiTop[i] - 3; y < aiTop[i] + 9; ++y) {
            const bool bInLine = y >= aiTop[i] && y < aiTop[i] + 4;
            if (y >= aiTop[i] - 1 && y <= aiTop[i] + 4 && !(y == aiTop[i] + 1 || y == aiTop[i] + 2))
                continue;  // the rows at the edges, a pixel either way
            EXPECT_EQ(Near(At(drawn, aiLeft[i] + 3, y), kWhite), bInLine) << "line " << i << ", row " << y;
        }
    }
    // Nothing at the HUD origin, where a text item draws when its place is lost.
    EXPECT_TRUE(Near(At(drawn, 33, 25), kBlack));
}

// "A@[Quad:0.5]B": the picture at half its natural size (25.6 x 32 pixels)
// after the letter, centred on the line.
TEST_F(LabelDrawTest, AnEmbeddedItemDrawsAtHalfSize) {
    m_pGui->AddSpriteSheet(kQuad, 480.0f, 480.0f);
    Item("Quad", kQuad);
    Label("Half", "A@[Quad:0.5]B", "Left", CVector2D(0.0f, 0.25f), 0.0f);
    const test::image::SImage drawn = Frame();
    // From x 8 (after "A"), 12.8 across and 16 down, its centre on the line's (rows 12 to 16).
    const auto red = Span(drawn, 8, kQuarterRed);
    const auto green = Span(drawn, 8, kQuarterGreen);
    EXPECT_NEAR(red.first, 8, 1);
    EXPECT_NEAR(green.second - red.first, 13, 1) << "half of 25.6";
    const auto rows = Column(drawn, 10, kQuarterRed);
    const auto blue = Column(drawn, 10, kQuarterBlue);
    EXPECT_NEAR(rows.first, 6, 1);
    EXPECT_NEAR(blue.second - rows.first, 16, 1) << "half of 32";
    EXPECT_TRUE(test::image::CompareWithGolden(LABEL_GOLDEN_DIR, "label_half_item", drawn, 2).bMatch);
}

// The intro logos mode back from its cutscene: the engine logo, then the
// autosave notice "AutoSaveLabel" ("#GUI_SAVEICON01#||||||||#GUI_SAVEICON02#")
// through the literal table, here the picture "SaveIcon" over seven empty lines
// and "AB", in "Block" on "Up", once its fade from black is over.
TEST_F(LabelDrawTest, TheIntroLogosModeShowsItsAutoSaveNotice) {
    m_pGui->AddSpriteSheet("scratch:gui/white.bctex", 1200.0f, 720.0f);
    Item("WhiteSquare", "scratch:gui/white.bctex");
    m_pGui->AddSpriteSheet(kQuad, 150.0f, 60.0f);
    Item("SaveIcon", kQuad);
    CLiteralTable* pLiterals = CLiteralTable::GetInstance();
    pLiterals->InitLanguage();
    const std::string image = std::string("HEADER01") + "GUI_SAVEICON01##@[SaveIcon]\nGUI_SAVEICON02##AB\n";
    pLiterals->Parse(image.data(), image.size());
    CGameManager* pManager = CGameManager::GetInstance();
    pManager->Init();
    auto* pIntro = static_cast<CIntroLogosMode*>(pManager->GetGameMode(CRntString("INTROLOGOS")));
    ASSERT_NE(pIntro, nullptr);
    pIntro->Enter(CRntString("CUTSCENE"));
    ASSERT_NE(pIntro->GetIntroContainer(), nullptr);
    pIntro->GetIntroContainer()->SetStage(kUpSlot);
    CLabel* pLabel = CLabel::Find(pIntro->GetIntroContainer(), "AutoSaveLabel");
    ASSERT_NE(pLabel, nullptr);
    pLabel->SetStringProperty(CRntString("Font"), "Block");
    EXPECT_STREQ(pLabel->GetText().CStr(), "@[SaveIcon]||||||||AB");
    // The engine logo's 3 s and its 1 s fade, then the notice's fade-in (0.1 s of delay, 1 s of fade).
    for (int i = 0; i < 56; ++i) {
        pIntro->Update(0.1f);
        pManager->GetScreenFader()->Update(0.1f);
        Frame(0.1f);
    }
    ASSERT_EQ(pIntro->GetStage(), CIntroLogosMode::E_STAGE_AUTOSAVE);
    const test::image::SImage drawn = Frame();
    EXPECT_EQ(pLabel->GetNumPages(), 1);
    ASSERT_EQ(pLabel->GetPage(0)->m_lines.GetCount(), 9u) << "the picture, seven empty lines and the text";
    // The label (as wide as "AB", 16 pixels) centred across the top; the picture centred in it.
    const auto red = Span(drawn, 1, kQuarterRed);
    EXPECT_NEAR(red.first, 28, 1);
    EXPECT_NEAR(red.second, 32, 1);
    EXPECT_TRUE(test::image::CompareWithGolden(LABEL_GOLDEN_DIR, "intro_autosave_label", drawn, 2).bMatch);
    pIntro->Exit(CRntString("MAINMENU"));
    CGameManager::DestroyInstance();
    CCutscenePlayer::DestroyInstance();
    CLiteralTable::DestroyInstance();
}

}  // namespace
