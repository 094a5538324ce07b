// The scene manager and its slots: the slot table and draw order, viewports,
// scene replacement, scene destruction, the loading-screen draw and node links.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/render/lights/IRenderLightDirectional.h"
#include "engine/scene/lights/SceneLightDirectional.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/manager/SceneSlot.h"
#include "engine/scene/organizer/ISceneOrganizer.h"
#include "engine/scene/registry/Scene.h"
#include "tests/engine/scene/SceneTestItems.h"
#include "tests/engine/scene/manager/SceneManagerTestServices.h"
#include "window/ScreenSizes.h"

using base::math::CVector3D;
using engine::scene::CScene;
using engine::scene::CSceneManager;
using engine::scene::CSceneSlot;
using managertest::SServiceLog;
using scenetest::CTestCamera;
using scenetest::CTestItem;

namespace {

// An item that logs the slot it belongs to whenever it is updated.
class CLogItem : public CTestItem {
public:
    // The log is borrowed, and several items may write to one vector, so the order of its entries
    // is the order in which the slots were updated.
    CLogItem(int iSlot, std::vector<int>* pLog) : m_iSlot(iSlot), m_pLog(pLog) {}
    void Update(float dt) override {
        m_pLog->push_back(m_iSlot);
        CTestItem::Update(dt);
    }
    int m_iSlot;
    std::vector<int>* m_pLog;
};

// An item that counts its destruction.
class CCountedItem : public CTestItem {
public:
    // Several items share one counter through the pointer, so the int must be declared before any
    // item that lives on the stack and be destroyed after it.
    explicit CCountedItem(int* pDeaths, const char* pName = "") : CTestItem(pName), m_pDeaths(pDeaths) {}
    ~CCountedItem() override { ++*m_pDeaths; }
    int* m_pDeaths;
};

// Shuts the manager down before freeing it, on every way out of a test, including a failed ASSERT.
// A test that calls Shutdown itself therefore causes a second call here. Shutdown writes to the
// service log, so each test declares its SServiceLog before its TManager, because locals are
// destroyed in reverse order.
struct ManagerDeleter {
    void operator()(CSceneManager* p) const {
        p->Shutdown();
        base::mem::Delete(p);
    }
};
using TManager = std::unique_ptr<CSceneManager, ManagerDeleter>;

// Builds the scene with the slot's own organizer kind and capacity, then initialises it before any
// slot sees it. The caller gets a raw pointer and either leaves the scene in a slot or passes it
// to DestroyScene.
CScene* NewSlotScene(const CSceneSlot& slot) {
    CScene* pScene = base::mem::New<CScene>(base::mem::E_ALLOC_GRX, slot.GetOrganizerKind(), slot.GetCapacity());
    pScene->Init();
    return pScene;
}

class SceneManagerTest : public ::testing::Test {
protected:
    // Game area and output are the same size here, so default viewports cover the whole output,
    // with an aspect of 1600 / 900.
    void SetUp() override { SetScreenSizes(1600, 900, 1600, 900); }
    // The sizes are global state, so they are cleared to keep one test's values, including those
    // set inside a test body, out of the next.
    void TearDown() override { ClearScreenSizes(); }
};

TEST_F(SceneManagerTest, SlotTableAsBuilt) {
    SServiceLog log;
    TManager manager(managertest::NewLoggingSceneManager(log));
    manager->Init();
    // An ASSERT, because the loop below dereferences every slot up to 7 without a null check.
    ASSERT_EQ(manager->GetSlotCount(), 8);
    EXPECT_EQ(manager->GetSlot(-1), nullptr);
    EXPECT_EQ(manager->GetSlot(8), nullptr);
    // Services start in a fixed order that is neither the slot index nor the draw order. Shutdown
    // below repeats this same order rather than reversing it.
    EXPECT_EQ(log.inits, (std::vector<int>{4, 5, 2, 6, 7, 1, 0, 3}));

    struct SRow {
        int iKind, iCapacity;
        bool bEnabled, bCulling, bClearColor;
    };
    // One row per slot index. bEnabled stands for both the draw and the update flag, which start
    // out equal in every slot.
    const SRow rows[8] = {{1, 2048, true, true, true},  {0, 2048, true, false, false}, {0, 2048, true, false, false},
                          {1, 512, false, true, false}, {0, 64, false, false, false},  {0, 64, false, false, false},
                          {0, 64, true, false, false},  {0, 2048, true, false, false}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const CSceneSlot* pSlot = manager->GetSlot(i);
        EXPECT_EQ(pSlot->GetIndex(), i);
        EXPECT_EQ(pSlot->GetOrganizerKind(), rows[i].iKind);
        EXPECT_EQ(pSlot->GetCapacity(), rows[i].iCapacity);
        EXPECT_EQ(pSlot->IsDrawEnabled(), rows[i].bEnabled);
        EXPECT_EQ(pSlot->IsUpdateEnabled(), rows[i].bEnabled);
        EXPECT_EQ(pSlot->IsCullingEnabled(), rows[i].bCulling);
        EXPECT_EQ(pSlot->IsColorClear(), rows[i].bClearColor);
        EXPECT_TRUE(pSlot->IsDepthClear());
        EXPECT_EQ(pSlot->GetClearColor().a, 1.0f);
        EXPECT_EQ(pSlot->GetDrawService(), manager->GetDrawService(i));
    }

    // Called by hand so that the log can be checked while it holds exactly one round. The
    // deleter's later call comes after the check.
    manager->Shutdown();
    EXPECT_EQ(log.shutdowns, (std::vector<int>{4, 5, 2, 6, 7, 1, 0, 3}));
}

TEST_F(SceneManagerTest, SlotsUpdateAndDrawInTheFixedOrder) {
    SServiceLog log;
    std::vector<int> updates;
    TManager manager(managertest::NewLoggingSceneManager(log));
    manager->Init();
    CTestCamera camera;
    // The test owns the items and the slots hold plain pointers. The vector is declared after the
    // manager, so it dies first, which is why the items are removed from their slots at the end.
    std::vector<std::unique_ptr<CLogItem>> items;
    for (int i = 0; i < 8; ++i) {
        CSceneSlot* pSlot = manager->GetSlot(i);
        // Every slot enabled, so that only the order decides.
        pSlot->SetDrawEnabled(true);
        pSlot->SetUpdateEnabled(true);
        pSlot->SetCamera(&camera);
        pSlot->SetScene(NewSlotScene(*pSlot));
        items.push_back(std::make_unique<CLogItem>(i, &updates));
        pSlot->AddItem(items.back().get());
    }

    // A frame time of 0 (paused repaint) updates nothing but still draws.
    manager->Update(0.0f);
    // Half a microsecond still counts as no time, so the check is against a small threshold rather
    // than exactly zero.
    manager->Update(0.0000005f);
    EXPECT_TRUE(updates.empty());
    manager->Render();
    // Slots 4 and 5 are missing although they were enabled above: the frame loop leaves them out
    // whatever their flags say. Slot 2 comes last, on top of the others.
    EXPECT_EQ(log.draws, (std::vector<int>{0, 1, 3, 6, 7, 2}));

    manager->Update(0.1f);
    EXPECT_EQ(updates, (std::vector<int>{0, 1, 3, 6, 7, 2}));

    // A slot that is switched off is skipped; a scene without a camera updates and draws nothing.
    updates.clear();
    log.draws.clear();
    manager->GetSlot(3)->SetDrawEnabled(false);
    manager->GetSlot(3)->SetUpdateEnabled(false);
    // Slot 6 keeps both flags on, so the missing camera alone must stop it. Taking 3 and 6 out of
    // 0, 1, 3, 6, 7, 2 leaves 0, 1, 7, 2.
    manager->GetSlot(6)->SetCamera(nullptr);
    manager->Update(0.1f);
    manager->Render();
    EXPECT_EQ(updates, (std::vector<int>{0, 1, 7, 2}));
    EXPECT_EQ(log.draws, (std::vector<int>{0, 1, 7, 2}));
    // The items are destroyed before the manager, so the slots must let go of them first or they
    // would keep dangling pointers.
    for (int i = 0; i < 8; ++i) manager->GetSlot(i)->RemoveItem(items[size_t(i)].get());
}

// Earlier slots are skipped only when the later slot clears colour, its service clears the frame,
// its viewport covers the output, it has an item and it does not use culling. Each case after the
// first two breaks one condition and expects the full draw list. With slot 7 clearing, 0, 1, 3 and
// 6 drop out of the order and 7, 2 remain.
TEST_F(SceneManagerTest, ASlotThatClearsTheWholeFrameHidesTheSlotsDrawnBeforeIt) {
    struct SCase {
        const char* szName;
        int iSlot;          // the slot that clears colour
        bool bClearsFrame;  // its render service clears the frame itself
        bool bWholeOutput;  // its viewport covers the output
        bool bItems;        // it has an item to draw
        std::vector<int> draws;
    };
    const std::vector<int> all{0, 1, 3, 6, 7, 2};
    const SCase cases[] = {
        {"last slot clears the frame", 2, true, true, true, {2}},
        {"a middle slot clears the frame", 7, true, true, true, {7, 2}},
        {"its service lays an image over the frame", 2, false, true, true, all},
        {"a part of the output only", 2, true, false, true, all},
        {"nothing to draw, so nothing cleared", 2, true, true, false, all},
        {"a culled slot is never asked", 3, true, true, true, all},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        SServiceLog log;
        // Left empty otherwise, so every service then answers false from ClearsFrame.
        if (c.bClearsFrame) log.clearsFrame = {c.iSlot};
        TManager manager(managertest::NewLoggingSceneManager(log));
        manager->Init();
        CTestCamera camera;
        // Each item is stored with its slot because the skipped slot below makes vector positions
        // and slot indices differ.
        std::vector<std::pair<CSceneSlot*, std::unique_ptr<CTestItem>>> items;
        for (int i = 0; i < 8; ++i) {
            CSceneSlot* pSlot = manager->GetSlot(i);
            pSlot->SetDrawEnabled(true);
            pSlot->SetCamera(&camera);
            pSlot->SetScene(NewSlotScene(*pSlot));
            // The slot still has a scene and a camera, so it is drawn with an empty item list and
            // must not hide the others.
            if (i == c.iSlot && !c.bItems) continue;
            items.emplace_back(pSlot, std::make_unique<CTestItem>());
            pSlot->AddItem(items.back().second.get());
        }
        CSceneSlot* pClearing = manager->GetSlot(c.iSlot);
        pClearing->SetColorClear(true);
        if (!c.bWholeOutput) {
            d3d9::D3DVIEWPORT9 viewport = pClearing->GetViewport();
            // One pixel is enough: 1599 of 1600 columns no longer covers the output, so what lies
            // beneath has to be drawn.
            viewport.Width -= 1;
            pClearing->SetViewport(viewport);
        }
        manager->Render();
        EXPECT_EQ(log.draws, c.draws);
        for (auto& [pSlot, pItem] : items) pSlot->RemoveItem(pItem.get());
    }
}

TEST_F(SceneManagerTest, DefaultLightIsSlot0sPermanentItem) {
    SServiceLog log;
    TManager manager(managertest::NewLoggingSceneManager(log));
    // The light does not exist until Init creates it.
    EXPECT_EQ(manager->GetDefaultLight(), nullptr);
    manager->Init();
    engine::scene::sceneItems::CSceneLightDirectional* pLight = manager->GetDefaultLight();
    ASSERT_NE(pLight, nullptr);
    EXPECT_STREQ(pLight->GetName().CStr(), "Scene00DefaultLight");
    EXPECT_EQ(manager->GetSlot(0)->GetPermanentItem(0), pLight);
    EXPECT_EQ(manager->GetSlot(0)->GetPermanentItem(1), nullptr);
    EXPECT_EQ(manager->GetSlot(1)->GetPermanentItem(0), nullptr);
    EXPECT_TRUE(pLight->IsVisible());
    EXPECT_TRUE(pLight->GetLightFlag());
    EXPECT_TRUE(pLight->HasLightMaskBit(0));
    EXPECT_FALSE(pLight->HasLightMaskBit(1));
    EXPECT_FLOAT_EQ(pLight->GetFactor(), 1.0f);
    const engine::spatial::CColor c1 = pLight->GetColor1(), c2 = pLight->GetColor2(), c0 = pLight->GetColor0();
    EXPECT_FLOAT_EQ(c1.r, 0.17f);
    EXPECT_FLOAT_EQ(c1.b, 0.2f);
    EXPECT_FLOAT_EQ(c1.a, 1.0f);
    EXPECT_FLOAT_EQ(c2.g, 0.15f);
    EXPECT_FLOAT_EQ(c0.r + c0.g + c0.b + c0.a, 0.0f);
    ASSERT_NE(pLight->GetRenderLightDirectional(), nullptr);
    CVector3D direction;
    pLight->GetRenderLightDirectional()->GetDirection(direction);
    // With x at zero and y equal to z, both negative, the direction is fixed without its length:
    // (0, -1, -1) and its normalised form both pass.
    EXPECT_FLOAT_EQ(direction.x, 0.0f);
    EXPECT_LT(direction.y, 0.0f);
    EXPECT_FLOAT_EQ(direction.y, direction.z);

    // Every scene slot 0 shows has it, not updated with the scene.
    CScene* pScene = NewSlotScene(*manager->GetSlot(0));
    manager->GetSlot(0)->SetScene(pScene);
    EXPECT_EQ(pLight->GetScene(), pScene);
    EXPECT_FALSE(pLight->IsUpdatable());
    // Shutdown drops the light, but the slots themselves can still be queried until the manager is
    // deleted.
    manager->Shutdown();
    EXPECT_EQ(manager->GetDefaultLight(), nullptr);
    EXPECT_EQ(manager->GetSlot(0)->GetPermanentItem(0), nullptr);
}

TEST_F(SceneManagerTest, ViewportFitsTheGameAreaCentred) {
    struct SCase {
        uint32_t uAreaW, uAreaH, uOutW, uOutH;
        uint32_t uX, uY, uW, uH;
    };
    // Each offset is half of the unused space: (1200 - 1080) / 2 = 60 rows above, and (2560 -
    // 1920) / 2 = 320 columns to the left.
    const SCase cases[] = {
        {1920, 1080, 1920, 1200, 0, 60, 1920, 1080},   // taller output: bars above and below
        {1920, 1080, 2560, 1080, 320, 0, 1920, 1080},  // wider output: bars left and right
        {1000, 600, 1000, 600, 0, 0, 1000, 600},       // exact fit
        {0, 0, 0, 0, 0, 0, 0, 0},                      // no screen yet
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.uOutW);
        SetScreenSizes(c.uAreaW, c.uAreaH, c.uOutW, c.uOutH);
        // A new slot for each case, made after the screen sizes are set, so no viewport carries
        // over from the previous case.
        CSceneSlot slot(0, 16, nullptr);
        d3d9::D3DVIEWPORT9 viewport;
        slot.GetViewport(viewport);
        EXPECT_EQ(viewport.X, c.uX);
        EXPECT_EQ(viewport.Y, c.uY);
        EXPECT_EQ(viewport.Width, c.uW);
        EXPECT_EQ(viewport.Height, c.uH);
        EXPECT_EQ(viewport.MinZ, 0.0f);
        EXPECT_EQ(viewport.MaxZ, 1.0f);
    }
}

TEST_F(SceneManagerTest, CameraTakesTheViewportAspect) {
    CSceneSlot slot(0, 16, nullptr);
    CTestCamera camera;
    // The aspect is pushed to the camera both when a camera is set and when the viewport changes.
    // The test covers the two paths in turn.
    slot.SetCamera(&camera);
    EXPECT_FLOAT_EQ(camera.m_fAspect, 1600.0f / 900.0f);

    d3d9::D3DVIEWPORT9 viewport;
    viewport.Width = 400;
    viewport.Height = 200;
    viewport.MinZ = 0.25f;
    slot.SetViewport(viewport);
    EXPECT_FLOAT_EQ(camera.m_fAspect, 2.0f);
    EXPECT_EQ(slot.GetWidth(), 400.0f);
    EXPECT_EQ(slot.GetViewport().MinZ, 0.25f);

    // A viewport of height 0 keeps the camera's aspect rather than dividing by zero.
    viewport.Height = 0;
    slot.SetViewport(viewport);
    EXPECT_FLOAT_EQ(camera.m_fAspect, 2.0f);
    // The camera is taken off and set again while the height is still 0, so that SetCamera is
    // tested against the division too, not just SetViewport.
    slot.SetCamera(nullptr);
    slot.SetCamera(&camera);
    EXPECT_FLOAT_EQ(camera.m_fAspect, 2.0f);
}

TEST_F(SceneManagerTest, ReplacingTheSceneKeepsTheSlotItems) {
    SServiceLog log;
    TManager manager(managertest::NewLoggingSceneManager(log));
    // Init is not called: the slots exist from construction, and without it there is no built-in
    // default light, so the test can install its own.
    CSceneSlot* pSlot = manager->GetSlot(0);
    CTestCamera camera;
    CTestItem listed("Hero"), light("Light");
    pSlot->SetCamera(&camera);
    pSlot->SetDefaultLight(&light);
    pSlot->AddItem(&listed);  // no scene yet: only listed
    ASSERT_EQ(pSlot->GetItems().GetCount(), 1u);

    CScene* pFirst = NewSlotScene(*pSlot);
    // Set before there is a scene, so the check on pFirst shows that SetScene passes the slot's
    // culling setting on.
    pSlot->SetCulling(false);
    pSlot->SetScene(pFirst);
    EXPECT_EQ(pFirst->GetOwner(), pSlot);
    EXPECT_EQ(pFirst->GetCamera(), &camera);
    EXPECT_FALSE(pFirst->IsCullingEnabled());
    EXPECT_EQ(listed.GetScene(), pFirst);
    EXPECT_EQ(light.GetScene(), pFirst);
    EXPECT_FALSE(light.IsUpdatable());  // the permanent item is not updated with the scene
    EXPECT_TRUE(listed.IsUpdatable());

    // Letting go of the scene takes the items out but keeps them listed.
    pSlot->SetScene(nullptr);
    EXPECT_EQ(pFirst->GetOwner(), nullptr);
    EXPECT_EQ(pFirst->GetCamera(), nullptr);
    EXPECT_EQ(listed.GetScene(), nullptr);
    EXPECT_EQ(light.GetScene(), nullptr);
    EXPECT_EQ(pSlot->GetItems().GetCount(), 1u);

    CScene* pSecond = NewSlotScene(*pSlot);
    pSlot->SetScene(pSecond);
    EXPECT_EQ(listed.GetScene(), pSecond);
    EXPECT_EQ(pSecond->FindItemByName("Hero"), &listed);
    EXPECT_EQ(light.GetScene(), pSecond);

    // Hiding the level hides the listed item but never the permanent one.
    pSlot->SetAllHidden(true);
    EXPECT_TRUE(listed.IsHidden());
    EXPECT_FALSE(light.IsHidden());
    // The result tells whether a listed item has that name, not whether its state changed.
    EXPECT_TRUE(pSlot->SetItemHiddenByName("Hero", false));
    EXPECT_FALSE(listed.IsHidden());
    EXPECT_FALSE(pSlot->SetItemHiddenByName("Nobody", true));

    // Removing takes the first equal entry out of the list and the scene.
    pSlot->RemoveItem(&listed);
    EXPECT_EQ(pSlot->GetItems().GetCount(), 0u);
    EXPECT_EQ(listed.GetScene(), nullptr);
    pSlot->SetScene(nullptr);
    pSlot->SetDefaultLight(nullptr);
    // DestroyScene takes the pointer by reference and sets it to null, so the null case needs a
    // variable too. Both scenes have been released from the slot before they are destroyed.
    CScene* pNone = nullptr;
    pSlot->DestroyScene(pFirst);
    pSlot->DestroyScene(pSecond);
    pSlot->DestroyScene(pNone);
    EXPECT_EQ(pFirst, nullptr);
}

TEST_F(SceneManagerTest, DestroyingASceneDeletesOnlyItsOwnItems) {
    SServiceLog log;
    TManager manager(managertest::NewLoggingSceneManager(log));
    CSceneSlot* pSlot = manager->GetSlot(3);
    int deaths = 0;
    CCountedItem listed(&deaths, "Hero");
    // Added through the slot, so it is on the slot's list. That separates it from the two items
    // below, which go straight into the scene and are deleted with it.
    pSlot->AddItem(&listed);
    CScene* pScene = NewSlotScene(*pSlot);
    pSlot->SetScene(pScene);
    // Items the scene got otherwise, one hidden and one with a child, are deleted with it.
    auto* pOwn = base::mem::New<CCountedItem>(base::mem::E_ALLOC_GRX, &deaths, "RoomA");
    auto* pChild = base::mem::New<CCountedItem>(base::mem::E_ALLOC_GRX, &deaths, "RoomB");
    pScene->AddItem(pOwn);
    pScene->AddItem(pChild);
    ASSERT_TRUE(manager->AttachNode(pChild, pOwn));
    pOwn->SetHidden(true);

    pSlot->SetScene(nullptr);
    pSlot->DestroyScene(pScene);
    EXPECT_EQ(pScene, nullptr);
    // Exactly 2: the hidden parent and its child are each deleted once, and the listed item, which
    // lives on the stack, is not deleted at all.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(listed.GetScene(), nullptr);
    EXPECT_EQ(pSlot->GetItems().GetCount(), 1u);  // the list is kept for the next scene
    // The item has already left the scene, so only the list entry remains. It must go before the
    // item does, as the manager outlives it.
    pSlot->RemoveFromList(&listed);
}

TEST_F(SceneManagerTest, LoadingScreenDrawsOnlyFromItsCallback) {
    // Static so that the hook, a lambda without captures, can reach it. It keeps its value if the
    // test is repeated in one process, hence the reset below.
    static int s_iHookCalls;
    s_iHookCalls = 0;
    SServiceLog log;
    {
        TManager manager(managertest::NewLoggingSceneManager(log));
        manager->Init();
        manager->SetPreDrawHook([] { ++s_iHookCalls; });
        // Without loading-screen scenes nothing is drawn, but the hook runs.
        EXPECT_FALSE(CSceneManager::DrawLoadingScreen());
        EXPECT_EQ(s_iHookCalls, 1);

        CTestCamera camera;
        std::vector<int> updates;
        CLogItem item4(4, &updates), item5(5, &updates);
        for (int i : {4, 5}) {
            CSceneSlot* pSlot = manager->GetSlot(i);
            pSlot->SetCamera(&camera);
            pSlot->SetScene(NewSlotScene(*pSlot));
            pSlot->AddItem(i == 4 ? &item4 : &item5);
        }
        // The frame loop never draws them.
        manager->Update(0.1f);
        manager->Render();
        EXPECT_TRUE(updates.empty());
        EXPECT_TRUE(log.draws.empty());

        // A static call that finds the manager through GetCurrent. It both updates and draws slots
        // 4 and 5, and their enable flags are off again, or still, when it returns.
        EXPECT_TRUE(CSceneManager::DrawLoadingScreen());
        EXPECT_EQ(s_iHookCalls, 2);
        EXPECT_EQ(updates, (std::vector<int>{4, 5}));
        EXPECT_EQ(log.draws, (std::vector<int>{4, 5}));
        EXPECT_FALSE(manager->GetSlot(4)->IsDrawEnabled());
        EXPECT_FALSE(manager->GetSlot(5)->IsUpdateEnabled());
        manager->GetSlot(4)->RemoveItem(&item4);
        manager->GetSlot(5)->RemoveItem(&item5);
    }
    // No current scene manager.
    EXPECT_EQ(CSceneManager::GetCurrent(), nullptr);
    // With no manager there is no hook to run either, so the count stays at 2.
    EXPECT_FALSE(CSceneManager::DrawLoadingScreen());
    EXPECT_EQ(s_iHookCalls, 2);
}

TEST_F(SceneManagerTest, LoadingSceneOrganizerHasRoomFor64) {
    SServiceLog log;
    TManager manager(managertest::NewLoggingSceneManager(log));
    std::unique_ptr<CScene> scene(
        new CScene(manager->GetSlot(4)->GetOrganizerKind(), manager->GetSlot(4)->GetCapacity()));
    scene->Init();
    std::vector<std::unique_ptr<CTestItem>> items;
    // One item more than slot 4's capacity of 64. Item 63 takes the last cache record. Item 64 is
    // accepted without one and can still be removed like the rest.
    for (int i = 0; i < 65; ++i) {
        items.push_back(std::make_unique<CTestItem>());
        scene->AddItem(items.back().get());
    }
    EXPECT_NE(items[63]->GetCacheRecord(), nullptr);
    EXPECT_EQ(items[64]->GetCacheRecord(), nullptr);
    for (auto& p : items) scene->RemoveItem(p.get());
}

TEST_F(SceneManagerTest, NodeLinksKeepTheWorldPlacement) {
    SServiceLog log;
    TManager manager(managertest::NewLoggingSceneManager(log));
    CTestItem parent("Boss01"), a("A"), b("B"), c("C"), stranger("X");
    CScene other(CScene::E_ORGANIZER_SCENE, 8);
    other.AddItem(&stranger);
    EXPECT_FALSE(manager->AttachNode(nullptr, &parent));
    EXPECT_FALSE(manager->AttachNode(&a, nullptr));
    // The stranger is in the other scene while the parent is in none, which is enough to refuse
    // the link.
    EXPECT_FALSE(manager->AttachNode(&stranger, &parent));  // different scenes
    parent.SetPosition(CVector3D(10.0f, 0.0f, 0.0f));
    for (CTestItem* p : {&a, &b, &c}) {
        // Attaching does not convert this position: it becomes relative to the parent. With the
        // parent at x = 10 the item stands at x = 10 + 1 = 11, and detaching must write that world
        // value back.
        p->SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
        ASSERT_TRUE(manager->AttachNode(p, &parent));
    }
    EXPECT_FALSE(manager->DetachChildren(&a));   // no children
    EXPECT_FALSE(manager->DetachNode(&parent));  // no parent
    parent.Update(0.0f);

    // Three children, so that a loop that skips entries while the child list shrinks would leave
    // one attached and fail the checks below.
    ASSERT_TRUE(manager->DetachChildren(&parent));
    EXPECT_EQ(parent.GetChildCount(), 0);
    for (CTestItem* p : {&a, &b, &c}) {
        EXPECT_EQ(p->GetParent(), nullptr);
        CVector3D position;
        p->GetPosition(position);
        EXPECT_NEAR(position.x, 11.0f, 1e-4f);
        EXPECT_NEAR(position.z, 3.0f, 1e-4f);
    }
    EXPECT_FALSE(manager->DetachChildren(nullptr));
    // Taken out before the scene is destroyed, because the item lives on the stack and belongs to
    // the test.
    other.RemoveItem(&stranger);
}

}  // namespace
