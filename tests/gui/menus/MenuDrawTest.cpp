// Menus drawn by the engine on the headless 64 x 48 device, on stage "Up"
// (slot 2) of the real GUI manager: a scroll pane scrolling its content, the
// main menu's list of four skinned rows with the first selected (the front
// end's first screen), and a page of the leaderboards menu. "white" is a white
// texture whose sheet sizes give the pictures and the rows' bars. The engine's
// HUD program applies no colour factor, so a GUI colour draws at a quarter:
// pictures are tinted up to 4. Its built-in program draws no alpha mask, and
// text lines draw from the HUD origin (the label places the text item, not its
// render text): the rows' texts show through pictures from the literal table,
// or are read back from the labels.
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
#include "base/global/RntVector.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/literals/LiteralTable.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Skin.h"
#include "gui/menus/MenuScoreBoard.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/List.h"
#include "gui/widgets/MenuEntryDataSet.h"
#include "gui/widgets/ScrollMenuEntryItemRenderer.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/Sprite.h"
#include "services/scoreboards/ScoreboardDefinition.h"
#include "services/scoreboards/ScoreboardManager.h"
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
constexpr const char* kWhite = "scratch:gui/white.bctex";
constexpr const char* kBars = "scratch:gui/bars.bctex";

struct SRgb {
    int r, g, b;
};
constexpr SRgb kBlackRgb{0, 0, 0}, kWhiteRgb{255, 255, 255};

// Letters and digits 150 x 60 and the space 75 x 60 on the white bottom-right
// quarter of an atlas the table declares 300 x 120.
std::string BlockFont() {
    std::string source = "font\ntexture scratch:gui/glyphs.bctex\ntable Main 300 120\nrange 32 59\n";
    source += "glyph 150 60 75 60\nglyph 150 60 150 60\nmap";
    for (int c = 32; c <= 90; ++c) source += c == ' ' ? " 1" : (c >= 'A' || (c >= '0' && c <= '9')) ? " 2" : " 0";
    return source + "\n";
}

class MenuDrawTest : public renderables_test::CRenderFixture {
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
        Texture(
            "glyphs", 16, 16, [](int x, int y) { return x >= 8 && y >= 8 ? kWhiteRgb : kBlackRgb; }, true);
        Texture("white", 4, 4, [](int, int) { return kWhiteRgb; });
        Texture("bars", 4, 4, [](int, int) { return kWhiteRgb; });
        Put("gui/block.bfont", BlockFont());
        base::file::CFileManager::GetInstance()->AddDevice(
            CStrId("scratch"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                      (m_root.string() + "/").c_str()));
        qvapi::res::InstallFontResourceLoader();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        // Lists make their rows by class name.
        RegisterAllTypes();
        m_gui.Install();
        m_pGui = CGUIManager::GetInstance();
        m_pGui->ShowStage("Up");
        m_pGui->AddFont("Block", "scratch:gui/block.bfont", "", 0, false);
        ASSERT_NE(m_pGui->GetEngineFont("Block", kUpSlot), nullptr);
    }
    void TearDown() override {
        m_gui.Remove();
        ShutdownTypeRegistry();
        DestroyScriptState();
        CLiteralTable::DestroyInstance();
        if (CScoreboardManager* pBoards = CScoreboardManager::GetInstancePtr()) pBoards->Shutdown();
        CScoreboardManager::DestroyInstance();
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
    // The whole texture of the sheet as an item.
    void Item(const char* szItem, const char* szSheet) {
        CProps props;
        props.AddFloat(CRntString("UScale"), 1.0f);
        props.AddFloat(CRntString("VScale"), 1.0f);
        ASSERT_NE(m_pGui->AddSpriteSheetItem(szItem, szSheet, props), nullptr);
    }
    // A skin whose item type makes a button (its background coloured by its state) and the value labels.
    void RowSkin(const char* szItemType, int iValueLabels, const float afUnselected[3], const float afSelected[3]) {
        GUI::CSkin* pSkin = m_pGui->FindSkin("Menu");
        if (pSkin == nullptr) pSkin = m_pGui->CreateSkin("Menu");
        ASSERT_NE(pSkin->CreateItemTypeDef(CRntString(szItemType), CRntString(""), nullptr), nullptr);
        // The button's states belong to an item type of its own.
        const std::string sButton = std::string(szItemType) + "Button";
        ASSERT_NE(pSkin->CreateItemTypeDef(CRntString(sButton.c_str()), CRntString(""), nullptr), nullptr);
        auto* pButtonProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
        pButtonProps->SetString(CRntString("SkinItemType"), sButton.c_str());
        ASSERT_NE(pSkin->CreateItemTypeDef(CRntString((std::string(szItemType) + ".Button").c_str()),
                                           CRntString("CButton"), pButtonProps),
                  nullptr);
        for (int k = 0; k < iValueLabels; ++k) {
            const std::string sLabel = std::string(szItemType) + ".ValueLabel" + std::to_string(k);
            ASSERT_NE(pSkin->CreateItemTypeDef(CRntString(sLabel.c_str()), CRntString("CLabel"), nullptr), nullptr);
        }
        struct SState {
            const char* szName;
            const float* pfColour;
        };
        for (const SState& s : {SState{"Unselected", afUnselected}, SState{"Selected", afSelected}}) {
            const char* aszChannels[] = {"Background:ColorR", "Background:ColorG", "Background:ColorB"};
            for (int i = 0; i < 3; ++i) {
                base::global::CRntVector<int32_t> frames;
                frames.PushBack(0);
                base::global::CRntVector<float> values;
                values.PushBack(s.pfColour[i]);
                ASSERT_TRUE(pSkin->AddOnEnterAnimationTrack<float>(CRntString(sButton.c_str()), CRntString(s.szName),
                                                                   CRntString(aszChannels[i]), frames, values));
            }
        }
    }
    // A list on "Up" of rows of the item type.
    GUI::CList* List(GUI::CDisplayObjectContainer* pParent, const char* szItemType, int32_t iRows, CVector2D vPos,
                     CVector2D vSize) {
        auto* pList = base::mem::New<GUI::CList>(base::mem::E_ALLOC_GUI);
        pList->Init(CRntString("List"), nullptr);
        pList->SetStage(kUpSlot);
        pList->SetPos(vPos);
        pList->SetSize(vSize);
        pList->SetStringProperty(CRntString("ItemRendererType"), "CScrollMenuEntryItemRenderer");
        pList->SetStringProperty(CRntString("ItemRendererSkinItemType"), szItemType);
        pList->SetIntProperty(CRntString("NumItemRenderers"), iRows);
        EXPECT_TRUE(pParent->AddChild(pList));
        return pList;
    }
    // Every row's bar and texts: the bar item behind the button, "Block" texts tinted 4,
    // the value labels at the fractions of the row's width.
    void StyleRows(GUI::CList* pList, const char* szBar, std::initializer_list<float> valueXs, bool bFont = true) {
        for (GUI::CItemRenderer* pRenderer : pList->GetItemRenderers()) {
            auto* pRow = static_cast<GUI::CScrollMenuEntryItemRenderer*>(pRenderer);
            ASSERT_NE(pRow->GetButton(), nullptr);
            pRow->GetButton()->GetBackground()->SetSpriteSheetItem(CRntString(szBar));
            if (bFont) StyleText(pRow->GetButton()->GetLabel());
            auto it = valueXs.begin();
            for (CLabel* pLabel : pRow->GetValueLabels()) {
                if (bFont) StyleText(pLabel);
                pLabel->SetPos(CVector2D(it != valueXs.end() ? *it++ : 0.0f, 0.0f));
            }
        }
    }
    static void StyleText(CLabel* pLabel) {
        pLabel->SetStringProperty(CRntString("Font"), "Block");
        pLabel->SetStringProperty(CRntString("TextAlignment"), "Left");
        pLabel->SetColor(engine::spatial::CColor(4.0f, 4.0f, 4.0f, 1.0f));
    }
    // The GUI updated and redrawn, then one engine frame; the back buffer.
    test::image::SImage Frame() {
        m_pGui->GetRoot()->Update(0.0f);
        m_pGui->GetRoot()->Update(0.0f);
        m_pGui->RefreshRoot();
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
    static SRgb At(const test::image::SImage& image, int x, int y) {
        const uint8_t* p = image.At(uint32_t(x), uint32_t(y));
        return SRgb{p[0], p[1], p[2]};
    }
    static bool Near(const SRgb& a, const SRgb& b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }

    std::filesystem::path m_root;
    test::CTestGUI m_gui;
    CGUIManager* m_pGui = nullptr;
};

// A white picture 0.75 high in a pane of 0.5 (rows 12 to 36) with bands of
// 0.1: the range is 0.45, and half way the picture's top is at 0.25 + 0.1 -
// 0.225 (row 6), its bottom at row 42. The mask covers the pane with the band
// height (the built-in HUD program does not draw it).
TEST_F(MenuDrawTest, AScrollPaneScrollsItsContentBetweenItsBands) {
    m_pGui->AddSpriteSheet(kWhite, 600.0f, 540.0f);
    Item("Tall", kWhite);
    auto* pPane = base::mem::New<GUI::CScrollPane>(base::mem::E_ALLOC_GUI);
    pPane->Init(CRntString("Pane"), nullptr);
    pPane->SetStage(kUpSlot);
    pPane->SetPos(CVector2D(0.25f, 0.25f));
    pPane->SetSize(CVector2D(0.5f, 0.5f));
    pPane->SetFloatProperty(CRntString("AlphaDeltaHeight"), 0.1f);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pPane));
    auto* pContent = base::mem::New<GUI::CSprite>(base::mem::E_ALLOC_GUI);
    pContent->Init(CRntString("Content"), nullptr);
    pContent->SetColor(engine::spatial::CColor(4.0f, 4.0f, 4.0f, 1.0f));
    pContent->SetSpriteSheetItem(CRntString("Tall"));
    ASSERT_TRUE(pPane->AddChild(pContent));
    Frame();
    EXPECT_NEAR(pPane->GetScrollRange(), 0.45f, 1e-5f);
    pPane->SetScrollPct(0, 0.0f);
    const test::image::SImage top = Frame();
    EXPECT_TRUE(Near(At(top, 32, 17), kWhiteRgb)) << "the content starts at the band (row 16.8)";
    EXPECT_TRUE(Near(At(top, 32, 15), kBlackRgb));
    pPane->SetScrollPct(0, 0.5f);
    const test::image::SImage drawn = Frame();
    EXPECT_TRUE(Near(At(drawn, 32, 5), kBlackRgb)) << "above the picture";
    EXPECT_TRUE(Near(At(drawn, 32, 7), kWhiteRgb)) << "its top at row 6";
    EXPECT_TRUE(Near(At(drawn, 32, 41), kWhiteRgb));
    EXPECT_TRUE(Near(At(drawn, 32, 43), kBlackRgb)) << "its bottom at row 42";
    EXPECT_TRUE(Near(At(drawn, 14, 24), kBlackRgb)) << "left of the pane";
    const auto& area = pContent->GetAlphaMaskArea().m_afValues;
    EXPECT_FLOAT_EQ(area[1], 0.25f);
    EXPECT_FLOAT_EQ(area[3], 0.5f);
    EXPECT_FLOAT_EQ(area[5], 0.1f);
    EXPECT_EQ(pContent->GetBlendMode(), 1);
    EXPECT_TRUE(test::image::CompareWithGolden(MENUS_GOLDEN_DIR, "scroll_pane_half_way", drawn, 2).bMatch);
}

// The main menu: four rows whose ids go through the literal table to one to four
// marks (white pictures 4 x 4 pixels), on grey bars, the first selected in red.
TEST_F(MenuDrawTest, TheMainMenusFourRowsWithTheFirstSelected) {
    CLiteralTable* pLiterals = CLiteralTable::GetInstance();
    pLiterals->InitLanguage();
    const std::string image = std::string("HEADER01") + "MENU_NEW##@[Mark]\nMENU_LOAD##@[Mark]@[Mark]\n" +
                              "MENU_OPTIONS##@[Mark]@[Mark]@[Mark]\nMENU_QUIT##@[Mark]@[Mark]@[Mark]@[Mark]\n";
    pLiterals->Parse(image.data(), image.size());
    m_pGui->AddSpriteSheet(kBars, 300.0f, 108.0f);
    Item("Bar", kBars);
    m_pGui->AddSpriteSheet(kWhite, 75.0f, 60.0f);
    Item("Mark", kWhite);
    const float afGrey[3] = {2.0f, 2.0f, 2.0f};
    const float afRed[3] = {4.0f, 0.0f, 0.0f};
    RowSkin("MainMenuRow", 0, afGrey, afRed);
    GUI::CList* pList = List(m_pGui->GetRoot(), "MainMenuRow", 4, CVector2D(0.25f, 0.1f), CVector2D(0.5f, 0.8f));
    auto* pData = base::mem::New<GUI::CMenuEntryDataSet>(base::mem::E_ALLOC_GUI, 4u);
    for (const char* szId : {"#MENU_NEW", "#MENU_LOAD", "#MENU_OPTIONS", "#MENU_QUIT"})
        pData->AddEntry(CRntString(szId), CRntString(""), true, false, false);
    pList->SetDataSet(pData);
    Frame();
    ASSERT_EQ(pList->GetItemRenderers().GetCount(), 4u);
    StyleRows(pList, "Bar", {});
    // The marks right of the bars.
    for (GUI::CItemRenderer* pRow : pList->GetItemRenderers())
        static_cast<GUI::CScrollMenuEntryItemRenderer*>(pRow)->GetButton()->GetLabel()->SetPos(CVector2D(0.28f, 0.0f));
    const test::image::SImage drawn = Frame();
    EXPECT_EQ(pList->GetSelected(), 0);
    auto* pFirst = static_cast<GUI::CScrollMenuEntryItemRenderer*>(pList->GetItemRenderer(0));
    EXPECT_STREQ(pFirst->GetButton()->GetLabel()->GetText().CStr(), "@[Mark]");
    // Row i from y 4.8 + 9.6 i: its bar 16 x 7 from x 16, then i + 1 marks of 4 x 4 from x 34.
    const SRgb kRed{255, 0, 0}, kGrey{128, 128, 128}, kMark{64, 64, 64};
    EXPECT_TRUE(Near(At(drawn, 24, 8), kRed)) << "the selected row's bar";
    for (int i = 0; i < 4; ++i) {
        const int y = (48 + 96 * i) / 10 + 1;
        if (i > 0) {
            EXPECT_TRUE(Near(At(drawn, 24, y + 2), kGrey)) << "row " << i;
        }
        for (int m = 0; m < 4; ++m)
            EXPECT_TRUE(Near(At(drawn, 35 + 4 * m, y), m <= i ? kMark : kBlackRgb)) << "row " << i << " mark " << m;
    }
    EXPECT_TRUE(Near(At(drawn, 8, 24), kBlackRgb)) << "left of the list";
    EXPECT_TRUE(test::image::CompareWithGolden(MENUS_GOLDEN_DIR, "main_menu_four_rows", drawn, 2).bMatch);
}

// A page of the leaderboards: eleven rows on dark blue bars, the rank on each
// row's button and the name and score in its two value labels (read back: the
// texts draw from the HUD origin, so they get no font here).
TEST_F(MenuDrawTest, ALeaderboardsPageShowsElevenRowsOfRankNameAndScore) {
    CScoreboardManager::GetInstance()->Init();
    RegisterScoreboardDefinitions(*CScoreboardManager::GetInstance());
    m_pGui->AddSpriteSheet(kBars, 1200.0f, 50.0f);
    Item("Bar", kBars);
    const float afBlue[3] = {0.0f, 0.0f, 2.0f};
    RowSkin("ScoreRow", 2, afBlue, afBlue);
    // Shown, the menu binds its list and asks for the player's records, which no service
    // answers here; the block is handed to it as the service would.
    auto* pMenu = base::mem::New<GUI::CMenuScoreBoard>(base::mem::E_ALLOC_GUI);
    pMenu->Init(CRntString("Leaderboards"), nullptr);
    pMenu->SetStage(kUpSlot);
    GUI::CList* pList = List(pMenu, "ScoreRow", 11, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pMenu));
    ASSERT_EQ(pMenu->GetList(), pList);
    SScoreboardList block;
    block.m_iEntryCount = 11;
    for (int i = 0; i < 11; ++i) {
        CScoreboard row;
        row.m_sName = std::string(1, char('A' + i)).c_str();
        row.m_iRank = i + 1;
        row.m_iScore = 99 - 8 * i;
        block.m_Rows.PushBack(row);
    }
    GUI::CMenuScoreBoard::OnRankingResult(pMenu, 0, block);
    Frame();
    ASSERT_EQ(pList->GetItemRenderers().GetCount(), 11u);
    StyleRows(pList, "Bar", {0.3f, 0.7f}, false);
    const test::image::SImage drawn = Frame();
    EXPECT_STREQ(pList->GetDataSet()->GetText(10).CStr(), "K@19");
    auto* pLast = static_cast<GUI::CScrollMenuEntryItemRenderer*>(pList->GetItemRenderer(10));
    EXPECT_STREQ(pLast->GetButton()->GetLabel()->GetText().CStr(), "11");
    EXPECT_STREQ(pLast->GetValueLabels().GetHead()->m_value->GetText().CStr(), "K");
    EXPECT_STREQ(pLast->GetValueLabels().GetTail()->m_value->GetText().CStr(), "19");
    EXPECT_FLOAT_EQ(pLast->GetValueLabels().GetHead()->m_value->GetLocal().m_transform.m_fX, 0.3f);
    // Row i from y 48 i / 11, its bar 3.3 pixels high across the screen.
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(Near(At(drawn, 32, (48 * i + 24) / 11), SRgb{0, 0, 128})) << "bar " << i;
        EXPECT_TRUE(Near(At(drawn, 32, (48 * i + 47) / 11), kBlackRgb)) << "below bar " << i;
    }
    EXPECT_TRUE(test::image::CompareWithGolden(MENUS_GOLDEN_DIR, "leaderboards_page", drawn, 2).bMatch);
}

}  // namespace
