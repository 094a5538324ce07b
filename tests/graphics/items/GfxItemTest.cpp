// Graphics items: resources attached, registration by address, deferred
// destruction at Flush with the resource released, and lights as items.
#include "graphics/items/GfxItemManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/items/GfxItem.h"
#include "graphics/lights/Light.h"
#include "graphics/res/RenderRes.h"
#include "tools/render/LightSetWriter.h"

using base::global::CStrId;
using base::res::CRes;
using base::res::CResManager;
using qvapi::item::CGfxItemManager;
using qvapi::item::IGfxItem;

namespace {

// Records its hooks into a shared log.
class CProbeItem : public IGfxItem {
public:
    // The log is held by reference, so the vector must outlive the probe. The fixture's m_log
    // does: it is a member, destroyed only after TearDown has flushed the pending items.
    CProbeItem(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~CProbeItem() override { m_log.push_back("delete " + m_name); }
    // Runs inside Flush, just before the item is deleted. Calling Destroy on the chained item from
    // here adds work to the queue that Flush is working through.
    void OnDestroying() override {
        m_log.push_back("destroying " + m_name);
        if (m_pChained != nullptr) CGfxItemManager::GetInstance()->Destroy(m_pChained);
    }
    // Counts SetResource calls, including calls that pass null.
    void OnResourceAttached() override { ++m_iAttached; }

    std::vector<std::string>& m_log;
    std::string m_name;
    IGfxItem* m_pChained = nullptr;  // destroyed from OnDestroying
    int m_iAttached = 0;
};

class GfxItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets a directory named after itself. Removing it first clears files left by a
        // run that stopped before TearDown.
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "RoomA");
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                                 (m_root.string() + "/").c_str()));
        // With a default read device, tests can ask for "RoomA/normal.bclgt" without naming the
        // device.
        pFiles->SetDefaultReadDevice(CStrId("data"));
        m_pResources = CResManager::GetInstance();
        // GetLights asks for this kind, so the factory has to be in place before the first
        // GetResource call.
        m_pResources->SetFactory(base::res::E_RES_KIND_RENDER, &qvapi::res::CRenderRes::Create);
        m_pItems = CGfxItemManager::GetInstance();

        // The second light is a spot with factor 0.5, so a test that binds by name can tell it
        // from the first record.
        tools::render::SLightSetSource source;
        source.lights.resize(2);
        source.lights[0].name = "Key";
        source.lights[1].name = "Fill";
        source.lights[1].iKind = qvapi::light::LIGHT_SPOT;
        source.lights[1].fFactor = 0.5f;
        const std::vector<uint8_t> bytes = tools::render::WriteLightSet(source);
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete before a test loads it.
        std::ofstream(m_root / "RoomA" / "normal.bclgt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The order matters. Flush deletes pending items, which give back their resources and write to
    // m_log, so it runs while the resource manager still exists. The devices and the directory go
    // last.
    void TearDown() override {
        m_pItems->Flush();
        CGfxItemManager::DestroyInstance();
        CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_root);
    }
    // The reference obtained here has to be given back, either with ReleaseResource or by an item
    // that releases it when flushed.
    CRes* GetLights() {
        return m_pResources->GetResource(CStrId("RoomA/normal.bclgt"), base::res::E_RES_KIND_RENDER,
                                         base::mem::E_ALLOC_GRX, nullptr);
    }
    // The item is allocated with base::mem::New because Flush deletes it after a successful
    // Destroy.
    CProbeItem* MakeProbe(const char* szName) {
        auto* pItem = base::mem::New<CProbeItem>(base::mem::E_ALLOC_GRX, m_log, szName);
        m_pItems->Register(pItem);
        return pItem;
    }

    std::filesystem::path m_root;
    CResManager* m_pResources = nullptr;
    CGfxItemManager* m_pItems = nullptr;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(GfxItemTest, SetResourceTakesOnlyRenderResources) {
    CProbeItem* pItem = MakeProbe("A");
    CRes* pLights = GetLights();
    ASSERT_NE(pLights, nullptr);
    pItem->SetResource(pLights);
    EXPECT_EQ(pItem->GetResource(), pLights);
    EXPECT_EQ(pItem->GetRenderRes(), pLights);
    EXPECT_EQ(pItem->m_iAttached, 1);

    // A plain resource is kept as the resource, never read as a render resource.
    CRes plain(nullptr, CStrId("plain"));
    pItem->SetResource(&plain);
    EXPECT_EQ(pItem->GetResource(), &plain);
    // Attaching a resource of another kind succeeds, but the render view of it is null instead of
    // a wrong cast.
    EXPECT_EQ(pItem->GetRenderRes(), nullptr);
    // The plain resource lives on the stack while the item stays registered, so it is detached
    // before it goes out of scope.
    pItem->SetResource(nullptr);
    EXPECT_EQ(pItem->GetRenderRes(), nullptr);
    // Three calls were made: lights, plain and null.
    EXPECT_EQ(pItem->m_iAttached, 3);
    m_pResources->ReleaseResource(pLights);
}

TEST_F(GfxItemTest, DestroyOfAnUnregisteredItemChangesNothing) {
    CProbeItem* pRegistered = MakeProbe("A");
    // Never registered and on the stack, so queueing it would make Flush delete memory that was
    // not allocated.
    CProbeItem loose(m_log, "loose");
    EXPECT_FALSE(m_pItems->Destroy(&loose));
    EXPECT_FALSE(m_pItems->Destroy(nullptr));
    EXPECT_EQ(m_pItems->GetItemCount(), 1);
    EXPECT_EQ(m_pItems->GetPendingCount(), 0u);
    EXPECT_TRUE(m_pItems->IsRegistered(pRegistered));
    m_pItems->Flush();
    // Neither probe has had a hook called. The loose one logs its deletion only at the end of the
    // test, after this check.
    EXPECT_TRUE(m_log.empty());
    // Left pending on purpose; the Flush in TearDown deletes it.
    EXPECT_TRUE(m_pItems->Destroy(pRegistered));
}

TEST_F(GfxItemTest, DestroyedItemsLiveUntilFlushAndAreDestroyedOnce) {
    CProbeItem* pA = MakeProbe("A");
    CProbeItem* pB = MakeProbe("B");
    MakeProbe("C");
    // B goes before A, so the log below shows the order of the Destroy calls and not that of
    // registration.
    EXPECT_TRUE(m_pItems->Destroy(pB));
    EXPECT_TRUE(m_pItems->Destroy(pA));
    EXPECT_FALSE(m_pItems->Destroy(pA));  // already out of the registry
    EXPECT_FALSE(m_pItems->IsRegistered(pA));
    // Three registered less two destroyed leaves C.
    EXPECT_EQ(m_pItems->GetItemCount(), 1);
    // Still valid until the flush.
    EXPECT_TRUE(pA->IsValid());
    EXPECT_TRUE(m_log.empty());

    m_pItems->Flush();
    // Each item gets its hook and its deletion together before the next one starts. From here on
    // pA and pB dangle.
    EXPECT_EQ(m_log, (std::vector<std::string>{"destroying B", "delete B", "destroying A", "delete A"}));
    m_pItems->Flush();
    EXPECT_EQ(m_log.size(), 4u);
    EXPECT_EQ(m_pItems->GetPendingCount(), 0u);
}

TEST_F(GfxItemTest, ItemsDestroyedDuringAFlushAreFlushedToo) {
    CProbeItem* pA = MakeProbe("A");
    CProbeItem* pB = MakeProbe("B");
    CProbeItem* pC = MakeProbe("C");
    pA->m_pChained = pB;
    pB->m_pChained = pC;
    // Only A is destroyed by the test; B and C are reached through the hooks.
    EXPECT_TRUE(m_pItems->Destroy(pA));
    m_pItems->Flush();
    // "destroying B" follows "delete A", so a nested Destroy is queued and not carried out inside
    // the hook. One Flush goes on until the queue is empty.
    EXPECT_EQ(m_log, (std::vector<std::string>{"destroying A", "delete A", "destroying B", "delete B", "destroying C",
                                               "delete C"}));
    EXPECT_EQ(m_pItems->GetItemCount(), 0);
    EXPECT_EQ(m_pItems->GetPendingCount(), 0u);
}

TEST_F(GfxItemTest, FlushReleasesTheResourceOfALight) {
    auto* pLight = base::mem::New<qvapi::light::CLight>(base::mem::E_ALLOC_GRX);
    m_pItems->Register(pLight);
    // Set before the resource, so the name is there when the light picks its record. "fill"
    // matches the record "Fill".
    pLight->SetName(CStrId("fill"));
    pLight->SetResource(GetLights());
    ASSERT_TRUE(pLight->IsBound());
    EXPECT_EQ(pLight->GetKind(), qvapi::light::LIGHT_SPOT);
    EXPECT_EQ(pLight->GetFactor(), 0.5f);
    EXPECT_NE(m_pResources->FindResource(CStrId("RoomA/normal.bclgt")), nullptr);

    EXPECT_TRUE(m_pItems->Destroy(pLight));
    // Destroyed but valid: the light and its resource are still there.
    EXPECT_TRUE(pLight->IsBound());
    // FindResource leaves no reference behind: it is called here without a release, yet the
    // resource is gone after the flush.
    EXPECT_NE(m_pResources->FindResource(CStrId("RoomA/normal.bclgt")), nullptr);
    m_pItems->Flush();
    EXPECT_EQ(m_pResources->FindResource(CStrId("RoomA/normal.bclgt")), nullptr);
}
