// A skinned button and a list drawn by the engine on the headless 64 x 48
// device, on stage "Up" (slot 2) of the real GUI manager. The fixture texture
// "quad" (red top left, green top right, blue bottom left, white bottom right)
// is made here by the project's render-file writer; its sheet declares the
// screen's size, so a quadrant item measures half the screen.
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
#include "gui/core/GUIManager.h"
#include "gui/core/Skin.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/IDataSet.h"
#include "gui/widgets/ItemRenderer.h"
#include "gui/widgets/List.h"
#include "gui/widgets/MenuEntryDataSet.h"
#include "gui/widgets/Sprite.h"
#include "tests/support/gui/TestGUI.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector2D;
using GUI::CGUIManager;

namespace controls_draw_test {

// A row that shows the sprite-sheet item its entry's text names, over its whole size.
class CSwatchRow : public GUI::CItemRenderer {
    // Together with DEFINE_TYPE below this makes the class known by name, which is how the list
    // gets its rows from "CSwatchRow".
    DECLARE_TYPE(CSwatchRow, GUI::CItemRenderer)
public:
    void BuildContent() override {
        // Clears the old content first, so building a row again does not leave two swatches in it.
        DestroyChildren();
        m_pSwatch = base::mem::New<GUI::CSprite>(base::mem::E_ALLOC_GUI);
        m_pSwatch->Init(CRntString("Swatch"), nullptr);
        // The swatch takes the row's size in ApplyLayout; with autosize on it would measure itself
        // by its sprite-sheet item instead.
        m_pSwatch->SetAutosize(false);
        // A colour of 4 shows the texture at full brightness, just as 2 gives half of it in the
        // button test.
        m_pSwatch->SetColor(engine::spatial::CColor(4.0f, 4.0f, 4.0f, 1.0f));
        AddChild(m_pSwatch);
    }
    void DestroyChildren() override {
        GUI::CItemRenderer::DestroyChildren();
        // The sprite went with the other children, so the pointer must not outlive them.
        // ApplyLayout and SetData test it for null.
        m_pSwatch = nullptr;
    }
    void ApplyLayout() override {
        // The base class lays out the row first; the swatch then copies the size found in m_local.
        GUI::CItemRenderer::ApplyLayout();
        if (m_pSwatch != nullptr)
            m_pSwatch->SetSize(CVector2D(m_local.m_transform.m_fSizeX, m_local.m_transform.m_fSizeY));
    }
    void SetData(GUI::IDataSet* pDataSet, int32_t iIndex) override {
        if (m_pSwatch == nullptr) return;
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned number. A missing data set or an index past the last entry gives the swatch an
        // empty item name, so the row does not keep its previous colour.
        const bool bShown = pDataSet != nullptr && iIndex >= 0 && static_cast<uint32_t>(iIndex) < pDataSet->GetCount();
        m_pSwatch->SetStringProperty(CRntString("SpriteSheetItem"),
                                     bShown ? pDataSet->GetText(static_cast<uint32_t>(iIndex)).CStr() : "");
    }

private:
    GUI::CSprite* m_pSwatch = nullptr;
};

DEFINE_TYPE(CSwatchRow) {}

namespace {

constexpr int kUpSlot = 2;
constexpr const char* kQuad = "scratch:gui/quad.bctex";

struct SRgb {
    int r, g, b;
};
// These values both paint the texture and serve as the expected colours, so the tests compare the
// frame with what was written.
constexpr SRgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

class ControlsDrawTest : public renderables_test::CRenderFixture {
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
        QuadTexture();
        base::file::CFileManager::GetInstance()->AddDevice(
            CStrId("scratch"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                      (m_root.string() + "/").c_str()));
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        // Lists and layouts make their parts by class name.
        RegisterAllTypes();
        m_gui.Install();
        m_pGui = CGUIManager::GetInstance();
        // Done once here, since the objects of both tests are on this stage.
        m_pGui->ShowStage("Up");
        // An item with scale 0.5 measures 600 x 360 of these 1200 x 720 design pixels, which is 32
        // x 24 pixels on the 64 x 48 screen.
        m_pGui->AddSpriteSheet(kQuad, 1200.0f, 720.0f);
        Item("Red", 0.0f, 0.0f);
        Item("Green", 0.5f, 0.0f);
        Item("Blue", 0.0f, 0.5f);
        Item("White", 0.5f, 0.5f);
    }
    void TearDown() override {
        m_gui.Remove();
        // The registry is closed after the GUI has been removed, because rows and other parts are
        // made through its types.
        ShutdownTypeRegistry();
        DestroyScriptState();
        if (CEngine* pEngine = CEngine::GetInstancePtr()) {
            pEngine->ClearItems(0);
            pEngine->Shutdown();
            CEngine::DestroyInstance();
        }
        CRenderFixture::TearDown();
        std::filesystem::remove_all(m_root);
    }
    void QuadTexture() {
        std::string source = "texture\nname gui/quad\nformat 1 2\nsize 32 32\nlevel\n";
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Splits the 32 x 32 picture into four blocks of 16 x 16, matching the offsets of
                // 0 and 0.5 given to the items in SetUp.
                const SRgb c = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
                char acPixel[16];
                // Each pixel takes eight hex digits, a space and the terminating zero, 10 bytes in
                // all, so the buffer of 16 is large enough for channels from 0 to 255.
                std::snprintf(acPixel, sizeof(acPixel), "%02X%02X%02XFF ", c.r, c.g, c.b);
                source += acPixel;
            }
            source += "\n";
        }
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
        std::ofstream(m_root / "gui" / "quad.bctex", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A quadrant of the quad texture.
    void Item(const char* szItem, float fU, float fV) {
        CProps props;
        props.AddFloat(CRntString("UOffset"), fU);
        props.AddFloat(CRntString("VOffset"), fV);
        props.AddFloat(CRntString("UScale"), 0.5f);
        props.AddFloat(CRntString("VScale"), 0.5f);
        ASSERT_NE(m_pGui->AddSpriteSheetItem(szItem, kQuad, props), nullptr);
    }
    // The GUI updated and redrawn, then one engine frame; the back buffer.
    test::image::SImage Frame() {
        // A step of zero lets the GUI take up pending changes, such as a new button state or the
        // list's rows, without moving time on. The redraw must come after it, or the frame would
        // show the state before the change.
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
    static bool Near(const SRgb& a, const uint8_t* p) {
        // Three steps per channel are allowed, which covers rounding such as 127.5 becoming 127 or
        // 128.
        return std::abs(a.r - p[0]) <= 3 && std::abs(a.g - p[1]) <= 3 && std::abs(a.b - p[2]) <= 3;
    }
    // Each pixel of the rectangle [x0, x1) x [y0, y1) has the colour.
    static void ExpectRect(const test::image::SImage& image, int x0, int y0, int x1, int y1, const SRgb& c,
                           const char* szWhat) {
        int iWrong = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = image.At(uint32_t(x), uint32_t(y));
                // The counter goes up for wrong pixels alone, because the right side of the
                // condition is not evaluated for a match. The first three are reported one by one
                // and the rest go into the total; a wholly wrong button rectangle of 30 x 22 would
                // otherwise print 660 failures.
                if (!Near(c, p) && iWrong++ < 3)
                    ADD_FAILURE() << szWhat << ": pixel " << x << "," << y << " is " << int(p[0]) << " " << int(p[1])
                                  << " " << int(p[2]);
            }
        EXPECT_EQ(iWrong, 0) << szWhat;
    }

    std::filesystem::path m_root;
    test::CTestGUI m_gui;
    CGUIManager* m_pGui = nullptr;
};

// The skin's states colour the button's background: white while unselected,
// red while selected, grey while disabled.
TEST_F(ControlsDrawTest, ASkinnedButtonShowsItsThreeStates) {
    GUI::CSkin* pSkin = m_pGui->CreateSkin("Menu");
    ASSERT_NE(pSkin->CreateItemTypeDef(CRntString("Btn"), CRntString(""), nullptr), nullptr);
    struct SState {
        const char* szName;
        float afColour[3];
    };
    for (const SState& s : {SState{"Unselected", {4.0f, 4.0f, 4.0f}}, SState{"Selected", {4.0f, 0.0f, 0.0f}},
                            SState{"Disabled", {2.0f, 2.0f, 2.0f}}}) {
        // The prefix directs the track to the button's Background part; a name without it, such as
        // "ColorR", refers to the button itself.
        const char* aszChannels[] = {"Background:ColorR", "Background:ColorG", "Background:ColorB"};
        for (int i = 0; i < 3; ++i) {
            base::global::CRntVector<int32_t> frames;
            frames.PushBack(0);
            base::global::CRntVector<float> values;
            values.PushBack(s.afColour[i]);
            ASSERT_TRUE(pSkin->AddOnEnterAnimationTrack<float>(CRntString("Btn"), CRntString(s.szName),
                                                               CRntString(aszChannels[i]), frames, values));
        }
    }
    auto* pButton = base::mem::New<GUI::CButton>(base::mem::E_ALLOC_GUI);
    pButton->Init(CRntString("Ok"), nullptr);
    pButton->SetStage(kUpSlot);
    pButton->SetPos(CVector2D(0.25f, 0.25f));
    // The White item is half the screen in size, so with the button at (0.25, 0.25) the background
    // covers pixels 16 to 48 across and 12 to 36 down. The rectangles checked below stay one pixel
    // inside that, away from filtered edges.
    pButton->GetBackground()->SetStringProperty(CRntString("SpriteSheetItem"), "White");
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pButton));
    pButton->SetSkin(pSkin);
    pButton->SetSkinItemTypeName(CRntString("Btn"));

    const test::image::SImage unselected = Frame();
    ExpectRect(unselected, 17, 13, 47, 35, kWhite, "unselected");
    ExpectRect(unselected, 0, 0, 64, 11, kBlack, "above");
    EXPECT_TRUE(test::image::CompareWithGolden(CONTROLS_GOLDEN_DIR, "button_unselected", unselected, 2).bMatch);
    // Giving the button the focus has to select it. The activation state is not set directly here,
    // so this also covers the way from focus to the skin's state.
    m_pGui->SetFocused(pButton, false);
    const test::image::SImage selected = Frame();
    ExpectRect(selected, 17, 13, 47, 35, kRed, "selected");
    EXPECT_TRUE(test::image::CompareWithGolden(CONTROLS_GOLDEN_DIR, "button_selected", selected, 2).bMatch);
    pButton->SetStringProperty(CRntString("ActivationState"), "Disabled");
    const test::image::SImage disabled = Frame();
    // The disabled track sets 2 where 4 is full brightness: 2 / 4 x 255 = 127.5, or 128 when
    // rounded.
    ExpectRect(disabled, 17, 13, 47, 35, SRgb{128, 128, 128}, "disabled");
    EXPECT_TRUE(test::image::CompareWithGolden(CONTROLS_GOLDEN_DIR, "button_disabled", disabled, 2).bMatch);
}

// Five entries naming colours, three rows down the middle half of the screen:
// with entry 4 selected the rows show entries 2 to 4 (red, green, blue).
TEST_F(ControlsDrawTest, AListOfThreeRowsShowsEntriesTwoToFourOfFive) {
    auto* pList = base::mem::New<GUI::CList>(base::mem::E_ALLOC_GUI);
    pList->Init(CRntString("Menu"), nullptr);
    pList->SetStage(kUpSlot);
    pList->SetPos(CVector2D(0.25f, 0.0f));
    // The list covers pixels 16 to 48 across and the full 48 down, so each of its three rows is 32
    // x 16 pixels.
    pList->SetSize(CVector2D(0.5f, 1.0f));
    // Rows are made by this class name, which relies on the type registration done in SetUp.
    pList->SetStringProperty(CRntString("ItemRendererType"), "CSwatchRow");
    pList->SetIntProperty(CRntString("NumItemRenderers"), 3);
    auto* pData = base::mem::New<GUI::CMenuEntryDataSet>(base::mem::E_ALLOC_GUI, 5u);
    const char* aszColours[] = {"White", "White", "Red", "Green", "Blue"};
    // The text of each entry is also the name of a sprite-sheet item, so the colour of a row tells
    // which entry it shows.
    for (int i = 0; i < 5; ++i)
        pData->AddEntry(CRntString(("E" + std::to_string(i)).c_str()), CRntString(aszColours[i]), true, false, false);
    pList->SetDataSet(pData);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pList));
    // The rows have to exist before they can be counted and before the selection can scroll them,
    // so one frame is run first and its picture is dropped.
    Frame();
    ASSERT_EQ(pList->GetItemRenderers().GetCount(), 3u);
    // Three rows that end with entry 4 start at 4 - 3 + 1 = 2, so the two white entries at the top
    // scroll out of view.
    pList->SelectItem(4, true);
    const test::image::SImage drawn = Frame();
    // Row i covers rows 16 i .. 16 i + 16 of the frame.
    ExpectRect(drawn, 17, 1, 47, 15, kRed, "entry 2");
    ExpectRect(drawn, 17, 17, 47, 31, kGreen, "entry 3");
    ExpectRect(drawn, 17, 33, 47, 47, kBlue, "entry 4");
    // The columns next to the list's edges at 16 and 48 are left out, so blending there does not
    // count as drawing outside the list.
    ExpectRect(drawn, 0, 0, 15, 48, kBlack, "left of the list");
    ExpectRect(drawn, 49, 0, 64, 48, kBlack, "right of the list");
    EXPECT_TRUE(test::image::CompareWithGolden(CONTROLS_GOLDEN_DIR, "list_entries_two_to_four", drawn, 2).bMatch);
}

}  // namespace
}  // namespace controls_draw_test
