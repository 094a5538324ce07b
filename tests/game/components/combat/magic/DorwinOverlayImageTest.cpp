// The second hunter's light overlay drawn by the render system's lists on the
// headless device, beside the game world: the fixture hunter of
// data/tests/dorwinmagic (a red square) turns blue, the overlay's colour, while
// its light power is on, and is red again once the power is off. The engine is
// started with its render system; the hero's model and the overlay effect go
// through the basic draw service, as the scene hands them over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/render/services/BasicRenderDrawService.h"
#include "engine/scene/effects/SceneEffectCustomMaterial.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/combat/magic/DorwinMagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXPoolManager.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/ModelSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::render::CRenderSystem;

namespace {

// The screen settings, the viewport and the image read back all use this size, 64 x 48 pixels at
// four bytes each, 12288 bytes in all. Centre checks for that byte count before it indexes the
// image.
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
// Used by the golden comparisons only; the colour checks and the comparison after the light goes
// off allow no difference.
constexpr uint32_t kTolerance = 2;

int Frame() { return 1; }

// A missing source fails the test here and yields an empty string, so the caller still goes on to
// parse it. EXPECT is used because a fatal ASSERT cannot return from a function that has a result.
std::string ReadSource(const char* szName) {
    std::ifstream in(std::string(DORWIN_FIXTURE_SOURCES) + "/" + szName);
    EXPECT_TRUE(in.good()) << szName;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// SetUp builds a scratch data directory, starts the engine on it, converts the model sources into
// binary models and registers the hero's class, so that the test can create the hero by name. Draw
// then renders a list of items and reads the back buffer, and Centre and ExpectGolden judge the
// image. The engine and the managers are process-wide singletons, so TearDown must take down all
// that SetUp raised, or the next test would start on leftovers.
class DorwinOverlayImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the rest, since the file device below is already made with
        // base::mem::New.
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test has a directory named after itself. It is emptied first, because a run that
        // broke off before TearDown may have left files there, and copy_file fails on an existing
        // target.
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        // The programs go straight into the root that the file device serves. The iterator does
        // not descend, and subdirectories are skipped.
        for (const auto& entry : std::filesystem::directory_iterator(BUILTIN_PROGRAMS_DIR)) {
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), m_root / entry.path().filename());
        }
        auto* pFiles = base::file::CFileManager::GetInstance();
        // The device name is the same one set as the default for reading. The root gets its
        // trailing slash here, since the path built above ends without one.
        pFiles->AddDevice(base::global::CStrId("data"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("data"),
                                                                 (m_root.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(base::global::CStrId("data"));
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        // The access structure holds pointers into this fixture, not values, so it may stay
        // installed only as long as the fixture lives; TearDown replaces it with null.
        m_access.piWidth = &m_iWidth;
        m_access.piHeight = &m_iHeight;
        m_access.pbFullScreen = &m_bFullScreen;
        m_access.pfnFrame = &Frame;
        CRenderSystem::SetScreenSettingsAccess(&m_access);
        m_pEngine = CEngine::GetInstance();
        m_pEngine->Init();
        // A fatal failure in SetUp skips the test body, but TearDown still runs. It can use
        // m_pEngine even then, as the pointer is set before the first ASSERT.
        ASSERT_NE(qvapi::windx9::GetDevice(), nullptr);
        CGameManager::GetInstance();
        CFXPoolManager::GetInstance();
        // The models must be on disk before an entity of the class is created. A fatal failure
        // inside PutModel returns from PutModel only: it marks the test as failed, and SetUp
        // carries on.
        PutModel("hero.src", "tests/dorwinmagic/hero.bcmdl");
        PutModel("magic_light.src", "actors/characters/dorwin/models/magic_light.bcmdl");
        PutModel("magic_dark.src", "actors/characters/dorwin/models/magic_dark.bcmdl");
        CCharClass* pClass = test_support::LoadClassSource(ReadSource("dorwinhero.src"));
        ASSERT_NE(pClass, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("dorwinhero"), pClass));
        // 60 degrees wide, 10 in front of the origin, looking at it.
        m_camera.SetProjection(60.0f, 1.0f, 100.0f);
        // With a width of 60 degrees at a distance of 10, the view spans 2 x 10 x tan 30, about
        // 11.5 units, at the origin. The origin itself lands in the middle of the screen, where
        // Centre samples.
        m_camera.SetPosition(CVector3D(0.0f, 0.0f, 10.0f));
        m_camera.SetTarget(CVector3D(0.0f, 0.0f, 0.0f));
        m_camera.Refresh();
        m_camera.Update(0.0f);
    }
    // Goes from the users down to what they use: the camera's graphics item and the game managers
    // first, then the engine and the render system, then programs, graphics items, resources and
    // files.
    void TearDown() override {
        m_camera.ReleaseGfxItem();
        CCharClassManager::DestroyInstance();
        CFXPoolManager::DestroyInstance();
        CGameManager::DestroyInstance();
        m_pEngine->ClearItems(0);
        m_pEngine->Shutdown();
        CEngine::DestroyInstance();
        engine::render::CRenderableLists::DestroyInstance();
        CRenderSystem::DestroyInstance();
        engine::render::postprocess::CFilterTextureManager::DestroyInstance();
        // Must happen before the fixture dies, because the settings point at its members.
        CRenderSystem::SetScreenSettingsAccess(nullptr);
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        base::res::CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        d3d9::test::ResetTestControls();
        ClearScreenSizes();
        ResetWindowLayer();
        ShutdownTypeRegistry();
        // Last, when the file device that serves this directory has been removed.
        std::filesystem::remove_all(m_root);
    }

    // Parses a text model source from the fixture directory, writes it in the binary form and
    // stores it under the scratch root at the path by which the game asks for it. Both tools
    // report through the error string, which ends up in the failure message.
    void PutModel(const char* szSource, const std::string& sPath) {
        tools::render::SModelSource model;
        std::string error;
        ASSERT_TRUE(tools::render::ParseModelSource(ReadSource(szSource), model, error)) << szSource << ": " << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(tools::render::WriteModel(model, bytes, error)) << szSource << ": " << error;
        const std::filesystem::path path = m_root / sPath;
        // An output stream does not create missing directories, and the overlay models lie several
        // levels deep.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anything reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The items through the basic service over the whole screen, cleared to black; the back buffer.
    test::image::SImage Draw(const base::global::CRntVector<engine::render::IRenderItem*>& items) {
        engine::render::services::CBasicRenderDrawService service(0, 0);
        d3d9::D3DVIEWPORT9 viewport;
        viewport.Width = kWidth;
        viewport.Height = kHeight;
        service.Draw(&m_camera, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
        test::image::SImage image;
        image.uWidth = kWidth;
        image.uHeight = kHeight;
        d3d9::IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
        d3d9::IDirect3DSurface9* pBack = nullptr;
        // On failure the image keeps its size but has no pixels. Centre answers that with an empty
        // colour, so the test fails on a comparison and does not read out of bounds.
        if (pDevice == nullptr || pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) != d3d9::D3D_OK)
            return image;
        EXPECT_TRUE(d3d9::test::ReadTarget(pDevice, pBack, image.rgba));
        // GetBackBuffer adds a reference to the surface; without this call every Draw would leave
        // one behind on the device.
        pBack->Release();
        return image;
    }
    // The colour in the middle of the screen, where the hero stands.
    static std::vector<int> Centre(const test::image::SImage& image) {
        if (image.rgba.size() != size_t{kWidth} * kHeight * 4) return {};
        // Row 24, column 32: (24 x 64 + 32) x 4 = byte 6272. Only red, green and blue are
        // returned, without alpha.
        const uint8_t* p = &image.rgba[(size_t{kHeight / 2} * kWidth + kWidth / 2) * 4];
        return {p[0], p[1], p[2]};
    }
    static void ExpectGolden(const test::image::SImage& image, const char* szName) {
        const test::image::SCompareResult result =
            test::image::CompareWithGolden(DORWIN_GOLDEN_DIR, szName, image, kTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }

    std::filesystem::path m_root;
    int32_t m_iWidth = kWidth;
    int32_t m_iHeight = kHeight;
    bool m_bFullScreen = false;
    // Points at the three members above and at Frame.
    engine::render::SScreenSettingsAccess m_access;
    CEngine* m_pEngine = nullptr;
    engine::render::CRenderCamera m_camera;
};

TEST_F(DorwinOverlayImageTest, TheLightOverlayTintsTheHeroWhileTheLightIsOn) {
    CEntity* pHero = CCharClassManager::GetInstance()->CreateEntity(CRntString("dorwinhero"), CRntString("Hero"), true,
                                                                    true, false, false);
    ASSERT_NE(pHero, nullptr);
    auto* pUpdater = CModelUpdaterComponent::Of(pHero);
    CDorwinMagicComponent* pMagic = CDorwinMagicComponent::From(pHero->GetComponentByName("MAGIC"));
    auto* pInventory = static_cast<CInventoryComponent*>(pHero->GetComponentByName("INVENTORY"));
    // Fatal, since each of these pointers is used without a further check below.
    ASSERT_TRUE(pUpdater != nullptr && pUpdater->GetModel() != nullptr && pMagic != nullptr && pInventory != nullptr);
    // Both powers are owned, so that the dark overlay could be switched on too and its absence
    // from the images means something.
    pInventory->SetItemAmount(pMagic->GetPowerItemName(E_MAGIC_POWER_LIGHT), 1.0f, false);
    pInventory->SetItemAmount(pMagic->GetPowerItemName(E_MAGIC_POWER_DARK), 1.0f, false);
    // The maximum comes before the energy, because the energy is limited to the maximum in force
    // when it is set.
    pMagic->SetMaxEnergy(100.0f);
    pMagic->SetEnergy(100.0f, false);
    // The class parameters hold a single float, the maximum energy. The position goes back to the
    // start after the write, so that the reader meets the value and not the end. The overlays are
    // asked for only after this call.
    base::file::CRntFile params;
    params.WriteFormat("f", 100.0f);
    params.Seek(0, 0);
    pMagic->SetParams(params);
    ASSERT_NE(pMagic->GetLightOverlay(), nullptr);

    // The updater and the model are run once, for zero seconds, and not again. All three draws
    // thus show the same pose, and a difference between images can come only from the power.
    pUpdater->Update(0.0f);
    pUpdater->GetModel()->Update(0.0f);
    // The list is built once and holds both overlays from the start. Whether an overlay shows is
    // decided by its effect's state and not by the list, so the first image also proves that both
    // are hidden while no power is on.
    base::global::CRntVector<engine::render::IRenderItem*> items;
    items.PushBack(pUpdater->GetModel()->GetSkeletalSceneModel()->GetRenderItem());
    items.PushBack(pMagic->GetLightOverlay()->GetCustomMaterialEffect()->GetRenderEffect());
    items.PushBack(pMagic->GetDarkOverlay()->GetCustomMaterialEffect()->GetRenderEffect());

    const test::image::SImage plain = Draw(items);
    EXPECT_EQ(Centre(plain), (std::vector<int>{255, 0, 0})) << "the hero's own red";
    ExpectGolden(plain, "dorwin_plain");

    pMagic->ToggleLightPower();
    // Fatal, as the image below says nothing about the overlay if the button was refused.
    ASSERT_EQ(pMagic->GetActivePower(), E_MAGIC_POWER_LIGHT);
    const test::image::SImage light = Draw(items);
    EXPECT_EQ(Centre(light), (std::vector<int>{0, 0, 255})) << "covered by the light overlay";
    ExpectGolden(light, "dorwin_light");
    // Only the hero's pixels change.
    ASSERT_EQ(light.rgba.size(), plain.rgba.size());
    uint32_t uHero = 0;
    // The plain image serves as the mask: red 255 marks the hero, anything else the background. In
    // the light image red must be gone everywhere, and blue must be 255 on the mask and 0 outside
    // it. The step of 4 bytes makes i / 4 the pixel number, so byte 260 is pixel 65, row 1, column
    // 1.
    for (size_t i = 0; i < plain.rgba.size(); i += 4) {
        const bool bHero = plain.rgba[i] == 255;
        uHero += bHero ? 1 : 0;
        EXPECT_EQ(light.rgba[i], 0) << "pixel " << i / 4;
        EXPECT_EQ(light.rgba[i + 2], bHero ? 255 : 0) << "pixel " << i / 4;
    }
    // Keeps the loop from passing on a mask that is nearly empty; the screen has 3072 pixels.
    EXPECT_GT(uHero, 50u);

    // The same button switches the power off again. With a tolerance of 0 the new image must equal
    // the first one exactly, so nothing of the overlay may linger.
    pMagic->ToggleLightPower();
    EXPECT_TRUE(test::image::CompareImages(plain, Draw(items), 0).bMatch) << "the light off uncovers the hero";
}

}  // namespace
