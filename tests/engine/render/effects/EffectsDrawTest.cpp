// Effects drawn on the headless device, straight through the particle and
// mesh drawing: a particle effect's quads gather around its position and
// follow SetPosition; curve models lay their links along the line between
// two control points. Both against golden images.
#include <gtest/gtest.h>

#include <string>

#include "EffectsFixture.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/RenderEffectCurveModels.h"
#include "engine/render/effects/RenderEffectLightning.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/Model.h"
#include "graphics/particles/ParticleDrawing.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using effects_test::CEffectsDrawTest;
namespace draw = qvapi::draw;

namespace {

// Opaque quads of half size 0.25 born within 0.75 of the system's origin.
const char* const kOpaqueQuads = R"(particles
set 16 0 0
lifetime 100.0
size 0.25 0.25 0.0
sizescale 1.0 1.0 1.0
colour 1.0 0.5 0.25
alpha 1.0
material Quad programs/particle_colour 1
link 0 0 0
emitter 0 -1.0 0.0 1.0 0.0 0.0 0.0 4 0.0  0.0 0.0 0.0  0.0 0.0 0.0  0.75 0.75 0.0
)";

class EffectsDrawTest : public CEffectsDrawTest {
protected:
    void SetUp() override {
        CEffectsDrawTest::SetUp();
        draw::InitDrawContext(m_context);
        m_state.bApplyMaterial = 1;
        m_state.pCamera = &m_camera;
        m_context.pState = &m_state;
        m_context.pCamera = &m_camera;
    }
    draw::SDrawContext m_context;
    draw::SDrawStateRecord m_state;
};

TEST_F(EffectsDrawTest, ParticleEffectDrawsAroundItsPositionAndFollowsIt) {
    PutParticles("RoomA/quads.bcptl", kOpaqueQuads);
    base::math::SRand(11);
    auto* pEffect = base::mem::New<engine::render::CRenderEffectParticleSystem>(base::mem::E_ALLOC_GRX);
    pEffect->LoadResource(Descriptor("RoomA/quads.bcptl"));
    qvapi::particle::CParticleSystem* pSystem = pEffect->GetParticleSystem();
    ASSERT_NE(pSystem, nullptr);
    pEffect->SetPosition(CVector3D(-2.0f, 2.0f, 0.0f));
    pEffect->Update(0.0f);
    for (int i = 0; i < 4; ++i) pEffect->Advance();

    BeginDraw();
    qvapi::particle::DrawParticleSystem(*pSystem, m_context);
    const test::image::SImage first = EndDraw();
    // (-2, 2) is pixel (8, 8): every quad lies in the top-left quarter, near it.
    EXPECT_GE(CountLit(first, 0, 0, 16, 16), 8u);
    EXPECT_EQ(CountLit(first, 0, 0, 32, 32), CountLit(first, 2, 2, 15, 15));
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(EFFECTS_GOLDEN_DIR, "effect_particles", first, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;

    pEffect->SetPosition(CVector3D(2.0f, -2.0f, 0.0f));
    pEffect->Update(0.0f);
    BeginDraw();
    qvapi::particle::DrawParticleSystem(*pSystem, m_context);
    const test::image::SImage moved = EndDraw();
    EXPECT_EQ(CountLit(moved, 17, 17, 30, 30), CountLit(first, 0, 0, 32, 32));
    EXPECT_EQ(CountLit(moved, 0, 0, 32, 32), CountLit(moved, 17, 17, 30, 30));

    pEffect->ReleaseGfxItem();
    base::mem::Delete(pEffect);
}

TEST_F(EffectsDrawTest, CurveModelsDrawTheirLinksAlongTheLine) {
    PutModel("RoomA/link.bcmdl", effects_test::kLinkModelSource);
    auto* pEffect = base::mem::New<engine::render::CRenderEffectCurveModels>(base::mem::E_ALLOC_GRX);
    pEffect->LoadResource(Descriptor("RoomA/link.bcmdl"));
    qvapi::geom::CModel* pModel = pEffect->GetModel();
    ASSERT_NE(pModel, nullptr);
    pEffect->Setup(2, 32, 0.75f);
    CMatrix4x4 a, b;
    a.SetTranslation(-3.0f, 0.0f, 0.0f);
    b.SetTranslation(3.0f, 0.0f, 0.0f);
    pEffect->SetControlPoint(0, a);
    pEffect->SetControlPoint(1, b);
    pEffect->Update(0.0f);
    ASSERT_GE(pModel->m_matrices.GetCount(), 2u);

    // As the render system draws a model: each entry with its material, once per instance.
    draw::SMatrixContext matrices;
    matrices.pInstances = &pModel->m_matrices[0];
    matrices.pSeconds = &pModel->m_previousMatrices[0];
    matrices.uInstanceCount = pModel->m_matrices.GetCount();
    matrices.pCamera = &m_camera;
    BeginDraw();
    for (uint32_t i = 0; i < pModel->GetDrawEntryCount(); ++i) {
        const qvapi::geom::TDrawEntry* pEntry = pModel->GetDrawEntry(i);
        ASSERT_TRUE(pEntry != nullptr && pEntry->pMesh != nullptr && pEntry->pMaterial != nullptr);
        draw::ApplyMaterial(*pEntry->pMaterial, false, true);
        qvapi::windx9::SetCullMode(4);
        draw::SetCameraConstants(m_camera);
        draw::DrawGeometry(*pEntry->pMesh, matrices);
    }
    const test::image::SImage image = EndDraw();
    // The links cover the band y = 0 (rows 14 to 17) between x = -3 and 3, and nothing else.
    const uint32_t uLit = CountLit(image, 0, 0, 32, 32);
    EXPECT_EQ(CountLit(image, 2, 14, 30, 18), uLit);
    EXPECT_GT(CountLit(image, 4, 14, 16, 18), 20u);
    EXPECT_GT(CountLit(image, 16, 14, 28, 18), 20u);
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(EFFECTS_GOLDEN_DIR, "curve_links", image, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;

    pEffect->ReleaseGfxItem();
    base::mem::Delete(pEffect);
}

// A bolt of up to 16 opaque quads 0.25 wide (the size's x and z set at birth:
// the bolt's modifiers write only its y).
const char* const kBolt = R"(particles
set 16 1 0
lifetime 1.0
init 3 1 0.125 0.0 0.125 0.125 0.0 0.125 0
colour 0.5 0.75 1.0
alpha 1.0
material Quad programs/particle_colour 1
link 0 0 0
property Amplitude 0.5
property MinParticleLength 1.0
)";

}  // namespace

// A seeded bolt between (-3, 0) and (3, 0) lights pixels along the line, only
// inside the band its amplitude allows, and the same seed draws the same image.
TEST_F(EffectsDrawTest, ASeededLightningBoltDrawsInsideItsBand) {
    PutParticles("RoomA/bolt.bcptl", kBolt);
    auto* pEffect = base::mem::New<engine::render::CRenderEffectLightning>(base::mem::E_ALLOC_GRX);
    pEffect->LoadResource(Descriptor("RoomA/bolt.bcptl"));
    qvapi::particle::CParticleSystem* pSystem = pEffect->GetParticleSystem();
    ASSERT_NE(pSystem, nullptr);
    ASSERT_TRUE(pEffect->SetEndPoint(0, CVector3D(-3.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(pEffect->SetEndPoint(1, CVector3D(3.0f, 0.0f, 0.0f)));
    base::math::SRand(21);
    pEffect->Update(0.05f);
    ASSERT_GT(pEffect->GetSegmentCount(), 1);
    pEffect->Advance();  // the bolt's modifiers place the quads in the tick

    BeginDraw();
    qvapi::particle::DrawParticleSystem(*pSystem, m_context);
    const test::image::SImage image = EndDraw();
    // 4 pixels a unit: x from -3 to 3 is columns 4 to 28; a point leaves the
    // line by at most 0.5 x half the length (1.5), so rows 10 to 22.
    const uint32_t uLit = CountLit(image, 0, 0, 32, 32);
    EXPECT_GT(uLit, 24u);
    EXPECT_EQ(CountLit(image, 3, 9, 29, 23), uLit);
    EXPECT_GT(CountLit(image, 4, 0, 10, 32), 0u);  // the bolt reaches both ends
    EXPECT_GT(CountLit(image, 22, 0, 28, 32), 0u);
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(EFFECTS_GOLDEN_DIR, "lightning_bolt", image, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;

    pEffect->ReleaseGfxItem();
    base::mem::Delete(pEffect);
}
