// The scene effect base (life, fade, delay, time scale), the particle-system
// effect's stepping, placement and culling, the light effect's ticks and
// intensity, and the curve-particles effect's points.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EffectFakes.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/RenderEffectCurveParticles.h"
#include "engine/scene/effects/SceneDummy.h"
#include "engine/scene/effects/SceneEffect.h"
#include "engine/scene/effects/SceneEffectCurveParticles.h"
#include "engine/scene/effects/SceneEffectLight.h"
#include "engine/scene/effects/SceneEffectParticleSystem.h"
#include "engine/scene/items/ItemPlacement.h"
#include "engine/spatial/Sphere.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using effecttest::CFakeLight;
using effecttest::CFakeParticles;
using engine::scene::sceneItems::CSceneDummy;
using engine::scene::sceneItems::CSceneEffect;
using engine::scene::sceneItems::CSceneEffectCurveParticles;
using engine::scene::sceneItems::CSceneEffectLight;
using engine::scene::sceneItems::CSceneEffectParticleSystem;

namespace {

class SceneEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        effecttest::g_fTimeScale = 1.0f;
        CSceneEffect::SetTimeScaleSource(&effecttest::TestTimeScale);
    }
    void TearDown() override { CSceneEffect::SetTimeScaleSource(nullptr); }

    // A particle effect over a fake render effect, its resource set.
    std::pair<CSceneEffectParticleSystem*, CFakeParticles*> MakeParticles(bool bLerp, bool bFinite) {
        auto* pFake = base::mem::New<CFakeParticles>(base::mem::E_ALLOC_GRX);
        pFake->m_bLerp = bLerp;
        pFake->m_bFinite = bFinite;
        auto* pEffect = new CSceneEffectParticleSystem(pFake);
        pEffect->SetResource(nullptr);
        m_particles.reset(pEffect);
        return {pEffect, pFake};
    }

    std::unique_ptr<CSceneEffectParticleSystem> m_particles;
};

// Runs n frames of dt through the node update.
void Frames(engine::scene::sceneNodes::INode& node, int n, float dt) {
    for (int i = 0; i < n; ++i) node.Update(dt);
}

TEST_F(SceneEffectTest, FadeRunsFromStartToTargetAndHidesAtItsEnd) {
    CSceneEffect effect;
    effect.StartFade(2.0f, 0.0f, 1.0f, false, true);
    Frames(effect, 10, 0.1f);
    EXPECT_NEAR(effect.GetAlpha(), 0.5f, 1e-5f);
    EXPECT_TRUE(effect.IsVisible());
    Frames(effect, 10, 0.1f);
    EXPECT_FLOAT_EQ(effect.GetAlpha(), 0.0f);
    EXPECT_FALSE(effect.IsVisible());

    // A negative start fades from the current alpha; show now shows a hidden effect.
    effect.SetAlpha(0.8f);
    effect.StartFade(1.0f, 0.0f, -1.0f, true, false);
    EXPECT_TRUE(effect.IsVisible());
    Frames(effect, 5, 0.1f);
    EXPECT_NEAR(effect.GetAlpha(), 0.4f, 1e-5f);
    Frames(effect, 6, 0.1f);
    EXPECT_FLOAT_EQ(effect.GetAlpha(), 0.0f);
    EXPECT_TRUE(effect.IsVisible());
}

TEST_F(SceneEffectTest, DelayedVisibilityAppliesUnlessAnExplicitOneComesFirst) {
    CSceneEffect effect;
    effect.SetVisibleAfter(0.5f, false);
    Frames(effect, 4, 0.1f);
    EXPECT_TRUE(effect.IsVisible());
    Frames(effect, 2, 0.1f);
    EXPECT_FALSE(effect.IsVisible());

    CSceneEffect cancelled;
    cancelled.SetVisibleAfter(0.5f, false);
    Frames(cancelled, 2, 0.1f);
    cancelled.SetVisible(true);
    Frames(cancelled, 10, 0.1f);
    EXPECT_TRUE(cancelled.IsVisible());
    EXPECT_FLOAT_EQ(cancelled.GetDelayTimeLeft(), 0.0f);
}

// Life 3 at a time scale of 0.5 lasts 6 s of frames for every kind of
// effect, also for those that scale their dt before the shared update.
TEST_F(SceneEffectTest, LifeFollowsTheTimeScaleOnceAndStopsWhileHidden) {
    CFakeParticles* pFake = nullptr;
    const std::vector<std::pair<const char*, std::function<CSceneEffect*()>>> kinds = {
        {"base", [] { return new CSceneEffect(); }},
        {"particles",
         [&] {
             pFake = base::mem::New<CFakeParticles>(base::mem::E_ALLOC_GRX);
             auto* p = new CSceneEffectParticleSystem(pFake);
             p->SetResource(nullptr);
             return p;
         }},
        {"light", [] { return new CSceneEffectLight(base::mem::New<CFakeLight>(base::mem::E_ALLOC_GRX)); }},
        {"curve", [] { return new CSceneEffectCurveParticles(nullptr); }},
    };
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        std::unique_ptr<CSceneEffect> effect(make());
        effecttest::g_fTimeScale = 0.5f;
        effect->SetLife(3.0f);
        Frames(*effect, 59, 0.1f);
        EXPECT_GT(effect->GetLife(), 0.0f);
        EXPECT_TRUE(effect->IsActive());
        Frames(*effect, 1, 0.1f);
        EXPECT_LE(effect->GetLife(), 1e-4f);

        // Hidden, the life stands still; without following the scale it counts frame time.
        effect->SetLife(1.0f);
        effect->SetVisible(false);
        Frames(*effect, 20, 0.1f);
        EXPECT_FLOAT_EQ(effect->GetLife(), 1.0f);
        effect->SetVisible(true);
        effect->SetFollowTimeScale(false);
        Frames(*effect, 5, 0.1f);
        EXPECT_NEAR(effect->GetLife(), 0.5f, 1e-5f);

        // The largest float means forever.
        effect->SetLife(CSceneEffect::kForever);
        Frames(*effect, 5, 0.1f);
        EXPECT_EQ(effect->GetLife(), CSceneEffect::kForever);
    }
}

TEST_F(SceneEffectTest, ParticleStepsSpreadAFastMoveOverTheFrame) {
    auto [pEffect, pFake] = MakeParticles(true, false);
    pEffect->Update(0.0f);  // the first update jumps to the start
    EXPECT_FLOAT_EQ(pEffect->GetStepTime(), 0.0f);
    pFake->m_velocities.clear();

    pEffect->SetPosition(CVector3D(3.0f, 0.0f, 0.0f));
    pEffect->Update(0.025f);
    ASSERT_EQ(pFake->m_steps.size(), 2u);
    EXPECT_NEAR(pFake->m_steps[0].x, 1.2f, 1e-4f);
    EXPECT_NEAR(pFake->m_steps[1].x, 2.4f, 1e-4f);
    EXPECT_NEAR(pFake->m_stepVelocities[0].x, 1.2f, 1e-4f);
    EXPECT_NEAR(pFake->m_stepVelocities[1].x, 1.2f, 1e-4f);
    EXPECT_NEAR(pEffect->GetStepTime(), 0.005f, 1e-6f);
    // The sphere follows the emitter.
    engine::spatial::CSphere sphere;
    pEffect->GetBoundingSphere(sphere);
    EXPECT_NEAR(sphere.GetCenter().x, 2.4f, 1e-4f);

    // A move of 20000 is a jump: every step of the frame runs at the new place.
    pFake->m_steps.clear();
    pEffect->SetPosition(CVector3D(20003.0f, 0.0f, 0.0f));
    pEffect->Update(0.03f);
    ASSERT_EQ(pFake->m_steps.size(), 3u);
    for (const CVector3D& at : pFake->m_steps) EXPECT_FLOAT_EQ(at.x, 20003.0f);
    // Velocity per step = move x period / dt, then cut to 25.
    EXPECT_NEAR(pFake->GetVelocity().Length(), 25.0f, 1e-3f);
}

TEST_F(SceneEffectTest, ShownAgainTheParticleEffectJumpsWithoutVelocity) {
    auto [pEffect, pFake] = MakeParticles(false, false);
    pEffect->Update(0.02f);
    pEffect->SetVisible(false);
    pEffect->SetPosition(CVector3D(5.0f, 1.0f, 0.0f));
    pEffect->Update(0.02f);
    pEffect->SetVisible(true);
    pFake->m_velocities.clear();
    pFake->m_steps.clear();
    pEffect->Update(0.02f);
    ASSERT_FALSE(pFake->m_velocities.empty());
    EXPECT_EQ(pFake->m_velocities.front(), CVector3D());
    ASSERT_FALSE(pFake->m_steps.empty());
    EXPECT_EQ(pFake->m_steps.front(), CVector3D(5.0f, 1.0f, 0.0f));
}

TEST_F(SceneEffectTest, OutOfViewOnlyFiniteParticleSystemsKeepSimulating) {
    struct SCase {
        bool bFinite;
        bool bSimulates;
    };
    for (const SCase& c : {SCase{false, false}, SCase{true, true}}) {
        SCOPED_TRACE(c.bFinite ? "finite" : "endless");
        auto [pEffect, pFake] = MakeParticles(false, c.bFinite);
        EXPECT_EQ(pEffect->IsCullingEnabled(), !c.bFinite);
        pEffect->SetInView(false);
        EXPECT_FALSE(pEffect->IsInView());
        EXPECT_EQ(pEffect->IsSimulating(), c.bSimulates);
        pEffect->SetInView(true);
        EXPECT_TRUE(pEffect->IsSimulating());
        EXPECT_TRUE(pEffect->IsInView());
        // An endless system with a life of forever stays active.
        EXPECT_TRUE(pEffect->IsActive());
    }
}

TEST_F(SceneEffectTest, HideWhenDeadHidesInTheFrameTheSystemDies) {
    auto [pEffect, pFake] = MakeParticles(false, true);
    pFake->m_iStepsToDie = 5;
    pEffect->SetHideWhenDead(true);
    pEffect->Update(0.03f);  // steps 1 and 2 of period 0.01
    pEffect->Update(0.02f);  // steps 3 and 4
    EXPECT_TRUE(pEffect->IsVisible());
    pEffect->Update(0.02f);  // the fifth step removes the last particle
    EXPECT_FALSE(pEffect->IsActive());
    EXPECT_FALSE(pEffect->IsVisible());

    // Showing it again cancels the wish; emission and restart reach the render effect.
    pEffect->SetVisible(true);
    EXPECT_FALSE(pEffect->GetHideWhenDead());
    pEffect->SetEmitting(false);
    EXPECT_FALSE(pEffect->IsEmitting());
    pEffect->Restart();
    EXPECT_EQ(pFake->m_iRestarts, 1);
    base::global::CRntVector<engine::render::IRenderItem*> items;
    pEffect->CollectRenderItems(items);
    EXPECT_EQ(items.GetCount(), 0u);  // dead: nothing to draw
}

TEST_F(SceneEffectTest, LightTicksThirtyTimesASecondOfRealTime) {
    struct SCase {
        float fps;
        int frames;
        int ticks;
    };
    for (const SCase& c : {SCase{60.0f, 60, 30}, SCase{20.0f, 20, 30}, SCase{30.0f, 3, 2}}) {
        SCOPED_TRACE(c.fps);
        auto* pLight = base::mem::New<CFakeLight>(base::mem::E_ALLOC_GRX);
        CSceneEffectLight effect(pLight);
        effecttest::g_fTimeScale = 0.25f;  // slow motion does not slow the light
        std::vector<int> perFrame;
        for (int i = 0; i < c.frames; ++i) {
            const int before = pLight->m_iTicks;
            effect.Update(1.0f / c.fps);
            perFrame.push_back(pLight->m_iTicks - before);
        }
        EXPECT_NEAR(pLight->m_iTicks, c.ticks, 1);
        if (c.fps == 60.0f) {
            for (int i = 2; i < c.frames; ++i) EXPECT_EQ(perFrame[i] + perFrame[i - 1], 1) << i;
        }
        if (c.fps == 20.0f) {
            for (int n : perFrame) EXPECT_TRUE(n == 1 || n == 2);
        }
        EXPECT_LT(effect.GetTickTime(), CSceneEffectLight::kTickTime + 1e-6f);
    }
}

TEST_F(SceneEffectTest, LightIntensityFollowsAlphaAndTheItem) {
    auto* pLight = base::mem::New<CFakeLight>(base::mem::E_ALLOC_GRX);
    CSceneEffectLight effect(pLight);
    effect.SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
    effect.StartFade(1.0f, 0.0f, 1.0f, false, false);
    Frames(effect, 5, 0.1f);
    EXPECT_NEAR(pLight->m_fIntensity, 0.5f, 1e-5f);
    Frames(effect, 6, 0.1f);
    EXPECT_FLOAT_EQ(pLight->m_fIntensity, 0.0f);
    CVector3D p;
    pLight->GetPosition(p);
    EXPECT_EQ(p, CVector3D(1.0f, 2.0f, 3.0f));
    // Drawn whatever its flags; out of view and culled it stops ticking.
    effect.SetRenderable(false);
    base::global::CRntVector<engine::render::IRenderItem*> items;
    effect.CollectRenderItems(items);
    EXPECT_EQ(items.GetCount(), 1u);
    effect.SetInView(false);
    const int ticks = pLight->m_iTicks;
    Frames(effect, 10, 0.1f);
    EXPECT_EQ(pLight->m_iTicks, ticks);
    EXPECT_TRUE(effect.IsActive());
    pLight->SetEnabled(false);
    EXPECT_FALSE(effect.IsActive());
}

TEST_F(SceneEffectTest, CurvePointsAreTheEffectAndItsDummies) {
    auto* pRender = base::mem::New<engine::render::CRenderEffectCurveParticles>(base::mem::E_ALLOC_GRX);
    CSceneEffectCurveParticles effect(pRender);
    effect.SetPointCount(1);
    EXPECT_EQ(effect.GetPointCount(), 1);
    EXPECT_EQ(effect.GetDummyCount(), 0);
    EXPECT_EQ(effect.GetPoint(0), nullptr);

    effect.SetPointCount(3);
    CMatrix4x4 m;
    m.SetTranslation(4.0f, 0.0f, 0.0f);
    effect.SetPointPosition(2, m);
    CVector3D p;
    EXPECT_EQ(effect.GetPoint(1)->GetPosition(p), CVector3D(4.0f, 0.0f, 0.0f));
    // A second count replaces the dummies: their placements are gone.
    effect.SetPointCount(3);
    EXPECT_EQ(effect.GetDummyCount(), 2);
    EXPECT_EQ(effect.GetPoint(1)->GetPosition(p), CVector3D());
    effect.SetPointPosition(7, m);  // no such point

    // A dummy attached to a moving item carries its point; the sphere holds every point.
    CSceneDummy mover;
    ASSERT_TRUE(engine::items::AttachSceneNode(effect.GetPoint(0), &mover));
    mover.SetPosition(CVector3D(0.0f, 6.0f, 0.0f));
    m.SetTranslation(-2.0f, 0.0f, 0.0f);
    effect.SetPointPosition(0, m);
    mover.Update(0.1f);
    effect.Update(0.1f);
    CMatrix4x4 point;
    pRender->GetControlPoint(1, point);
    EXPECT_EQ(point.GetTranslation(), CVector3D(0.0f, 6.0f, 0.0f));
    pRender->GetControlPoint(0, point);
    EXPECT_EQ(point.GetTranslation(), CVector3D(-2.0f, 0.0f, 0.0f));
    engine::spatial::CSphere sphere;
    effect.GetBoundingSphere(sphere);
    for (const CVector3D& q : {CVector3D(-2.0f, 0.0f, 0.0f), CVector3D(0.0f, 6.0f, 0.0f)}) {
        EXPECT_LE((q - sphere.GetCenter()).Length(), sphere.GetRadius() + 1e-4f);
    }
    // Moving the item moves the point at the next update.
    mover.SetPosition(CVector3D(0.0f, 7.0f, 0.0f));
    mover.Update(0.1f);
    effect.Update(0.1f);
    pRender->GetControlPoint(1, point);
    EXPECT_EQ(point.GetTranslation(), CVector3D(0.0f, 7.0f, 0.0f));

    effect.SetEmitting(false);
    EXPECT_FALSE(pRender->GetUserFlag());
    effect.SetPointCount(-4);  // a negative count is no points
    EXPECT_EQ(effect.GetPointCount(), 0);
    EXPECT_EQ(effect.GetDummyCount(), 0);
}

}  // namespace
