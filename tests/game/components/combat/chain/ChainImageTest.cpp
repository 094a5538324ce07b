// The whip drawn on the headless device as the render system draws its items:
// nothing on a range's first frame, the links along the two whip nodes from
// its second, the trail's ribbon behind the tip, and the vampire player's
// tinted links; each compared with its golden image.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/TrailEffect.h"
#include "engine/render/effects/RenderEffectCurveModels.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/effects/SceneEffectCurveModels.h"
#include "engine/scene/effects/SceneEffectTrail.h"
#include "game/components/combat/chain/IlvaroChainComponent.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/models/Model.h"
#include "graphics/programs/ProgramManager.h"
#include "tests/engine/render/effects/EffectsFixture.h"
#include "tests/game/components/combat/chain/ChainTestWorld.h"

using base::global::CStrId;
namespace draw = qvapi::draw;

namespace {

// Runs real chain components in a small world and renders what they leave visible to an offscreen
// target. A test builds a hero through Make, steps the chain with UpdateAt, then calls Draw, which
// updates the scene effects and draws their models between BeginDraw and EndDraw. The chain
// decides through its visibility flags whether Draw has anything to show. Lit pixels are first
// counted in hand-computed boxes, then the image is compared with a golden one, where this
// tolerance absorbs small rounding differences.
constexpr uint32_t kTolerance = 2;

class ChainImageTest : public effects_test::CEffectsDrawTest {
protected:
    // The base SetUp comes first because the programs and the world's files go into m_root.
    // copy_file fails on an existing target, so the folder must not already hold these programs.
    void SetUp() override {
        CEffectsDrawTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(RMODEL_FIXTURE_PROGRAMS) / "shader_paint_windx9.bshdat",
                                   m_root / "shader_paint_windx9.bshdat");
        std::filesystem::copy_file(std::filesystem::path(DRAW_FIXTURE_PROGRAMS) / "shader_skin_windx9.bshdat",
                                   m_root / "shader_skin_windx9.bshdat");
        m_World.Start(m_root.string());
    }
    // Undoes SetUp in reverse: the world and its models go before the programs they draw with, and
    // the base fixture goes last. No program may stay current while it is being released, and the
    // FindProgram test covers a run that never loaded one of them.
    void TearDown() override {
        m_World.Stop();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        pPrograms->SetCurrentProgram(nullptr);
        for (const char* szProgram : {"shader_paint", "shader_skin"}) {
            if (pPrograms->FindProgram(CStrId(szProgram)) != nullptr) pPrograms->ReleaseProgram(CStrId(szProgram));
        }
        CEffectsDrawTest::TearDown();
    }
    // szClass must name CPlayerChainComponent or a class derived from it, since the cast below is
    // unchecked. m_pChain belongs to the hero, so it is stale once another hero is made without
    // going through here.
    void Make(const char* szClass) {
        m_World.MakeHero(szClass);
        base::file::CRntFile record =
            chain_test::CChainWorld::Record("RoomA/link.bcmdl", {"Grip", "Tip"}, "RoomA/trail.bcmdl");
        m_World.SetParams(record);
        m_pChain = static_cast<CPlayerChainComponent*>(m_World.m_pChain);
    }
    // The matrix context borrows pointers to the model's first matrices, so the model must hold at
    // least one and stay unchanged until the loop ends. A failed assertion leaves this method
    // alone; the caller still goes on to EndDraw.
    void DrawModel(qvapi::geom::CModel& model) {
        draw::SMatrixContext matrices;
        matrices.pInstances = &model.m_matrices[0];
        matrices.pSeconds = &model.m_previousMatrices[0];
        matrices.uInstanceCount = model.m_matrices.GetCount();
        matrices.pCamera = &m_camera;
        for (uint32_t i = 0; i < model.GetDrawEntryCount(); ++i) {
            const qvapi::geom::TDrawEntry* pEntry = model.GetDrawEntry(i);
            ASSERT_TRUE(pEntry != nullptr && pEntry->pMesh != nullptr && pEntry->pMaterial != nullptr);
            draw::ApplyMaterial(*pEntry->pMaterial, false, true);
            // Set after the material so that one cull mode holds for links and ribbon alike,
            // whatever ApplyMaterial left behind.
            qvapi::windx9::SetCullMode(4);
            draw::DrawGeometry(*pEntry->pMesh, matrices);
        }
    }
    // The scene runs a frame of the shown items, which are then drawn: links first, then the trail.
    test::image::SImage Draw() {
        BeginDraw();
        draw::SetCameraConstants(m_camera);
        engine::items::effect::CCurveModelsEffect* pLinks = m_pChain->GetChainModel();
        if (pLinks->IsVisible()) {
            // A step of zero brings the links' render model up to date without moving time on.
            pLinks->GetCurveModels()->Update(0.0f);
            qvapi::geom::CModel* pModel = pLinks->GetCurveModels()->GetRenderEffect()->GetModel();
            // A missing model is recorded as a failure and skipped, so that EndDraw still closes
            // the frame begun above.
            EXPECT_NE(pModel, nullptr);
            if (pModel != nullptr) DrawModel(*pModel);
        }
        engine::items::effect::CTrailEffect* pTrail = m_pChain->GetTrail();
        if (pTrail->IsVisible()) {
            // The same thirtieth of a second that UpdateAt gives the chain. OnAfterUpdate must
            // follow before the render model is fetched.
            pTrail->GetTrail()->Update(1.0f / 30.0f);
            pTrail->GetTrail()->OnAfterUpdate();
            qvapi::geom::CModel* pModel = pTrail->GetTrail()->GetRenderModel()->GetGfxModel();
            EXPECT_NE(pModel, nullptr);
            if (pModel != nullptr) DrawModel(*pModel);
        }
        return EndDraw();
    }
    static void ExpectGolden(const test::image::SImage& image, const char* szName) {
        const test::image::SCompareResult result =
            test::image::CompareWithGolden(CHAIN_GOLDEN_DIR, szName, image, kTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }

    chain_test::CChainWorld m_World;
    CPlayerChainComponent* m_pChain = nullptr;
};

TEST_F(ChainImageTest, TheWhipShowsFromTheRangesSecondFrame) {
    Make("CPlayerChainComponent");
    // 24 to 26: the chain without a trail.
    m_World.UpdateAt(24);
    const test::image::SImage first = Draw();
    EXPECT_EQ(CountLit(first, 0, 0, kTargetSize, kTargetSize), 0u);
    m_World.UpdateAt(25);
    const test::image::SImage second = Draw();
    // The links run from the grip at (-3, 0) to the tip at (3, 1.5): pixels 4 to 28, rows 10 to 17.
    const uint32_t uLit = CountLit(second, 0, 0, kTargetSize, kTargetSize);
    EXPECT_GT(uLit, 30u);
    // The box holds as many lit pixels as the whole target, so nothing is lit outside it. The two
    // halves split at column 16, which is world x 0, then show that the links are spread out and
    // not bunched at one end.
    EXPECT_EQ(CountLit(second, 3, 8, 29, 18), uLit);
    EXPECT_GT(CountLit(second, 3, 8, 16, 18), 10u);
    EXPECT_GT(CountLit(second, 16, 8, 29, 18), 10u);
    ExpectGolden(second, "chain_links");
}

TEST_F(ChainImageTest, TheTrailShowsBehindTheTip) {
    Make("CPlayerChainComponent");
    // Every frame is stepped because the ribbon is built from past tip positions. At frame 16 the
    // tip is at y -1 + 16 x 0.1 = 0.6.
    for (int iFrame = 10; iFrame <= 16; ++iFrame) m_World.UpdateAt(iFrame);
    const test::image::SImage image = Draw();
    // The links and the ribbon below them, from the grip's column to the tip's, where the
    // rows behind reach down to the tip's rest point (3, -1) of row 0.
    const uint32_t uLit = CountLit(image, 0, 0, kTargetSize, kTargetSize);
    EXPECT_GT(uLit, 60u);
    EXPECT_EQ(CountLit(image, 3, 12, 29, 21), uLit);
    // The block by the tip is 4 columns by 7 rows, 28 pixels, so 20 lit ones mean a filled surface
    // and not just a line of links.
    EXPECT_GE(CountLit(image, 24, 13, 28, 20), 20u);
    ExpectGolden(image, "chain_trail");
}

TEST_F(ChainImageTest, TheTintedChainShowsItsColour) {
    Make("CIlvaroChainComponent");
    static_cast<CIlvaroChainComponent*>(m_pChain)->TintChain(false);
    m_World.UpdateAt(24);
    m_World.UpdateAt(25);
    const test::image::SImage image = Draw();
    ASSERT_GT(CountLit(image, 0, 0, kTargetSize, kTargetSize), 30u);
    // (0.4, 0.075, 0.075) wherever a link is drawn.
    uint32_t uTinted = 0;
    for (uint32_t y = 0; y < kTargetSize; ++y) {
        for (uint32_t x = 0; x < kTargetSize; ++x) {
            const uint8_t* p = image.At(x, y);
            // Black is background and is skipped; the counts before and after the loop keep an
            // empty image from passing.
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            // 0.4 x 255 = 102 and 0.075 x 255 = 19.1. The link's own grey of 0.5 would give about
            // 128 in both channels, so the tint has to replace it.
            EXPECT_NEAR(p[0], 102, 2) << x << "," << y;
            EXPECT_NEAR(p[1], 19, 2) << x << "," << y;
            ++uTinted;
        }
    }
    EXPECT_GT(uTinted, 30u);
    ExpectGolden(image, "chain_tinted");
}

}  // namespace
