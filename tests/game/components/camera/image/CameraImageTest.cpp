// The camera component drives slot 0's camera on the headless device: a
// square model at the origin sits at the screen centre through a controller
// that frames it head on, and a raw change to a controller 500 units to the
// right puts it left of centre at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/scene/manager/SceneSlot.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/camera/controllers/DynamicCameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/teams/TeamManager.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/level/SceneSource.h"
#include "tools/render/LightSetWriter.h"
#include "tools/render/ModelSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::render::CRenderSystem;

// Frames a fixed point looking down -z.
class CImageCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CImageCameraCtrl, CCameraCtrl)
public:
    // The base runs first and the fixed values are written after it, so nothing the base sets for
    // position or direction can replace them.
    void UpdateDesired() override {
        CCameraCtrl::UpdateDesired();
        m_vDesiredPos = m_vFrame;
        m_vDesiredDir = CVector3D(0.0f, 0.0f, -1.0f);
    }
    // Lets the test set the base's priority field before the controller is activated.
    void SetPriority(int32_t iPriority) { m_iPriority = iPriority; }
    CVector3D m_vFrame{0.0f, 0.0f, 1000.0f};
};
// A camera component whose zoom slot holds the fixed-point controller.
class CImageCameraComponent : public CCameraComponent {
    DECLARE_TYPE(CImageCameraComponent, CCameraComponent)

protected:
    // Swaps one class by name and leaves the others to the base. The component then files the test
    // controller under the zoom key, which is why the test can fetch it there and cast it.
    CCameraCtrl* CreateCtrl(const char* szClass) const override {
        if (std::string(szClass) != "CZoomCameraCtrl") return CCameraComponent::CreateCtrl(szClass);
        // Creates by class name, so the type has to be registered first; the fixture calls
        // RegisterAllTypes before it makes the camera.
        return CreateTypedObjectByName<CCameraCtrl>(CRntString("CImageCameraCtrl"), base::mem::E_ALLOC_LOGIC);
    }
};
DEFINE_TYPE(CImageCameraCtrl) {}
DEFINE_TYPE(CImageCameraComponent) {}

namespace {

// A tiny screen keeps the reference images small. Its centre pixel, used throughout the tests, is
// (32, 24).
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
// Has to agree with the level and room names the tests pass to LoadSceneIntoSlot.
constexpr const char* kRoom = "maps/levels/LevelA/RoomA/";

int Frame() { return 1; }

// The entities of the combat scene; the first is the player.
class CImageRegistry : public IEntityRegistry {
public:
    // Does nothing, because the fixture deletes the entities itself in TearDown.
    void DestroyEntity(CEntity* pEntity) override { (void)pEntity; }
    CEntity* FindEntity(const base::global::CRntString& sName) const override {
        // Slots may be empty, so each is checked for null before its name is read.
        for (CEntity* pEntity : m_apEntities) {
            if (pEntity != nullptr && pEntity->GetName() == sName) return pEntity;
        }
        return nullptr;
    }
    // Slot 0 is the player by convention of this class; the combat test puts the hero there.
    CEntity* GetPlayer() override { return m_apEntities[0]; }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    CEntity* m_apEntities[2] = {nullptr, nullptr};
};

// A square of side 200 centred on the origin in the z = 0 plane, lit by the fixture program.
std::vector<uint8_t> SquareFile() {
    // Four corners from -100 to 100 and six indices. The triangles 0-1-2 and 2-1-3 share the
    // diagonal between corners 1 and 2 and together cover the square.
    const std::string text = R"(model
vbuffer 0
floats -100 -100 0 1  100 -100 0 1  -100 100 0 1  100 100 0 1
ibuffer 0
shorts 0 1 2  2 1 3
attribute 0 0 0 16 4 3 4
indices 0 6 0 1 2
mesh
box 200 200 1
stream 0
part 0 0 1 0
material Wall shader_lit_projected
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";
    tools::render::SModelSource model;
    std::string error;
    // EXPECT is used instead of ASSERT because the function returns a value, and ASSERT can leave
    // only functions that return void.
    EXPECT_TRUE(tools::render::ParseModelSource(text, model, error)) << error;
    // These fields are set on the parsed model, so it has to happen between parsing and writing
    // for the file to contain them.
    for (tools::render::SMaterialSource& material : model.materials) {
        material.uFlags = 1;
        material.auWords8[1] = 4;
    }
    for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
    return bytes;
}

tools::render::SLightSource Light(const char* szName, float fGrey) {
    tools::render::SLightSource light;
    light.name = szName;
    light.iKind = 1;
    light.fFactor = 1.0f;
    // The loop variable is a reference to a whole array of four floats, so the writes reach the
    // light itself. Equal red, green and blue give grey, and the last component stays at 1.
    for (float(&colour)[4] : light.aafColours) {
        colour[0] = colour[1] = colour[2] = fGrey;
        colour[3] = 1.0f;
    }
    // Points the light straight down the y axis; the other two components keep their initial
    // values.
    light.afDirection[1] = -1.0f;
    return light;
}

class CameraImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so the objects created below are allocated after the global allocator is
        // installed.
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets a folder of its own name, so the files of one cannot be read by another.
        // Emptying it first clears what an aborted run may have left.
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        // The data device below sees just the scratch folder, so the built-in programs have to be
        // copied into it before the engine looks for them.
        for (const auto& entry : std::filesystem::directory_iterator(BUILTIN_PROGRAMS_DIR)) {
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), m_root / entry.path().filename());
        }
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(base::global::CStrId("data"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("data"),
                                                                 (m_root.string() + "/").c_str()));
        // Paths that name no device are read from here, which is how the room files written by Put
        // are found.
        pFiles->SetDefaultReadDevice(base::global::CStrId("data"));
        // The factory has to be in place before the first render resource is loaded.
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        // The structure holds pointers to members of the fixture, not copies. It must be withdrawn
        // before the fixture dies, and TearDown does that.
        m_access.piWidth = &m_iWidth;
        m_access.piHeight = &m_iHeight;
        m_access.pbFullScreen = &m_bFullScreen;
        m_access.pfnFrame = &Frame;
        // Set before the engine's Init, so that the device comes up at 64 by 48.
        CRenderSystem::SetScreenSettingsAccess(&m_access);
        m_pEngine = CEngine::GetInstance();
        m_pEngine->Init();
        ASSERT_NE(qvapi::windx9::GetDevice(), nullptr);
        m_pKeys = base::global::CGlobalRntStringsMng::GetInstance();
    }
    void TearDown() override {
        // Entities and their components go while the engine is still running, because the camera
        // component holds a camera item of the engine.
        base::mem::Delete(m_pEntity);
        for (CEntity* pEntity : m_registry.m_apEntities) base::mem::Delete(pEntity);
        // The registry is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        IEntityRegistry::Install(nullptr);
        CTeamManager::DestroyInstance();
        m_pEngine->Shutdown();
        CEngine::DestroyInstance();
        engine::render::CRenderableLists::DestroyInstance();
        CRenderSystem::DestroyInstance();
        engine::render::postprocess::CFilterTextureManager::DestroyInstance();
        // Withdraws the pointers to the width, the height and the full-screen flag that SetUp
        // handed out.
        CRenderSystem::SetScreenSettingsAccess(nullptr);
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        base::res::CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        // These resets clear state outside the fixture, so the next test starts from the same
        // screen and window settings.
        d3d9::test::ResetTestControls();
        ClearScreenSizes();
        ResetWindowLayer();
        base::global::CGlobalRntStringsMng::DestroyInstance();
        ShutdownTypeRegistry();
        // Comes after the file manager has dropped its device, when nothing reads from the folder
        // any more.
        std::filesystem::remove_all(m_root);
    }

    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = m_root / name;
        // The room files lie several folders deep, and an output stream does not create folders.
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps bytes that look like line ends unchanged on Windows. The stream is a
        // temporary, so the file is flushed and closed at the end of the statement, before the
        // engine reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The room: the square in light group 2, lit by the key light.
    void PutRoom() {
        tools::level::SSceneSource scene;
        std::vector<uint8_t> bytes;
        std::string error;
        // The names tie the three files together: RoomA_Box is also the name of the model file,
        // and KeyLight that of the entry in the light set.
        ASSERT_TRUE(tools::level::ParseSceneSource("model RoomA_Box 1 0 2\nlight KeyLight 4\n", &scene, &error) &&
                    tools::level::WriteSceneFile(scene, &bytes, &error))
            << error;
        Put(std::string(kRoom) + "RoomA.bqvsd", bytes);
        tools::render::SLightSetSource lights;
        // A grey above 0 gives the square some red, and the tests tell it from the black
        // background by that channel.
        lights.lights = {Light("KeyLight", 0.75f)};
        Put(std::string(kRoom) + "RoomA.bclgt", tools::render::WriteLightSet(lights));
        Put(std::string(kRoom) + "models/RoomA_Box.bcmdl", SquareFile());
    }
    // The camera entity: its component initialised 1000 in front of the origin.
    void MakeCamera() {
        m_pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("CameraMan"));
        // Creates the test's own component type, so its zoom key leads to the fixed-point
        // controller.
        m_pCamera = CreateComponent<CCameraComponent>(CImageCameraComponent::GetStaticType());
        ASSERT_NE(m_pCamera, nullptr);
        m_pCamera->Setup(m_pKeys->m_sCAMERA, 0, 0.0f);
        m_pEntity->AddComponent(m_pCamera);
        m_pEntity->UpdateComponentCache();
        CVector3D vPosition(0.0f, 0.0f, 1000.0f);
        CVector3D vDirection(0.0f, 0.0f, -1.0f);
        // The message carries objects as pointers, so both vectors are named locals that live
        // until OnMessage has returned.
        CVector3D* pPosition = &vPosition;
        CVector3D* pDirection = &vDirection;
        SComponentMessage message(m_pKeys->m_sCAMERA, CRntString("Init"), E_MESSAGE_SET);
        // The format has to match the arguments one by one: three floats and then two object
        // pointers. The far distance of 5000 leaves the square, 1000 away, well inside the view.
        message.m_Parameters.WriteFormat("fffoo", 60.0f, 10.0f, 5000.0f, pPosition, pDirection);
        ASSERT_EQ(m_pCamera->OnMessage(message), E_MESSAGE_HANDLED);
        // The camera item exists once the message is handled, and the frames below are drawn
        // through it.
        ASSERT_NE(m_pCamera->GetCameraItem(), nullptr);
    }
    // One camera update and one engine frame; the back buffer it presents.
    test::image::SImage DrawFrame() {
        // The camera goes first, so that the engine's update and drawing already use the position
        // of this frame and not that of the one before.
        m_pCamera->Update(0.1f);
        m_pEngine->Update(0.1f);
        m_pEngine->Render();
        m_pEngine->EndFrame();
        test::image::SImage image;
        image.uWidth = kWidth;
        image.uHeight = kHeight;
        d3d9::IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
        d3d9::IDirect3DSurface9* pBack = nullptr;
        // On failure the image goes back without pixels; the size check in the tests then reports
        // it before any pixel is compared.
        if (pDevice == nullptr || pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) != d3d9::D3D_OK)
            return image;
        EXPECT_TRUE(d3d9::test::ReadTarget(pDevice, pBack, image.rgba));
        // GetBackBuffer adds a reference to the surface, and keeping it would hold the device's
        // buffer past the shutdown.
        pBack->Release();
        return image;
    }
    // The red channel of the pixel.
    static int RedAt(const test::image::SImage& image, uint32_t x, uint32_t y) {
        // A pixel outside or an image of the wrong size gives -1. That fails both a check for 0
        // and a check for more than 0, so it cannot pass as black background.
        if (x >= kWidth || y >= kHeight || image.rgba.size() != size_t{kWidth} * kHeight * 4) return -1;
        // Four bytes per pixel, row after row with red first: pixel (32, 24) starts at byte (24 *
        // 64 + 32) * 4 = 6272.
        return image.rgba[(size_t{y} * kWidth + x) * 4];
    }

    std::filesystem::path m_root;
    int32_t m_iWidth = kWidth;
    int32_t m_iHeight = kHeight;
    bool m_bFullScreen = false;
    // Filled in SetUp with the addresses of the three members above.
    engine::render::SScreenSettingsAccess m_access;
    CEngine* m_pEngine = nullptr;
    const base::global::CGlobalRntStringsMng* m_pKeys = nullptr;
    CEntity* m_pEntity = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CImageRegistry m_registry;
};

}  // namespace

TEST_F(CameraImageTest, ARawChangeToAControllerOnTheRightMovesTheModelLeft) {
    PutRoom();
    MakeCamera();
    // The files must be on disk by now, so PutRoom comes before this call.
    m_pEngine->LoadSceneIntoSlot(0, "", "LevelA", "RoomA", false);
    // The dynamic controller starts held: set, it frames the square head on.
    auto* pCentre = dynamic_cast<CDynamicCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sDYNAMIC));
    // The unchecked cast holds because the component creates the test controller for the zoom key.
    auto* pRight = static_cast<CImageCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sZOOM));
    ASSERT_TRUE(pCentre != nullptr && pRight != nullptr);
    // Position and direction are both given, so the view matches the framing the component was
    // initialised with.
    pCentre->SetPosition(CVector3D(0.0f, 0.0f, 1000.0f));
    pCentre->SetDirection(CVector3D(0.0f, 0.0f, -1.0f));
    pRight->SetPriority(3);
    // Moves the camera 500 to the right without turning it, so the square has to shift to the left
    // in the image.
    pRight->m_vFrame = CVector3D(500.0f, 0.0f, 1000.0f);
    m_pCamera->ActivateCtrl(pCentre, true);
    const test::image::SImage centred = DrawFrame();
    ASSERT_EQ(centred.rgba.size(), size_t{kWidth} * kHeight * 4);
    // The square spans about a tenth of the width around the centre.
    EXPECT_GT(RedAt(centred, kWidth / 2, kHeight / 2), 0) << "the square at the centre";
    // Twelve pixels to either side is already past the square's edge, so black here shows that it
    // is centred and not just covering the middle.
    EXPECT_EQ(RedAt(centred, kWidth / 2 - 12, kHeight / 2), 0);
    EXPECT_EQ(RedAt(centred, kWidth / 2 + 12, kHeight / 2), 0);
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(CAMERA_GOLDEN_DIR, "camera_centred", centred, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;

    // The raw change jumps: the first frame already shows the new framing.
    m_pCamera->ActivateCtrl(pRight, true);
    // A single frame is drawn after the change. A gradual move would show a place in between, and
    // the empty centre rules out that the old view is still in use.
    const test::image::SImage moved = DrawFrame();
    EXPECT_EQ(RedAt(moved, kWidth / 2, kHeight / 2), 0) << "the centre is empty";
    int iLit = -1;
    // Scans the middle row up to the centre column, which is not included. If nothing is lit, iLit
    // keeps its -1 and the check below fails.
    for (uint32_t x = 0; x < kWidth / 2; ++x) {
        if (RedAt(moved, x, kHeight / 2) > 0) {
            iLit = int(x);
            break;
        }
    }
    EXPECT_GE(iLit, 0) << "the square left of centre";
    const test::image::SCompareResult movedResult =
        test::image::CompareWithGolden(CAMERA_GOLDEN_DIR, "camera_moved_left", moved, 2);
    EXPECT_TRUE(movedResult.bMatch) << movedResult.sMessage;
}

TEST_F(CameraImageTest, TheCombatCameraFramesThePlayerAndItsEnemy) {
    PutRoom();
    MakeCamera();
    m_pEngine->LoadSceneIntoSlot(0, "", "LevelA", "RoomA", false);
    // The player stands left of the square; the square stands for the enemy, forced into the
    // fight, its AI framing the square.
    CEntity* pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
    // The hero has a position and a size for the framing but no model, so the square is the one
    // thing visible in the image.
    pHero->StorePosition(CVector3D(-400.0f, 0.0f, 0.0f));
    pHero->SetDimensions(CVector3D(100.0f, 200.0f, 100.0f));
    CEntity* pEnemy = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Grunt01"));
    // Slot 0 is what GetPlayer returns, so the hero has to go there. The array also hands both
    // entities to TearDown for deletion.
    m_registry.m_apEntities[0] = pHero;
    m_registry.m_apEntities[1] = pEnemy;
    // Installed before the camera is told to follow "Hero", so that the name can be found.
    IEntityRegistry::Install(&m_registry);
    // The definition has to be registered before AddTestAI refers to it by name.
    test_support::RegisterTestDefinition("Framed");
    ASSERT_NE(test_support::AddTestAI(pEnemy, "Framed"), nullptr);
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    auto* pCombat = dynamic_cast<CCombatCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sCOMBAT));
    ASSERT_NE(pCombat, nullptr);
    // Forcing the enemy in gives the camera something to frame without having to play out a fight.
    pCombat->AddForcedEntity(pEnemy);
    m_pCamera->ActivateCtrl(pCombat, true);
    ASSERT_EQ(m_pCamera->GetTopCtrl(), pCombat);
    const test::image::SImage framed = DrawFrame();
    ASSERT_EQ(framed.rgba.size(), size_t{kWidth} * kHeight * 4);
    // The update inside DrawFrame could have taken the controller off the top; with an enemy to
    // frame it has to stay.
    EXPECT_EQ(m_pCamera->GetTopCtrl(), pCombat) << "something to frame";
    // Nothing stands right of the square: the view favours the right, so the square lies
    // right of the box centre, which is left of it.
    int iFirst = -1;
    int iLast = -1;
    // Finds the first and last lit column of the middle row. Both stay -1 if the square is out of
    // view.
    for (uint32_t x = 0; x < kWidth; ++x) {
        if (RedAt(framed, x, kHeight / 2) <= 0) continue;
        if (iFirst < 0) iFirst = int(x);
        iLast = int(x);
    }
    ASSERT_GE(iFirst, 0) << "the square is in view";
    // Comparing the sum with the full width avoids a halving that would round: columns 34 and 42
    // give 76, above 64, so their middle 38 lies right of 32.
    EXPECT_GT(iFirst + iLast, int(kWidth)) << "its middle right of the screen centre";
    // Column 63 has to be dark, otherwise the square could run on past the right edge of the
    // screen.
    EXPECT_LT(iLast, int(kWidth) - 1) << "and wholly in view";
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(CAMERA_GOLDEN_DIR, "camera_combat_framed", framed, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
}
