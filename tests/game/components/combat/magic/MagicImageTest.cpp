// The defensive spirit drawn on the headless device: the fixture spirit of
// data/tests/magic (a body square left, a ghost square right, both white)
// rests at alpha 0.25, flashes to 1.0 on a block and is back at 0.25 after
// 0.75 s; each compared with its golden image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/items/models/SkeletalModel.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/combat/magic/DefensiveSpiritComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/CharClassManager.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/models/Model.h"
#include "graphics/programs/ProgramManager.h"
#include "tests/engine/render/effects/EffectsFixture.h"
#include "tests/game/components/combat/chain/ChainTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/render/ModelSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
namespace draw = qvapi::draw;

namespace {

// Builds the spirit from text fixtures, draws it and judges the picture by single pixels and by
// golden images. SetUp stages the shader program, the model and the class, in that order, before
// the test creates the entity. Draw carries the component's state through the model updater into
// the render model, then draws its entries from the model's own matrix arrays. The test moves the
// spirit by direct calls between draws, so each picture shows the state set just before it. The
// tolerance serves the golden comparisons and the last comparison of two pictures from the same
// run.
constexpr uint32_t kTolerance = 2;

// An unopened file marks the test failed but still returns the empty text, because a gtest ASSERT
// cannot be used in a function that returns a value.
std::string ReadSource(const char* szName) {
    std::ifstream in(std::string(MAGIC_FIXTURE_SOURCES) + "/" + szName);
    EXPECT_TRUE(in.good()) << szName;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MagicImageTest : public effects_test::CEffectsDrawTest {
protected:
    void SetUp() override {
        CEffectsDrawTest::SetUp();
        // copy_file without options throws when the target exists, so the root must not already
        // hold this program.
        std::filesystem::copy_file(std::filesystem::path(RMODEL_FIXTURE_PROGRAMS) / "shader_paint_windx9.bshdat",
                                   m_root / "shader_paint_windx9.bshdat");
        m_World.Start(m_root.string());
        tools::render::SModelSource model;
        std::string error;
        // The text goes to a model structure and then to bytes in the engine's format. A failed
        // ASSERT here ends SetUp; gtest then skips the test body but still runs TearDown.
        ASSERT_TRUE(tools::render::ParseModelSource(ReadSource("spirit.src"), model, error)) << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
        PutBytes("tests/magic/spirit.bcmdl", bytes);
        CCharClass* pClass = test_support::LoadClassSource(ReadSource("defensivespirit.src"));
        ASSERT_NE(pClass, nullptr);
        // The name must equal the class name the test passes to CreateEntity.
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("defensivespirit"), pClass));
    }
    void TearDown() override {
        CCharClassManager::DestroyInstance();
        m_World.Stop();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        // The current program is cleared first, so the one released below is no longer the current
        // one.
        pPrograms->SetCurrentProgram(nullptr);
        // A run that stopped before drawing may not have loaded the program, so it is released
        // only when found.
        if (pPrograms->FindProgram(CStrId("shader_paint")) != nullptr)
            pPrograms->ReleaseProgram(CStrId("shader_paint"));
        CEffectsDrawTest::TearDown();
    }

    // The spirit's model as the scene draws it.
    test::image::SImage Draw(CModelUpdaterComponent& updater) {
        // Both updates take a zero step: they bring the model up to date without adding time, and
        // the fade moves only by the test's own UpdateFade calls.
        updater.Update(0.0f);
        updater.GetModel()->Update(0.0f);
        // The interface is asked for by name and cast without a check, so the text and the cast
        // type must stay the same.
        auto* pRender = static_cast<engine::render::CRenderModel*>(
            updater.GetModel()->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
        // A missing model is reported without leaving the method; the test below repeats the
        // condition so that BeginDraw still meets its EndDraw.
        EXPECT_TRUE(pRender != nullptr && pRender->GetGfxModel() != nullptr);
        BeginDraw();
        draw::SetCameraConstants(m_camera);
        if (pRender != nullptr && pRender->GetGfxModel() != nullptr) {
            qvapi::geom::CModel& model = *pRender->GetGfxModel();
            draw::SMatrixContext matrices;
            // The context borrows pointers into the model's arrays, and the single count comes
            // from m_matrices, so both arrays must cover the same instances.
            matrices.pInstances = &model.m_matrices[0];
            matrices.pSeconds = &model.m_previousMatrices[0];
            matrices.uInstanceCount = model.m_matrices.GetCount();
            matrices.pCamera = &m_camera;
            for (uint32_t i = 0; i < model.GetDrawEntryCount(); ++i) {
                const qvapi::geom::TDrawEntry* pEntry = model.GetDrawEntry(i);
                EXPECT_TRUE(pEntry != nullptr && pEntry->pMesh != nullptr && pEntry->pMaterial != nullptr);
                // A broken entry has already failed the test; skipping it lets the other entries
                // still be drawn.
                if (pEntry == nullptr || pEntry->pMesh == nullptr || pEntry->pMaterial == nullptr) continue;
                draw::ApplyMaterial(*pEntry->pMaterial, false, true);
                qvapi::windx9::SetCullMode(4);
                draw::DrawGeometry(*pEntry->pMesh, matrices);
            }
        }
        return EndDraw();
    }
    static void ExpectGolden(const test::image::SImage& image, const char* szName) {
        const test::image::SCompareResult result =
            test::image::CompareWithGolden(MAGIC_GOLDEN_DIR, szName, image, kTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }
    // The alpha drawn in the middle of the body and of the ghost.
    static void ExpectAlpha(const test::image::SImage& image, int iAlpha, const char* szWhen) {
        // The size is checked before pixels are read, at four bytes each. The ASSERT leaves only
        // this helper, so the calling test goes on.
        ASSERT_EQ(image.rgba.size(), size_t{kTargetSize} * kTargetSize * 4) << szWhen;
        // In row 16, x 8 lies in the body and x 24 in the ghost; x 16 is the gap.
        for (uint32_t x : {8u, 24u}) {
            const uint8_t* p = image.At(x, 16);
            // Red stays 255 at every alpha, even 0, since the fade changes only the alpha byte.
            // Rest is 0.25 x 255 = 63.75, expected as 64 give or take 1.
            EXPECT_EQ(p[0], 255) << szWhen << " x " << x;
            EXPECT_NEAR(p[3], iAlpha, 1) << szWhen << " x " << x;
        }
        // Nothing between the two squares.
        EXPECT_EQ(image.At(16, 16)[0], 0) << szWhen;
    }

    chain_test::CChainWorld m_World;
};

TEST_F(MagicImageTest, TheSpiritRestsAtAQuarterAndABlockFlashesItFull) {
    CEntity* pSpirit = CCharClassManager::GetInstance()->CreateEntity(
        CRntString("defensivespirit"), CRntString("defensivespirit"), true, true, false, false);
    ASSERT_NE(pSpirit, nullptr);
    // The cast is unchecked, so the class source must put a model updater under this key.
    auto* pUpdater = static_cast<CModelUpdaterComponent*>(pSpirit->GetComponentByName("MODELUPDATER"));
    CDefensiveSpiritComponent* pDefensive =
        CDefensiveSpiritComponent::From(pSpirit->GetComponentByName(CDefensiveSpiritComponent::kKey));
    ASSERT_TRUE(pUpdater != nullptr && pDefensive != nullptr);
    ASSERT_NE(pUpdater->GetModel(), nullptr) << "the class's start-up loads the model";

    // Made invisible; appearing, it stops at its rest.
    ExpectAlpha(Draw(*pUpdater), 0, "made");
    pDefensive->SetState(CDefensiveSpiritComponent::E_STATE_PRESENT);
    // One step of half a second must take the alpha from 0 to 0.25 and hold it there, not run on
    // to full.
    pDefensive->UpdateFade(0.5f);
    const test::image::SImage rest = Draw(*pUpdater);
    ExpectAlpha(rest, 64, "at rest");
    ExpectGolden(rest, "spirit_rest");

    CLifeComponent::SDamageInfo info;
    // No fade step follows the block, so the next picture shows the flash at its peak.
    ASSERT_TRUE(pDefensive->BlockHit(CVector3D(1.0f, 0.0f, 0.0f), info));
    const test::image::SImage flash = Draw(*pUpdater);
    ExpectAlpha(flash, 255, "after the block");
    ExpectGolden(flash, "spirit_flash");

    // Three steps of 0.25 make exactly 0.75 s, as 0.25 has no rounding error in a float. The state
    // must still be PRESENT: the flash fades to rest, not away.
    for (int i = 0; i < 3; ++i) pDefensive->UpdateFade(0.25f);
    EXPECT_EQ(pDefensive->GetState(), CDefensiveSpiritComponent::E_STATE_PRESENT);
    const test::image::SImage back = Draw(*pUpdater);
    ExpectAlpha(back, 64, "0.75 s later");
    // Compared with the earlier picture of the same run, so returning to rest must restore the
    // whole image and not just the sampled pixels.
    EXPECT_TRUE(test::image::CompareImages(rest, back, kTolerance).bMatch);
}

}  // namespace
