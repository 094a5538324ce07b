// A skeletal model handle animated to a known frame and seen through a camera
// handle, drawn on the headless device with the projected paint program and
// compared with its golden image.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../../render/model/RenderModelFixture.h"
#include "engine/items/camera/Camera.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "graphics/camera/Camera.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/LightList.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "graphics/shaders/ShaderInfo.h"
#include "tests/support/device/TestDevice.h"
#include "tests/support/image/ImageCompare.h"
#include "tests/support/target/TargetDraw.h"
#include "tools/render/ModelSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::items::animation::CSkeletalModelAnimation;
using engine::items::camera::CCamera;
using engine::items::model::CSkeletalModel;
using engine::render::CRenderModel;

namespace rmodel_test {
namespace {

// Renders one skinned square twice, at frame 0 and at frame 15 of a slide, and checks single
// pixels before comparing the second image with a stored one. The fixture puts the model, the
// animation and the paint program into a file scope, from which the test fetches its resources by
// path. The handles drive the pose and the camera, while the drawing goes straight to the mesh
// list with a draw context built by hand. The device is shared by the suite; target, files and
// screen sizes are set up again for each test.
constexpr uint32_t kSize = 32;
constexpr uint32_t kTolerance = 2;

// Binary mode keeps newline translation from altering the program's bytes. A path that cannot be
// opened gives an empty vector and no error, so the caller cannot tell it from an empty file.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A red square 12 units wide at the origin of bone "Arm" (child of "Root").
const char* const kSquareSource = R"(model
vbuffer 0
floats -6 -6 0 1  6 -6 0 1  -6 6 0 1  6 6 0 1
ibuffer 0
shorts 0 1 2  2 1 3
attribute 0 0 0 16 4 3 4
indices 0 6 0 1 2
mesh
box 12 12 1
stream 0
part 0 0 1 1
material Paint shader_paint_projected
colour 1 0 0 1
draw 0 0
node 0 0 0  0 0 0  1 1 1
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
bone Arm Root 1 0
)";

// Arm moves along x from 0 to 20 over 30 frames (10 at frame 15, 0.5 s).
const char* const kSlideSource = R"(skeletalanimation
wrap 0
length 30
track Arm
curve translate.x 1 0   0 0.6666667 0   30 0.6666667 20
)";

class ModelImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(::test::device::StartDevice(kSize, kSize, ::test::device::EDrawing::E_PROGRAMS));
    }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void SetUp() override {
        // The stored name is the material's program name plus "_windx9.bshdat"; the name in the
        // model source, this entry and the release in TearDown have to stay in step.
        m_files.Put("shader_paint_projected_windx9.bshdat",
                    ReadFile(std::string(PROJECTED_PROGRAMS_DIR) + "/shader_paint_projected_windx9.bshdat"));
        tools::render::SModelSource model;
        std::string error;
        ASSERT_TRUE(tools::render::ParseModelSource(kSquareSource, model, error)) << error;
        // Drawable: pass mask 1, every entry's byte set.
        for (tools::render::SMaterialSource& material : model.materials) {
            material.uFlags = 1;
            material.auWords8[1] = 4;
        }
        for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
        m_files.Put("RoomA/square.bcmdl", bytes);
        m_files.Put("RoomA/slide.bcskla", BuildRenderFile(kSlideSource));
        SetScreenSizes(kSize, kSize, kSize, kSize);
        qvapi::windx9::AllocRenderTarget(kSize, kSize, 1, &m_pTarget);
        ASSERT_NE(m_pTarget, nullptr);
    }
    // Undoes the set-up from the users down to the resources: items first, then the program they
    // drew with, then the device bindings, and the target once nothing is bound to it.
    void TearDown() override {
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        pPrograms->SetCurrentProgram(nullptr);
        // A test that stopped before its model was loaded may have no such program, so the release
        // depends on the lookup.
        if (pPrograms->FindProgram(CStrId("shader_paint_projected")) != nullptr) {
            pPrograms->ReleaseProgram(CStrId("shader_paint_projected"));
        }
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::windx9::BindVertexBuffer(nullptr);
        qvapi::windx9::BindRenderTarget(nullptr);
        qvapi::windx9::FreeRenderTarget(m_pTarget);
        qvapi::windx9::SetProgram(nullptr);
        // Runs after the unbinding and the freeing above, so that whatever those steps queued for
        // release is gone before the next test or the device's stop.
        qvapi::windx9::DrainReleaseQueues();
        ClearScreenSizes();
        engine::render::CRenderSystem::DestroyInstance();
    }

    // The model's meshes through the camera into the cleared target, read back.
    test::image::SImage Draw(CRenderModel& model, const qvapi::camera::CCamera& camera) {
        namespace w = qvapi::windx9;
        w::BindRenderTarget(m_pTarget);
        w::SetColorWriteEnable(true);
        w::SetClearColor(0x000000FF);
        w::ClearTarget(true, true, false);
        qvapi::draw::SDrawContext context;
        qvapi::draw::SDrawStateRecord state;
        qvapi::draw::SMatrixContext matrices;
        qvapi::draw::InitDrawContext(context);
        qvapi::draw::InitLightList(state.lights);
        state.bApplyMaterial = 1;
        // The state record and the matrix context each hold a camera pointer, and both must name
        // the same camera. The context itself points at these locals, so it is good for this one
        // call only.
        state.pCamera = &camera;
        matrices.pCamera = &camera;
        context.pState = &state;
        context.pMatrices = &matrices;
        qvapi::draw::DrawMeshList(*model.GetGfxModel(), context);
        test::image::SImage image = test::target::EndTargetDraw(m_pTarget, kSize, kSize);
        // Guarantees the size Pixel indexes into: a short read-back is padded with zeros and fails
        // the colour checks instead of reading past the end.
        image.rgba.resize(kSize * kSize * 4);
        return image;
    }

    CLoaderScope m_loaders;
    CFileScope m_files;
    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
};

// Four bytes a pixel, rows of kSize from the top. Pixel (21, 16) starts at byte (16 * 32 + 21) * 4
// = 2132. The coordinates are not checked.
const uint8_t* Pixel(const test::image::SImage& image, uint32_t x, uint32_t y) {
    return &image.rgba[(y * kSize + x) * 4];
}

TEST_F(ModelImageTest, AnimatedModelThroughACameraMatchesItsGolden) {
    // Set up as a level camera is: 60 degrees, near 1 (kept at 10), far 1000,
    // 50 units in front of the model, looking at it.
    CCamera camera(1);
    camera.Init();
    camera.Setup(60.0f, 1.0f, 1000.0f, CVector3D(0.0f, 0.0f, 50.0f));
    camera.SetAspect(1.0f);
    camera.LookAt(CVector3D(0.0f, 0.0f, 0.0f));
    camera.Refresh();
    engine::render::CRenderCamera* pRenderCamera = camera.GetRenderCamera();
    ASSERT_NE(pRenderCamera, nullptr);
    ASSERT_NE(pRenderCamera->GetGfxCamera(), nullptr);

    CSkeletalModel model(2);
    model.Init();
    model.SetResource(m_files.Get("RoomA/square.bcmdl"));
    // GetInterface is asked for the class by name, and the static_cast relies on that string and
    // the cast type naming the same class.
    auto* pRender =
        static_cast<CRenderModel*>(model.GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
    ASSERT_NE(pRender, nullptr);
    ASSERT_TRUE(pRender->IsReady());
    CSkeletalModelAnimation slide(3);
    slide.Init();
    slide.SetResource(m_files.Get("RoomA/slide.bcskla"));
    model.AddToAnimation(&slide);

    // Frame 0: the square sits on the view's centre.
    slide.Play(0.0f, true);
    // A zero step evaluates the pose at the time Play has just set without moving past it. Without
    // the update the bones would still hold the earlier pose when the meshes are drawn.
    model.Update(0.0f);
    const test::image::SImage still = Draw(*pRender, *pRenderCamera->GetGfxCamera());
    EXPECT_EQ(Pixel(still, kSize / 2, kSize / 2)[0], 255);

    // Frame 15: Arm at x = 10, the square right of the centre, which is black.
    slide.Play(0.5f, true);
    model.Update(0.0f);
    const test::image::SImage moved = Draw(*pRender, *pRenderCamera->GetGfxCamera());
    // Half the view is 50 tan 30 = 28.87 units wide. At frame 0 the square spans x -6 to 6, pixels
    // 12.7 to 19.3, and covers pixel 14. At frame 15 it spans 4 to 16, pixels 18.2 to 24.9, and
    // has left it.
    EXPECT_EQ(Pixel(moved, kSize / 2 - 2, kSize / 2)[0], 0);
    // x = 10 on a half width of 50 tan 30 lands at clip x 0.35, pixel 21.5.
    EXPECT_EQ(Pixel(moved, 21, kSize / 2)[0], 255);
    // Only the moved image has a golden. The exact pixel checks before it tell a wrong pose from a
    // small difference in rasterising, which the tolerance absorbs.
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(MODELS_GOLDEN_DIR, "model_through_camera", moved, kTolerance);
    EXPECT_TRUE(result.bMatch) << result.sMessage;

    // The handles are released here, while device and managers are still up, so the flush in
    // TearDown finds the items already given up.
    model.Release();
    slide.Release();
    camera.Release();
}

}  // namespace
}  // namespace rmodel_test
