// Scene items: switches, the organizer's cache record and the node update.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/scene/items/SceneItem.h"
#include "engine/scene/items/TSceneItemCache.h"
#include "engine/spatial/MultiInterface.h"
#include "engine/spatial/Sphere.h"
#include "engine/spatial/VertexCloud.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::IRenderItem;
using engine::scene::cache::TSceneItemCache;
using engine::scene::sceneItems::CSceneItem;
using engine::scene::sceneItems::ISceneItem;
using engine::scene::sceneNodes::INode;
using engine::scene::sceneNodes::ITransform;
using engine::spatial::CSphere;
using engine::spatial::CVertexCloud;

namespace {

// A render item that hands out one bounding vertex.
class CFakeRenderItem : public IRenderItem, public engine::utils::CMultiInterface {
public:
    int GetCategory() override { return 0; }
    int GetKind() override { return 1; }
    qvapi::item::IGfxItem* GetGfxItem() override { return nullptr; }
    void Refresh() override {}
    void ReleaseGfxItem() override {}
    void Update(float) override {}
    void LoadResource(base::res::CRes*) override {}
    void GetBoundingSphere(CSphere&) override {}
    bool GetExtraBoundingSphere(CSphere&) override { return false; }
    void SetVisible(bool b) override { m_bVisible = b; }
    bool IsVisible() override { return m_bVisible; }
    // Adds a point with recognisable coordinates, so a test can tell that the vertices came from
    // this render item.
    void GetBoundingVertices(CVertexCloud& out) override { out.AddPoint(CVector3D(7, 8, 9)); }
    bool IsDrawable() override { return true; }
    int GetLightGroup() override { return 0; }
    bool CastsShadows() override { return false; }
    bool ReceivesShadows() override { return false; }
    bool m_bVisible = false;
};

// Counts the two hooks and lets each test choose how many render items the item reports. Fill
// m_renderItems before binding a record, since the tests expect binding to pick up the render
// item.
class CTestItem : public CSceneItem {
public:
    void Activate() override {}
    void Deactivate() override {}
    void CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) override {
        for (IRenderItem* r : m_renderItems) out.PushBack(r);
    }
    void OnResourceSet() override { ++m_iResourceSets; }
    void OnAfterUpdate() override { ++m_iAfterUpdates; }
    // Returns the world matrix as the last update left it. A new position does not show here until
    // Update has run, and the tests of skipped updates rely on that.
    CMatrix4x4 World() {
        CMatrix4x4 m;
        return GetMatrix(m, false);
    }
    base::global::CRntVector<IRenderItem*> m_renderItems;
    int m_iResourceSets = 0;
    int m_iAfterUpdates = 0;
};

// The flags of a newly made item without a parent once it is bound to a record. Tests derive their
// expected values by clearing single bits from this, so a change to an item's defaults has to be
// matched here.
constexpr uint32_t kAllFlags = TSceneItemCache::E_RENDERABLE | TSceneItemCache::E_VISIBLE | TSceneItemCache::E_CULLING |
                               TSceneItemCache::E_IN_VIEW | TSceneItemCache::E_SHOWN | TSceneItemCache::E_BOUND |
                               TSceneItemCache::E_ROOT | TSceneItemCache::E_UPDATABLE;

// Sets both directions, because each call sets only one: SetParent affects the child's root flag,
// and AddChild lets the parent's update reach the child.
void Link(INode& parent, INode& child) {
    child.SetParent(&parent);
    parent.AddChild(&child);
}

// Compares field by field, so padding bytes do not matter. A field added to the record has to be
// added here too, or the destruction test will not notice when it is left filled.
bool IsZero(const TSceneItemCache& r) {
    return r.m_pRenderItem == nullptr && r.m_pSceneItem == nullptr && r.m_fCenterX == 0 && r.m_fCenterY == 0 &&
           r.m_fCenterZ == 0 && r.m_fRadius == 0 && r.m_uFlags == 0 && r.m_iOrder == 0;
}

}  // namespace

TEST(SceneItem, NewItemDefaults) {
    CTestItem item;
    EXPECT_TRUE(item.IsInView());
    EXPECT_FALSE(item.IsHidden());
    EXPECT_TRUE(item.IsUpdatable());
    EXPECT_TRUE(item.IsCullingEnabled());
    EXPECT_TRUE(item.IsRenderable());
    EXPECT_TRUE(item.IsActive());
    EXPECT_FALSE(item.GetRenderOption());
    EXPECT_EQ(item.GetOrder(), 0);
    EXPECT_EQ(item.GetItemCategory(), 0);
    EXPECT_EQ(item.GetCacheRecord(), nullptr);
    EXPECT_EQ(item.GetResource(), nullptr);
    // The sphere starts with other values, so the zeros below prove that the call overwrote both
    // centre and radius.
    CSphere s(CVector3D(1, 1, 1), 5.0f);
    EXPECT_TRUE(item.GetBoundingSphere(s));
    EXPECT_EQ(s.GetRadius(), 0.0f);
    EXPECT_EQ(s.GetCenter(), CVector3D(0, 0, 0));
    EXPECT_FLOAT_EQ(item.GetUpdateInterval(), 0.01f);
    // Visibility alone changes the interval, from 0.01 to 0.2.
    item.SetVisible(false);
    EXPECT_FLOAT_EQ(item.GetUpdateInterval(), 0.2f);
}

// One object, whatever view asks its interface table.
TEST(SceneItem, InterfaceViewsReachTheItem) {
    CTestItem item;
    ISceneItem* sceneItem = &item;
    INode* node = &item;
    engine::utils::IMultiInterface* multi = &item;
    // The expected pointers are cast to the named class because an object with several bases can
    // have a different address for each of them. The lookup has to give the address that belongs
    // to the requested name.
    EXPECT_EQ(sceneItem->GetInterface("CSceneItem"), static_cast<CSceneItem*>(&item));
    EXPECT_EQ(node->GetInterface("CSceneItem"), static_cast<CSceneItem*>(&item));
    EXPECT_EQ(multi->GetInterface("CTransform"), static_cast<engine::scene::sceneNodes::CTransform*>(&item));
    // Calling a method through the returned pointer shows that it can be used as that class,
    // beyond the addresses being equal.
    EXPECT_EQ(static_cast<CSceneItem*>(multi->GetInterface("CSceneItem"))->GetItemCategory(), 0);
}

TEST(SceneItem, CullingOffPutsItemInView) {
    CTestItem item;
    item.SetInView(false);
    // Turning culling off overrides the earlier false, since an item that is not culled counts as
    // in view.
    item.SetCullingEnabled(false);
    EXPECT_TRUE(item.IsInView());
    item.SetInView(false);
    // Turning culling back on does not bring the item into view; the false from the line above
    // holds.
    item.SetCullingEnabled(true);
    EXPECT_FALSE(item.IsInView());
}

TEST(SceneItem, BindingWritesEveryFlagAndResetsTheRecord) {
    TSceneItemCache record;
    CTestItem item;
    item.SetOrder(4);
    item.SetBoundingSphere(CSphere(CVector3D(1, 2, 3), 1.5f));
    record.m_uFlags = 0xFFFFFFFFu;  // left over from an earlier item
    record.m_iOrder = 99;
    item.SetCacheRecord(&record);
    EXPECT_EQ(item.GetCacheRecord(), &record);
    // The record started with all 32 bits set, so binding must replace the whole word. Merging the
    // flags in would leave the old bits behind.
    EXPECT_EQ(record.m_uFlags, kAllFlags);
    // The literal pins the bit positions. Renumbering a flag would still pass the line above,
    // because kAllFlags would change along with it, but would fail here.
    EXPECT_EQ(record.m_uFlags, 0x603F0000u);
    EXPECT_EQ(record.m_pSceneItem, static_cast<ISceneItem*>(&item));
    EXPECT_EQ(record.m_pRenderItem, nullptr);
    EXPECT_EQ(record.m_iOrder, 4);
    EXPECT_EQ(record.m_fCenterX, 1.0f);
    EXPECT_EQ(record.m_fCenterY, 2.0f);
    EXPECT_EQ(record.m_fCenterZ, 3.0f);
    EXPECT_EQ(record.m_fRadius, 1.5f);

    // Forgetting the record leaves it as it is.
    item.SetCacheRecord(nullptr);
    EXPECT_EQ(item.GetCacheRecord(), nullptr);
    EXPECT_EQ(record.m_uFlags, kAllFlags);
}

TEST(SceneItem, SettersMirrorTheirBit) {
    const struct {
        const char* what;
        std::function<void(CTestItem&)> set;
        // The one bit that the setter is expected to take out of kAllFlags. For SetHidden(true)
        // that is E_SHOWN, as the record stores the opposite of the item's switch.
        uint32_t cleared;
    } cases[] = {
        {"renderable", [](CTestItem& i) { i.SetRenderable(false); }, TSceneItemCache::E_RENDERABLE},
        {"visible", [](CTestItem& i) { i.SetVisible(false); }, TSceneItemCache::E_VISIBLE},
        {"culling", [](CTestItem& i) { i.SetCullingEnabled(false); }, TSceneItemCache::E_CULLING},
        {"in view", [](CTestItem& i) { i.SetInView(false); }, TSceneItemCache::E_IN_VIEW},
        {"hidden", [](CTestItem& i) { i.SetHidden(true); }, TSceneItemCache::E_SHOWN},
        {"updatable", [](CTestItem& i) { i.SetUpdatable(false); }, TSceneItemCache::E_UPDATABLE},
    };
    for (const auto& c : cases) {
        // Each case gets a new record and item, so exactly one bit is missing and no earlier case
        // can hide a wrong write.
        TSceneItemCache record;
        CTestItem item;
        item.SetCacheRecord(&record);
        c.set(item);
        EXPECT_EQ(record.m_uFlags, kAllFlags & ~c.cleared) << c.what;
        // A later full sync agrees with the single-bit write.
        item.SyncCacheRecord();
        EXPECT_EQ(record.m_uFlags, kAllFlags & ~c.cleared) << c.what;
    }
    TSceneItemCache record;
    CTestItem parent, child;
    child.SetCacheRecord(&record);
    // The parent pointer alone decides the root flag; the parent's child list is not touched here.
    // Clearing the pointer below brings the flag back.
    child.SetParent(&parent);
    EXPECT_EQ(record.m_uFlags, kAllFlags & ~TSceneItemCache::E_ROOT);
    child.SetParent(nullptr);
    EXPECT_EQ(record.m_uFlags, kAllFlags);
    // The order has a field of its own and is signed, so a negative value must arrive unchanged.
    child.SetOrder(-3);
    EXPECT_EQ(record.m_iOrder, -3);
}

// A setter given the value the item already has does not write the record.
TEST(SceneItem, UnchangedValuesLeaveTheRecordAlone) {
    TSceneItemCache record;
    CTestItem parent, item;
    // The parent is set before binding, so that the later SetParent call with the same parent
    // counts as unchanged.
    item.SetParent(&parent);
    item.SetCacheRecord(&record);
    // 0x5 shares no bit with kAllFlags, so a setter that wrongly set its flag again would show up
    // as an extra bit. In the same way, 77 would be replaced by 0 if SetOrder wrote its unchanged
    // value.
    record.m_uFlags = 0x5u;
    record.m_iOrder = 77;
    item.SetRenderable(true);
    item.SetVisible(true);
    item.SetCullingEnabled(true);
    item.SetInView(true);
    item.SetHidden(false);
    item.SetUpdatable(true);
    item.SetParent(&parent);
    item.SetOrder(0);
    EXPECT_EQ(record.m_uFlags, 0x5u);
    EXPECT_EQ(record.m_iOrder, 77);
}

TEST(SceneItem, RecordBindsTheOneRenderItem) {
    CFakeRenderItem a, b;
    CVertexCloud cloud;
    {
        TSceneItemCache record;
        CTestItem item;
        // There are no vertices without a record, nor with a record whose item has no render item.
        EXPECT_FALSE(item.GetBoundingVertices(cloud));
        item.SetCacheRecord(&record);
        EXPECT_FALSE(item.GetBoundingVertices(cloud));
    }
    {
        TSceneItemCache record;
        CTestItem item;
        item.m_renderItems.PushBack(&a);
        item.SetCacheRecord(&record);
        EXPECT_EQ(record.m_pRenderItem, &a);
        EXPECT_TRUE(item.GetBoundingVertices(cloud));
        // The cloud is shared with the block above, so a count of 1 also shows that the two failed
        // calls added nothing.
        EXPECT_EQ(cloud.GetCount(), 1u);
        EXPECT_EQ(*cloud.GetPoint(0), CVector3D(7, 8, 9));
    }
    {
        TSceneItemCache record;
        CTestItem item;
        item.m_renderItems.PushBack(&a);
        item.m_renderItems.PushBack(&b);
        item.SetCacheRecord(&record);
        // The record has room for one render item, so with two it holds neither rather than the
        // first. The flags are filled in as usual.
        EXPECT_EQ(record.m_pRenderItem, nullptr);
        EXPECT_EQ(record.m_uFlags, kAllFlags);
    }
}

TEST(SceneItem, DestructionFreesTheRecord) {
    TSceneItemCache record;
    // Created through the allocator, so that the test can destroy the item at a chosen moment
    // while the record is still there to look at.
    auto* item = base::mem::New<CTestItem>(base::mem::E_ALLOC_GRX);
    ASSERT_NE(item, nullptr);
    item->SetOrder(3);
    item->SetCacheRecord(&record);
    // Without this check the test would also pass if binding had never filled the record.
    ASSERT_FALSE(IsZero(record));
    base::mem::Delete(item);
    EXPECT_TRUE(IsZero(record));
}

TEST(SceneItem, SphereFollowsPositionAndUpdate) {
    TSceneItemCache record;
    CTestItem item;
    item.SetCacheRecord(&record);
    // A negative radius keeps the old one; the centre is taken.
    item.SetBoundingSphere(CSphere(CVector3D(0, 0, 0), 2.0f));
    item.SetBoundingSphere(CSphere(CVector3D(4, 0, 0), -1.0f));
    CSphere s;
    item.GetBoundingSphere(s);
    EXPECT_EQ(s.GetCenter(), CVector3D(4, 0, 0));
    EXPECT_EQ(s.GetRadius(), 2.0f);
    EXPECT_EQ(record.m_fCenterX, 4.0f);
    EXPECT_EQ(record.m_fRadius, 2.0f);

    // Moving the item takes effect on the sphere at once, without an update. The position replaces
    // the old centre (4, 0, 0) and is not added to it.
    item.SetPosition(CVector3D(1, 2, 3));
    item.GetBoundingSphere(s);
    EXPECT_EQ(s.GetCenter(), CVector3D(1, 2, 3));
    EXPECT_EQ(record.m_fCenterZ, 3.0f);

    // A child's sphere moves to its world position at its update.
    TSceneItemCache childRecord;
    CTestItem child;
    child.SetCacheRecord(&childRecord);
    Link(item, child);
    child.SetPosition(CVector3D(0, 0, 1));
    // Only the parent is updated by hand, and it passes the update on. The child's place is its
    // parent's position plus its own: (1, 2, 3) + (0, 0, 1) = (1, 2, 4).
    item.Update(0.1f);
    child.GetBoundingSphere(s);
    EXPECT_EQ(s.GetCenter(), CVector3D(1, 2, 4));
    EXPECT_EQ(childRecord.m_fCenterZ, 4.0f);
    EXPECT_EQ(childRecord.m_uFlags, kAllFlags & ~TSceneItemCache::E_ROOT);
    EXPECT_EQ(item.m_iAfterUpdates, 1);
    // A count of 1 shows that the child was reached, and only once, through the parent's update.
    EXPECT_EQ(child.m_iAfterUpdates, 1);
}

TEST(SceneItem, NotUpdatableItemAndChildrenKeepTheirMatrices) {
    CTestItem parent, child;
    Link(parent, child);
    parent.SetPosition(CVector3D(1, 0, 0));
    child.SetPosition(CVector3D(0, 1, 0));
    parent.SetUpdatable(false);
    parent.Update(0.1f);
    // The positions were set, but the matrices stay where they were because the update stops at
    // the parent and never reaches the child.
    EXPECT_EQ(parent.World().GetTranslation(), CVector3D(0, 0, 0));
    EXPECT_EQ(child.World().GetTranslation(), CVector3D(0, 0, 0));
    EXPECT_EQ(parent.m_iAfterUpdates, 0);
    EXPECT_EQ(child.m_iAfterUpdates, 0);
    // An item that is not updatable gets the same long interval as an invisible one.
    EXPECT_FLOAT_EQ(parent.GetUpdateInterval(), 0.2f);

    // A non-updatable child is skipped by an updating parent.
    parent.SetUpdatable(true);
    child.SetUpdatable(false);
    parent.Update(0.1f);
    EXPECT_EQ(parent.World().GetTranslation(), CVector3D(1, 0, 0));
    // The child does not even pick up its parent's move; that would have put it at (1, 0, 0) or,
    // with its own position, at (1, 1, 0).
    EXPECT_EQ(child.World().GetTranslation(), CVector3D(0, 0, 0));
}

// A parent destroyed before its child leaves the child a root, and the
// child's record says so.
TEST(SceneItem, DestroyedParentMakesChildRoot) {
    TSceneItemCache record;
    CTestItem child;
    child.SetCacheRecord(&record);
    auto* parent = base::mem::New<CTestItem>(base::mem::E_ALLOC_GRX);
    ASSERT_NE(parent, nullptr);
    Link(*parent, child);
    // Confirms that the link cleared the flag, so its return after the parent's destruction means
    // something.
    EXPECT_EQ(record.m_uFlags & TSceneItemCache::E_ROOT, 0u);
    base::mem::Delete(parent);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(record.m_uFlags, kAllFlags);
    // The child has to update by itself now. A leftover parent pointer would be followed into
    // freed memory here.
    child.Update(0.1f);
}

TEST(SceneItem, ResourceIsStoredAndHookCalledEveryTime) {
    CTestItem item;
    auto* res = reinterpret_cast<base::res::CRes*>(&item);  // only stored, never used
    item.SetResource(res);
    // The same pointer is passed again on purpose: unlike the switches, SetResource does not skip
    // an unchanged value, so the hook runs twice.
    item.SetResource(res);
    EXPECT_EQ(item.GetResource(), res);
    EXPECT_EQ(item.m_iResourceSets, 2);
}
