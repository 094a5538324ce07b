// Two stages drawn by the engine on the headless 64 x 48 device: "Down"
// (slot 1) holds a red sprite over the whole screen, "Up" (slot 2) a white
// one in the middle (pixels 24..39 x 18..29). The white square shows while
// "Up" is active, is gone at override 0 and at blend 0.5 is the half mix of
// white over red.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/manager/SceneSlot.h"
#include "gui/core/Stage.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/RenderSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector2D;
using engine::items::hud::CSprite2D;
using engine::spatial::CColor;
using GUI::CStage;

namespace {

constexpr int kDownSlot = 1;
constexpr int kUpSlot = 2;

class StageDrawTest : public renderables_test::CRenderFixture {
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
            for (CStage* p : m_stages) base::mem::Delete(p);
            pEngine->ClearItems(0);
            pEngine->Shutdown();
            CEngine::DestroyInstance();
        }
        CRenderFixture::TearDown();
        std::filesystem::remove_all(m_root);
    }

    // The render system, the engine with its scene manager, the whole viewport
    // in both HUD slots, and the white fixture texture in the scratch folder.
    CEngine* StartEngine() {
        EXPECT_NE(Start(), nullptr);
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        d3d9::D3DVIEWPORT9 viewport;
        viewport.Width = renderables_test::kWidth;
        viewport.Height = renderables_test::kHeight;
        for (int iSlot : {kDownSlot, kUpSlot}) pEngine->SetSceneSlotViewport(iSlot, viewport);
        WhiteTexture();
        return pEngine;
    }
    void WhiteTexture() {
        std::string source = "texture\nname RoomA/white\nformat 1 2\nsize 4 4\nlevel\n";
        for (int y = 0; y < 4; ++y) source += "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF\n";
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
        std::ofstream(m_root / "RoomA/white.bctex", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("scratch"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("scratch"),
                                                                 (m_root.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(CStrId("scratch"));
    }
    CStage* Stage(const char* szName, int iSlot) {
        m_stages.push_back(base::mem::New<CStage>(base::mem::E_ALLOC_APP, CRntString(szName), iSlot));
        return m_stages.back();
    }
    // A white-textured sprite of the colour, centred, of the half extents, in the stage's slot.
    CSprite2D* Sprite(const CStage& stage, const CColor& colour, float fHalfWidth, float fHalfHeight) {
        CSprite2D* pSprite = CEngine::GetInstance()->CreateSprite2D("RoomA/white.bctex");
        EXPECT_NE(pSprite, nullptr);
        if (pSprite == nullptr) return nullptr;
        m_items.push_back(pSprite);
        EXPECT_NE(pSprite->GetResource(), nullptr);
        pSprite->SetPosition(CVector2D(0.0f, 0.0f), 0.0f);
        pSprite->SetSize(CVector2D(fHalfWidth, fHalfHeight));
        pSprite->SetColor(colour);
        EXPECT_TRUE(CEngine::GetInstance()->AddItemToSceneSlot(pSprite, stage.GetSceneSlot()));
        return pSprite;
    }
    // One engine frame: update, the slots' draw, the final copy; the back buffer.
    test::image::SImage Frame() {
        CEngine* pEngine = CEngine::GetInstance();
        pEngine->Update(0.016f);
        pEngine->Render();
        engine::render::CRenderSystem::GetInstancePtr()->CopyToBackBuffer();
        test::image::SImage image;
        image.uWidth = renderables_test::kWidth;
        image.uHeight = renderables_test::kHeight;
        image.rgba = ReadBackBuffer();
        EXPECT_EQ(image.rgba.size(), size_t(image.uWidth) * image.uHeight * 4);
        return image;
    }

    std::filesystem::path m_root;
    std::vector<engine::items::IItem*> m_items;
    std::vector<CStage*> m_stages;
};

// Every pixel inside the square has the inner colour, every other one the outer.
void ExpectSquare(const test::image::SImage& image, int r, int g, int b, int iOuterR, int iOuterG, int iOuterB) {
    uint32_t uWrong = 0;
    for (uint32_t y = 0; y < image.uHeight; ++y)
        for (uint32_t x = 0; x < image.uWidth; ++x) {
            const bool bInside = x >= 24 && x < 40 && y >= 18 && y < 30;
            const uint8_t* p = image.At(x, y);
            const int aiExpected[3] = {bInside ? r : iOuterR, bInside ? g : iOuterG, bInside ? b : iOuterB};
            bool bNear = true;
            for (int i = 0; i < 3; ++i) bNear = bNear && std::abs(int(p[i]) - aiExpected[i]) <= 3;
            if (!bNear && uWrong++ < 4)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p[0]) << " " << int(p[1]) << " "
                              << int(p[2]);
        }
    EXPECT_EQ(uWrong, 0u);
}

TEST_F(StageDrawTest, AStageShowsItsSlotWhileActiveAndBlendsItOverTheFrame) {
    StartEngine();
    CStage* pDown = Stage("Down", kDownSlot);
    CStage* pUp = Stage("Up", kUpSlot);
    ASSERT_NE(Sprite(*pDown, CColor(1, 0, 0, 1), 1.0f, 0.75f), nullptr);
    ASSERT_NE(Sprite(*pUp, CColor(1, 1, 1, 1), 0.25f, 0.1875f), nullptr);
    // The mixing filters load their programs from the built-in folder at their first draw.
    base::file::CFileManager::GetInstance()->SetDefaultReadDevice(CStrId("data"));
    pDown->SetEnabled(true);
    pDown->ApplySceneBlend();
    pDown->ApplyCamera();

    // "Up" never enabled: its slot stays dark.
    pUp->ApplySceneBlend();
    ExpectSquare(Frame(), 255, 0, 0, 255, 0, 0);

    pUp->SetEnabled(true);
    pUp->ApplySceneBlend();
    pUp->ApplyCamera();
    const test::image::SImage shown = Frame();
    ExpectSquare(shown, 255, 255, 255, 255, 0, 0);
    EXPECT_TRUE(test::image::CompareWithGolden(STAGE_GOLDEN_DIR, "stage_shown", shown, 2).bMatch);

    pUp->SetBlendOverride(0.0f);
    pUp->ApplySceneBlend();
    ExpectSquare(Frame(), 255, 0, 0, 255, 0, 0);

    pUp->SetBlendOverride(-1.0f);
    pUp->SetBlend(0.5f);
    pUp->ApplySceneBlend();
    const test::image::SImage blended = Frame();
    ExpectSquare(blended, 255, 128, 128, 255, 0, 0);
    EXPECT_TRUE(test::image::CompareWithGolden(STAGE_GOLDEN_DIR, "stage_blended", blended, 2).bMatch);
}

}  // namespace
