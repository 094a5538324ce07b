// The message system and the HUD drawn by the engine on the headless 64 x 48
// device over the real GUI manager: a "Dialog" message's label shows its text
// on stage "Up" (slot 2), and the HUD's first fade channel drives the blend of
// the stage "PlayerHUD" (slot 6) at full and at the faint 0.25. The fixture
// font "Block" draws every letter as a white block 150 x 60 design pixels
// (8 x 4 screen pixels); "white" is a white texture. The engine's HUD program
// applies no colour factor, so the label and the sprite are tinted 4.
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
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "gui/core/Stage.h"
#include "gui/hud/HUD.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Sprite.h"
#include "tests/support/gui/TestGUI.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector2D;
using GUI::CGUIManager;
using GUI::CHUD;
using GUI::CLabel;

namespace {

// Widgets are put on a stage by these numbers while the tests find stages by name, so the numbers
// have to stay in step with the stages "Up" and "PlayerHUD".
constexpr int kUpSlot = 2;
constexpr int kPlayerHUDSlot = 6;
constexpr const char* kWhiteTexture = "scratch:gui/white.bctex";

struct SRgb {
    int r, g, b;
};
constexpr SRgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Letters 150 x 60 and the space 75 x 60 on the white bottom-right quarter of an atlas declared 300 x 120.
std::string BlockFont() {
    // The range starts at character 32 and holds 59 characters, so it ends at 90, the letter Z.
    // The map has to supply one entry for each of them.
    std::string source = "font\ntexture scratch:gui/glyphs.bctex\ntable Main 300 120\nrange 32 59\n";
    source += "glyph 150 60 75 60\nglyph 150 60 150 60\nmap";
    // The entries count the glyphs from 1: the space takes the first, A to Z the second, and 0
    // gives a character neither. Testing for 'A' or above is enough because the loop stops at Z.
    for (int c = 32; c <= 90; ++c) source += c == ' ' ? " 1" : c >= 'A' ? " 2" : " 0";
    return source + "\n";
}

class HUDDrawTest : public renderables_test::CRenderFixture {
protected:
    // The order matters: the device comes first, then the engine, the files, the file device and
    // font loader, the script state and the GUI, and last the font, whose loading needs all the
    // earlier steps.
    void SetUp() override {
        CRenderFixture::SetUp();
        // The folder is named after the running test, so tests do not share files, and it is
        // emptied first in case an earlier run left something behind.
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
        for (int iSlot : {0, kUpSlot, kPlayerHUDSlot}) pEngine->SetSceneSlotViewport(iSlot, viewport);
        // White starts at texel 8 in both directions, the bottom-right quarter. The font declares
        // the same atlas as 300 x 120, so its glyph origin of 150, 60 falls on that corner.
        Texture("glyphs", 16, 16, [](int x, int y) { return x >= 8 && y >= 8 ? kWhite : kBlack; });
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
        // Stops here if the font did not load; otherwise the fault would surface later as a frame
        // without letters.
        ASSERT_NE(m_pGui->GetEngineFont("Block", kUpSlot), nullptr);
    }
    void TearDown() override {
        // Taken down in reverse: the GUI goes before the script state and the engine, and the base
        // fixture's part comes last.
        m_gui.Remove();
        DestroyScriptState();
        // TearDown also runs when an ASSERT has cut SetUp short, so the engine may not exist and
        // is asked for by pointer.
        if (CEngine* pEngine = CEngine::GetInstancePtr()) {
            pEngine->ClearItems(0);
            pEngine->Shutdown();
            CEngine::DestroyInstance();
        }
        qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_FONT, {});
        CRenderFixture::TearDown();
        std::filesystem::remove_all(m_root);
    }
    // Compiles a text source into the binary resource and writes it below the test's folder, where
    // the subfolder must already exist. A failed ASSERT leaves only this function, so the caller
    // goes on, though the test is marked as failed.
    void Put(const std::string& name, const std::string& source) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << name << ": " << error;
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Writes each texel as eight hex digits with full alpha, so white becomes "FFFFFFFF". Channels
    // have to stay within 0 to 255 to keep to two digits each.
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
        Put(std::string("gui/") + szName + ".bctex", source);
    }
    // The GUI root is refreshed first so that changes made by the test reach this frame. The
    // picture is copied to the back buffer before it is read. The HUD's Update is not called here;
    // the test steps the fades itself.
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
    // Pixels whose red channel is at least the level.
    static int CountAtLeast(const test::image::SImage& image, int iLevel) {
        int iCount = 0;
        for (int y = 0; y < int(image.uHeight); ++y)
            for (int x = 0; x < int(image.uWidth); ++x) iCount += At(image, x, y).r >= iLevel ? 1 : 0;
        return iCount;
    }

    std::filesystem::path m_root;
    test::CTestGUI m_gui;
    CGUIManager* m_pGui = nullptr;
};

// A "Dialog" style whose display object is a label: nothing shows until the
// message "AB" is queued; then its two letter blocks (8 x 4 pixels each) show.
TEST_F(HUDDrawTest, ADialogShowsItsText) {
    m_pGui->CreateMessageManager();
    GUI::CMessageManager* pMessages = m_pGui->GetMessageManager();
    auto* pLabel = base::mem::New<CLabel>(base::mem::E_ALLOC_GUI);
    pLabel->Init(CRntString("DialogLabel"), nullptr);
    pLabel->SetStage(kUpSlot);
    pLabel->SetStringProperty(CRntString("Font"), "Block");
    pLabel->SetColor(engine::spatial::CColor(4.0f, 4.0f, 4.0f, 1.0f));
    pLabel->SetPos(CVector2D(0.25f, 0.25f));
    // The label starts switched off, so the first frame proves that it is the queued message that
    // turns it on.
    pLabel->SetEnabled(false);
    pMessages->AddMessageStyle("Dialog", pLabel, nullptr);
    EXPECT_EQ(CountAtLeast(Frame(), 200), 0) << "no message: the style's object is off";
    ASSERT_EQ(pMessages->ShowMessage("Dialog", "AB", nullptr), 0);
    EXPECT_TRUE(pLabel->GetLocal().m_bEnabled);
    EXPECT_STREQ(pLabel->GetRawText().CStr(), "AB");
    const test::image::SImage drawn = Frame();
    // Two letters of 8 x 4 pixels make 64 bright pixels; the tolerance of 8 leaves room for the
    // edges of the blocks.
    EXPECT_NEAR(CountAtLeast(drawn, 200), 2 * 8 * 4, 8) << "two letter blocks";
    EXPECT_TRUE(test::image::CompareWithGolden(HUD_GOLDEN_DIR, "message_dialog_text", drawn, 2).bMatch);
    pMessages->AcceptShownMessage();
    EXPECT_EQ(CountAtLeast(Frame(), 200), 0) << "accepted: hidden";
}

// A white sprite on "PlayerHUD" at the HUD's channel 0 opacity: full white, then a quarter.
TEST_F(HUDDrawTest, ThePlayerStageDrawsAtFullAndAtTheFaintLevel) {
    m_pGui->AddSpriteSheet(kWhiteTexture, 1200.0f, 720.0f);
    CProps item;
    item.AddFloat(CRntString("UScale"), 1.0f);
    item.AddFloat(CRntString("VScale"), 1.0f);
    ASSERT_NE(m_pGui->AddSpriteSheetItem("White", kWhiteTexture, item), nullptr);
    auto* pSprite = base::mem::New<GUI::CSprite>(base::mem::E_ALLOC_GUI);
    pSprite->Init(CRntString("Bar"), nullptr);
    pSprite->SetStage(kPlayerHUDSlot);
    pSprite->SetColor(engine::spatial::CColor(4.0f, 4.0f, 4.0f, 1.0f));
    pSprite->SetStringProperty(CRntString("SpriteSheetItem"), "White");
    // Automatic sizing is turned off so that the size set below is the one that counts.
    pSprite->SetAutosize(false);
    pSprite->SetPos(CVector2D(0.0f, 0.0f));
    pSprite->SetSize(CVector2D(0.5f, 0.25f));
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pSprite));
    auto* pHUD = base::mem::New<CHUD>(base::mem::E_ALLOC_GUI);
    pHUD->Init(CRntString("HUD"), nullptr);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pHUD));

    pHUD->SetFadeState(0, CHUD::E_FADE_SHOWN);
    // Setting the state is not enough by itself: the update is what passes the channel's opacity
    // to the stage as its blend override.
    pHUD->Update(0.016f);
    EXPECT_FLOAT_EQ(m_pGui->FindStage("PlayerHUD")->GetBlendOverride(), 1.0f);
    const test::image::SImage full = Frame();
    EXPECT_GE(At(full, 8, 4).r, 250);
    EXPECT_TRUE(test::image::CompareWithGolden(HUD_GOLDEN_DIR, "player_hud_full", full, 2).bMatch);

    pHUD->SetFadeState(0, CHUD::E_FADE_FALL_TO_FAINT);
    // The fall from 1 to 0.25 runs at 2 a second and takes 0.375 s, or 24 steps of 1/64 s, and one
    // more step changes the state. 30 steps leave a margin, and the faint level holds through
    // them.
    for (int i = 0; i < 30; ++i) pHUD->Update(1.0f / 64.0f);
    EXPECT_EQ(pHUD->GetFadeState(0), CHUD::E_FADE_FAINT_FROM_ABOVE);
    EXPECT_FLOAT_EQ(m_pGui->FindStage("PlayerHUD")->GetBlendOverride(), 0.25f);
    const test::image::SImage faint = Frame();
    // 0.25 of 255 is 63.75, hence 64; the tolerance covers rounding on the way to the back buffer.
    EXPECT_NEAR(At(faint, 8, 4).r, 64, 4) << "a quarter of white";
    EXPECT_EQ(At(faint, 48, 40).r, 0) << "outside the sprite";
    EXPECT_TRUE(test::image::CompareWithGolden(HUD_GOLDEN_DIR, "player_hud_faint", faint, 2).bMatch);
}

}  // namespace
