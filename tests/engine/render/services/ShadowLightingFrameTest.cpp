// The shadow-lighting service's frame on a device: the steps DrawFrame runs,
// in order, each leaving pass kind 0 behind; Draw's preparation and reset;
// Init's rig lights and fill service.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FixtureItem.h"
#include "RenderFixture.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightOmni.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/services/ShadowLightingRenderDrawService.h"
#include "engine/render/shadow/ShadowFillService.h"
#include "graphics/camera/Camera.h"
#include "graphics/models/Model.h"

using base::global::CStrId;
using engine::render::CRenderSystem;
using engine::render::IRenderItem;
using engine::render::services::CShadowLightingRenderDrawService;

namespace {

// Each step's name with the pass kind current as it begins.
std::vector<std::pair<std::string, uint32_t>> g_steps;

// The service gets this as a free function with no fixture to write to, so the record goes to the
// file-level list. The pass kind is read at the moment of the call, which makes it the kind the
// previous step left behind.
void Observe(const char* szStep) { g_steps.emplace_back(szStep, CRenderSystem::GetInstance()->GetPassKind()); }

// Decides by kind alone: the custom-material effect item that the first test adds passes, while a
// model item of the default kind does not.
bool IsDepthMask(IRenderItem* pItem) {
    return pItem->GetKind() == engine::render::E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& step : g_steps) names.push_back(step.first);
    return names;
}

// A model item that casts and receives shadows.
class CShadowedItem : public renderables_test::CFixtureItem {
public:
    explicit CShadowedItem(qvapi::item::IGfxItem* pGfx)
        : CFixtureItem(engine::render::E_RENDER_CATEGORY_MODEL, engine::render::E_RENDER_KIND_DEFAULT, pGfx) {}
    // The shadow-blend test needs both answers: casting puts the box in the caster list, which
    // must count 1, and receiving gives the blend something to draw.
    bool CastsShadows() override { return true; }
    bool ReceivesShadows() override { return true; }
};

// The observer and the depth-mask test are set through the class, not through one service, so they
// apply to whichever service a test creates. They go in after the base set-up and come out before
// the base tear-down.
class ShadowLightingFrameTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        // The list is file-level and outlives a test, so steps left by the previous one are
        // dropped here.
        g_steps.clear();
        CShadowLightingRenderDrawService::SetStepObserver(&Observe);
        CShadowLightingRenderDrawService::SetDepthMaskTest(&IsDepthMask);
    }
    void TearDown() override {
        CShadowLightingRenderDrawService::SetStepObserver(nullptr);
        CShadowLightingRenderDrawService::SetDepthMaskTest(nullptr);
        CRenderFixture::TearDown();
    }
};

TEST_F(ShadowLightingFrameTest, DrawFrameRunsItsStepsInOrderEachBackToKindZero) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CShadowLightingRenderDrawService service;
    service.Init();
    engine::render::CRenderLightOmni light(CStrId("Lamp"));
    light.EnableLightGroup(0);
    engine::render::SRenderViewport viewport;
    viewport.uWidth = renderables_test::kWidth;
    viewport.uHeight = renderables_test::kHeight;

    const std::vector<std::string> without = {
        "ZFILL_PASS",       "COMPOSITE_LIGHTS_PASS_OPAQUE", "COLOR_PASS_OPAQUE",
        "SHADOWBLEND_PASS", "COLOR_PASS_TRANSLUCENT",       "COMPOSITE_LIGHTS_PASS_TRANSLUCENT"};
    std::vector<std::string> with = without;
    // Inserting at index 1 puts the mask pass directly after ZFILL_PASS, giving seven steps
    // instead of six.
    with.insert(with.begin() + 1, "ZMASK_PASS");
    struct SCase {
        bool bDepthMask;
        std::vector<std::string> steps;
    };
    // One service handles both cases without a shutdown between them, so the second Prepare works
    // on state left by the first frame.
    for (const SCase& c : {SCase{false, without}, SCase{true, with}}) {
        CShadowLightingRenderDrawService::TItemList items;
        items.PushBack(&light);
        if (c.bDepthMask)
            items.PushBack(Item(engine::render::E_RENDER_CATEGORY_EFFECT,
                                engine::render::E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL, nullptr));
        g_steps.clear();
        ASSERT_TRUE(service.Prepare(nullptr, items));
        // The fill step is announced even when nothing is filled, as the next check shows. Its
        // name in the list is therefore no proof that a shadow map was drawn.
        EXPECT_EQ(Names(), std::vector<std::string>{"SHADOW_FILL"});
        EXPECT_FALSE(service.IsShadowFilled());
        EXPECT_EQ(service.GetDepthMaskItems().GetCount(), c.bDepthMask ? 1u : 0u);

        // Drops SHADOW_FILL, which belongs to Prepare, so that the list holds only what DrawFrame
        // itself runs.
        g_steps.clear();
        service.DrawFrame(viewport);
        EXPECT_EQ(Names(), c.steps) << c.bDepthMask;
        // Kinds are sampled as steps begin, so a zero at one step shows that the step before it
        // restored the kind. The last step has no successor; the check after this loop covers it.
        for (const auto& step : g_steps) EXPECT_EQ(step.second, 0u) << step.first;
        EXPECT_EQ(pSystem->GetPassKind(), 0u);
        EXPECT_FALSE(pSystem->IsSceneOpen());
    }
    service.Shutdown();
}

TEST_F(ShadowLightingFrameTest, DrawPreparesOnlyWithItemsAndResetsAfterTheFrame) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CShadowLightingRenderDrawService service;
    service.Init();
    ASSERT_NE(service.GetMainRigLight(), nullptr);
    ASSERT_NE(service.GetSecondaryRigLight(), nullptr);
    EXPECT_EQ(service.GetMainRigLight()->GetName(), CStrId("CompositeLight_Main"));
    EXPECT_EQ(service.GetSecondaryRigLight()->GetName(), CStrId("CompositeLight_Secondary"));
    ASSERT_NE(service.GetShadowFillService(), nullptr);
    EXPECT_EQ(service.GetShadowFillService()->GetShadowMap(), nullptr) << "made when a shadow is first drawn";

    d3d9::D3DVIEWPORT9 viewport{};
    viewport.Width = renderables_test::kWidth;
    viewport.Height = renderables_test::kHeight;
    viewport.MaxZ = 1.0f;
    CShadowLightingRenderDrawService::TItemList items;
    // With an empty list not even SHADOW_FILL is reported: Draw returns without preparing or
    // running a frame.
    service.Draw(nullptr, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(g_steps.empty());

    // A lit frame leaves the group's light view behind until the reset clears it.
    engine::render::CRenderLightDirectional sun(CStrId("Sun"));
    sun.EnableLightGroup(3);
    sun.SetDirection(base::math::CVector3D(0.0f, -1.0f, 0.0f));
    items.PushBack(&sun);
    service.Draw(nullptr, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_FALSE(g_steps.empty());
    EXPECT_EQ(g_steps.front().first, "SHADOW_FILL");
    EXPECT_EQ(g_steps.back().first, "COMPOSITE_LIGHTS_PASS_TRANSLUCENT");
    // Two views are compared here: the group's own copy still holds the sun's direction in slot 1
    // after Draw, while the render system's current view is back to kind 0.
    EXPECT_EQ(service.GetLightGroup(3).lightView.avVectors[1], base::math::CVector3D(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(pSystem->GetLightView().uKind, 0u);
    EXPECT_EQ(service.GetCamera(), nullptr);

    service.Shutdown();
    EXPECT_EQ(service.GetMainRigLight(), nullptr);
    EXPECT_EQ(service.GetShadowFillService(), nullptr);
}

TEST_F(ShadowLightingFrameTest, VelocityKeepsThisFramesClipTransformsInTheSecondMatrixList) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    engine::render::CRenderCamera camera;
    camera.Refresh();
    camera.Update(0.0f);
    qvapi::camera::CCamera* pGfxCamera = camera.GetGfxCamera();
    ASSERT_NE(pGfxCamera, nullptr);
    // An aspect other than 1 makes the view scaling visible: x is scaled by 1 / 2 = 0.5 and y by
    // 2.
    pGfxCamera->m_fAspect = 2.0f;
    qvapi::geom::CModel* pModel = Model(1);
    base::math::CMatrix4x4 moved;
    moved.MakeTranslation(base::math::CVector3D(1.0f, 2.0f, -5.0f));
    // The model now has two current matrices but only one previous one, so DrawVelocity has to
    // grow the second list to match.
    pModel->m_matrices.PushBack(moved);
    ASSERT_EQ(pModel->m_previousMatrices.GetCount(), 1u);

    CShadowLightingRenderDrawService service;
    // The test calls Collect and DrawVelocity directly, without Prepare or DrawFrame, so it has to
    // hand over the camera itself.
    service.SetCurrentCamera(&camera);
    CShadowLightingRenderDrawService::TItemList items;
    items.PushBack(Item(engine::render::E_RENDER_CATEGORY_MODEL, engine::render::E_RENDER_KIND_DEFAULT, pModel));
    service.Collect(items);
    service.DrawVelocity();
    // The velocity pass ends in its alpha-tested kind.
    EXPECT_EQ(pSystem->GetPassKind(), 9u);

    // What the renderer draws with: the fixed-up projection times the aspect-scaled view.
    base::math::CMatrix4x4 projection = pGfxCamera->m_projection;
    // The fix-up below is meant for a perspective projection only; an orthographic one would make
    // the expected matrices wrong.
    ASSERT_EQ(pGfxCamera->m_bOrthographic, 0);
    const float m22 = projection.m_af[10];
    // Slot 14 is overwritten below while slot 11 still depends on its old value, so the copy keeps
    // the result independent of the order of the writes.
    const float m32 = projection.m_af[14];
    projection.m_af[10] = 1.0f - 2.0f * m22;
    projection.m_af[11] = -2.0f * m32;
    projection.m_af[14] = -1.0f;
    base::math::CMatrix4x4 view = pGfxCamera->m_view;
    view.Scale(0.5f, 2.0f, 1.0f);
    base::math::CMatrix4x4 viewProjection;
    base::math::CMatrix4x4::Multiply(viewProjection, projection, view);
    ASSERT_EQ(pModel->m_previousMatrices.GetCount(), 2u);
    // Entry 0 is the matrix the model came with and entry 1 the translated one, so each must be
    // multiplied by its own matrix.
    for (uint32_t i = 0; i < 2; ++i) {
        base::math::CMatrix4x4 expected;
        base::math::CMatrix4x4::Multiply(expected, viewProjection, pModel->m_matrices[i]);
        for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(pModel->m_previousMatrices[i].m_af[k], expected.m_af[k]) << i << k;
    }
    // DrawVelocity leaves pass kind 9 set, so the state is reset before the fixture tears down.
    pSystem->ResetAfterDraw();
}

TEST_F(ShadowLightingFrameTest, TheShadowBlendDrawsReceiversOnlyOnceTheMapIsFilled) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    engine::render::CRenderCamera camera;
    camera.Refresh();
    camera.Update(0.0f);
    CShadowedItem box(Model(1));
    engine::render::CRenderLightDirectional sun(CStrId("Sun"));
    sun.SetDirection(base::math::CVector3D(0.0f, -1.0f, 0.0f));
    sun.SetCastsShadows(true);
    CShadowLightingRenderDrawService::TItemList items;
    items.PushBack(&box);
    items.PushBack(&sun);
    CShadowLightingRenderDrawService service;
    service.Init();
    engine::render::CRenderableLists* pLists = engine::render::CRenderableLists::GetInstance();
    engine::render::SRenderViewport viewport;
    viewport.uWidth = renderables_test::kWidth;
    viewport.uHeight = renderables_test::kHeight;

    struct SCase {
        bool bShadowsOn;
        bool bFilled;
    };
    // The filled case runs first, so the second one also shows that switching shadows off clears a
    // flag that was true.
    for (const SCase& c : {SCase{true, true}, SCase{false, false}}) {
        service.SetShadowsOn(c.bShadowsOn);
        ASSERT_TRUE(service.Prepare(&camera, items));
        // The shadow light and the casters are collected in both cases; switching shadows off only
        // stops the fill.
        EXPECT_EQ(service.GetShadowLight(), &sun);
        ASSERT_EQ(service.GetShadowCasters().GetCount(), 1u);
        EXPECT_EQ(service.IsShadowFilled(), c.bFilled);
        // DrawShadowBlend is called on its own here, so the test opens and closes the pass around
        // it.
        pSystem->BeginPass(viewport);
        // Reset after Prepare, so that a non-zero count can only come from the blend.
        pLists->ResetDrawCount();
        service.DrawShadowBlend();
        EXPECT_EQ(pLists->GetDrawCount() != 0, c.bFilled) << c.bShadowsOn;
        EXPECT_EQ(pSystem->GetPassKind(), 0u);
        pSystem->EndPass();
    }
    pSystem->ResetAfterDraw();
    service.Shutdown();
}

}  // namespace
