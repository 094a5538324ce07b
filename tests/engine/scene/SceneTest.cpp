// CScene: the name table, hiding, and what update and draw need.
#include <gtest/gtest.h>

#include "engine/scene/organizer/ISceneOrganizer.h"
#include "engine/scene/registry/Scene.h"
#include "engine/scene/services/BasicHUDDrawService.h"
#include "engine/spatial/Color.h"
#include "tests/engine/scene/SceneTestItems.h"

using engine::scene::CScene;
using engine::scene::sceneItems::ISceneItem;
using scenetest::CTestItem;

namespace {

TEST(SceneNames, FirstItemOfANameIsFound) {
    CScene scene(CScene::E_ORGANIZER_SCENE, 8);
    CTestItem first("Boss01"), second("Boss01");
    EXPECT_FALSE(scene.AddItem(nullptr));
    ASSERT_TRUE(scene.AddItem(&first));
    ASSERT_TRUE(scene.AddItem(&second));
    EXPECT_EQ(first.GetScene(), &scene);
    EXPECT_EQ(scene.FindItemByName("Boss01"), &first);
    EXPECT_EQ(scene.FindItemByName("boss01"), nullptr);  // names compare with case
    EXPECT_EQ(scene.FindItemByName(nullptr), nullptr);

    // Removing the second leaves the first's entry alone.
    ASSERT_TRUE(scene.RemoveItem(&second));
    EXPECT_EQ(scene.FindItemByName("Boss01"), &first);

    // Removing the holder of the entry hands the name to the next item of that name.
    ASSERT_TRUE(scene.AddItem(&second));
    ASSERT_TRUE(scene.RemoveItem(&first));
    EXPECT_EQ(scene.FindItemByName("Boss01"), &second);
    ASSERT_TRUE(scene.RemoveItem(&second));
    EXPECT_EQ(scene.FindItemByName("Boss01"), nullptr);
}

TEST(SceneNames, RenamingKeepsTheTableRight) {
    CScene scene(CScene::E_ORGANIZER_HUD, 8);
    CTestItem hero("Hero"), twin("Hero"), other("RoomA");
    scene.AddItem(&hero);
    scene.AddItem(&twin);
    scene.AddItem(&other);
    hero.SetName(base::global::CStrId("Villain"));
    EXPECT_EQ(scene.FindItemByName("Villain"), &hero);
    EXPECT_EQ(scene.FindItemByName("Hero"), &twin);  // the old entry went to the other "Hero"

    // A rename onto a taken name leaves the holder; removing the renamed item
    // does not take the holder's entry.
    other.SetName(base::global::CStrId("Villain"));
    EXPECT_EQ(scene.FindItemByName("Villain"), &hero);
    EXPECT_EQ(scene.FindItemByName("RoomA"), nullptr);
    ASSERT_TRUE(scene.RemoveItem(&other));
    EXPECT_EQ(scene.FindItemByName("Villain"), &hero);

    // Outside a scene a rename touches no table.
    other.SetName(base::global::CStrId("Hero"));
    EXPECT_EQ(scene.FindItemByName("Hero"), &twin);

    EXPECT_TRUE(scene.SetItemHiddenByName("Villain", true));
    EXPECT_TRUE(hero.IsHidden());
    EXPECT_FALSE(scene.SetItemHiddenByName("Nobody", true));
}

TEST(Scene, SetAllHiddenTellsEveryItem) {
    CScene scene(CScene::E_ORGANIZER_SCENE, 8);
    CTestItem a("A"), b("B", 1);
    scene.AddItem(&a);
    scene.AddItem(&b);
    scene.SetAllHidden(false);
    EXPECT_EQ(a.m_iHiddenCalls, 1);
    EXPECT_EQ(b.m_iHiddenCalls, 1);
    scene.SetAllHidden(true);
    EXPECT_TRUE(a.IsHidden() && b.IsHidden());
    EXPECT_TRUE(scene.IsAllHidden());
}

TEST(Scene, UpdateAndDrawNeedACamera) {
    CScene scene(CScene::E_ORGANIZER_HUD, 8);
    CTestItem item("Hud");
    scene.AddItem(&item);
    auto* pRender = base::mem::New<scenetest::CRecordingRenderService>(base::mem::E_ALLOC_GRX);
    engine::scene::services::CBasicHUDDrawService service(0, pRender);
    d3d9::D3DVIEWPORT9 viewport;
    engine::spatial::CColor color(0, 0, 0, 1);

    scene.Update(0.1f);
    scene.Draw(&service, viewport, false, true, color);
    EXPECT_EQ(item.m_iUpdates, 0);
    EXPECT_TRUE(pRender->m_draws.empty());

    scenetest::CTestCamera camera;
    camera.SetVisible(false);
    scene.SetCamera(&camera);
    EXPECT_TRUE(camera.IsVisible());  // a camera is made visible
    scene.Update(0.1f);
    scene.Draw(&service, viewport, false, true, color);
    scene.Draw(nullptr, viewport, false, true, color);
    EXPECT_EQ(item.m_iUpdates, 1);
    ASSERT_EQ(pRender->m_draws.size(), 1u);
    EXPECT_EQ(pRender->m_draws[0].items, (std::vector<engine::render::IRenderItem*>{item.Render()}));
    EXPECT_EQ(service.GetCamera(), &camera);
}

TEST(Scene, KindsAndClear) {
    CScene none(7, 8);
    CTestItem a("A");
    EXPECT_EQ(none.GetOrganizer(), nullptr);
    EXPECT_FALSE(none.AddItem(&a));
    none.Update(0.1f);
    none.Clear();

    CScene scene(CScene::E_ORGANIZER_SCENE, 8);
    scene.AddItem(&a);
    scene.Clear();
    EXPECT_EQ(scene.FindItemByName("A"), nullptr);
    EXPECT_EQ(a.GetScene(), nullptr);
    EXPECT_EQ(scene.GetOrganizer()->GetSceneItems().GetCount(), 0u);
    EXPECT_TRUE(scene.IsCullingEnabled());
    EXPECT_FALSE(scene.IsKeepCullState());
}

}  // namespace

namespace {

TEST(SceneLifetime, NoDanglingLinksEitherWay) {
    // An item deleted while in a scene leaves it, name entry included.
    CScene scene(CScene::E_ORGANIZER_HUD, 4);
    auto* pItem = base::mem::New<CTestItem>(base::mem::E_ALLOC_GRX, "Hero");
    scene.AddItem(pItem);
    base::mem::Delete(pItem);
    EXPECT_EQ(scene.FindItemByName("Hero"), nullptr);
    EXPECT_EQ(scene.GetOrganizer()->GetOverlayItems().GetCount(), 0u);

    // A scene deleted with items still in it leaves them without a scene.
    CTestItem survivor("Survivor");
    auto* pScene = base::mem::New<CScene>(base::mem::E_ALLOC_GRX, int(CScene::E_ORGANIZER_SCENE), 4);
    pScene->AddItem(&survivor);
    base::mem::Delete(pScene);
    EXPECT_EQ(survivor.GetScene(), nullptr);
    EXPECT_EQ(survivor.GetOrganizerIndex(), -1);
}

}  // namespace
