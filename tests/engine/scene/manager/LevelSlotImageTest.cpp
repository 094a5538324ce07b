// A level scene in slot 0 drawn by the engine through the 3D chain on the
// headless device: the renderable model is drawn and the one marked not
// renderable is not; its listed light lights it until the light's mask is 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/scene/lights/SceneLight.h"
#include "engine/scene/manager/SceneSlot.h"
#include "engine/scene/models/SceneModel.h"
#include "engine/scene/registry/Scene.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/level/SceneSource.h"
#include "tools/render/LightSetWriter.h"
#include "tools/render/ModelSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::math::CVector3D;
using engine::render::CRenderSystem;
using engine::scene::sceneItems::CSceneLight;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
constexpr const char* kRoom = "maps/levels/LevelA/RoomA/";

int Frame() { return 1; }

// A square of side 4 in the z = 0 plane from x0 to x0 + 4 (y -2 .. 2), drawn
// in the opaque pass with the lit fixture program: a dim grey plus the colour
// of the first light its group gives it.
std::vector<uint8_t> SquareFile(float fX0) {
    const std::string x0 = std::to_string(fX0);
    const std::string x1 = std::to_string(fX0 + 4.0f);
    const std::string text = "model\nvbuffer 0\nfloats " + x0 + " -2 0 1  " + x1 + " -2 0 1  " + x0 + " 2 0 1  " + x1 +
                             " 2 0 1\n" + R"(ibuffer 0
shorts 0 1 2  2 1 3
attribute 0 0 0 16 4 3 4
indices 0 6 0 1 2
mesh
box 4 4 1
stream 0
part 0 0 1 0
material Wall shader_lit_projected
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";
    tools::render::SModelSource model;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(text, model, error)) << error;
    for (tools::render::SMaterialSource& material : model.materials) {
        material.uFlags = 1;
        material.auWords8[1] = 4;
    }
    for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
    return bytes;
}

// A directional light record of the given colour in every slot.
tools::render::SLightSource Light(const char* szName, float fGrey) {
    tools::render::SLightSource light;
    light.name = szName;
    light.iKind = 1;
    light.fFactor = 1.0f;
    for (float(&colour)[4] : light.aafColours) {
        colour[0] = colour[1] = colour[2] = fGrey;
        colour[3] = 1.0f;
    }
    light.afDirection[1] = -1.0f;
    return light;
}

class LevelSlotImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        // The built-in and fixture programs the project built, beside the level's files.
        for (const auto& entry : std::filesystem::directory_iterator(BUILTIN_PROGRAMS_DIR)) {
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), m_root / entry.path().filename());
        }
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(base::global::CStrId("data"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("data"),
                                                                 (m_root.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(base::global::CStrId("data"));
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        m_access.piWidth = &m_iWidth;
        m_access.piHeight = &m_iHeight;
        m_access.pbFullScreen = &m_bFullScreen;
        m_access.pfnFrame = &Frame;
        CRenderSystem::SetScreenSettingsAccess(&m_access);
        m_pEngine = CEngine::GetInstance();
        m_pEngine->Init();
        ASSERT_NE(qvapi::windx9::GetDevice(), nullptr);
    }
    void TearDown() override {
        m_pEngine->Shutdown();
        CEngine::DestroyInstance();
        engine::render::CRenderableLists::DestroyInstance();
        CRenderSystem::DestroyInstance();
        engine::render::postprocess::CFilterTextureManager::DestroyInstance();
        CRenderSystem::SetScreenSettingsAccess(nullptr);
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        base::res::CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        d3d9::test::ResetTestControls();
        ClearScreenSizes();
        ResetWindowLayer();
        std::filesystem::remove_all(m_root);
    }

    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The room: a renderable floor left of the origin and a blocker right of
    // it, both in light group 2, and the light set's key light listed for group 2.
    void PutRoom() {
        tools::level::SSceneSource scene;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::level::ParseSceneSource(
                        "model RoomA_Floor 1 0 2\nmodel RoomA_Blocker 0 0 2\nlight KeyLight 4\n", &scene, &error) &&
                    tools::level::WriteSceneFile(scene, &bytes, &error))
            << error;
        Put(std::string(kRoom) + "RoomA.bqvsd", bytes);
        tools::render::SLightSetSource lights;
        lights.lights = {Light("KeyLight", 0.75f), Light("FillLight", 0.5f)};
        Put(std::string(kRoom) + "RoomA.bclgt", tools::render::WriteLightSet(lights));
        Put(std::string(kRoom) + "models/RoomA_Floor.bcmdl", SquareFile(-5.0f));
        Put(std::string(kRoom) + "models/RoomA_Blocker.bcmdl", SquareFile(1.0f));
    }
    // Slot 0's camera 10 in front of the origin, looking at it.
    void PutCamera() {
        m_pCamera = m_pEngine->CreateCamera();
        ASSERT_NE(m_pCamera, nullptr);
        m_pCamera->Setup(60.0f, 1.0f, 100.0f, CVector3D(0.0f, 0.0f, 10.0f));
        m_pCamera->SetProjection(60.0f, 1.0f, 100.0f);  // the set-up's near plane is 10
        m_pCamera->LookAt(CVector3D(0.0f, 0.0f, 0.0f));
        m_pCamera->Refresh();
        m_pEngine->SetActiveCamera(m_pCamera, 0);
    }
    // One engine frame; the back buffer it presents.
    test::image::SImage DrawFrame() {
        m_pEngine->Update(0.1f);
        m_pEngine->Render();
        m_pEngine->EndFrame();
        test::image::SImage image;
        image.uWidth = kWidth;
        image.uHeight = kHeight;
        d3d9::IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
        d3d9::IDirect3DSurface9* pBack = nullptr;
        if (pDevice == nullptr || pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) != d3d9::D3D_OK)
            return image;
        EXPECT_TRUE(d3d9::test::ReadTarget(pDevice, pBack, image.rgba));
        pBack->Release();
        EXPECT_EQ(image.rgba.size(), size_t{kWidth} * kHeight * 4);
        return image;
    }
    // The red channel where slot 0's camera shows the world point.
    int RedAt(const test::image::SImage& image, const CVector3D& point) {
        const d3d9::D3DVIEWPORT9& viewport = m_pEngine->GetSceneSlot(0)->GetViewport();
        const CVector3D clip = m_pCamera->GetRenderCamera()->ProjectPoint(point);
        const uint32_t x =
            viewport.X + static_cast<uint32_t>((clip.x + 1.0f) * 0.5f * static_cast<float>(viewport.Width));
        const uint32_t y =
            viewport.Y + static_cast<uint32_t>((1.0f - clip.y) * 0.5f * static_cast<float>(viewport.Height));
        if (x >= kWidth || y >= kHeight || image.rgba.size() != size_t{kWidth} * kHeight * 4) return -1;
        return image.rgba[(size_t{y} * kWidth + x) * 4];
    }

    std::filesystem::path m_root;
    int32_t m_iWidth = kWidth;
    int32_t m_iHeight = kHeight;
    bool m_bFullScreen = false;
    engine::render::SScreenSettingsAccess m_access;
    CEngine* m_pEngine = nullptr;
    engine::items::camera::CCamera* m_pCamera = nullptr;
};

}  // namespace

TEST_F(LevelSlotImageTest, TheRenderableModelIsDrawnLitAndAListedLightOfMaskZeroLeavesItDark) {
    PutRoom();
    PutCamera();
    m_pEngine->LoadSceneIntoSlot(0, "", "LevelA", "RoomA", false);
    engine::scene::CScene* pScene = m_pEngine->GetSceneSlot(0)->GetScene();
    ASSERT_NE(pScene, nullptr);
    ASSERT_NE(pScene->FindItemByName("RoomA_Floor"), nullptr);
    ASSERT_NE(pScene->FindItemByName("RoomA_Blocker"), nullptr);
    auto* pKey = static_cast<CSceneLight*>(pScene->FindItemByName("KeyLight")->GetInterface("CSceneLight"));
    ASSERT_NE(pKey, nullptr);
    EXPECT_EQ(pScene->FindItemByName("FillLight"), nullptr) << "not listed";

    auto* pFloor = static_cast<engine::scene::sceneItems::CSceneModel*>(
        pScene->FindItemByName("RoomA_Floor")->GetInterface("CSceneModel"));
    ASSERT_NE(pFloor, nullptr);
    ASSERT_NE(pFloor->GetRenderModel(), nullptr);
    EXPECT_EQ(pFloor->GetRenderModel()->GetLightGroup(), 2) << "the record's group reaches the render model";

    const CVector3D floor(-3.0f, 0.0f, 0.0f);
    const CVector3D blocker(3.0f, 0.0f, 0.0f);
    const CVector3D empty(0.0f, 3.5f, 0.0f);
    const test::image::SImage lit = DrawFrame();
    ASSERT_EQ(lit.rgba.size(), size_t{kWidth} * kHeight * 4);
    // The light set's colours load adjusted (0.8 x colour + 0.25 x grey): 0.75 becomes 0.7875.
    EXPECT_NEAR(RedAt(lit, floor), 226, 3) << "the dim grey and the key light";
    EXPECT_EQ(RedAt(lit, blocker), 0) << "the blocker is not drawn";
    EXPECT_EQ(RedAt(lit, empty), 0) << "the clear colour";
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(LEVEL_GOLDEN_DIR, "level_slot_lit", lit, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;

    pKey->SetLightMask(0);
    const test::image::SImage dark = DrawFrame();
    EXPECT_NEAR(RedAt(dark, floor), 26, 3) << "the dim grey alone";
    EXPECT_EQ(RedAt(dark, blocker), 0);
}

// The facade's screen point of a world point is where the drawn image shows it: the floor
// square's edges, found in the back buffer, against WorldToScreen of its corners, for the
// camera's own aspect and for wider and narrower ones.
TEST_F(LevelSlotImageTest, WorldToScreenLandsOnTheDrawnImage) {
    PutRoom();
    PutCamera();
    m_pEngine->LoadSceneIntoSlot(0, "", "LevelA", "RoomA", false);
    for (float fAspect : {0.8f, 1.0f, 1.3333334f}) {
        SCOPED_TRACE(fAspect);
        m_pCamera->SetAspect(fAspect);
        m_pCamera->Refresh();
        const test::image::SImage image = DrawFrame();
        ASSERT_EQ(image.rgba.size(), size_t{kWidth} * kHeight * 4);
        auto lit = [&](int32_t x, int32_t y) { return image.rgba[(size_t(y) * kWidth + size_t(x)) * 4] > 0; };
        // The facade answers within slot 0's viewport; the image holds the viewport at its origin.
        const d3d9::D3DVIEWPORT9& viewport = m_pEngine->GetSceneSlot(0)->GetViewport();
        auto screen = [&](const CVector3D& point, int& iX, int& iY) {
            m_pEngine->WorldToScreen(point, iX, iY);
            iX += int(viewport.X);
            iY += int(viewport.Y);
        };
        int iCentreX = -1, iCentreY = -1;
        screen(CVector3D(-3.0f, 0.0f, 0.0f), iCentreX, iCentreY);
        ASSERT_TRUE(iCentreX >= 0 && iCentreX < int(kWidth) && iCentreY >= 0 && iCentreY < int(kHeight));
        ASSERT_TRUE(lit(iCentreX, iCentreY)) << "the square's centre is drawn where it is projected";
        // The drawn square's first and last pixels along the row and the column through its centre;
        // the projected edges (cut to whole pixels) lie within a pixel of them.
        int iLeft = iCentreX, iRight = iCentreX, iTop = iCentreY, iBottom = iCentreY;
        while (iLeft > 0 && lit(iLeft - 1, iCentreY)) --iLeft;
        while (iRight + 1 < int(kWidth) && lit(iRight + 1, iCentreY)) ++iRight;
        while (iTop > 0 && lit(iCentreX, iTop - 1)) --iTop;
        while (iBottom + 1 < int(kHeight) && lit(iCentreX, iBottom + 1)) ++iBottom;
        int iX = 0, iY = 0;
        screen(CVector3D(-5.0f, 0.0f, 0.0f), iX, iY);
        EXPECT_NEAR(iX, iLeft, 1) << "left edge";
        screen(CVector3D(-1.0f, 0.0f, 0.0f), iX, iY);
        EXPECT_NEAR(iX, iRight, 1) << "right edge";
        screen(CVector3D(-3.0f, 2.0f, 0.0f), iX, iY);
        EXPECT_NEAR(iY, iTop, 1) << "top edge";
        screen(CVector3D(-3.0f, -2.0f, 0.0f), iX, iY);
        EXPECT_NEAR(iY, iBottom, 1) << "bottom edge";
    }
}
