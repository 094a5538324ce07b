// Item handle bases: defaults, hooks, forwards to the scene item, and the
// parent links that keep world placement.
#include <gtest/gtest.h>

#include <cmath>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/items/IModelBase.h"
#include "engine/scene/organizer/ISceneOrganizer.h"
#include "engine/scene/registry/Scene.h"
#include "engine/spatial/Sphere.h"
#include "tests/engine/scene/SceneTestItems.h"

using base::math::CVector3D;
using engine::items::IItem;
using engine::items::IModelBase;
using engine::items::IPlaceableItem;
using engine::scene::CScene;
using scenetest::CTestItem;

namespace {

// Counts the calls of the two hooks, which the base setters invoke after a resource or an order is
// set. It has no scene item, so it also shows the plain defaults of the base.
class CBareItem : public IItem {
public:
    explicit CBareItem(uint32_t uId) : IItem(uId) {}
    void Init() override {}
    void Release() override {}
    void* GetSubItem() override { return nullptr; }
    void OnResourceSet() override { ++m_iResourceHooks; }
    void OnOrderSet() override { ++m_iOrderHooks; }
    int m_iResourceHooks = 0;
    int m_iOrderHooks = 0;
};

// A model handle over a test scene item; bWithItem false stands for a failed allocation.
class CTestModel : public IModelBase {
public:
    // With bWithItem false, m_pItem is null and the handle must answer every forward by itself.
    // The item name "Model" is what the scene look-up in the last test searches for.
    explicit CTestModel(uint32_t uId, bool bWithItem = true) : IModelBase(uId) {
        if (bWithItem) m_pSceneItem = m_pItem = base::mem::New<CTestItem>(base::mem::E_ALLOC_GRX, "Model");
        SetKind(1);
    }
    void* GetSubItem() override { return nullptr; }
    void SetRenderFlag1(bool) override {}
    bool GetRenderFlag1() override { return false; }
    void SetRenderFlag2(bool) override {}
    bool GetRenderFlag2() override { return false; }
    void SetRenderGroup(uint32_t) override {}
    uint32_t GetRenderGroup() override { return 0; }
    void BindAnimation(engine::items::IAnimation*) override {}
    CTestItem* m_pItem = nullptr;
};

// World placement is computed in the node's Update, so it has to run between setting a position
// and reading the world position. A step of 0 is enough. The handle must have a scene node.
void Settle(IPlaceableItem& item) { item.GetSceneNode()->Update(0.0f); }

void ExpectNear(const CVector3D& a, const CVector3D& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(ItemHandle, DefaultsAndHooks) {
    CBareItem bare(7);
    EXPECT_EQ(bare.GetId(), 7u);
    EXPECT_EQ(bare.GetFlags(), 0u);
    EXPECT_EQ(bare.GetKind(), 0);
    EXPECT_EQ(bare.GetResourceType(), 10);
    EXPECT_EQ(bare.GetSceneSlot(), 0);
    EXPECT_EQ(bare.GetOrder(), 0);
    EXPECT_EQ(bare.GetResource(), nullptr);
    EXPECT_EQ(bare.GetSceneItem(), nullptr);
    // Null and 0 are already the defaults, so none of these four calls changes a value, and still
    // each one runs its hook.
    bare.SetResource(nullptr);
    bare.SetResource(nullptr);
    bare.SetOrder(0);
    bare.SetOrder(0);
    EXPECT_EQ(bare.m_iResourceHooks, 2);  // also when the value did not change
    EXPECT_EQ(bare.m_iOrderHooks, 2);

    CTestModel model(8);
    EXPECT_EQ(model.GetFlags(), 1u);
    EXPECT_EQ(model.GetKind(), 1);
    EXPECT_EQ(model.GetSubItem(), nullptr);
    EXPECT_EQ(model.GetSceneItem(), model.GetSceneNode());
    model.SetOrder(4);
    EXPECT_EQ(model.m_pItem->GetOrder(), 4);  // handed to the scene model
    model.SetRenderable(false);
    EXPECT_FALSE(model.IsRenderable());
    EXPECT_FALSE(model.m_pItem->IsRenderable());
}

TEST(ItemHandle, ForwardsToTheSceneItem) {
    CTestModel model(1);
    model.SetPosition(CVector3D(1, 2, 3));
    model.SetRotation(CVector3D(0, 0.5f, 0));
    model.SetUniformScale(2.0f);
    Settle(model);
    CVector3D out;
    ExpectNear(model.GetWorldPosition(out), CVector3D(1, 2, 3));
    ExpectNear(model.GetWorldRotation(out), CVector3D(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(model.GetUniformScale(), 2.0f);
    model.SetVisible(false);
    EXPECT_FALSE(model.m_pItem->IsVisible());
    model.SetHidden(true);
    EXPECT_TRUE(model.IsHidden());
    model.SetCullingEnabled(false);
    EXPECT_FALSE(model.IsCullingEnabled());
    EXPECT_TRUE(model.IsActive());
    // IsCulled is the reverse of the scene item's in-view state, which is set directly here
    // because no scene is there to cull the item.
    model.m_pItem->SetInView(false);
    EXPECT_TRUE(model.IsCulled());
    engine::spatial::CSphere sphere(CVector3D(4, 5, 6), 3.0f);
    model.SetBoundingSphere(sphere);
    engine::spatial::CSphere back;
    EXPECT_TRUE(model.GetBoundingSphere(back));
    EXPECT_FLOAT_EQ(back.GetRadius(), 3.0f);
    model.Release();
    // Release deactivates the scene item but does not delete it, so the item can still be read
    // here.
    EXPECT_EQ(model.m_pItem->m_iDeactivates, 1);
}

TEST(ItemHandle, WithoutASceneItemNothingHappens) {
    CTestModel empty(2, false);
    CTestModel other(3);
    // The nines are markers: a handle without an item returns the caller's vector unchanged
    // instead of writing zeros, so callers have to preset it.
    CVector3D out(9, 9, 9);
    empty.SetPosition(CVector3D(1, 1, 1));
    EXPECT_EQ(empty.GetWorldPosition(out).x, 9.0f);  // output untouched
    EXPECT_EQ(empty.GetWorldRotation(out).y, 9.0f);
    EXPECT_EQ(empty.GetUniformScale(), 0.0f);
    empty.SetVisible(true);
    EXPECT_FALSE(empty.IsVisible());
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty.IsHidden());
    EXPECT_FALSE(empty.IsCullingEnabled());
    EXPECT_FALSE(empty.IsRenderable());
    EXPECT_FALSE(empty.IsCulled());
    engine::spatial::CSphere sphere;
    EXPECT_FALSE(empty.GetBoundingSphere(sphere));
    EXPECT_FALSE(empty.AttachTo(&other));
    EXPECT_FALSE(other.AttachTo(&empty));
    EXPECT_FALSE(empty.DetachFromParent());
    EXPECT_FALSE(empty.DetachChildren());
    // These calls have no result to check; they pass if the hooks and Release cope with the
    // missing scene item.
    empty.SetOrder(3);
    empty.SetResource(nullptr);
    empty.Release();
}

TEST(ItemPlacement, DetachKeepsWorldPlacement) {
    CTestModel parent(1), child(2);
    EXPECT_FALSE(child.AttachTo(nullptr));
    ASSERT_TRUE(child.AttachTo(&parent));
    EXPECT_FALSE(child.AttachTo(&parent));  // already its child
    EXPECT_EQ(parent.m_pItem->GetChildCount(), 1);
    child.SetPosition(CVector3D(1, 0, 0));
    parent.SetPosition(CVector3D(10, 0, 0));
    parent.SetRotation(CVector3D(0, 0, 0.25f));
    Settle(parent);  // updates the child too
    CVector3D before;
    child.GetWorldPosition(before);
    // The child's offset (1, 0, 0) is turned by the parent's 0.25 radians about z and then moved
    // by 10, which gives about (10.969, 0.247, 0).
    ExpectNear(before, CVector3D(10 + std::cos(0.25f), std::sin(0.25f), 0));

    ASSERT_TRUE(child.DetachFromParent());
    EXPECT_FALSE(child.DetachFromParent());
    EXPECT_EQ(child.m_pItem->GetParent(), nullptr);
    EXPECT_EQ(parent.m_pItem->GetChildCount(), 0);
    CVector3D local;
    // Detaching writes the world placement into the child's own position and rotation. The old
    // local value (1, 0, 0) is replaced, otherwise the child would jump to it once the parent is
    // gone.
    ExpectNear(child.m_pItem->GetPosition(local), before);
    ExpectNear(child.m_pItem->GetRotation(local), CVector3D(0, 0, 0.25f));
    // The parent no longer updates the child, so the child needs its own update before its world
    // position is read again.
    Settle(child);
    CVector3D after;
    ExpectNear(child.GetWorldPosition(after), before);
}

TEST(ItemPlacement, DetachChildrenAndRefusedLinks) {
    // The handles are declared before the scene further down, so the scene is destroyed first
    // while their items still exist.
    CTestModel parent(1), a(2), b(3), c(4);
    for (CTestModel* p : {&a, &b, &c}) ASSERT_TRUE(p->AttachTo(&parent));
    EXPECT_FALSE(parent.AttachTo(&a));  // would loop
    EXPECT_FALSE(parent.AttachTo(&parent));
    ASSERT_TRUE(c.AttachTo(&b));  // moves: c leaves the parent's list
    EXPECT_EQ(parent.m_pItem->GetChildCount(), 2);
    EXPECT_FALSE(parent.AttachTo(&c));  // c is a descendant

    // Only direct children are released. c was moved under b and stays there, which is why b still
    // has a child to detach afterwards.
    EXPECT_TRUE(parent.DetachChildren());
    EXPECT_EQ(parent.m_pItem->GetChildCount(), 0);
    EXPECT_EQ(a.m_pItem->GetParent(), nullptr);
    EXPECT_EQ(b.m_pItem->GetParent(), nullptr);
    EXPECT_FALSE(parent.DetachChildren());
    EXPECT_TRUE(b.DetachChildren());

    // Nodes of different scenes are not linked.
    CScene scene(CScene::E_ORGANIZER_SCENE, 4);
    // Only a is in the scene at this point, so the link to b is refused. Once b has joined the
    // same scene, the same call succeeds.
    scene.AddItem(a.GetSceneItem());
    EXPECT_FALSE(a.AttachTo(&b));
    scene.AddItem(b.GetSceneItem());
    EXPECT_TRUE(a.AttachTo(&b));
}

TEST(ItemHandle, DestroyedHandleLeavesItsScene) {
    CScene scene(CScene::E_ORGANIZER_HUD, 4);
    // The handle is on the heap so that it can be destroyed while the scene is still alive.
    auto* model = base::mem::New<CTestModel>(base::mem::E_ALLOC_GRX, 1u);
    scene.AddItem(model->GetSceneItem());
    ASSERT_EQ(scene.FindItemByName("Model"), model->GetSceneItem());
    base::mem::Delete(model);
    EXPECT_EQ(scene.FindItemByName("Model"), nullptr);
    // The item must leave the organizer's overlay list as well as the name look-up; an entry left
    // in either would point to a deleted item.
    EXPECT_EQ(scene.GetOrganizer()->GetOverlayItems().GetCount(), 0u);
}

}  // namespace
