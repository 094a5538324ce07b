// A screen built by a script through the "GUI" library, drawn by the engine on
// the headless 64 x 48 device: a container under "[Root]" on stage "Up" and a
// label in it whose text is set by SetLabelText. The fixture font "Block"
// (made here by the project's render-file writer) draws every letter as a
// white block 8 x 4 screen pixels; "@[Dot]" is the four-colour picture of the
// label tests (red, green, blue and white quarters) at 8 x 4 pixels. The
// engine draws a text item from the HUD origin whatever its position, so the
// label's place shows through its picture, which the label places itself.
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
#include "game/core/script/SScriptApiTables.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Label.h"
#include "script/ScriptApi.h"
#include "script/types/DisplayObjectScriptType.h"
#include "tests/support/gui/TestGUI.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using GUI::CGUIManager;

namespace {

constexpr int kUpSlot = 2;
constexpr const char* kQuad = "scratch:gui/quad.bctex";

struct SRgb {
    int r, g, b;
};
constexpr SRgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
// The picture's red quarter as the engine draws a picture: at a quarter.
constexpr SRgb kQuarterRed{64, 0, 0};

// Letters 150 x 60 and the space 75 x 60 on the white bottom-right quarter of
// an atlas the table declares 300 x 120.
std::string BlockFont() {
    std::string source = "font\ntexture scratch:gui/glyphs.bctex\ntable Main 300 120\nrange 32 59\n";
    source += "glyph 150 60 75 60\nglyph 150 60 150 60\nmap";
    for (int c = 32; c <= 90; ++c) source += c == ' ' ? " 1" : c >= 'A' ? " 2" : " 0";
    return source + "\n";
}

class GuiScriptDrawTest : public renderables_test::CRenderFixture {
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
        Texture("glyphs", 16, 16, [](int x, int y) { return x >= 8 && y >= 8 ? kWhite : kBlack; });
        Put("gui/block.bfont", BlockFont());
        base::file::CFileManager::GetInstance()->AddDevice(
            CStrId("scratch"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                      (m_root.string() + "/").c_str()));
        qvapi::res::InstallFontResourceLoader();
        if (FindType(CRntString("CDisplayObjectContainer")) == nullptr) {
            RegisterAllTypes();
        }
        SScriptApiTables tables;
        AddScriptApiTables(tables);
        SetScriptApiTables(tables);
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        m_gui.Install();
        InstallDisplayObjectScriptValues();
        m_pGui = CGUIManager::GetInstance();
        m_pGui->AddFont("Block", "scratch:gui/block.bfont", "", 0, false);
        ASSERT_NE(m_pGui->GetEngineFont("Block", kUpSlot), nullptr);
        m_pGui->AddSpriteSheet(kQuad, 150.0f, 60.0f);
        CProps props;
        props.AddFloat(CRntString("UScale"), 1.0f);
        props.AddFloat(CRntString("VScale"), 1.0f);
        ASSERT_NE(m_pGui->AddSpriteSheetItem("Dot", kQuad, props), nullptr);
    }
    void TearDown() override {
        m_gui.Remove();
        DestroyScriptState();
        SetScriptApiTables(SScriptApiTables());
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
    // Runs the script text; "" when it ran, else its error.
    std::string Run(const std::string& code) {
        lua_State* L = g_pScriptState;
        if (luaL_loadbuffer(L, code.data(), code.size(), "screen") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    test::image::SImage Frame() {
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->Update(0.016f);
        pEngine->Render();
        engine::render::CRenderSystem::GetInstancePtr()->CopyToBackBuffer();
        test::image::SImage image;
        image.uWidth = renderables_test::kWidth;
        image.uHeight = renderables_test::kHeight;
        image.rgba = ReadBackBuffer();
        return image;
    }
    static bool Near(const uint8_t* p, const SRgb& c) {
        return std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3;
    }

    std::filesystem::path m_root;
    test::CTestGUI m_gui;
    CGUIManager* m_pGui = nullptr;
};

// The screen script: the stage shown, a panel at (0.25, 0.25) under the root,
// a label in it tinted 4 (a float entry needs its point), the text set last.
TEST_F(GuiScriptDrawTest, AScriptBuiltLabelDrawsWhereItsPanelPutsIt) {
    ASSERT_EQ(Run("GUI.SetStageEnabled('Up', true) "
                  "local panel = GUI.CreateDisplayObject('[Root]', 'Panel', 'CDisplayObjectContainer', "
                  "{StageID = 'Up', X = 0.25, Y = 0.25}) "
                  "GUI.CreateDisplayObject(panel, 'Title', 'CLabel', "
                  "{Font = 'Block', ColorR = 4.5, ColorG = 4.5, ColorB = 4.5}) "
                  "GUI.SetLabelText('Panel.Title', '@[Dot]AB') "
                  "GUI.ForceRedraw()"),
              "");
    GUI::CLabel* pLabel = static_cast<GUI::CLabel*>(m_gui.Find("Panel.Title"));
    ASSERT_NE(pLabel, nullptr);
    EXPECT_STREQ(pLabel->GetText().CStr(), "@[Dot]AB");
    const test::image::SImage drawn = Frame();
    // The picture's red quarter at the panel's place: x 16, y 12 (a quarter of 64 by 48).
    EXPECT_TRUE(Near(drawn.At(17, 13), kQuarterRed));
    EXPECT_TRUE(test::image::CompareWithGolden(SCRIPT_GUI_GOLDEN_DIR, "script_panel_label", drawn, 2).bMatch);
}

}  // namespace
