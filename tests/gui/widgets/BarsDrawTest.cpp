// Progress bars drawn by the engine on the headless 64 x 48 device over the
// real GUI manager: a bar at 0.35 and a bar whose increment bar shows the way
// from 0.2 to 0.5 on stage "Up" (slot 2), and the front-end milestone: the
// HUD's life bar on "PlayerHUD" (slot 6) bound to the player's life, shown
// once the HUD indicator is on, at full life and at a quarter. "white" is a
// white texture; its item is 600 x 144 design pixels (32 x 9.6 screen pixels
// wide and high). The engine's HUD program applies no colour factor, so the
// bars' ramp colours are 4.
#include <gtest/gtest.h>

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
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Stage.h"
#include "gui/hud/HUD.h"
#include "gui/widgets/ProgressBar.h"
#include "tests/support/gui/TestGUI.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector2D;
using base::math::CVector3D;
using GUI::CGUIManager;
using GUI::CHUD;
using GUI::CProgressBar;

namespace {

constexpr int kUpSlot = 2;
constexpr int kPlayerHUDSlot = 6;
constexpr const char* kWhiteTexture = "scratch:gui/white.bctex";
// The bar's left edge and width in pixels, and the row through it.
constexpr float kBarLeft = 16.0f;
constexpr float kBarWidth = 32.0f;
// The bar's top is at 0.4 x 48 = 19.2 and its height is 9.6, so it spans rows 19.2 to 28.8 and row
// 24 runs through its middle, clear of the blended rows at either edge.
constexpr int kRow = 24;

struct SRgb {
    int r, g, b;
};

// The player's life as a fraction, answered to "CurrentLifePct".
class CStandInLife : public CComponent {
public:
    int32_t OnMessage(SComponentMessage& message) override {
        if (message.m_uDirection != E_MESSAGE_QUERY || !(message.m_sName == "CurrentLifePct"))
            return CComponent::OnMessage(message);
        // The query's own parameters are erased before the answer is written. The "f" of the next
        // line has to agree with the "f" given to Bind in the HUD test.
        message.m_Parameters.Erase(message.m_Parameters.GetSize());
        message.m_Parameters.WriteFormatUnchecked("f", m_fLife);
        return E_MESSAGE_HANDLED;
    }
    // The HUD test writes this directly. The value is read again at each query, so a change
    // reaches the bar at a later GUI update without any notification.
    float m_fLife = 1.0f;
};

// World x and y are pixels of a 64 x 48 slot: the player stands outside the HUD's corner.
class CFlatHUD : public CHUD {
protected:
    // Takes x and y as pixels without a camera and ignores z. The true result reports the point as
    // projected whatever its coordinates are, so the caller must pass positions meant for a 64 x
    // 48 slot.
    bool ProjectToSlot(const CVector3D& v, int& iX, int& iY, int& iWidth, int& iHeight) const override {
        iX = static_cast<int>(v.x);
        iY = static_cast<int>(v.y);
        iWidth = 64;
        iHeight = 48;
        return true;
    }
};

class BarsDrawTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        // Each test works in a directory of its own name, so tests do not share files. It is
        // emptied first because a run that was cut short leaves its files behind.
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
        // Slot 0 and the two stage slots get the same full-size viewport. A screen fraction
        // therefore lands on the same pixel on either stage, which lets one set of bar constants
        // serve the tests on both.
        for (int iSlot : {0, kUpSlot, kPlayerHUDSlot}) pEngine->SetSceneSlotViewport(iSlot, viewport);
        WhiteTexture();
        // Maps the "scratch:" prefix of kWhiteTexture to the test's directory, so
        // "scratch:gui/white.bctex" is the file that WhiteTexture has just written.
        base::file::CFileManager::GetInstance()->AddDevice(
            CStrId("scratch"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                      (m_root.string() + "/").c_str()));
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        m_gui.Install();
        m_pGui = CGUIManager::GetInstance();
        m_pGui->AddSpriteSheet(kWhiteTexture, 600.0f, 144.0f);
        CProps item;
        // Scales of 1 make the item cover the whole sheet, so it takes the sheet's full 600 x 144
        // design pixels.
        item.AddFloat(CRntString("UScale"), 1.0f);
        item.AddFloat(CRntString("VScale"), 1.0f);
        ASSERT_NE(m_pGui->AddSpriteSheetItem("White", kWhiteTexture, item), nullptr);
    }
    // Takes things down roughly in the reverse of SetUp: the GUI first, then the game manager, the
    // script state and the engine, with the directory last. The instance checks matter because
    // TearDown also runs after a fatal failure in SetUp, when the engine may not exist yet.
    void TearDown() override {
        m_gui.Remove();
        if (CGameManager::GetInstancePtr() != nullptr) {
            // Only the pointer is dropped. The entity was created by the game manager, which is
            // destroyed on the next line, so nothing is deleted here.
            if (m_pPlayer != nullptr) m_pPlayer = nullptr;
            CGameManager::DestroyInstance();
        }
        DestroyScriptState();
        if (CEngine* pEngine = CEngine::GetInstancePtr()) {
            pEngine->ClearItems(0);
            pEngine->Shutdown();
            CEngine::DestroyInstance();
        }
        CRenderFixture::TearDown();
        std::filesystem::remove_all(m_root);
    }
    void WhiteTexture() {
        std::string source = "texture\nname gui/white\nformat 1 2\nsize 4 4\nlevel\n";
        // Four rows of four RGBA pixels, matching the "size 4 4" line of the source. A different
        // size needs a different number of rows and values.
        for (int i = 0; i < 4; ++i) source += "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF\n";
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
        // Binary mode keeps Windows from expanding newline bytes. The stream is a temporary, so
        // the file is flushed and closed at the end of this statement, before anything loads it.
        std::ofstream(m_root / "gui/white.bctex", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A bar on the stage at (0.25, 0.4) with the white item, ramp entry 0 white and 1 green (both x 4).
    CProgressBar* MakeBar(const char* szName, int iSlot, GUI::CDisplayObjectContainer* pParent) {
        auto* pBar = base::mem::New<CProgressBar>(base::mem::E_ALLOC_GUI);
        pBar->Init(CRntString(szName), nullptr);
        pBar->SetStage(iSlot);
        // 0.25 x 64 = 16 gives kBarLeft, and 0.4 x 48 = 19.2 puts kRow inside the bar. Moving the
        // bar means changing those constants too.
        pBar->SetPos(CVector2D(0.25f, 0.4f));
        pBar->SetStringProperty(CRntString("BarSpriteSheetItem"), "White");
        for (const char* szChannel : {"BarColor0R", "BarColor0G", "BarColor0B", "BarColor1G"})
            pBar->SetFloatProperty(CRntString(szChannel), 4.0f);
        pBar->SetFloatProperty(CRntString("BarColor1R"), 0.0f);
        // Draws the progress part with entry 0, white. The increment test picks entry 1 for the
        // other part, so the red channel tells the two apart.
        pBar->SetIntProperty(CRntString("BarColorIdx"), 0);
        // EXPECT is used because a fatal ASSERT contains a plain return and does not compile in a
        // function that returns a value.
        EXPECT_TRUE(pParent->AddChild(pBar));
        return pBar;
    }
    // Rebuilds the GUI's drawing, runs one engine frame and reads the pixels back. It does not
    // call the GUI manager's Update, so taking a picture does not move bindings or fades on; a
    // test that needs them to advance does so first.
    test::image::SImage Frame() {
        m_pGui->RefreshRoot();
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->Update(0.016f);
        pEngine->Render();
        // The rendered picture has to be in the back buffer before ReadBackBuffer below can return
        // it.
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
    // Pixels of the row whose channel is at least the level.
    static int CountInRow(const test::image::SImage& image, int y, int SRgb::*pChannel, int iLevel) {
        int iCount = 0;
        // The member pointer selects the channel to count. At level 200 an edge pixel blended half
        // with black, about 128, is left out, which is why the callers allow one pixel of
        // difference.
        for (int x = 0; x < int(image.uWidth); ++x) iCount += At(image, x, y).*pChannel >= iLevel ? 1 : 0;
        return iCount;
    }

    std::filesystem::path m_root;
    test::CTestGUI m_gui;
    CGUIManager* m_pGui = nullptr;
    // Set by the HUD test alone and not owned; the game manager holds the entity.
    CEntity* m_pPlayer = nullptr;
};

TEST_F(BarsDrawTest, ABarAtThirtyFivePercentCoversThatShareOfItsWidth) {
    m_pGui->ShowStage("Up");
    CProgressBar* pBar = MakeBar("Bar035", kUpSlot, m_pGui->GetRoot());
    pBar->SetProgressPct(0.35f);
    const test::image::SImage drawn = Frame();
    // 0.35 x 32 = 11.2, so with the tolerance of 1 a count of 11 or 12 passes.
    EXPECT_NEAR(CountInRow(drawn, kRow, &SRgb::r, 200), 0.35f * kBarWidth, 1.0f) << "35 % of 32 pixels";
    EXPECT_GE(At(drawn, int(kBarLeft) + 1, kRow).r, 250) << "from the bar's left edge";
    // Pixel 14 lies two to the left of the edge and pixel 17 one inside it, so neither probe
    // depends on how the edge pixel itself is filtered.
    EXPECT_EQ(At(drawn, int(kBarLeft) - 2, kRow).r, 0);
    EXPECT_TRUE(test::image::CompareWithGolden(BARS_GOLDEN_DIR, "progress_bar_035", drawn, 2).bMatch);
}

TEST_F(BarsDrawTest, TheIncrementBarLiesBetweenTheProgressAndTheTarget) {
    m_pGui->ShowStage("Up");
    CProgressBar* pBar = MakeBar("BarInc", kUpSlot, m_pGui->GetRoot());
    pBar->SetIntProperty(CRntString("IncColorIdx"), 1);
    // With speed 0 the progress is expected to stay at 0.2 instead of running to the target, so
    // both parts remain on screen.
    pBar->SetFloatProperty(CRntString("ProgressInterpSpeed"), 0.0f);
    pBar->SetProgressPct(0.2f);
    pBar->SetTargetProgressPct(0.5f);
    const test::image::SImage drawn = Frame();
    // Turns a fraction of the bar into a pixel: 0.1 gives 16 + 3.2, pixel 19; 0.4 gives pixel 28;
    // 0.6 gives pixel 35. The parts meet at 22.4 and end at 32, so each probe is well inside its
    // zone.
    const auto x = [](float f) { return int(kBarLeft + f * kBarWidth); };
    EXPECT_GE(At(drawn, x(0.1f), kRow).r, 250) << "the bar up to 0.2";
    const SRgb inc = At(drawn, x(0.4f), kRow);
    EXPECT_GE(inc.g, 250) << "the increment bar from 0.2 to 0.5";
    EXPECT_EQ(inc.r, 0);
    EXPECT_EQ(At(drawn, x(0.6f), kRow).g, 0) << "nothing past the target";
    // White and green both have a full green channel, so this counts the two parts together: 0.5 x
    // 32 = 16. Red is present in the white part alone, so the next line counts 0.2 x 32 = 6.4.
    EXPECT_NEAR(CountInRow(drawn, kRow, &SRgb::g, 200), 0.5f * kBarWidth, 1.0f);
    EXPECT_NEAR(CountInRow(drawn, kRow, &SRgb::r, 200), 0.2f * kBarWidth, 1.0f);
    EXPECT_TRUE(test::image::CompareWithGolden(BARS_GOLDEN_DIR, "progress_bar_increment", drawn, 2).bMatch);
}

// The front-end milestone: a "HUD" with the life bar bound to the player's life.
TEST_F(BarsDrawTest, TheHUDLifeBarShowsThePlayersLifeOnceTheIndicatorIsOn) {
    CGameManager* pManager = CGameManager::GetInstance();
    pManager->SetScenario(
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA")));
    m_pPlayer = pManager->CreateEntity("Hero", true);
    pManager->FileLooseEntities();
    ASSERT_NE(m_pPlayer, nullptr);
    auto* pLife = base::mem::New<CStandInLife>(base::mem::E_ALLOC_LOGIC);
    // The name "LIFE" is the component part of the path given to Bind below; the two must stay the
    // same.
    pLife->Setup(CRntString("LIFE"), 0, 0.0f);
    ASSERT_NE(m_pPlayer->AddComponent(pLife), nullptr);
    // The binding addresses the entity as [PLAYER], so the entity has to be marked before the GUI
    // updates start asking for its life.
    pManager->MarkAsPlayer(m_pPlayer);
    m_pPlayer->SetPosition(false, CVector3D(50.0f, 40.0f, 0.0f));

    auto* pHUD = base::mem::New<CFlatHUD>(base::mem::E_ALLOC_GUI);
    pHUD->Init(CRntString("HUD"), nullptr);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pHUD));
    pHUD->SetEnabledLocked(true);
    // The container supplies the middle step of the path HUD.Character.LifeBar. Renaming an object
    // or changing its parent breaks the binding's target.
    auto* pCharacter = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pCharacter->Init(CRntString("Character"), nullptr);
    ASSERT_TRUE(pHUD->AddChild(pCharacter));
    CProgressBar* pBar = MakeBar("LifeBar", kPlayerHUDSlot, pCharacter);
    ASSERT_TRUE(m_pGui->Bind("LifeBar", "f", "CompMsg:[PLAYER]->LIFE->CurrentLifePct",
                             "DisplayObjProp:HUD.Character.LifeBar->ProgressPct", 0.0f));
    const auto run = [&](float fSeconds) {
        // 1/32 is exact in binary, so t adds up without rounding: run(1.0f) makes exactly 32
        // updates and run(0.5f) makes 16.
        for (float t = 0.0f; t < fSeconds; t += 1.0f / 32.0f) m_pGui->Update(1.0f / 32.0f);
    };
    run(1.0f);
    EXPECT_FLOAT_EQ(pBar->GetProgressPct(), 1.0f) << "bound to the life";
    EXPECT_EQ(pHUD->GetFadeState(0), CHUD::E_FADE_HIDDEN) << "hidden until the indicator is on";
    // The level is 100 here, not 200, so that a bar drawn half faded would be caught as well.
    EXPECT_EQ(CountInRow(Frame(), kRow, &SRgb::r, 100), 0);

    // Static, so it switches the indicator for the class and not for pHUD alone. The second of
    // updates that follows gives the fade time to reach the shown state.
    CHUD::SetHUDIndicatorActive(true);
    run(1.0f);
    EXPECT_EQ(pHUD->GetFadeState(0), CHUD::E_FADE_SHOWN);
    const test::image::SImage full = Frame();
    EXPECT_NEAR(CountInRow(full, kRow, &SRgb::r, 200), kBarWidth, 1.0f) << "full life: the whole bar";
    EXPECT_TRUE(test::image::CompareWithGolden(BARS_GOLDEN_DIR, "hud_life_bar_full", full, 2).bMatch);

    // Only the component changes; the bar has to pick up the value through the binding. A quarter
    // of 32 pixels is 8.
    pLife->m_fLife = 0.25f;
    run(0.5f);
    EXPECT_FLOAT_EQ(pBar->GetProgressPct(), 0.25f);
    const test::image::SImage quarter = Frame();
    EXPECT_NEAR(CountInRow(quarter, kRow, &SRgb::r, 200), 0.25f * kBarWidth, 1.0f) << "a quarter of the bar";
    EXPECT_TRUE(test::image::CompareWithGolden(BARS_GOLDEN_DIR, "hud_life_bar_quarter", quarter, 2).bMatch);
    // The binding names the player and the bar, so it is removed while both still exist.
    m_pGui->Unbind("LifeBar");
}

}  // namespace
