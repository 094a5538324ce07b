// Scene effects drawn on the headless device: a one-shot particle burst run
// by its scene effect until it dies, a lightning bolt between the effect and
// its end node from a seeded random source, and a trail ribbon bent through
// its grid and pulled along by its row anchors. Against golden images.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"
#include "engine/render/effects/RenderEffectLightning.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/effects/SceneEffectCustomMaterial.h"
#include "engine/scene/effects/SceneEffectLightning.h"
#include "engine/scene/effects/SceneEffectParticleSystem.h"
#include "engine/scene/effects/SceneEffectTrail.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/materials/CustomMaterial.h"
#include "graphics/models/Model.h"
#include "graphics/particles/ParticleDrawing.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/programs/ProgramManager.h"
#include "tests/engine/render/effects/EffectsFixture.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::scene::sceneItems::CSceneEffectLightning;
using engine::scene::sceneItems::CSceneEffectParticleSystem;
namespace draw = qvapi::draw;

namespace {

// Quads of half size 0.25 born within 0.75 of the origin, four a step for 0.1 s, living 0.5 s.
const char* const kBurst = R"(particles
set 16 0 0
lifetime 0.5
size 0.25 0.25 0.0
sizescale 1.0 1.0 1.0
colour 1.0 0.5 0.25
alpha 1.0
material Quad programs/particle_colour 1
link 0 0 0
emitter 0 0.1 0.0 4.0 0.0 0.0 0.0 4 0.0  0.0 0.0 0.0  0.0 0.0 0.0  0.75 0.75 0.0
)";

// A bolt of up to 8 quads, at least 1 long, displaced by up to 0.5.
const char* const kBolt = R"(particles
set 8 0 0
lifetime 1.0
size 1.0 1.0 1.0
sizescale 1.0 1.0 1.0
colour 0.5 0.75 1.0
alpha 1.0
material Bolt programs/particle_colour 1
link 0 0 0
property Amplitude 0.5
property MinParticleLength 1.0
)";

// A ribbon of 4 rows and 5 columns: vertex e (column + row x 5) rides bone e
// alone (the skinning program takes a position's z as its bone index) and two
// triangles join every four neighbours; bones "Cell00" to "Cell19".
std::string TrailSource() {
    std::string text = "model\nvbuffer 0\n";
    for (int e = 0; e < 20; ++e) text += "floats 0 0 " + std::to_string(e) + " 1\n";
    text += "ibuffer 0\n";
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int e = j + i * 5;
            const std::string a = std::to_string(e), b = std::to_string(e + 1), c = std::to_string(e + 5),
                              d = std::to_string(e + 6);
            text += "shorts " + a + " " + b + " " + c + "  " + c + " " + b + " " + d + "\n";
        }
    }
    text += "attribute 0 0 0 16 4 3 20\nindices 0 72 0 1 2\nmesh\nbox 8 8 1\nstream 0\npart 0 2 20";
    for (int e = 0; e < 20; ++e) text += " " + std::to_string(e);
    text += "\nmaterial Ribbon shader_skin\ndraw 0 0\nnode 0 0 0  0 0 0  1 1 1\n";
    char szName[16];
    for (int e = 0; e < 20; ++e) {
        std::snprintf(szName, sizeof(szName), "Cell%02d", e);
        text += std::string("bone ") + szName + " - 0 1\n";
    }
    return text;
}

class SceneEffectDrawTest : public effects_test::CEffectsDrawTest {
protected:
    void SetUp() override {
        CEffectsDrawTest::SetUp();
        draw::InitDrawContext(m_context);
        m_state.bApplyMaterial = 1;
        m_state.pCamera = &m_camera;
        m_context.pState = &m_state;
        m_context.pCamera = &m_camera;
    }
    test::image::SImage Draw(qvapi::particle::CParticleSystem& system) {
        BeginDraw();
        qvapi::particle::DrawParticleSystem(system, m_context);
        return EndDraw();
    }
    draw::SDrawContext m_context;
    draw::SDrawStateRecord m_state;
};

TEST_F(SceneEffectDrawTest, BurstDrawsAroundTheEffectAndHidesWhenDead) {
    PutParticles("RoomA/burst.bcptl", kBurst);
    base::math::SRand(11);
    CSceneEffectParticleSystem effect;
    effect.SetResource(Descriptor("RoomA/burst.bcptl"));
    auto* pRender = static_cast<engine::render::CRenderEffectParticleSystem*>(
        effect.GetRenderItem()->GetInterface("CRenderEffectParticleSystem"));
    ASSERT_NE(pRender, nullptr);
    ASSERT_NE(pRender->GetParticleSystem(), nullptr);
    EXPECT_FALSE(effect.IsCullingEnabled());  // a one-shot burst is never culled
    effect.SetPosition(CVector3D(2.0f, -2.0f, 0.0f));
    effect.SetHideWhenDead(true);
    for (int i = 0; i < 3; ++i) effect.Update(1.0f / 30.0f);
    ASSERT_TRUE(effect.IsActive());

    const test::image::SImage image = Draw(*pRender->GetParticleSystem());
    // (2, -2) is pixel (24, 24): every quad lies in the bottom-right quarter, near it.
    const uint32_t uLit = CountLit(image, 0, 0, 32, 32);
    EXPECT_GE(uLit, 8u);
    EXPECT_EQ(CountLit(image, 17, 17, 31, 31), uLit);
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(EFFECTS_SCENE_GOLDEN_DIR, "scene_burst", image, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;

    // The cull pass keeps a never-culled burst in view: it runs on, dies and hides itself.
    effect.SetInView(true);
    for (int i = 0; i < 30 && effect.IsVisible(); ++i) effect.Update(1.0f / 30.0f);
    EXPECT_FALSE(effect.IsActive());
    EXPECT_FALSE(effect.IsVisible());
    effect.Deactivate();
    Flush();
}

TEST_F(SceneEffectDrawTest, SeededBoltRunsFromTheEndNodeToTheEffect) {
    PutParticles("RoomA/bolt.bcptl", kBolt);
    CSceneEffectLightning effect;
    effect.SetResource(Descriptor("RoomA/bolt.bcptl"));
    auto* pBolt = effect.GetRenderEffect();
    ASSERT_NE(pBolt, nullptr);
    ASSERT_NE(pBolt->GetParticleSystem(), nullptr);
    // The bolt's quads are 1 wide; their length comes from the segments.
    qvapi::particle::CParticleSet& set = *pBolt->GetParticleSystem()->GetSet(0);
    for (uint32_t i = 0; i < 8; ++i) set.Size().Set(i, CVector3D(1.0f, 1.0f, 1.0f));
    effect.SetPosition(CVector3D(-3.0f, 3.0f, 0.0f));
    effect.GetEndNode().SetPosition(CVector3D(3.0f, -3.0f, 0.0f));
    base::math::SRand(5);
    effect.Update(0.01f);
    ASSERT_GT(pBolt->GetSegmentCount(), 0);
    EXPECT_EQ(pBolt->GetPoints().front(), CVector3D(3.0f, -3.0f, 0.0f));

    const test::image::SImage image = Draw(*pBolt->GetParticleSystem());
    // The bolt crosses the target from corner to corner: both halves are lit.
    EXPECT_GT(CountLit(image, 0, 0, 16, 16), 4u);
    EXPECT_GT(CountLit(image, 16, 16, 32, 32), 4u);
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(EFFECTS_SCENE_GOLDEN_DIR, "scene_bolt", image, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
    effect.Deactivate();
    Flush();
}

// The overlay covers a scene model while it is a target and leaves it as it was after.
TEST_F(SceneEffectDrawTest, CustomMaterialCoversItsTargetModelsOnly) {
    PutModel("RoomA/link.bcmdl", effects_test::kLinkModelSource);
    engine::scene::sceneItems::CSceneModelSkeletal model;
    model.SetResource(Descriptor("RoomA/link.bcmdl"));
    auto* pRenderModel =
        static_cast<engine::render::CRenderModel*>(model.GetRenderModel()->GetInterface("CRenderModel"));
    ASSERT_NE(pRenderModel, nullptr);
    ASSERT_NE(pRenderModel->GetGfxModel(), nullptr);

    engine::scene::sceneItems::CSceneEffectCustomMaterial overlay;
    qvapi::CCustomMaterial& material = overlay.GetRenderEffect()->GetCustomMaterial();
    const qvapi::geom::CModel& gfx = *pRenderModel->GetGfxModel();
    const uint32_t uEntries = gfx.GetDrawEntryCount();
    overlay.AddTarget(&model);
    EXPECT_EQ(material.GetModelCount(), 1u);
    overlay.AddTarget(&overlay);  // not a scene model: ignored
    EXPECT_EQ(material.GetModelCount(), 1u);
    overlay.RemoveTarget(&model);
    EXPECT_EQ(material.GetModelCount(), 0u);
    EXPECT_EQ(gfx.GetDrawEntryCount(), uEntries);
    model.Deactivate();
    Flush();
}

// The grid places the ribbon through its 20 points; each anchored row then
// pulls its first bone to the anchor and the others one column behind it, so
// after two anchor moves the ribbon trails from the anchors back to the grid.
TEST_F(SceneEffectDrawTest, TrailBendsThroughItsGridAndFollowsItsRowAnchors) {
    std::filesystem::copy_file(std::filesystem::path(DRAW_FIXTURE_PROGRAMS) / "shader_skin_windx9.bshdat",
                               m_root / "shader_skin_windx9.bshdat");
    PutModel("RoomA/trail.bcmdl", TrailSource());
    auto* pRenderModel = base::mem::New<engine::render::CRenderModel>(base::mem::E_ALLOC_GRX);
    {
        engine::scene::sceneItems::CSceneEffectTrail trail(pRenderModel);
        trail.SetResource(Descriptor("RoomA/trail.bcmdl"));
        qvapi::geom::CModel* pModel = pRenderModel->GetGfxModel();
        ASSERT_NE(pModel, nullptr);
        ASSERT_EQ(pModel->GetDrawEntryCount(), 1u);
        trail.InitGrid();
        char szName[16];
        for (int e = 0; e < 20; ++e) {
            std::snprintf(szName, sizeof(szName), "Cell%02d", e);
            trail.SetNodeName(szName, e / 5, e % 5);
        }
        // Column 0 on the right at x = -0.5, the others 0.75 apart to its left;
        // rows at y = 3 .. -0.75, 1.25 apart.
        const auto Grid = [](int e) {
            return CVector3D(-0.5f - 0.75f * static_cast<float>(e % 5), 3.0f - 1.25f * static_cast<float>(e / 5), 0.0f);
        };
        for (int e = 0; e < 20; ++e) trail.SetPoint(Grid(e), e / 5, e % 5);
        // As the scene runs a frame: the update, then the after-update step.
        trail.Update(1.0f / 30.0f);
        trail.OnAfterUpdate();
        // The anchors move right and down twice; the ribbon follows one column a move.
        for (const float fStep : {1.5f, 3.0f}) {
            for (int i = 0; i < 4; ++i) trail.SetRowPoint(Grid(i * 5) + CVector3D(fStep, -fStep / 3.0f, 0.0f), i);
            trail.Update(1.0f / 30.0f);
            trail.OnAfterUpdate();
        }
        CMatrix4x4 first, second, last;
        ASSERT_TRUE(pRenderModel->GetNodeMatrix(base::global::CStrId("Cell00"), first));
        ASSERT_TRUE(pRenderModel->GetNodeMatrix(base::global::CStrId("Cell01"), second));
        ASSERT_TRUE(pRenderModel->GetNodeMatrix(base::global::CStrId("Cell04"), last));
        EXPECT_EQ(first.GetTranslation(), CVector3D(2.5f, 2.0f, 0.0f)) << "the last anchor";
        EXPECT_EQ(second.GetTranslation(), CVector3D(1.0f, 2.5f, 0.0f)) << "the anchor before";
        EXPECT_EQ(last.GetTranslation(), Grid(2)) << "two columns behind";

        qvapi::draw::SMatrixContext matrices;
        matrices.pInstances = &pModel->m_matrices[0];
        matrices.pSeconds = &pModel->m_previousMatrices[0];
        matrices.uInstanceCount = pModel->m_matrices.GetCount();
        matrices.pCamera = &m_camera;
        BeginDraw();
        const qvapi::geom::TDrawEntry* pEntry = pModel->GetDrawEntry(0);
        ASSERT_TRUE(pEntry != nullptr && pEntry->pMesh != nullptr && pEntry->pMaterial != nullptr);
        qvapi::draw::ApplyMaterial(*pEntry->pMaterial, false, true);
        qvapi::windx9::SetCullMode(4);
        qvapi::draw::SetCameraConstants(m_camera);
        qvapi::draw::DrawGeometry(*pEntry->pMesh, matrices);
        const test::image::SImage image = EndDraw();
        // The ribbon spans x -2 .. 2.5 (pixels 8 to 26) and y 3 .. -1.75 (rows 4
        // to 23); its newest columns, near the anchors, are lit.
        EXPECT_GT(CountLit(image, 20, 5, 27, 23), 20u);
        EXPECT_GT(CountLit(image, 8, 4, 16, 20), 20u);
        EXPECT_EQ(CountLit(image, 0, 0, 7, 32), 0u);
        EXPECT_EQ(CountLit(image, 28, 0, 32, 32), 0u);
        EXPECT_EQ(CountLit(image, 0, 25, 32, 32), 0u);
        const test::image::SCompareResult result =
            test::image::CompareWithGolden(EFFECTS_SCENE_GOLDEN_DIR, "scene_trail", image, 2);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
        trail.Deactivate();
    }
    qvapi::core::CProgramManager::GetInstance()->SetCurrentProgram(nullptr);
    qvapi::core::CProgramManager::GetInstance()->ReleaseProgram(base::global::CStrId("shader_skin"));
    Flush();
}

}  // namespace
