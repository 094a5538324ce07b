// Scene effects drawn on the headless device: a one-shot particle burst run
// by its scene effect until it dies, and a lightning bolt between the effect
// and its end node from a seeded random source. Both against golden images.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Random.h"
#include "engine/render/effects/RenderEffectLightning.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"
#include "engine/scene/effects/SceneEffectCustomMaterial.h"
#include "engine/scene/effects/SceneEffectLightning.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "graphics/materials/CustomMaterial.h"
#include "graphics/models/Model.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/effects/SceneEffectParticleSystem.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/particles/ParticleDrawing.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "tests/engine/render/effects/EffectsFixture.h"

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
    const test::image::SCompareResult result = test::image::CompareWithGolden(EFFECTS_SCENE_GOLDEN_DIR, "scene_burst", image, 2);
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
    const test::image::SCompareResult result = test::image::CompareWithGolden(EFFECTS_SCENE_GOLDEN_DIR, "scene_bolt", image, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
    effect.Deactivate();
    Flush();
}

// The overlay covers a scene model while it is a target and leaves it as it was after.
TEST_F(SceneEffectDrawTest, CustomMaterialCoversItsTargetModelsOnly) {
    PutModel("RoomA/link.bcmdl", effects_test::kLinkModelSource);
    engine::scene::sceneItems::CSceneModelSkeletal model;
    model.SetResource(Descriptor("RoomA/link.bcmdl"));
    auto* pRenderModel = static_cast<engine::render::CRenderModel*>(model.GetRenderModel()->GetInterface("CRenderModel"));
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

}  // namespace
