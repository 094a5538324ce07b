// Curve particles and curve models: the fixed-step accumulator, switching on
// and off with the control points, the follow-curve modifier on every set,
// the emitters on point 0, and the links laid depth first along the curve
// with their cap and guards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "base/math/Angles.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "engine/render/effects/ParticleAttributeFollowCurveTranslateModifier.h"
#include "engine/render/effects/RenderEffectCurveModels.h"
#include "engine/render/effects/RenderEffectCurveParticles.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/spatial/Sphere.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using effects_test::CEffectsTest;
using engine::render::CRenderEffectCurveModels;
using engine::render::CRenderEffectCurveParticles;

namespace {

CMatrix4x4 At(float x, float y, float z) {
    CMatrix4x4 m;
    m.SetTranslation(x, y, z);
    return m;
}

class CurveParticlesTest : public CEffectsTest {
protected:
    void TearDown() override {
        if (m_pEffect != nullptr) {
            m_pEffect->ReleaseGfxItem();
            base::mem::Delete(m_pEffect);
        }
        CEffectsTest::TearDown();
    }
    CRenderEffectCurveParticles& Load(const std::string& source) {
        PutParticles("RoomA/trail.bcptl", source);
        m_pEffect = base::mem::New<CRenderEffectCurveParticles>(base::mem::E_ALLOC_GRX);
        m_pEffect->LoadResource(Descriptor("RoomA/trail.bcptl"));
        return *m_pEffect;
    }
    // Steps taken so far: the set's clock in ticks.
    int Steps() const {
        return static_cast<int>(std::lround(m_pEffect->GetParticleSystem()->GetSet(0)->GetClock() * 30.0f));
    }
    CRenderEffectCurveParticles* m_pEffect = nullptr;
};

TEST_F(CurveParticlesTest, AccumulatorStepsAtJustBelowOneThirtiethAndCarriesTheRest) {
    struct SCase {
        std::vector<float> updates;
        int iSteps;
        float fCarried;
    };
    const SCase aCases[] = {
        {{0.05f}, 1, 0.05f - 0.0333333f},
        {{0.02f}, 0, 0.02f},
        {{1.0f / 30.0f, 1.0f / 30.0f}, 2, (1.0f / 30.0f - 0.0333333f) * 2.0f},
        {{0.0333333f}, 0, 0.0333333f},  // equal waits for the next update
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.updates[0]);
        CRenderEffectCurveParticles& effect = Load(effects_test::kSteadySource);
        effect.SetControlPointCount(2);
        for (float dt : c.updates) {
            const int iBefore = Steps();
            effect.Update(dt);
            EXPECT_LE(Steps() - iBefore, 1);
        }
        EXPECT_EQ(Steps(), c.iSteps);
        EXPECT_NEAR(effect.GetAccumulator(), c.fCarried, 1e-7f);
        effect.ReleaseGfxItem();
        base::mem::Delete(m_pEffect);
        m_pEffect = nullptr;
        Flush();
    }
}

TEST_F(CurveParticlesTest, ActiveBetweenSetControlPointCountAndClearCurve) {
    CRenderEffectCurveParticles& effect = Load(effects_test::kSteadySource);
    EXPECT_EQ(effect.GetCategory(), engine::render::E_RENDER_CATEGORY_EFFECT);
    EXPECT_EQ(effect.GetKind(), engine::render::E_RENDER_KIND_EFFECT_CURVE_PARTICLES);
    EXPECT_NE(effect.GetInterface("CRenderEffectCurveParticles"), nullptr);
    EXPECT_TRUE(effect.GetUserFlag());
    EXPECT_FALSE(effect.IsActive());
    effect.Update(0.05f);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(effect.GetAccumulator(), 0.0f);
    effect.SetControlPointCount(3);
    EXPECT_TRUE(effect.IsActive());
    EXPECT_EQ(effect.GetControlPointCount(), 3u);
    effect.Update(0.05f);
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(effect.IsAlive());
    effect.ClearCurve();
    EXPECT_FALSE(effect.IsActive());
    EXPECT_EQ(effect.GetControlPointCount(), 0u);
    effect.Update(0.05f);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(CurveParticlesTest, ParticlesFollowTheCurveAndEmittersSitOnPointZero) {
    // Two sets, each given the modifier; the first particle's lifetime is 1 s.
    std::string source = effects_test::kSteadySource;
    source.replace(source.find("lifetime 100.0"), 14, "lifetime 1.0");
    source += "set 8 0 0\nlifetime 0.0\nposition 1.5 0.0 0.0\n";
    CRenderEffectCurveParticles& effect = Load(source);
    qvapi::particle::CParticleSystem* pSystem = effect.GetParticleSystem();
    ASSERT_EQ(pSystem->GetSetCount(), 2u);
    for (uint32_t s = 0; s < 2; ++s) {
        EXPECT_EQ(pSystem->GetSet(s)->GetUpdateModifiers().GetCount(), 1);
        EXPECT_TRUE(pSystem->GetSet(s)->Position().HasArray());
    }
    engine::spatial::CSphere sphere;
    effect.GetBoundingSphere(sphere);
    EXPECT_EQ(sphere.GetRadius(), 0.0f);

    effect.SetControlPointCount(2);
    effect.SetControlPoint(0, At(2.0f, 0.0f, 0.0f));
    effect.SetControlPoint(1, At(12.0f, 0.0f, 0.0f));
    effect.Update(0.04f);
    // Every emitter took point 0's matrix.
    for (uint32_t e = 0; e < pSystem->GetEmitterCount(); ++e) {
        EXPECT_EQ(pSystem->GetEmitter(e)->GetFrame().m_af[3], 2.0f) << e;
    }
    // Born this tick and aged one tick of its 1 s: just past point 0, facing +x.
    qvapi::particle::CParticleSet* pSet = pSystem->GetSet(0);
    ASSERT_EQ(pSet->GetLiveCount(), 1u);
    const uint32_t uSlot = pSet->GetLiveSlot(0);
    const CVector3D p = pSet->Position().Get(uSlot);
    EXPECT_NEAR(p.x, effect.EvaluatePosition(1.0f / 30.0f).x, 1e-5f);
    EXPECT_GT(p.x, 2.0f);
    EXPECT_LT(p.x, 3.0f);
    // A lifetime of 0 cannot be normalised: the particle keeps its place.
    qvapi::particle::CParticleSet* pFixed = pSystem->GetSet(1);
    uint32_t uCount = 1;
    pFixed->Spawn(uCount, nullptr);
    ASSERT_EQ(uCount, 1u);
    const uint32_t uFixed = pFixed->GetLiveSlot(0);
    engine::render::CParticleAttributeFollowCurveTranslateModifier follow(&pFixed->Position(), &effect);
    EXPECT_TRUE(follow.Apply(uFixed));
    EXPECT_EQ(pFixed->Position().Get(uFixed), CVector3D(1.5f, 0.0f, 0.0f));
    // Half way through its life the particle is half way along the curve.
    for (int i = 0; i < 14; ++i) effect.Update(1.0f / 30.0f);
    EXPECT_NEAR(pSet->Position().Get(pSet->GetLiveSlot(0)).x, 7.0f, 0.5f);
    // A change of point 1 only: emitters stay on point 0, the sphere is reset.
    pSystem->GetEmitter(0)->SetFrame(At(-1.0f, 0.0f, 0.0f));
    effect.SetControlPoint(1, At(20.0f, 0.0f, 0.0f));
    effect.Update(0.01f);
    EXPECT_EQ(pSystem->GetEmitter(0)->GetFrame().m_af[3], -1.0f);
}

TEST_F(CurveParticlesTest, ASecondLoadHandsTheFirstSystemToTheManager) {
    CRenderEffectCurveParticles& effect = Load(effects_test::kSteadySource);
    qvapi::particle::CParticleSystem* pFirst = effect.GetParticleSystem();
    auto* pManager = qvapi::item::CGfxItemManager::GetInstance();
    effect.LoadResource(Descriptor("RoomA/trail.bcptl"));
    EXPECT_NE(effect.GetParticleSystem(), nullptr);
    EXPECT_FALSE(pManager->IsRegistered(pFirst));
    EXPECT_EQ(pManager->GetPendingCount(), 1u);
    // A missing file: an empty system that the update steps without harm.
    auto* pMissing =
        base::mem::New<base::res::CRes>(base::mem::E_ALLOC_GRX, nullptr, base::global::CStrId("RoomA/missing.bcptl"));
    effect.LoadResource(pMissing);
    base::mem::Delete(pMissing);
    EXPECT_EQ(effect.GetParticleSystem()->GetSetCount(), 0u);
    effect.SetControlPointCount(2);
    effect.Update(0.1f);
    EXPECT_FALSE(effect.IsAlive());
}

class CurveModelsTest : public CEffectsTest {
protected:
    void SetUp() override {
        CEffectsTest::SetUp();
        PutModel("RoomA/link.bcmdl", effects_test::kLinkModelSource);
        m_pEffect = base::mem::New<CRenderEffectCurveModels>(base::mem::E_ALLOC_GRX);
        m_pEffect->LoadResource(Descriptor("RoomA/link.bcmdl"));
        ASSERT_NE(m_pEffect->GetModel(), nullptr);
    }
    void TearDown() override {
        m_pEffect->ReleaseGfxItem();
        base::mem::Delete(m_pEffect);
        CEffectsTest::TearDown();
    }
    // Two points 10 apart on x.
    void Line(uint32_t uMaxLinks, float fLinkLength) {
        m_pEffect->Setup(2, uMaxLinks, fLinkLength);
        m_pEffect->SetControlPoint(0, At(0.0f, 0.0f, 0.0f));
        m_pEffect->SetControlPoint(1, At(10.0f, 0.0f, 0.0f));
        m_pEffect->Update(0.0f);
    }
    std::vector<float> LinkXs() const {
        std::vector<float> xs;
        const auto& list = m_pEffect->GetModel()->m_matrices;
        for (uint32_t i = 0; i < m_pEffect->GetLinkCount(); ++i) xs.push_back(list[i].m_af[3]);
        return xs;
    }
    CRenderEffectCurveModels* m_pEffect = nullptr;
};

TEST_F(CurveModelsTest, LinksComeDepthFirstUntilNoPieceIsLongerThanTheSpacing) {
    EXPECT_EQ(m_pEffect->GetKind(), engine::render::E_RENDER_KIND_EFFECT_CURVE_MODELS);
    EXPECT_NE(m_pEffect->GetInterface("CRenderEffectCurveModels"), nullptr);
    EXPECT_EQ(m_pEffect->GetModel()->GetMeshCulling(), 0);
    Line(100, 3.0f);
    // Two points ease in and out: x(t) = 10 (3t^2 - 2t^3). The midpoint first,
    // then the first half (0 to 1.5625 is short, 1.5625 to 5 is not), then the second.
    const float aT[] = {0.5f, 0.25f, 0.375f, 0.75f, 0.625f};
    const std::vector<float> xs = LinkXs();
    ASSERT_EQ(xs.size(), 5u);
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(xs[i], m_pEffect->EvaluatePosition(aT[i]).x, 1e-5f) << i;
        const float t = aT[i];
        EXPECT_NEAR(xs[i], 10.0f * (3.0f * t * t - 2.0f * t * t * t), 1e-4f) << i;
    }
    // Every link faces +x; no link sits at a knot.
    const CMatrix4x4& first = m_pEffect->GetModel()->m_matrices[0];
    CMatrix4x4 expected;
    expected.Compose(CVector3D(5.0f, 0.0f, 0.0f), base::math::DirectionToEulerAngles(CVector3D(1.0f, 0.0f, 0.0f)),
                     CVector3D(1.0f, 1.0f, 1.0f));
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(first.m_af[k], expected.m_af[k], 1e-5f) << k;
    for (float x : xs) EXPECT_TRUE(x != 0.0f && x != 10.0f);
    // The first link took entry 0; the others went to the end of both lists.
    EXPECT_EQ(m_pEffect->GetModel()->m_matrices.GetCount(), 5u);
    EXPECT_EQ(m_pEffect->GetModel()->m_previousMatrices.GetCount(), 5u);
    // Rebuilt from scratch on every update.
    m_pEffect->Update(0.0f);
    EXPECT_EQ(LinkXs().size(), 5u);
    m_pEffect->ClearLinks();
    EXPECT_EQ(m_pEffect->GetModel()->m_matrices.GetCount(), 1u);
    EXPECT_EQ(m_pEffect->GetModel()->m_previousMatrices.GetCount(), 1u);
}

TEST_F(CurveModelsTest, CapAndSpacingGuards) {
    struct SCase {
        uint32_t uMaxLinks;
        float fLinkLength;
        uint32_t uLinks;
    };
    // No links at cap 0; the cap keeps the first links of the same order;
    // a spacing of 0 or below stops at the cap instead of running on.
    const SCase aCases[] = {{0, 3.0f, 0}, {2, 3.0f, 2}, {5, 0.0f, 5}, {7, -1.0f, 7}, {100, 20.0f, 0}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.fLinkLength);
        Line(c.uMaxLinks, c.fLinkLength);
        EXPECT_EQ(m_pEffect->GetLinkCount(), c.uLinks);
        EXPECT_EQ(m_pEffect->GetModel()->m_matrices.GetCount(), c.uLinks > 0 ? c.uLinks : 1u);
        if (c.uMaxLinks == 2) {
            const std::vector<float> xs = LinkXs();
            EXPECT_NEAR(xs[0], 5.0f, 1e-5f);
            EXPECT_NEAR(xs[1], m_pEffect->EvaluatePosition(0.25f).x, 1e-5f);
        }
    }
}

TEST_F(CurveModelsTest, ReleaseClearsTheCurveAndColoursReachTheMaterial) {
    Line(10, 3.0f);
    float afColour[4] = {};
    m_pEffect->SetMaterialColour(base::global::CStrId("Link"), engine::spatial::CColor(0.5f, 0.25f, 1.0f, 1.0f));
    ASSERT_TRUE(m_pEffect->GetModel()->GetConstantColor(0, base::global::CStrId("Constant0Color"), afColour));
    EXPECT_EQ(afColour[0], 0.5f);
    EXPECT_EQ(afColour[1], 0.25f);
    m_pEffect->SetMaterialColour(base::global::CStrId("Nothing"), engine::spatial::CColor(0.0f, 0.0f, 0.0f, 1.0f));
    auto* pManager = qvapi::item::CGfxItemManager::GetInstance();
    qvapi::geom::CModel* pModel = m_pEffect->GetModel();
    m_pEffect->ReleaseGfxItem();
    EXPECT_EQ(m_pEffect->GetGfxItem(), nullptr);
    EXPECT_FALSE(pManager->IsRegistered(pModel));
    EXPECT_EQ(m_pEffect->GetControlPointCount(), 0u);
    // Without a model nothing is laid or coloured.
    m_pEffect->Setup(2, 10, 3.0f);
    m_pEffect->Update(0.0f);
    m_pEffect->ClearLinks();
    m_pEffect->SetMaterialColour(base::global::CStrId("Link"), engine::spatial::CColor());
    EXPECT_EQ(m_pEffect->GetLinkCount(), 0u);
}

// A link model the resource manager cannot find gives an empty model: the
// links are laid, but there is no mesh to draw them with.
TEST_F(CurveModelsTest, AMissingLinkModelGivesAnEmptyModel) {
    auto* pMissing =
        base::mem::New<base::res::CRes>(base::mem::E_ALLOC_GRX, nullptr, base::global::CStrId("RoomA/missing.bcmdl"));
    m_pEffect->LoadResource(pMissing);
    qvapi::geom::CModel* pModel = m_pEffect->GetModel();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(m_pEffect->GetGfxItem(), pModel);
    EXPECT_TRUE(qvapi::item::CGfxItemManager::GetInstance()->IsRegistered(pModel));
    EXPECT_EQ(pModel->GetMeshCount(), 0u);
    EXPECT_EQ(pModel->GetDrawEntryCount(), 0u);
    EXPECT_EQ(pModel->GetMeshCulling(), 0);
    Line(100, 3.0f);
    EXPECT_EQ(m_pEffect->GetLinkCount(), 5u);
    base::mem::Delete(pMissing);
}

TEST(CurveEffectFactoryTest, GiveTheItemsRenderItems) {
    engine::render::IRenderItem* pParticles = engine::render::CreateRenderEffectCurveParticles();
    engine::render::IRenderItem* pModels = engine::render::CreateRenderEffectCurveModels();
    ASSERT_NE(pParticles, nullptr);
    ASSERT_NE(pModels, nullptr);
    EXPECT_EQ(pParticles->GetKind(), engine::render::E_RENDER_KIND_EFFECT_CURVE_PARTICLES);
    EXPECT_EQ(pModels->GetKind(), engine::render::E_RENDER_KIND_EFFECT_CURVE_MODELS);
    base::mem::Delete(pParticles);
    base::mem::Delete(pModels);
}

}  // namespace
