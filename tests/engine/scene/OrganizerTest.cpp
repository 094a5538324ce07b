// The HUD and scene organizers: records, compaction, ordering, the update
// and draw passes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/items/TSceneItemCache.h"
#include "engine/scene/organizer/BaseHUDOrganizer.h"
#include "engine/scene/organizer/BaseSceneOrganizer.h"
#include "engine/scene/registry/Scene.h"
#include "tests/engine/scene/SceneTestItems.h"

using engine::scene::CScene;
using engine::scene::cache::TSceneItemCache;
using engine::scene::organizer::ISceneOrganizer;
using engine::scene::sceneItems::ISceneItem;
using scenetest::CTestItem;

namespace {

// Copies the organizer's list into a std::vector, so that a test can compare both the contents and
// the order with a braced list in one EXPECT_EQ.
std::vector<ISceneItem*> Collect(ISceneOrganizer& organizer) {
    ISceneOrganizer::TItemList out;
    organizer.CollectDrawable(nullptr, out);
    return std::vector<ISceneItem*>(out.begin(), out.end());
}

TEST(HudOrganizer, CollectsFromHighestOrderDown) {
    CScene scene(CScene::E_ORGANIZER_HUD, 16);
    CTestItem low("Low"), high("High"), mid("Mid");
    low.SetOrder(1);
    high.SetOrder(5);
    scene.AddItem(&low);
    scene.AddItem(&high);
    // low was added first, so getting high first can only come from order 5 ranking above order 1.
    EXPECT_EQ(Collect(*scene.GetOrganizer()), (std::vector<ISceneItem*>{&high, &low}));

    // A changed order re-sorts on the next pass.
    scene.AddItem(&mid);
    mid.SetOrder(3);
    // The orders are now low 9, high 5 and mid 3, so low has to move from last place to first.
    // Both changes are made on items already in the scene.
    low.SetOrder(9);
    EXPECT_EQ(Collect(*scene.GetOrganizer()), (std::vector<ISceneItem*>{&low, &high, &mid}));
}

TEST(HudOrganizer, PoolOfCapacityRecords) {
    // A loading-screen scene: 64 records.
    CScene scene(CScene::E_ORGANIZER_HUD, 64);
    std::vector<std::unique_ptr<CTestItem>> items;
    // One item more than the pool has records. AddItem still returns true for it, so running out
    // of records is not reported as a failure. The items are held by pointer, so their addresses
    // stay put while the vector grows.
    for (int i = 0; i < 65; ++i) {
        items.push_back(std::make_unique<CTestItem>());
        ASSERT_TRUE(scene.AddItem(items.back().get()));
    }
    for (int i = 0; i < 64; ++i) EXPECT_NE(items[i]->GetCacheRecord(), nullptr) << i;
    CTestItem* last = items[64].get();
    EXPECT_EQ(last->GetCacheRecord(), nullptr);
    std::vector<ISceneItem*> drawn = Collect(*scene.GetOrganizer());
    // The item without a record stays in the scene but is not drawn, which leaves 64 of the 65.
    EXPECT_EQ(drawn.size(), 64u);
    for (ISceneItem* p : drawn) EXPECT_NE(p, last);
    scene.Update(0.1f);  // no camera: nothing
    EXPECT_EQ(items[0]->m_iUpdates, 0);

    // A removal frees a record; the next item added takes exactly that one.
    TSceneItemCache* freed = items[10]->GetCacheRecord();
    // The record's address had to be read before this call, because the item forgets it on
    // removal.
    ASSERT_TRUE(scene.RemoveItem(items[10].get()));
    EXPECT_EQ(items[10]->GetCacheRecord(), nullptr);
    EXPECT_EQ(items[10]->GetOrganizerIndex(), -1);
    EXPECT_EQ(items[10]->GetScene(), nullptr);
    CTestItem extra;
    scene.AddItem(&extra);
    // The free record goes to the newcomer, not to items[64], which was already in the scene
    // without one.
    EXPECT_EQ(extra.GetCacheRecord(), freed);
    EXPECT_EQ(freed->m_pSceneItem, &extra);
}

TEST(HudOrganizer, UpdateAndDrawFollowTheRecordFlags) {
    CScene scene(CScene::E_ORGANIZER_HUD, 8);
    scenetest::CTestCamera camera;
    scene.SetCamera(&camera);
    CTestItem shown("Shown"), hidden("Hidden"), invisible("Invisible"), frozen("Frozen"), parent("Parent"),
        child("Child");
    // The items get their records here, before the switches below are changed, so each setter has
    // to carry its change into a record that is already bound.
    for (CTestItem* p : {&shown, &hidden, &invisible, &frozen, &parent, &child}) scene.AddItem(p);
    hidden.SetHidden(true);
    invisible.SetVisible(false);
    frozen.SetUpdatable(false);
    // Both halves of the link are needed: AddChild lets the parent pass its update on, and
    // SetParent stops the child from counting as a root. A child updated both ways would count 2
    // updates below.
    parent.AddChild(&child);
    child.SetParent(&parent);
    shown.SetInView(false);

    scene.Update(0.1f);
    EXPECT_EQ(shown.m_iUpdates, 1);
    EXPECT_EQ(hidden.m_iUpdates, 1);     // hiding does not stop updates
    EXPECT_EQ(invisible.m_iUpdates, 0);  // invisible: no update
    // The test item raises its counter before calling the base class, so 0 means that the
    // organizer left out the call itself.
    EXPECT_EQ(frozen.m_iUpdates, 0);     // CSceneItem::Update is not even reached
    EXPECT_EQ(parent.m_iUpdates, 1);
    EXPECT_EQ(child.m_iUpdates, 1);  // through its parent only

    std::vector<ISceneItem*> drawn = Collect(*scene.GetOrganizer());
    // Updating and drawing are decided separately: frozen was not updated but is drawn, while
    // hidden was updated but is not drawn.
    EXPECT_EQ(drawn.size(), 4u);  // shown, frozen, parent, child
    for (ISceneItem* p : drawn) {
        EXPECT_NE(p, &hidden);
        EXPECT_NE(p, &invisible);
    }
    // The test turned this off and never back on, so the passes themselves put the item back in
    // view.
    EXPECT_TRUE(shown.IsInView());
}

TEST(HudOrganizer, RemoveChecksAndCompaction) {
    CScene scene(CScene::E_ORGANIZER_HUD, 8);
    CScene other(CScene::E_ORGANIZER_HUD, 8);
    CTestItem a("A"), b("B"), c("C"), stranger("S");
    scene.AddItem(&a);
    scene.AddItem(&b);
    scene.AddItem(&c);
    other.AddItem(&stranger);
    EXPECT_FALSE(scene.RemoveItem(&stranger));  // belongs to another scene
    EXPECT_EQ(stranger.GetScene(), &other);
    // The middle item is taken out so that compaction has a gap to close, with c behind it.
    ASSERT_TRUE(scene.RemoveItem(&b));
    EXPECT_FALSE(scene.RemoveItem(&b));                     // index -1 now
    auto& items = scene.GetOrganizer()->GetOverlayItems();  // compacts
    ASSERT_EQ(items.GetCount(), 2u);
    EXPECT_EQ(items[0], &a);
    EXPECT_EQ(items[1], &c);
    // c was added third, at index 2, and moves into b's place. Its stored index has to follow, or
    // it would point past the end of the list.
    EXPECT_EQ(c.GetOrganizerIndex(), 1);
    auto& records = scene.GetOrganizer()->GetOverlayRecords();
    ASSERT_EQ(records.GetCount(), 2u);
    // Records are compacted in step with the items, so the same index finds an item and its
    // record.
    EXPECT_EQ(records[1], c.GetCacheRecord());
    // These items have category 0, yet the HUD organizer keeps them all in the overlay list.
    EXPECT_EQ(scene.GetOrganizer()->GetSceneItems().GetCount(), 0u);
    EXPECT_TRUE(scene.GetOrganizer()->IsCacheMode());
}

TEST(HudOrganizer, ItemsOutlivingTheOrganizerForgetTheirRecords) {
    CTestItem a("A");
    {
        // The inner block ends the scene, and its record pool with it, while the item lives on.
        CScene scene(CScene::E_ORGANIZER_HUD, 4);
        scene.AddItem(&a);
        ASSERT_NE(a.GetCacheRecord(), nullptr);
    }
    EXPECT_EQ(a.GetCacheRecord(), nullptr);
    a.SetHidden(true);  // would write into the freed pool otherwise
}

TEST(SceneOrganizer, ListsByCategoryAndOverlayOrder) {
    CScene scene(CScene::E_ORGANIZER_SCENE, 2);
    // The second constructor argument is the category: 1 puts an item in the overlay list, and the
    // default 0 in the scene list.
    CTestItem model("Model"), o1("O1", 1), o2("O2", 1), o3("O3", 1), model2("Model2");
    o1.SetOrder(1);
    o2.SetOrder(7);
    o3.SetOrder(1);
    for (CTestItem* p : {&model, &o1, &o2, &o3, &model2}) scene.AddItem(p);  // grows past the capacity
    ISceneOrganizer& org = *scene.GetOrganizer();
    EXPECT_FALSE(org.IsCacheMode());
    EXPECT_EQ(model.GetCacheRecord(), nullptr);
    ASSERT_EQ(org.GetSceneItems().GetCount(), 2u);

    scenetest::CTestCamera camera;
    scene.SetCamera(&camera);
    scene.Update(0.0f);  // sorts the overlay items: descending, equal orders keep their places
    auto& overlay = org.GetOverlayItems();
    ASSERT_EQ(overlay.GetCount(), 3u);
    EXPECT_EQ(overlay[0], &o2);
    EXPECT_EQ(overlay[1], &o1);
    EXPECT_EQ(overlay[2], &o3);
    // o2 was added second among the overlay items, so its index has to change from 1 to 0 when the
    // sort moves it.
    EXPECT_EQ(o2.GetOrganizerIndex(), 0);
    EXPECT_EQ(o3.GetOrganizerIndex(), 2);

    // Adding does not ask for a sort; a changed order does.
    CTestItem o4("O4", 1);
    // The order is set before the item joins the scene, so this change cannot ask the organizer
    // for a sort. That is why o4 stays last at index 3 below, although 9 is the highest order.
    o4.SetOrder(9);
    scene.AddItem(&o4);
    scene.Update(0.0f);
    EXPECT_EQ(org.GetOverlayItems()[3], &o4);
    // This sort also picks up o4's waiting order, giving o4 9, o1 8, o2 7, o3 1.
    o1.SetOrder(8);
    scene.Update(0.0f);
    EXPECT_EQ(org.GetOverlayItems()[0], &o4);
    EXPECT_EQ(org.GetOverlayItems()[1], &o1);
    EXPECT_EQ(o1.GetOrganizerIndex(), 1);
}

TEST(SceneOrganizer, UpdateCollectRemove) {
    CScene scene(CScene::E_ORGANIZER_SCENE, 8);
    scenetest::CTestCamera camera;
    scene.SetCamera(&camera);
    CTestItem a("A"), hidden("H"), invisible("I"), parent("P"), child("C"), overlay("O", 1);
    for (CTestItem* p : {&a, &hidden, &invisible, &parent, &child, &overlay}) scene.AddItem(p);
    hidden.SetHidden(true);
    invisible.SetVisible(false);
    parent.AddChild(&child);
    child.SetParent(&parent);
    scene.Update(0.1f);
    EXPECT_EQ(a.m_iUpdates, 1);
    EXPECT_EQ(invisible.m_iUpdates, 0);
    EXPECT_EQ(child.m_iUpdates, 1);  // once, through the parent
    EXPECT_EQ(overlay.m_iUpdates, 1);

    // Scene items come first, in the order they were added, and overlay items follow. The child is
    // listed in its own right, although it is updated through its parent.
    EXPECT_EQ(Collect(*scene.GetOrganizer()), (std::vector<ISceneItem*>{&a, &parent, &child, &overlay}));

    ASSERT_TRUE(scene.RemoveItem(&a));
    ASSERT_TRUE(scene.RemoveItem(&overlay));
    EXPECT_FALSE(scene.RemoveItem(&overlay));
    EXPECT_EQ(Collect(*scene.GetOrganizer()), (std::vector<ISceneItem*>{&parent, &child}));
    // The parent was at index 3 and moves up one when a leaves. Items that are not drawn still
    // take up an index.
    EXPECT_EQ(parent.GetOrganizerIndex(), 2);  // hidden, invisible, parent, child
    EXPECT_EQ(scene.GetOrganizer()->GetOverlayItems().GetCount(), 0u);
}

}  // namespace
