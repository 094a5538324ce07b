// The frustum cull pass and what the draw services hand to the render draw service.
#include <gtest/gtest.h>

#include <vector>

#include "base/mem/Memory.h"
#include "engine/scene/registry/Scene.h"
#include "engine/scene/services/BasicHUDDrawService.h"
#include "engine/scene/services/BasicSceneDrawService.h"
#include "engine/scene/services/FrustrumCullService.h"
#include "engine/scene/services/LoadScreenDrawService.h"
#include "engine/spatial/Color.h"
#include "tests/engine/scene/SceneTestItems.h"

using base::math::CVector3D;
using engine::render::IRenderItem;
using engine::scene::CScene;
using engine::scene::services::CBasicHUDDrawService;
using engine::scene::services::CBasicSceneDrawService;
using engine::scene::services::CFrustrumCullService;
using engine::scene::services::CLoadScreenDrawService;
using scenetest::CRecordingRenderService;
using scenetest::CTestCamera;
using scenetest::CTestItem;

namespace {

using TRenderList = std::vector<IRenderItem*>;

// Items placed at x; the camera sees x >= 0.
struct SCullFixture {
    // Five of the six items differ from Seen in the trait under test, so a wrong list points at
    // one rule. The items are added in the order the expected lists use. Overlay sits at x = -50
    // and is not renderable, so only its second constructor argument, 1, can bring it into a list.
    SCullFixture() : scene(CScene::E_ORGANIZER_SCENE, 16) {
        seen.SetPosition(CVector3D(5, 0, 0));
        behind.SetPosition(CVector3D(-50, 0, 0));
        uncullable.SetPosition(CVector3D(-50, 0, 0));
        uncullable.SetCullingEnabled(false);
        hidden.SetPosition(CVector3D(5, 0, 0));
        hidden.SetHidden(true);
        unrenderable.SetPosition(CVector3D(5, 0, 0));
        unrenderable.SetRenderable(false);
        overlay.SetPosition(CVector3D(-50, 0, 0));
        overlay.SetRenderable(false);
        for (CTestItem* p : {&seen, &behind, &uncullable, &hidden, &unrenderable, &overlay}) scene.AddItem(p);
        cull.SetCamera(&camera);
    }
    // Runs one pass and copies the result into a std::vector, which can be compared with a literal
    // list. With bKeep true the pass makes no view tests and goes by the in-view flags already on
    // the items, so a pass with false has to come first.
    TRenderList Cull(bool bKeep) {
        base::global::CRntVector<IRenderItem*> out;
        // If the cull only appended, this null would be the first element and each list comparison
        // would fail.
        out.PushBack(nullptr);  // emptied first
        cull.CullRenderItems(scene.GetOrganizer(), out, bKeep);
        return TRenderList(out.begin(), out.end());
    }
    CScene scene;
    CTestCamera camera;
    CFrustrumCullService cull;
    CTestItem seen{"Seen"}, behind{"Behind"}, uncullable{"Uncullable"}, hidden{"Hidden"}, unrenderable{"Unrenderable"},
        overlay{"Overlay", 1};
};

TEST(FrustrumCull, ViewTestCullingSwitchAndOverlays) {
    SCullFixture f;
    TRenderList out = f.Cull(false);
    EXPECT_EQ(out, (TRenderList{f.seen.Render(), f.uncullable.Render(), f.overlay.Render()}));
    EXPECT_TRUE(f.seen.IsInView());
    EXPECT_FALSE(f.behind.IsInView());
    EXPECT_TRUE(f.uncullable.IsInView());    // in view wherever the camera looks
    EXPECT_FALSE(f.hidden.IsInView());       // hidden: never in view
    EXPECT_TRUE(f.unrenderable.IsInView());  // in view, but hands no render item
    EXPECT_TRUE(f.overlay.IsInView());       // overlay: no frustum test, no renderable test
    // Hidden is turned down before the camera is asked, while Uncullable and Overlay are accepted
    // without asking. Unrenderable does cost a test, because being renderable decides only whether
    // its render item is handed out.
    EXPECT_EQ(f.camera.m_iViewTests, 3);     // seen, behind, unrenderable

    // Keeping the cull state leaves the in-view flags as the last pass set them.
    f.behind.SetPosition(CVector3D(5, 0, 0));
    // Seen and Behind trade places, so a pass that tested again would trade them in the list too.
    f.seen.SetPosition(CVector3D(-50, 0, 0));
    out = f.Cull(true);
    EXPECT_EQ(out, (TRenderList{f.seen.Render(), f.uncullable.Render(), f.overlay.Render()}));
    EXPECT_TRUE(f.seen.IsInView());
    EXPECT_FALSE(f.behind.IsInView());
    // Still 3 after the second pass: keeping the state made no view test at all.
    EXPECT_EQ(f.camera.m_iViewTests, 3);

    // The full pass picks up the trade: Behind at x = 5 is listed and Seen at x = -50 is not.
    out = f.Cull(false);
    EXPECT_EQ(out, (TRenderList{f.behind.Render(), f.uncullable.Render(), f.overlay.Render()}));

    // A camera that cannot answer the view test sees only items with culling off.
    CTestItem notACamera("Plain");
    // Behind is still at x = 5, where the test camera would see it, so its absence below comes
    // from the camera alone.
    f.cull.SetCamera(&notACamera);
    out = f.Cull(false);
    EXPECT_EQ(out, (TRenderList{f.uncullable.Render(), f.overlay.Render()}));
}

TEST(SceneDrawService, CullsOnlyWithTheScenesCulling) {
    SCullFixture f;
    // The recorder stands in for the real render draw service. The test does not delete it and
    // still reads it after Shutdown, so Shutdown must leave it alive.
    auto* pRender = base::mem::New<CRecordingRenderService>(base::mem::E_ALLOC_GRX);
    CBasicSceneDrawService service(pRender);
    EXPECT_EQ(service.GetOrganizerKind(), 1);
    EXPECT_EQ(service.GetVariant(), 0);
    service.Init();
    EXPECT_EQ(pRender->m_iInits, 1);

    d3d9::D3DVIEWPORT9 viewport;
    engine::spatial::CColor color(0.25f, 0.5f, 0.75f, 1.0f);
    f.scene.SetCamera(&f.camera);
    f.scene.Draw(&service, viewport, true, true, color);
    ASSERT_EQ(pRender->m_draws.size(), 1u);
    // Used only until the next Draw, which adds a record: a growing vector can move its elements
    // and leave this reference dangling. The later checks index m_draws afresh.
    const CRecordingRenderService::SDraw& culled = pRender->m_draws[0];
    EXPECT_EQ(culled.items, (TRenderList{f.seen.Render(), f.uncullable.Render(), f.overlay.Render()}));
    // The camera arrives as its render item, and the cast brings that pointer to the recorded type
    // before the two are compared.
    EXPECT_EQ(culled.pCamera, static_cast<engine::utils::IMultiInterface*>(f.camera.GetRenderItem()));
    EXPECT_TRUE(culled.bClearColor);
    // The four components differ from one another, so a swapped channel would show.
    EXPECT_FLOAT_EQ(culled.afColor[1], 0.5f);
    EXPECT_FLOAT_EQ(culled.afColor[3], 1.0f);

    // Culling off: every visible, shown item of the organizer, renderable or not.
    f.scene.SetCulling(false);
    f.scene.Draw(&service, viewport, false, true, color);
    ASSERT_EQ(pRender->m_draws.size(), 2u);
    // Behind returns because nothing tests the view, and Unrenderable because nothing asks whether
    // it is renderable. Hidden stays out even so.
    EXPECT_EQ(pRender->m_draws[1].items, (TRenderList{f.seen.Render(), f.behind.Render(), f.uncullable.Render(),
                                                      f.unrenderable.Render(), f.overlay.Render()}));

    // Without an organizer: no items and no camera, the clears still happen.
    service.Draw(nullptr, viewport, true, false, true, true, color);
    ASSERT_EQ(pRender->m_draws.size(), 3u);
    EXPECT_TRUE(pRender->m_draws[2].items.empty());
    EXPECT_EQ(pRender->m_draws[2].pCamera, nullptr);

    const float option[4] = {1, 0, 0, 0};
    service.SetOption(base::global::CStrId("MLAA_ENABLED"), option);
    EXPECT_EQ(pRender->m_optionKey, base::global::CStrId("MLAA_ENABLED"));
    // The recorder keeps the key and the first of the four floats, enough to show that both were
    // passed on.
    EXPECT_FLOAT_EQ(pRender->m_fOption0, 1.0f);
    service.Shutdown();
    EXPECT_EQ(pRender->m_iShutdowns, 1);
}

TEST(HudDrawServices, OrderedItemsAndVariants) {
    CScene scene(CScene::E_ORGANIZER_HUD, 8);
    CTestCamera camera;
    scene.SetCamera(&camera);
    CTestItem low("Low"), high("High");
    low.SetOrder(1);
    high.SetOrder(5);
    scene.AddItem(&low);
    scene.AddItem(&high);
    auto* pRender = base::mem::New<CRecordingRenderService>(base::mem::E_ALLOC_GRX);
    CBasicHUDDrawService hud(1, pRender);
    EXPECT_EQ(hud.GetOrganizerKind(), 0);
    EXPECT_EQ(hud.GetVariant(), 1);
    scene.Draw(&hud, d3d9::D3DVIEWPORT9(), false, true, engine::spatial::CColor());
    ASSERT_EQ(pRender->m_draws.size(), 1u);
    // The higher order value comes first, 5 before 1, although Low was added first.
    EXPECT_EQ(pRender->m_draws[0].items, (TRenderList{high.Render(), low.Render()}));  // culling flag ignored

    CLoadScreenDrawService loading(1, base::mem::New<CRecordingRenderService>(base::mem::E_ALLOC_GRX));
    EXPECT_EQ(loading.GetOrganizerKind(), 0);
    EXPECT_EQ(loading.GetVariant(), 1);

    // A service whose render draw service could not be made draws nothing and does not fail.
    CBasicHUDDrawService empty(0, nullptr);
    // There is nothing to compare here: the test passes if Init, Draw and Shutdown each get
    // through with a null render service.
    empty.Init();
    scene.Draw(&empty, d3d9::D3DVIEWPORT9(), false, true, engine::spatial::CColor());
    empty.Shutdown();
}

// Here no render service is passed in, so each constructor has to obtain one itself; the scene
// service also needs its cull service.
TEST(DrawServices, FactoryMadeServicesHaveARenderDrawService) {
    CBasicHUDDrawService hud(0);
    CLoadScreenDrawService loading(0);
    CBasicSceneDrawService scene;
    EXPECT_NE(hud.GetRenderService(), nullptr);
    EXPECT_NE(loading.GetRenderService(), nullptr);
    EXPECT_NE(scene.GetRenderService(), nullptr);
    EXPECT_NE(scene.GetCullService(), nullptr);
}

}  // namespace
