// The 3D model view drawn on the headless 64 x 48 device: a view on the stage
// "3D" (slot 3) inside a panel on "Up" (slot 2) takes the middle half of the
// screen as its slot's viewport and shows its main entity, an inline model (a
// red square of side 200 painted by the projected paint program), 1000 units
// in front of the stage's camera, in the empty scene "ViewRoom" of "c50_gui".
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
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Model3D.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/gui/TestGUI.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/level/SceneSource.h"
#include "tools/render/ModelSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::render::CRenderSystem;

namespace {

// The same two numbers size the device, the image that is read back and the bounds in RedAt(), so
// they have to change together. The pixel positions in the test and the golden image depend on
// them too.
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
// Used both as the place the file is written to under m_root and as the path given to the view, so
// the two cannot drift apart.
constexpr const char* kModel = "models/viewsquare.bcmdl";

// Handed to the render system as its frame callback; it gives the same value for each frame.
int Frame() { return 1; }

// A red square of side 200 centred on the origin in the z = 0 plane.
std::vector<uint8_t> SquareFile() {
    // The four corners lie at -100 and 100, which gives the side of 200, and the six indices make
    // two triangles that share the edge between corners 1 and 2.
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
material Paint shader_paint_projected
colour 1 0 0 1
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";
    // EXPECT is used here because the ASSERT macros need a function that returns nothing. After a
    // failed parse the function therefore still goes on and returns whatever bytes there are.
    tools::render::SModelSource model;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(text, model, error)) << error;
    // These fields are set between parsing and writing, so that they end up in the bytes of the
    // model file.
    for (tools::render::SMaterialSource& material : model.materials) {
        material.uFlags = 1;
        material.auWords8[1] = 4;
    }
    for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
    return bytes;
}

// Brings up the real engine over a scratch directory that serves as its only data device, with the
// GUI and the game manager on top. A test first writes its files with Put(), then builds its
// objects and draws with DrawFrame(), which gives back the pixels.
class Model3DDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The allocator comes first because the steps below already allocate through
        // base::mem::New.
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        m_root = std::filesystem::current_path() / "scratch" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run are removed first; besides being stale, they would make
        // copy_file() below fail, as it does not overwrite.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        // The shader programs are copied next to the files of the test, so that one device can
        // serve both.
        for (const auto& entry : std::filesystem::directory_iterator(BUILTIN_PROGRAMS_DIR))
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), m_root / entry.path().filename());
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(base::global::CStrId("data"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("data"),
                                                                 (m_root.string() + "/").c_str()));
        // With a default read device, relative paths such as kModel resolve inside m_root. This is
        // in place before the engine is initialised.
        pFiles->SetDefaultReadDevice(base::global::CStrId("data"));
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        // The engine is given the addresses of members and not their values, so the fixture must
        // outlive that use; TearDown() takes the access back with a null pointer.
        m_access.piWidth = &m_iWidth;
        m_access.piHeight = &m_iHeight;
        m_access.pbFullScreen = &m_bFullScreen;
        m_access.pfnFrame = &Frame;
        CRenderSystem::SetScreenSettingsAccess(&m_access);
        m_pEngine = CEngine::GetInstance();
        m_pEngine->Init();
        // A failed ASSERT in SetUp() makes the test body be skipped, so the test can rely on
        // having a device.
        ASSERT_NE(qvapi::windx9::GetDevice(), nullptr);
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        m_gui.Install();
        m_pGui = GUI::CGUIManager::GetInstance();
        CGameManager::GetInstance();
    }
    // Goes roughly backwards: the GUI, the game and the script state, then the engine and the
    // render singletons, then resources before the files they were read from. The singletons are
    // destroyed so that the next test in the process starts with new ones. The directory is
    // deleted last, when no device refers to it any more.
    void TearDown() override {
        m_gui.Remove();
        CGameManager::DestroyInstance();
        DestroyScriptState();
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
        base::global::CGlobalRntStringsMng::DestroyInstance();
        ShutdownTypeRegistry();
        std::filesystem::remove_all(m_root);
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when Put() returns.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The empty room the view loads.
    void PutRoom() {
        tools::level::SSceneSource scene;
        std::vector<uint8_t> bytes;
        std::string error;
        // Writing is attempted just when parsing has succeeded, so the message shown belongs to
        // the step that failed.
        ASSERT_TRUE(tools::level::ParseSceneSource("", &scene, &error) &&
                    tools::level::WriteSceneFile(scene, &bytes, &error))
            << error;
        // The directory and the file share the scene's name, which is the value the test later
        // gives to "GUIScene".
        Put("maps/levels/c50_gui/ViewRoom/ViewRoom.bqvsd", bytes);
    }
    // Runs one whole frame in the order the parts depend on: the GUI is refreshed, the engine
    // updates and renders, and the back buffer is read after the frame has ended. If there is no
    // device or no back buffer, the image has its sizes but no pixels, so a caller has to check
    // the length of rgba first.
    test::image::SImage DrawFrame() {
        m_pGui->RefreshRoot();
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
        // GetBackBuffer() adds a reference to the surface, which has to be given back here.
        pBack->Release();
        return image;
    }
    static int RedAt(const test::image::SImage& image, uint32_t x, uint32_t y) {
        // A pixel that cannot be read gives -1, so a check for 0 fails too instead of taking a
        // missing image for a black one.
        if (x >= kWidth || y >= kHeight || image.rgba.size() != size_t{kWidth} * kHeight * 4) return -1;
        // Rows follow one another with four bytes per pixel and red first: pixel (32, 24) starts
        // at (24 x 64 + 32) x 4 = 6272.
        return image.rgba[(size_t{y} * kWidth + x) * 4];
    }

    std::filesystem::path m_root;
    int32_t m_iWidth = kWidth;
    int32_t m_iHeight = kHeight;
    bool m_bFullScreen = false;
    engine::render::SScreenSettingsAccess m_access;
    CEngine* m_pEngine = nullptr;
    test::CTestGUI m_gui;
    GUI::CGUIManager* m_pGui = nullptr;
};

}  // namespace

TEST_F(Model3DDrawTest, TheViewDrawsItsModelInItsViewport) {
    // Both files are on disk before the view is made, since the view loads them by path.
    PutRoom();
    Put(kModel, SquareFile());
    m_pGui->ShowStage("Up");
    m_pGui->ShowStage("3D");
    auto* pPanel = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pPanel->Init(CRntString("Panel"), nullptr);
    pPanel->SetStage(2);
    ASSERT_TRUE(m_pGui->GetRoot()->AddChild(pPanel));
    // The values go in through Init(), so the view is in inline mode from the start, before it has
    // a parent or a scene.
    CProps props;
    props.AddString(CRntString("InlineDefModelPath"), kModel);
    props.AddFloat(CRntString("DefaultCenterToFloorDist"), 0.0f);
    props.AddFloat(CRntString("CurrentModelDistance"), 1000.0f);
    auto* pView = base::mem::New<GUI::CModel3D>(base::mem::E_ALLOC_GUI);
    pView->Init(CRntString("ModelView"), &props);
    EXPECT_EQ(pView->GetDefMode(), GUI::CModel3D::E_DEF_INLINE);
    pView->SetStage(3);
    pView->SetPos(CVector2D(0.25f, 0.25f));
    pView->SetSize(CVector2D(0.5f, 0.5f));
    ASSERT_TRUE(pPanel->AddChild(pView));
    pView->SetStringProperty(CRntString("GUIScene"), "ViewRoom");

    // The first frame lets the view build its entity and set its viewport; its picture is not
    // used. The frame drawn later is the one compared.
    DrawFrame();
    ASSERT_NE(pView->GetMainEntity(), nullptr) << "the inline model's entity";
    d3d9::D3DVIEWPORT9 viewport;
    m_pEngine->GetSceneSlotViewport(3, viewport);
    EXPECT_EQ(viewport.X, 16u);
    // The GUI's heights are in the stage's width units (H / W = 0.75), about the centre.
    EXPECT_EQ(viewport.Y, 15u);
    // Across, 0.25 x 64 = 16 and 0.5 x 64 = 32. Down, the rows run from 15 to 33, with row 24 in
    // the middle, half of the 48.
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 19u);
    const test::image::SImage drawn = DrawFrame();
    ASSERT_EQ(drawn.rgba.size(), size_t{kWidth} * kHeight * 4);
    EXPECT_GT(RedAt(drawn, kWidth / 2, kHeight / 2), 200) << "the square at the view's centre";
    EXPECT_EQ(RedAt(drawn, 4, 4), 0) << "nothing outside the view";
    // The pixel (20, 24) lies inside the viewport, whose columns run from 16 to 47, but to the
    // left of the square.
    EXPECT_EQ(RedAt(drawn, kWidth / 2 - 12, kHeight / 2), 0) << "a square, not the whole view";
    // The single pixels above pin down place and colour; this compares the whole frame.
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(MODEL_GOLDEN_DIR, "model_view_square", drawn, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
}
