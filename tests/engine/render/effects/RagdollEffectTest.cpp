// The ragdoll effect: the emitter template taken at load, the rate of each
// body by its shape's volume, the emitter shapes, moving and removing the
// emitters, and an effect whose file has no emitter.
#include <gtest/gtest.h>

#include <string>

#include "EffectsFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/RenderEffectRagdoll.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/spatial/Sphere.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using effects_test::CEffectsTest;
using engine::render::CRenderEffectRagdoll;
using engine::render::SRagdollBody;
using qvapi::particle::CParticleSystem;

namespace {

// A set of 64 and one template emitter: duration 2, delay 0.5, rate 3
// (variation 0.25), interval 0.1 (variation 0.2), far from the origin.
const char* const kRagdollSource = R"(particles
set 64 0 0
lifetime 100.0
size 0.25 0.25 0.0
material Plain - 1
link 0 0 0
emitter 0 2.0 0.5 3.0 0.25 0.1 0.2 0 0.0  9.0 0.0 0.0  0.0 0.0 0.0  1.0 1.0 1.0
)";

// It has a set but no emitter line, so the load finds nothing to take the template from.
const char* const kNoEmitterSource = R"(particles
set 8 0 0
lifetime 1.0
material Plain - 1
link 0 0 0
)";

// Each test loads one effect into m_pEffect, and TearDown frees it. Load does not free an earlier
// effect, so a test that needs a second one must release and delete the first. Body builds the
// input for AddBodyEmitter.
class RagdollEffectTest : public CEffectsTest {
protected:
    // The release comes before the delete, since the effect holds the pointer to its gfx item, and
    // the base fixture is torn down last.
    void TearDown() override {
        if (m_pEffect != nullptr) {
            m_pEffect->ReleaseGfxItem();
            base::mem::Delete(m_pEffect);
        }
        CEffectsTest::TearDown();
    }
    CRenderEffectRagdoll& Load(const char* szSource) {
        const std::string name = "RoomA/ragdoll" + std::to_string(m_iFiles++) + ".bcptl";
        PutParticles(name, szSource);
        m_pEffect = base::mem::New<CRenderEffectRagdoll>(base::mem::E_ALLOC_GRX);
        m_pEffect->LoadResource(Descriptor(name));
        return *m_pEffect;
    }
    // Position and scale reach the effect only through the composed matrix, with no rotation, so
    // the effect has to read the size of the body back out of that matrix. The percentage is on a
    // scale of 0 to 100.
    static SRagdollBody Body(int32_t iShape, const CVector3D& position, const CVector3D& scale, float fPercent = 0.0f) {
        SRagdollBody body;
        body.iShape = iShape;
        body.fPercentage = fPercent;
        body.matrix.Compose(position, CVector3D(), scale);
        return body;
    }

    CRenderEffectRagdoll* m_pEffect = nullptr;
    int m_iFiles = 0;
};

}  // namespace

TEST_F(RagdollEffectTest, LoadKeepsTheFirstEmittersSettingsAndRemovesEveryEmitter) {
    CRenderEffectRagdoll& effect = Load(kRagdollSource);
    // The kind is the same as that of the plain particle effect, so it cannot tell the two apart;
    // the interface name can.
    EXPECT_EQ(effect.GetKind(), engine::render::E_RENDER_KIND_EFFECT_PARTICLES);
    EXPECT_EQ(effect.GetInterface("CRenderEffectRagdoll"), static_cast<void*>(&effect));
    // The name of the plain particle effect is answered too, so code that knows only that
    // interface can use a ragdoll effect.
    EXPECT_NE(effect.GetInterface("CRenderEffectParticleSystem"), nullptr);
    EXPECT_FLOAT_EQ(effect.GetLifetime(), 2.0f);
    EXPECT_FLOAT_EQ(effect.GetDelay(), 0.5f);
    EXPECT_FLOAT_EQ(effect.GetInterval(), 0.1f);
    EXPECT_FLOAT_EQ(effect.GetIntervalVariation(), 0.2f);
    // The rate in the file becomes a density: it is multiplied by a volume for each body.
    EXPECT_FLOAT_EQ(effect.GetDensity(), 3.0f);
    EXPECT_FLOAT_EQ(effect.GetRateVariation(), 0.25f);
    CParticleSystem* pSystem = effect.GetParticleSystem();
    ASSERT_NE(pSystem, nullptr);
    // The emitter of the file serves only as a template. Left in place, it would go on emitting
    // around x = 9, away from the bodies.
    EXPECT_EQ(pSystem->GetEmitterCount(), 0u);
    EXPECT_GE(pSystem->GetEmitterCapacity(), 30u);
    engine::spatial::CSphere sphere;
    effect.GetBoundingSphere(sphere);
    // The source sets no radius and its emitter is far smaller, so the 200 comes from the effect
    // itself.
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 200.0f);

    // Update composes nothing into the system.
    const CMatrix4x4 before = pSystem->m_worldMatrix;
    effect.SetPosition(CVector3D(5.0f, 0.0f, 0.0f));
    effect.Update(0.1f);
    // The plain particle effect would have written x = 5 here. For a ragdoll the place comes from
    // the matrix of each body instead.
    EXPECT_EQ(pSystem->m_worldMatrix.GetTranslation(), before.GetTranslation());
}

TEST_F(RagdollEffectTest, EachBodyGetsAnEmitterOfItsShapeWithARateByItsVolume) {
    CRenderEffectRagdoll& effect = Load(kRagdollSource);
    CParticleSystem* pSystem = effect.GetParticleSystem();
    ASSERT_NE(pSystem, nullptr);
    struct SCase {
        int32_t iShape;
        CVector3D scale;
        float fRate;  // with density 3
        uint32_t uEmitterShape;
    };
    // Each scale multiplies to 1, so the rates show the bare shape factors times the density of 3.
    // The cube takes the scale as half sizes: 2 x 4 x 1 = 8, and 8 x 3 = 24. The sphere gives
    // 4.187743 x 3 = 12.563 and shape 1 gives 2 pi x 3 = 18.850.
    const SCase cases[] = {
        {2, CVector3D(1.0f, 2.0f, 0.5f), 24.0f, qvapi::particle::EMITTER_CUBE},
        {0, CVector3D(1.0f, 1.0f, 1.0f), 4.187743f * 3.0f, qvapi::particle::EMITTER_SPHERE},
        {1, CVector3D(0.5f, 1.0f, 2.0f), 6.2831855f * 3.0f, qvapi::particle::EMITTER_CIRCLE},
    };
    uint32_t uCount = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.iShape);
        // The answer is the new number of emitters, so the index of the one just added is that
        // number less one.
        EXPECT_EQ(effect.AddBodyEmitter(Body(c.iShape, CVector3D(1.0f, 2.0f, 3.0f), c.scale, 40.0f)), ++uCount);
        const qvapi::particle::CParticleEmitter* pEmitter = pSystem->GetEmitter(uCount - 1);
        ASSERT_NE(pEmitter, nullptr);
        const qvapi::particle::SParticleEmitterDefinition& d = pEmitter->GetDefinition();
        EXPECT_NEAR(d.fRate, c.fRate, 1e-4f);
        EXPECT_EQ(d.uShape, c.uEmitterShape);
        EXPECT_FLOAT_EQ(d.fDuration, 2.0f);
        EXPECT_FLOAT_EQ(d.fDelay, 0.5f);
        EXPECT_FLOAT_EQ(d.fInterval, 0.1f);
        EXPECT_FLOAT_EQ(d.fIntervalVariation, 0.2f);
        EXPECT_FLOAT_EQ(d.fRateVariation, 0.25f);
        // The 40 percent given to Body arrives as the fraction 0.4.
        EXPECT_FLOAT_EQ(d.fInnerRadius, 0.4f);
        EXPECT_EQ(d.position, CVector3D(1.0f, 2.0f, 3.0f));
        // The extents stay at 1 although the scales differ, so the size of a body cannot be read
        // from them.
        EXPECT_EQ(d.extents, CVector3D(1.0f, 1.0f, 1.0f));
    }
    // The template lasts 2.0, so adding bodies leaves the system finite.
    EXPECT_TRUE(effect.IsFinite());
    // An unknown shape adds nothing.
    EXPECT_EQ(effect.AddBodyEmitter(Body(3, CVector3D(), CVector3D(1.0f, 1.0f, 1.0f))), uCount);
    EXPECT_EQ(pSystem->GetEmitterCount(), uCount);
}

// Density 1 and scale 1 leave the bare factor as the rate. The duration of -1.0 in the source
// makes the emitter endless, which the last check needs.
TEST_F(RagdollEffectTest, SphereOfSizeOneAndDensityOneGetsTheSphereFactor) {
    CRenderEffectRagdoll& effect = Load(
        "particles\nset 8 0 0\nlifetime 1.0\nmaterial Plain - 1\nlink 0 0 0\n"
        "emitter 0 -1.0 0.0 1.0 0.0 0.0 0.0 0 0.0  0.0 0.0 0.0  0.0 0.0 0.0  0.0 0.0 0.0\n");
    CParticleSystem* pSystem = effect.GetParticleSystem();
    ASSERT_NE(pSystem, nullptr);
    // The file's endless emitter already marked the system endless: mark it
    // finite again to see the body's endless emitter clear the flag.
    pSystem->m_bFinite = 1;
    EXPECT_EQ(effect.AddBodyEmitter(Body(0, CVector3D(), CVector3D(1.0f, 1.0f, 1.0f))), 1u);
    // The factor is slightly below 4 pi / 3 = 4.18879, and this comparison would fail with the
    // exact value.
    EXPECT_FLOAT_EQ(pSystem->GetEmitter(0)->GetDefinition().fRate, 4.187743f);
    EXPECT_FALSE(effect.IsFinite());
}

TEST_F(RagdollEffectTest, EmittersMoveByIndexAndGoTogether) {
    CRenderEffectRagdoll& effect = Load(kRagdollSource);
    CParticleSystem* pSystem = effect.GetParticleSystem();
    ASSERT_NE(pSystem, nullptr);
    effect.AddBodyEmitter(Body(0, CVector3D(), CVector3D(1.0f, 1.0f, 1.0f)));
    effect.AddBodyEmitter(Body(2, CVector3D(), CVector3D(1.0f, 1.0f, 1.0f)));
    CMatrix4x4 moved;
    moved.Compose(CVector3D(4.0f, 5.0f, 6.0f), CVector3D(), CVector3D(1.0f, 1.0f, 1.0f));
    // Only the emitter at this index may move, so emitter 0 is checked to be still at the origin.
    effect.SetEmitterMatrix(1, moved);
    EXPECT_EQ(pSystem->GetEmitter(1)->GetFrame().GetTranslation(), CVector3D(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(pSystem->GetEmitter(0)->GetFrame().GetTranslation(), CVector3D());
    // An index equal to the count changes nothing.
    effect.SetEmitterMatrix(2, moved);
    EXPECT_EQ(pSystem->GetEmitterCount(), 2u);

    // Emit a few steps, then remove the emitters: alive only while particles live.
    for (int i = 0; i < 30; ++i) effect.Advance();
    // The template waits 0.5 before it emits, hence the many steps. Without live particles here
    // the IsAlive check below would prove nothing; their lifetime of 100 carries them past the
    // removal.
    ASSERT_GT(pSystem->GetSet(0)->GetLiveCount(), 0u);
    effect.RemoveEmitters();
    EXPECT_EQ(pSystem->GetEmitterCount(), 0u);
    EXPECT_TRUE(effect.IsAlive());
    // Room is kept for new bodies.
    EXPECT_EQ(effect.AddBodyEmitter(Body(0, CVector3D(), CVector3D(1.0f, 1.0f, 1.0f))), 1u);
}

TEST_F(RagdollEffectTest, WithoutAFirstEmitterTheTemplateStaysZeroAndBodiesStillGetEmitters) {
    CRenderEffectRagdoll& effect = Load(kNoEmitterSource);
    ASSERT_NE(effect.GetParticleSystem(), nullptr);
    EXPECT_EQ(effect.GetDensity(), 0.0f);
    EXPECT_EQ(effect.GetLifetime(), 0.0f);
    EXPECT_EQ(effect.AddBodyEmitter(Body(2, CVector3D(), CVector3D(1.0f, 1.0f, 1.0f))), 1u);
    // The cube has a volume of 8, but 8 x 0 = 0: the emitter exists and has a rate of zero.
    EXPECT_EQ(effect.GetParticleSystem()->GetEmitter(0)->GetDefinition().fRate, 0.0f);
}

TEST(RagdollEffectFactoryTest, WithoutAParticleSystemBodiesAddNothing) {
    engine::render::IRenderItem* pItem = engine::render::CreateRenderEffectRagdoll();
    ASSERT_NE(pItem, nullptr);
    // GetInterface returns a void pointer, so the cast must name the same class as the string.
    // Both pointers lead to one object, which is deleted once, through pItem.
    auto* pEffect = static_cast<CRenderEffectRagdoll*>(pItem->GetInterface("CRenderEffectRagdoll"));
    ASSERT_NE(pEffect, nullptr);
    SRagdollBody body;
    // Nothing has been loaded, so there is no system to add to and the count stays 0. The calls
    // after it must also return without touching a system.
    EXPECT_EQ(pEffect->AddBodyEmitter(body), 0u);
    pEffect->SetEmitterMatrix(0, CMatrix4x4());
    pEffect->RemoveEmitters();
    EXPECT_FALSE(pEffect->IsAlive());
    base::mem::Delete(pItem);
}
