// Drawing particle sets on the headless device: a seeded system after a fixed
// number of steps against its golden image, the links and pass mask that
// choose what draws, and an empty set that draws nothing.
#include <gtest/gtest.h>

#include "ParticleDrawFixture.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/particles/ParticleDrawing.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/res/RenderRes.h"

using base::math::CVector3D;
using particles_test::CParticleDrawTest;
using qvapi::particle::CParticleSystem;
namespace draw = qvapi::draw;

namespace {

// Opaque quads born inside a 6 x 6 square, rising, in random colours; a
// second set of one fixed white particle with no link of its own.
const char* const kQuads = R"(particles
set 16 0 0
lifetime 10.0
size 0.5 0.5 0.0
sizescale 1.0 1.0 1.0
colour 1.0 1.0 1.0
alpha 1.0
velocity 0.0 0.05 0.0
init 6 1 0.2 0.2 0.2 1.0 1.0 1.0 0
update 1 11
set 4 0 0
lifetime 10.0
size 0.5 0.5 0.0
sizescale 1.0 1.0 1.0
colour 1.0 1.0 1.0
alpha 1.0
material Quad programs/particle_colour 1
material Glow programs/particle_colour 2
link 0 0 0
link 0 0 1
emitter 0 -1.0 0.0 1.0 0.0 0.1 0.0 4 0.0  0.0 0.0 0.0  0.0 0.0 0.0  3.0 3.0 0.0
emitter 1 -1.0 0.0 1.0 0.0 100.0 0.0 0 0.0  0.0 0.0 0.0  0.0 0.0 0.0  0.0 0.0 0.0
)";

struct SDrawn {
    test::image::SImage image;
    uint32_t uLit = 0;
};

class ParticleDrawTest : public CParticleDrawTest {
protected:
    void SetUp() override {
        CParticleDrawTest::SetUp();
        m_pRes = LoadSource(kQuads);
        ASSERT_NE(m_pRes, nullptr);
        base::math::SRand(7);
        m_pSystem = base::mem::New<CParticleSystem>(base::mem::E_ALLOC_GRX);
        m_pSystem->SetResource(m_pRes);
        ASSERT_EQ(m_pSystem->GetSetCount(), 2u);
        ASSERT_EQ(m_pSystem->GetLinkCount(), 2u);
        draw::InitDrawContext(m_context);
        m_state.bApplyMaterial = 1;
        m_state.pCamera = &m_camera;
        m_context.pState = &m_state;
        m_context.pCamera = &m_camera;
    }
    void TearDown() override {
        base::mem::Delete(m_pSystem);
        Free(m_pRes);
        CParticleDrawTest::TearDown();
    }
    void Steps(int iCount) {
        for (int i = 0; i < iCount; ++i) m_pSystem->Step();
    }
    SDrawn DrawSystem() {
        BeginDraw();
        qvapi::particle::DrawParticleSystem(*m_pSystem, m_context);
        SDrawn drawn;
        drawn.image = EndDraw();
        drawn.uLit = CountLit(drawn.image);
        return drawn;
    }

    qvapi::res::CRenderRes* m_pRes = nullptr;
    CParticleSystem* m_pSystem = nullptr;
    draw::SDrawContext m_context;
    draw::SDrawStateRecord m_state;
};

TEST_F(ParticleDrawTest, SeededSystemMatchesItsGoldenImage) {
    Steps(12);
    ASSERT_EQ(m_pSystem->GetSet(0)->GetLiveCount(), 4u);
    const SDrawn drawn = DrawSystem();
    // Four quads of 4 x 4 pixels, overlapping at most in part.
    EXPECT_GT(drawn.uLit, 30u);
    EXPECT_LE(drawn.uLit, 64u);
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(PARTICLE_GOLDEN_DIR, "seeded_quads", drawn.image, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
}

TEST_F(ParticleDrawTest, QuadsFollowTheWorldMatrixAndRebuildOnlyWhenAged) {
    Steps(1);
    const SDrawn first = DrawSystem();
    EXPECT_EQ(first.uLit, 16u);  // one 4 x 4 quad
    // Moving the system moves the set (not in world space), with no rebuild.
    m_pSystem->m_worldMatrix.SetTranslation(-2.0f, 2.0f, 0.0f);
    const uint32_t uRing = m_pSystem->GetSet(0)->GetRingPosition();
    const SDrawn moved = DrawSystem();
    EXPECT_EQ(m_pSystem->GetSet(0)->GetRingPosition(), uRing);
    EXPECT_EQ(moved.uLit, 16u);
    uint32_t uLeftTop = 0;
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) uLeftTop += moved.image.At(x, y)[0] != 0 ? 1 : 0;
    }
    EXPECT_EQ(uLeftTop, 16u);
}

TEST_F(ParticleDrawTest, PassMaskAndLinksChooseWhatDraws) {
    Steps(3);
    const uint32_t uAll = DrawSystem().uLit;
    ASSERT_GT(uAll, 0u);
    // Neither material shares a bit with mask 4: nothing draws.
    m_context.uPassMask = 4;
    EXPECT_EQ(DrawSystem().uLit, 0u);
    // Mask 2 keeps the second link only, which draws the same set.
    m_context.uPassMask = 2;
    EXPECT_EQ(DrawSystem().uLit, uAll);
    // The second set has particles but no link.
    EXPECT_GT(m_pSystem->GetSet(1)->GetLiveCount(), 0u);
    m_context.uPassMask = 15;
    BeginDraw();
    qvapi::particle::DrawParticleSet(*m_pSystem, *m_pSystem->GetSet(1), m_context);
    EXPECT_EQ(CountLit(EndDraw()), 0u);
    // No camera: nothing.
    m_context.pCamera = nullptr;
    m_state.pCamera = nullptr;
    EXPECT_EQ(DrawSystem().uLit, 0u);
}

TEST_F(ParticleDrawTest, AnEmptySetEmptiesItsGeometryAndDrawsNothing) {
    Steps(1);
    ASSERT_GT(DrawSystem().uLit, 0u);
    m_pSystem->Reset();
    m_pSystem->m_bEmitting = 0;
    Steps(1);  // ages the emptied set, which marks it changed
    EXPECT_EQ(DrawSystem().uLit, 0u);
    EXPECT_EQ(m_pSystem->GetSet(0)->GetDrawRecord()->ppStreams[0], nullptr);
}

TEST(ParticleViewDirectionTest, LooksAlongTheNegatedThirdRow) {
    qvapi::camera::CCamera camera(1.0f);
    EXPECT_EQ(qvapi::particle::GetViewDirection(camera), CVector3D(0.0f, 0.0f, -1.0f));
    camera.m_view.SetLookAt(CVector3D(0.0f, 0.0f, 0.0f), CVector3D(3.0f, 0.0f, 0.0f), CVector3D(0.0f, 1.0f, 0.0f));
    const CVector3D v = qvapi::particle::GetViewDirection(camera);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
    camera.m_view.m_af[8] = camera.m_view.m_af[9] = camera.m_view.m_af[10] = 0.0f;
    EXPECT_EQ(qvapi::particle::GetViewDirection(camera), CVector3D(0.0f, 0.0f, -1.0f));
}

}  // namespace
