// The engine facade: item lifetimes (deferred deletion and deferred release),
// slot placement, level-scene replacement, cameras, node links and the checks
// that make a bad slot or a null item harmless.
#include <gtest/gtest.h>

#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/IPlaceableItem.h"
#include "engine/items/ItemRegistry.h"
#include "engine/scene/lights/SceneLightDirectional.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/registry/Scene.h"
#include "tests/engine/scene/SceneTestItems.h"
#include "tests/engine/scene/manager/SceneManagerTestServices.h"
#include "window/ScreenSizes.h"

using base::math::CVector3D;
using engine::items::IItem;
using engine::items::IPlaceableItem;
using engine::scene::CScene;
using engine::scene::CSceneSlot;
using engine::scene::sceneItems::ISceneItem;
using managertest::SServiceLog;
using scenetest::CTestCamera;
using scenetest::CTestItem;

namespace {

// A scene item whose activity the test switches (an effect that runs out).
class CActiveItem : public CTestItem {
public:
    // The counter is optional: handles build their item without one, while the unload tests pass a
    // local counter to see when a scene deletes an item it holds itself.
    explicit CActiveItem(int* pDeaths = nullptr) : m_pDeaths(pDeaths) {}
    ~CActiveItem() override {
        if (m_pDeaths != nullptr) ++*m_pDeaths;
    }
    // A pending release is held back for as long as this returns true, so a test ends an effect by
    // clearing m_bActive and running one more Update.
    bool IsActive() override { return m_bActive; }
    bool m_bActive = true;
    int* m_pDeaths;
};

// A placeable handle over an CActiveItem; counts its releases and deletion.
class CTestHandle : public IPlaceableItem {
public:
    // m_pSceneItem and m_pItem point to the same object; the second keeps the concrete type so
    // that tests can reach m_bActive and the update count. With bWithItem false, m_pItem stays
    // null and must not be dereferenced.
    CTestHandle(uint32_t uId, int* pDeaths, bool bWithItem = true) : IPlaceableItem(uId), m_pDeaths(pDeaths) {
        if (bWithItem) m_pSceneItem = m_pItem = base::mem::New<CActiveItem>(base::mem::E_ALLOC_GRX);
    }
    // Unlike CActiveItem, this counter is written without a null check, so each handle must be
    // given a valid pDeaths that outlives it.
    ~CTestHandle() override { ++*m_pDeaths; }
    void Release() override {
        // The count is static so that it can still be read after the handle has been deleted. The
        // base Release must still run, because the override only adds the counting.
        ++s_iReleases;
        IPlaceableItem::Release();
    }
    void* GetSubItem() override { return nullptr; }
    ISceneItem* GetSceneItem() override { return m_pSceneItem; }
    ISceneItem* GetSceneNode() override { return m_pSceneItem; }

    CActiveItem* m_pItem = nullptr;
    int* m_pDeaths;
    static inline int s_iReleases = 0;
};

// A handle that owns no scene item.
class CBareHandle : public IItem {
public:
    explicit CBareHandle(uint32_t uId) : IItem(uId) {}
    void Init() override {}
    void Release() override {}
    void* GetSubItem() override { return nullptr; }
};

// A camera handle over the camera stand-in.
class CCameraHandle : public CTestHandle {
public:
    // The base is built without a heap item because the scene item here is the member m_camera.
    // Its address is taken in the constructor body, once the member exists. m_pItem stays null for
    // camera handles.
    CCameraHandle(uint32_t uId, int* pDeaths) : CTestHandle(uId, pDeaths, false) { m_pSceneItem = &m_camera; }
    // m_camera is destroyed right after this body and before the base destructors run. Clearing
    // the pointer keeps the bases from reaching a dead member, or from treating a member as a
    // separately allocated item.
    ~CCameraHandle() override { m_pSceneItem = nullptr; }
    CTestCamera m_camera;
};

// Each test starts with an initialised engine, a camera registered under id 1 and a scene in slot
// 0. m_log and m_iDeaths are declared before m_engine so that they outlive it, since the logging
// scene manager and the handles write to them. Handles made by NewHandle are deleted through the
// engine, so tests watch m_iDeaths instead of deleting them.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes are set before the engine starts, and the camera test relies on them: it
        // expects an aspect of 1600 / 900 before a viewport has been given.
        SetScreenSizes(1600, 900, 1600, 900);
        // The counter is static and would otherwise carry releases over from the preceding test in
        // the same process.
        CTestHandle::s_iReleases = 0;
        m_engine.InitWith(managertest::NewLoggingSceneManager(m_log));
        ASSERT_TRUE(m_engine.IsReady());
        // The level slot shows a scene seen by a camera.
        m_camera = NewHandle<CCameraHandle>();
        // The camera is assigned before the scene is put into the slot. The slot keeps it and
        // passes it to the scene set afterwards, which the camera test checks through
        // LevelScene()->GetCamera().
        m_engine.SetActiveCamera(m_camera, 0);
        ShowScene(0);
    }
    void TearDown() override {
        m_engine.Shutdown();
        ClearScreenSizes();
    }

    // Creation takes two steps: the handle is built with an id taken from the engine, then
    // registered under that id. T must therefore be constructible from an id and a death counter.
    // The check is an EXPECT because a googletest ASSERT cannot be used in a function that returns
    // a value.
    template <class T = CTestHandle>
    T* NewHandle() {
        T* p = base::mem::New<T>(base::mem::E_ALLOC_GRX, m_engine.TakeNextItemId(), &m_iDeaths);
        EXPECT_TRUE(m_engine.FinishItemCreation(p, nullptr));
        return p;
    }
    // The scene is built with the organizer kind and capacity its slot asks for, and is
    // initialised before the slot receives it. The slot index must be valid, as the slot pointer
    // is used unchecked.
    CScene* ShowScene(int iSlot) {
        CSceneSlot* pSlot = m_engine.GetSceneSlot(iSlot);
        CScene* pScene =
            base::mem::New<CScene>(base::mem::E_ALLOC_GRX, pSlot->GetOrganizerKind(), pSlot->GetCapacity());
        pScene->Init();
        pSlot->SetScene(pScene);
        return pScene;
    }
    CScene* LevelScene() { return m_engine.GetSceneSlot(0)->GetScene(); }
    // The number of render items slot 0 drew in the last frame.
    int DrawnInSlot0() {
        // draws and itemCounts are parallel lists: entry i names the slot and its item count. The
        // loop does not stop at the first match, so the newest entry for slot 0 wins, and -1 means
        // that slot 0 has no entry.
        int count = -1;
        for (size_t i = 0; i < m_log.draws.size(); ++i)
            if (m_log.draws[i] == 0) count = m_log.itemCounts[i];
        return count;
    }
    // The time step must not be 0 if items are to be updated, because Update(0.0f) leaves them
    // alone. EndFrame comes last, after the frame has been rendered.
    void Frame(float dt = 0.1f) {
        m_engine.Update(dt);
        m_engine.Render();
        m_engine.EndFrame();
    }

    SServiceLog m_log;
    int m_iDeaths = 0;
    CEngine m_engine;
    CCameraHandle* m_camera = nullptr;
};

TEST_F(EngineTest, CreationRegistersUnderConsecutiveIds) {
    // The fixture's camera took the first id, so the first handle a test creates gets 2. Creating
    // another handle in SetUp would shift these numbers.
    EXPECT_EQ(m_camera->GetId(), 1u);
    CTestHandle* pItem = NewHandle();
    EXPECT_EQ(pItem->GetId(), 2u);
    EXPECT_EQ(m_engine.FindItem(2), pItem);
    EXPECT_EQ(m_engine.FindItem(0), nullptr);
    EXPECT_EQ(m_engine.FindItem(3), nullptr);
    // An id already registered is refused.
    EXPECT_FALSE(m_engine.FinishItemCreation(pItem, nullptr));
}

#if PROJECT_ASSERTS_ENABLED
// The creators hand in the handle they made: no handle is a wiring fault.
TEST(EngineContractDeathTest, FinishingTheCreationOfNoItemStops) {
    // The threadsafe style runs the test binary again for the child process instead of continuing
    // from a plain fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CEngine engine;
    EXPECT_DEATH(engine.FinishItemCreation(nullptr, nullptr), "assertion 'pItem != nullptr' failed");
}
#endif

TEST_F(EngineTest, DestroyItemDefersDeletionToClearItems) {
    CTestHandle* pItem = NewHandle();
    ASSERT_TRUE(m_engine.AddItemToSceneSlot(pItem, 0));
    EXPECT_EQ(pItem->m_pItem->GetScene(), LevelScene());

    EXPECT_FALSE(m_engine.DestroyItem(nullptr));
    // From here on the handle is only queued. The pointer stays valid until ClearItems, which is
    // why the following checks may still read its id and its scene item.
    ASSERT_TRUE(m_engine.DestroyItem(pItem));
    // Out of the scene and unknown by id at once, but still alive.
    EXPECT_EQ(pItem->m_pItem->GetScene(), nullptr);
    EXPECT_EQ(m_engine.GetSceneSlot(0)->GetItems().GetCount(), 0u);
    EXPECT_EQ(m_engine.FindItem(pItem->GetId()), nullptr);
    EXPECT_EQ(m_iDeaths, 0);
    EXPECT_FALSE(m_engine.DestroyItem(pItem));  // not registered any more

    // One release and one death show that the refused second DestroyItem did not queue the handle
    // twice.
    m_engine.ClearItems(0);
    EXPECT_EQ(m_iDeaths, 1);
    EXPECT_EQ(CTestHandle::s_iReleases, 1);

    CTestHandle* pOther = NewHandle();
    EXPECT_FALSE(m_engine.DestroyItemById(999));
    EXPECT_TRUE(m_engine.DestroyItemById(pOther->GetId()));
    // pOther was never put into slot 4 and still goes, so the argument does not limit the deletion
    // to items of that slot.
    m_engine.ClearItems(4);
    EXPECT_EQ(m_iDeaths, 2);
}

TEST_F(EngineTest, AddingToASlotNeedsASceneItemAndAGoodSlot) {
    // This handle lives on the stack and is never registered, so the engine must not come to own
    // it. Its id is arbitrary.
    CBareHandle bare(77);
    CTestHandle* pEmpty =
        base::mem::New<CTestHandle>(base::mem::E_ALLOC_GRX, m_engine.TakeNextItemId(), &m_iDeaths, false);
    m_engine.FinishItemCreation(pEmpty, nullptr);
    CTestHandle* pItem = NewHandle();

    struct SCase {
        IItem* pItem;
        int iSlot;
        bool bAdded;
    };
    // The same pItem is refused for slots 9 and -1 before slot 0 accepts it. The successful case
    // has to come last, because the checks after the loop expect the item in the level scene and
    // its slot list.
    const SCase cases[] = {
        {&bare, 3, false}, {pEmpty, 2, false}, {pItem, 9, false}, {pItem, -1, false}, {pItem, 0, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.iSlot);
        EXPECT_EQ(m_engine.AddItemToSceneSlot(c.pItem, c.iSlot), c.bAdded);
        // A stored slot number is therefore no proof of membership: after the second case pEmpty
        // reports slot 2 although it was not added there.
        EXPECT_EQ(c.pItem->GetSceneSlot(), c.iSlot);  // the slot is stored in every case
    }
    EXPECT_FALSE(m_engine.AddItemToSceneSlot(nullptr, 0));
    EXPECT_EQ(pItem->m_pItem->GetScene(), LevelScene());
    // The count of 1 shows that the refused attempts left nothing behind in the list of slot 0.
    EXPECT_EQ(m_engine.GetSceneSlot(0)->GetItems().GetCount(), 1u);

    EXPECT_FALSE(m_engine.RemoveItemFromScene(&bare));
    EXPECT_FALSE(m_engine.RemoveItemFromScene(pEmpty));
    EXPECT_TRUE(m_engine.RemoveItemFromScene(pItem));
    EXPECT_EQ(pItem->m_pItem->GetScene(), nullptr);
    EXPECT_EQ(m_engine.GetSceneSlot(0)->GetItems().GetCount(), 0u);
    // A handle without a scene item is not active and its forwards do nothing.
    EXPECT_FALSE(pEmpty->IsActive());
    pEmpty->SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
    // The two refusals differ in cause: bare was never registered with the engine, while pEmpty is
    // registered but has no scene item whose activity could be watched.
    EXPECT_FALSE(m_engine.ReleaseItemWhenDone(&bare));
    EXPECT_FALSE(m_engine.ReleaseItemWhenDone(pEmpty));
}

TEST_F(EngineTest, ReleasedItemDrawsUntilInactiveThenGoesInThatUpdate) {
    Frame();
    // The baseline is measured rather than assumed, so the later checks hold whatever the empty
    // level draws by itself.
    const int iBefore = DrawnInSlot0();  // the default light
    CTestHandle* pEffect = NewHandle();
    ASSERT_TRUE(m_engine.AddItemToSceneSlot(pEffect, 0));
    // Unlike DestroyItem, this takes the handle out of the registry and the slot list but leaves
    // its scene item in the scene, so that the effect can play to its end.
    ASSERT_TRUE(m_engine.ReleaseItemWhenDone(pEffect));
    EXPECT_EQ(m_engine.FindItem(pEffect->GetId()), nullptr);  // the id is gone at once
    EXPECT_EQ(m_engine.GetSceneSlot(0)->GetItems().GetCount(), 0u);
    EXPECT_EQ(m_engine.GetPendingReleaseCount(), 1);
    EXPECT_FALSE(m_engine.ReleaseItemWhenDone(pEffect));  // not registered any more

    Frame();
    Frame();
    EXPECT_EQ(m_iDeaths, 0);
    EXPECT_EQ(DrawnInSlot0(), iBefore + 1);  // still drawing

    pEffect->m_pItem->m_bActive = false;
    // Only Update runs here, not a whole frame, to show that the deletion happens in it. The
    // Render that follows must already draw one item less.
    m_engine.Update(0.1f);
    EXPECT_EQ(m_iDeaths, 1);
    EXPECT_EQ(CTestHandle::s_iReleases, 1);
    EXPECT_EQ(m_engine.GetPendingReleaseCount(), 0);
    m_engine.Render();
    EXPECT_EQ(DrawnInSlot0(), iBefore);
}

TEST_F(EngineTest, PendingReleasesGoWhenASlotIsUnloaded) {
    CTestHandle* pListed = NewHandle();
    m_engine.AddItemToSceneSlot(pListed, 0);
    CScene* pScene = LevelScene();
    int sceneDeaths = 0;
    // This item goes straight into the scene and has no handle, so the scene owns it. It is
    // counted apart from the handles to tell the two kinds of ownership from each other.
    pScene->AddItem(base::mem::New<CActiveItem>(base::mem::E_ALLOC_GRX, &sceneDeaths));
    for (int i = 0; i < 2; ++i) {
        CTestHandle* pEffect = NewHandle();
        m_engine.AddItemToSceneSlot(pEffect, 0);
        m_engine.ReleaseItemWhenDone(pEffect);
    }
    // A slot without a scene still flushes them, active or not.
    m_engine.UnloadSceneSlot(3);
    // Both effects were added to slot 0, yet unloading slot 3 removed them: the pending releases
    // form one list for the whole engine. The count is 2 because pListed is not among them.
    EXPECT_EQ(m_iDeaths, 2);
    EXPECT_EQ(m_engine.GetPendingReleaseCount(), 0);
    m_engine.UnloadSceneSlot(-1);
    m_engine.UnloadSceneSlot(8);

    // Unloading the level deletes what the scene got itself; the listed item stays.
    m_engine.UnloadSceneSlot(0);
    EXPECT_EQ(LevelScene(), nullptr);
    EXPECT_EQ(sceneDeaths, 1);
    EXPECT_EQ(m_iDeaths, 2);
    // The listed handle loses its scene but keeps its place in the slot list, so a scene loaded
    // into the slot later can take it over again.
    EXPECT_EQ(pListed->m_pItem->GetScene(), nullptr);
    EXPECT_EQ(m_engine.GetSceneSlot(0)->GetItems().GetCount(), 1u);
}

TEST_F(EngineTest, LoadingOverAShownSceneUnloadsItFirst) {
    CTestHandle* pListed = NewHandle();
    m_engine.AddItemToSceneSlot(pListed, 0);
    // pOld is deleted by the load below, so it must not be used after that. The test reads only
    // the counters and asks the engine for the new scene.
    CScene* pOld = LevelScene();
    int sceneDeaths = 0;
    pOld->AddItem(base::mem::New<CActiveItem>(base::mem::E_ALLOC_GRX, &sceneDeaths));
    CTestHandle* pEffect = NewHandle();
    m_engine.AddItemToSceneSlot(pEffect, 0);
    m_engine.ReleaseItemWhenDone(pEffect);

    m_engine.LoadSceneIntoSlot(0, "", "RoomA", "RoomA", false);
    // The old scene went with the items it held itself; the pending release too.
    EXPECT_EQ(sceneDeaths, 1);
    // The one death is pEffect. pListed survives the change of scenes and is placed in the new
    // one, as the next two checks show.
    EXPECT_EQ(m_iDeaths, 1);
    EXPECT_EQ(m_engine.GetSceneSlot(0)->GetItems().GetCount(), 1u);
    EXPECT_EQ(pListed->m_pItem->GetScene(), LevelScene());
    m_engine.LoadSceneIntoSlot(12, "", "RoomA", "RoomA", false);
}

TEST_F(EngineTest, CamerasAndViewportsOfSlots) {
    EXPECT_TRUE(m_engine.IsActiveCamera(m_camera, 0));
    EXPECT_FALSE(m_engine.IsActiveCamera(m_camera, 1));
    EXPECT_FALSE(m_engine.IsActiveCamera(nullptr, 0));
    EXPECT_FALSE(m_engine.IsActiveCamera(m_camera, 8));
    EXPECT_EQ(LevelScene()->GetCamera(), &m_camera->m_camera);
    // The aspect comes from the screen size set in SetUp, about 1.78, as the slot has been given
    // no viewport of its own yet.
    EXPECT_FLOAT_EQ(m_camera->m_camera.m_fAspect, 1600.0f / 900.0f);

    d3d9::D3DVIEWPORT9 viewport;
    viewport.X = 10;
    viewport.Width = 300;
    viewport.Height = 100;
    m_engine.SetSceneSlotViewport(0, viewport);
    // The viewport reaches the slot's camera at once, without a frame in between: 300 / 100 gives
    // 3.
    EXPECT_FLOAT_EQ(m_camera->m_camera.m_fAspect, 3.0f);
    d3d9::D3DVIEWPORT9 out;
    m_engine.GetSceneSlotViewport(0, out);
    EXPECT_EQ(out.X, 10u);
    int w = -1, h = -1;
    EXPECT_TRUE(m_engine.GetSceneSlotSize(0, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 100);
    EXPECT_FALSE(m_engine.GetSceneSlotSize(8, w, h));
    // A failed query leaves both outputs as they were, so the width from the successful call is
    // still there.
    EXPECT_EQ(w, 300);

    // A zero height keeps the aspect.
    viewport.Height = 0;
    m_engine.SetSceneSlotViewport(0, viewport);
    EXPECT_FLOAT_EQ(m_camera->m_camera.m_fAspect, 3.0f);

    // A null camera is a valid argument: it clears the camera of the slot and that of the scene
    // shown in it.
    m_engine.SetActiveCamera(nullptr, 0);
    EXPECT_FALSE(m_engine.IsActiveCamera(m_camera, 0));
    EXPECT_EQ(LevelScene()->GetCamera(), nullptr);
    m_engine.SetActiveCamera(m_camera, -3);
}

TEST_F(EngineTest, SlotSwitchesForwardAndBadSlotsAreHarmless) {
    const float value[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    m_engine.SetSceneSlotOption(0, base::global::CStrId("MLAA_ENABLED"), value);
    m_engine.SetSceneSlotOption(9, base::global::CStrId("MLAA_ENABLED"), value);
    // Two calls were made but one entry is logged, so the call for slot 9 never reached the scene
    // manager's services.
    ASSERT_EQ(m_log.options.size(), 1u);
    // The 15 characters cover the slot, the option name and the equals sign. How the value is
    // printed after them is left open.
    EXPECT_EQ(m_log.options[0].substr(0, 15), "0:MLAA_ENABLED=");

    m_engine.EnableSceneUpdate(0, false);
    EXPECT_FALSE(m_engine.IsSceneUpdateEnabled());
    m_engine.EnableSceneUpdate(0, true);
    EXPECT_TRUE(m_engine.IsSceneUpdateEnabled());
    m_engine.EnableSceneDraw(0, false);
    Frame();
    // No frame ran earlier in this test, so -1 means that slot 0 was not drawn at all, which
    // differs from a count of 0.
    EXPECT_EQ(DrawnInSlot0(), -1);
    m_engine.EnableSceneDraw(0, true);
    m_engine.SetSceneSlotColorClear(1, true);
    EXPECT_TRUE(m_engine.GetSceneSlot(1)->IsColorClear());
    EXPECT_TRUE(m_engine.GetSceneSlot(1)->IsDepthClear());
    m_engine.EnableCulling(false);
    EXPECT_FALSE(m_engine.GetSceneSlot(0)->IsCullingEnabled());
    EXPECT_FALSE(LevelScene()->IsCullingEnabled());

    // The indices lie below the range, at 8 and far above it. A getter must leave its output
    // alone, hence the marker value 5; the setters pass if they return without touching a slot.
    for (int i : {-1, 8, 100}) {
        m_engine.EnableSceneUpdate(i, false);
        m_engine.EnableSceneDraw(i, false);
        m_engine.SetSceneSlotColorClear(i, true);
        m_engine.SetSceneSlotViewport(i, d3d9::D3DVIEWPORT9());
        d3d9::D3DVIEWPORT9 out;
        out.X = 5;
        m_engine.GetSceneSlotViewport(i, out);
        EXPECT_EQ(out.X, 5u);
        CEngine::TLightTable lights;
        m_engine.AddLightSetToSceneSlot(i, "maps/none.bclgt", lights);
    }
}

TEST_F(EngineTest, LevelHidingAndTheDefaultLight) {
    CTestHandle* pItem = NewHandle();
    pItem->m_pItem->SetName(base::global::CStrId("Hero"));
    m_engine.AddItemToSceneSlot(pItem, 0);
    EXPECT_TRUE(m_engine.SetSceneItemHiddenByName("Hero", true));
    EXPECT_TRUE(pItem->m_pItem->IsHidden());
    EXPECT_FALSE(m_engine.SetSceneItemHiddenByName("Nobody", true));
    // Showing the level also shows an item that was hidden by name before. Both calls work on the
    // same hidden state, so an individual setting does not survive a level-wide one.
    m_engine.SetLevelSceneHidden(false);
    EXPECT_FALSE(pItem->m_pItem->IsHidden());
    m_engine.SetLevelSceneHidden(true);
    EXPECT_TRUE(pItem->m_pItem->IsHidden());
    // The default light stays shown.
    ASSERT_NE(m_engine.GetSceneManager()->GetDefaultLight(), nullptr);
    EXPECT_FALSE(m_engine.GetSceneManager()->GetDefaultLight()->IsHidden());

    EXPECT_TRUE(m_engine.IsDefaultLightEnabled());
    m_engine.EnableDefaultLight(false);
    EXPECT_FALSE(m_engine.IsDefaultLightEnabled());
    m_engine.EnableDefaultLight(true);
    EXPECT_TRUE(m_engine.IsDefaultLightEnabled());

    m_engine.UnloadSceneSlot(0);
    EXPECT_FALSE(m_engine.SetSceneItemHiddenByName("Hero", false));
}

TEST_F(EngineTest, AttachAndDetachItems) {
    CTestHandle* pParent = NewHandle();
    CTestHandle* pChild = NewHandle();
    CBareHandle bare(50);
    EXPECT_FALSE(m_engine.AttachItem(nullptr, pParent));
    EXPECT_FALSE(m_engine.AttachItem(pChild, nullptr));
    EXPECT_FALSE(m_engine.AttachItem(&bare, pParent));
    pParent->SetPosition(CVector3D(5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_engine.AttachItem(pChild, pParent));
    EXPECT_FALSE(m_engine.AttachItem(pChild, pParent));  // already its child
    EXPECT_FALSE(m_engine.AttachItem(pParent, pChild));  // would loop
    // The update computes world placements for the parent and its child. Without it the detach
    // below would have no current world position to carry over.
    pParent->m_pItem->Update(0.0f);

    EXPECT_TRUE(m_engine.DetachItem(pChild));
    EXPECT_FALSE(m_engine.DetachItem(pChild));
    CVector3D position;
    // The child was never moved itself, so its world position is the parent's x of 5. Detaching
    // writes that into its own position, which is why it does not jump.
    EXPECT_NEAR(pChild->m_pItem->GetPosition(position).x, 5.0f, 1e-4f);
    ASSERT_TRUE(m_engine.AttachItem(pChild, pParent));
    EXPECT_TRUE(m_engine.DetachChildren(pParent));
    EXPECT_FALSE(m_engine.DetachChildren(pParent));
    EXPECT_FALSE(m_engine.DetachItem(nullptr));
    EXPECT_FALSE(m_engine.DetachChildren(nullptr));
}

TEST_F(EngineTest, FrameGatingAndWorldToScreenWithoutACamera) {
    // A frame time of 0 updates nothing.
    CTestHandle* pItem = NewHandle();
    m_engine.AddItemToSceneSlot(pItem, 0);
    m_engine.Update(0.0f);
    EXPECT_EQ(pItem->m_pItem->m_iUpdates, 0);
    m_engine.Update(0.1f);
    EXPECT_EQ(pItem->m_pItem->m_iUpdates, 1);

    // Without a render camera the point cannot be projected: outputs untouched.
    int x = -7, y = -8;
    m_engine.SetActiveCamera(nullptr, 0);
    m_engine.WorldToScreen(CVector3D(0.0f, 0.0f, 0.0f), x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -8);

    // Shut-down deletes the destroyed handles and the pending releases.
    m_engine.DestroyItem(pItem);
    CTestHandle* pEffect = NewHandle();
    m_engine.AddItemToSceneSlot(pEffect, 0);
    m_engine.ReleaseItemWhenDone(pEffect);
    m_engine.Shutdown();
    EXPECT_FALSE(m_engine.IsReady());
    // The two deaths are pItem, destroyed but not yet cleared, and pEffect, still pending. The
    // camera handle uses the same counter, is still registered and is not among them.
    EXPECT_EQ(m_iDeaths, 2);
    // After shut-down the frame calls must return without a scene manager. TearDown calls Shutdown
    // once more, so a repeated shut-down has to be harmless as well.
    m_engine.Update(0.1f);
    m_engine.Render();
    m_engine.EndFrame();
    m_engine.WorldToScreen(CVector3D(0.0f, 0.0f, 0.0f), x, y);
    EXPECT_EQ(x, -7);
}

TEST(EngineWithoutDevice, VersionAndVideoModes) {
    CEngine engine;
    // The variables start with values other than the expected ones, so an output that GetVersion
    // failed to write would be noticed.
    char suffix = 'x';
    int major = 0, minor = -1, build = 0;
    engine.GetVersion(suffix, major, minor, build);
    EXPECT_EQ(suffix, ' ');
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(build, 684542);

    // Before Init: no modes, nothing drawn or presented, no crash.
    EXPECT_EQ(engine.GetVideoModeCount(), 0);
    EXPECT_EQ(engine.GetDefaultVideoModeIndex(), -1);
    int w = 3, h = 4;
    EXPECT_FALSE(engine.GetVideoMode(0, w, h));
    EXPECT_FALSE(engine.GetVideoMode(-1, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_FALSE(engine.SetVideoMode(0, false));
    engine.EndFrame();
    engine.Update(0.1f);
    engine.Render();
    EXPECT_FALSE(engine.IsActiveCamera(nullptr, 0));
    EXPECT_FALSE(engine.IsSceneUpdateEnabled());
    EXPECT_FALSE(engine.IsDefaultLightEnabled());
    EXPECT_FALSE(engine.AddItemToSceneSlot(nullptr, 0));
    engine.Shutdown();
}

}  // namespace

// The item handles reach the engine through IItemEngine: the singleton once
// one exists, never an engine made on its own.
TEST(EngineItemAccess, HandlesSeeOnlyTheSingleton) {
    // The test needs a process in which no singleton exists yet. A test that creates one must
    // destroy it again, as this one does at its end.
    ASSERT_EQ(CEngine::GetInstancePtr(), nullptr);
    {
        CEngine local;
        EXPECT_EQ(engine::items::IItemEngine::GetRunningEngine(), nullptr);
    }
    CEngine* pEngine = CEngine::GetInstance();
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(engine::items::IItemEngine::GetRunningEngine(), static_cast<engine::items::IItemEngine*>(pEngine));
    CEngine::DestroyInstance();
    EXPECT_EQ(engine::items::IItemEngine::GetRunningEngine(), nullptr);
}
