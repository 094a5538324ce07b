// The flying book's colour drawn on the headless device: the box fixture with
// its material renamed "OB_FlyingBook", tinted by the book's mode changes and
// compared with golden images.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/global/RntString.h"
#include "engine/items/camera/Camera.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/enemies/books/AIFlyingBookChaseState.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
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
#include "tests/game/components/movement/model/ModelTestWorld.h"
#include "tests/support/device/TestDevice.h"
#include "tests/support/image/ImageCompare.h"
#include "tests/support/target/TargetDraw.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
using Mode = CAIFlyingBookChaseState::EFlyingBookMode;

namespace {

// Draws a one-material box model on a headless device and checks that the mode of a chase state
// tints it. The fixture loads the shader program and the renamed model into the test files, then
// allocates an off-screen target. Draw renders the hero's model into that target through a fresh
// camera and reads the pixels back, and the checks sample single pixels or compare the whole image
// with a golden file. The target, the model's render item and the state live across draws, so what
// SetMode changes shows in the next picture. Teardown has to release all of this in a fixed order.
constexpr uint32_t kSize = 64;
constexpr uint32_t kTolerance = 2;

// A file that can't be opened gives an empty vector, not an error, because the iterator of a
// failed stream equals the end iterator at once. Binary mode keeps line-end bytes as they are.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A single looping pose is enough here: the test sets "relax" and afterwards changes nothing but
// the colour.
const char* const kBookClass = R"(
class FlyingBookA
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Holds the target and the state whose mode colours the hero's model. The device belongs to the
// suite, while the target, the files and the programs are set up again for each test.
class FlyingBookImageTest : public ModelWorld {
protected:
    static void SetUpTestSuite() {
        // The device is started with programs enabled because the picture comes from the shader
        // put into the files in SetUp. Its size matches the render target made there.
        ASSERT_TRUE(::test::device::StartDevice(kSize, kSize, ::test::device::EDrawing::E_PROGRAMS));
    }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void SetUp() override {
        ModelWorld::SetUp();
        m_Files.Put("shader_paint_projected_windx9.bshdat",
                    ReadFile(std::string(PROJECTED_PROGRAMS_DIR) + "/shader_paint_projected_windx9.bshdat"));
        std::string sBook = BoxSource();
        // "material Body" is 13 characters long, which is the length replaced. The new text
        // doesn't contain the searched one, so searching again from the start ends once the last
        // occurrence is renamed.
        for (size_t at = sBook.find("material Body"); at != std::string::npos; at = sBook.find("material Body"))
            sBook.replace(at, 13, "material OB_FlyingBook");
        m_Files.Put("RoomA/book.bcmdl", BuildDrawableModel(sBook));
        SetScreenSizes(kSize, kSize, kSize, kSize);
        qvapi::windx9::AllocRenderTarget(kSize, kSize, 1, &m_pTarget);
        // Without a target neither drawing nor reading back can work, so the test stops here.
        ASSERT_NE(m_pTarget, nullptr);
    }
    void TearDown() override {
        // The state was initialised with the hero, so it goes before the world that owns the hero
        // is torn down.
        m_pState.reset();
        ModelWorld::TearDown();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        // The program is unset as the current one before it is released, so that the manager
        // doesn't keep a released program selected. The lookup covers a test that stopped before
        // the program was loaded.
        pPrograms->SetCurrentProgram(nullptr);
        if (pPrograms->FindProgram(CStrId("shader_paint_projected")) != nullptr) {
            pPrograms->ReleaseProgram(CStrId("shader_paint_projected"));
        }
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::windx9::BindVertexBuffer(nullptr);
        // The target is unbound before it is freed, so the device isn't left drawing into freed
        // memory. The release queues are drained last, after everything that could still add to
        // them.
        qvapi::windx9::BindRenderTarget(nullptr);
        qvapi::windx9::FreeRenderTarget(m_pTarget);
        qvapi::windx9::SetProgram(nullptr);
        qvapi::windx9::DrainReleaseQueues();
        ClearScreenSizes();
        engine::render::CRenderSystem::DestroyInstance();
    }

    // The book's model through a camera 100 in front of (0, 10, 0), read back.
    test::image::SImage Draw() {
        namespace w = qvapi::windx9;
        // A zero time step brings the model up to date with the latest mode and position without
        // advancing the animation, so the pose stays the same from picture to picture.
        m_pUpdater->Update(0.0f);
        engine::items::camera::CCamera camera(1);
        camera.Init();
        camera.Setup(60.0f, 1.0f, 1000.0f, CVector3D(0.0f, 10.0f, 100.0f));
        camera.SetAspect(1.0f);
        // From z 100 the camera looks level at a point 100 away, well inside its near and far
        // planes of 1 and 1000. The aspect of 1 fits the square target.
        camera.LookAt(CVector3D(0.0f, 10.0f, 0.0f));
        camera.Refresh();
        engine::render::CRenderCamera* pRenderCamera = camera.GetRenderCamera();
        EXPECT_TRUE(pRenderCamera != nullptr && pRenderCamera->GetGfxCamera() != nullptr);
        auto* pRender = static_cast<engine::render::CRenderModel*>(
            m_pUpdater->GetModel()->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
        EXPECT_TRUE(pRender != nullptr && pRender->IsReady());
        test::image::SImage image;
        // EXPECT_TRUE doesn't leave the function, so this return keeps the null pointers from
        // being used. The caller notices through the empty image, whose size isn't 64 * 64 * 4 =
        // 16384 bytes.
        if (pRender == nullptr || pRenderCamera == nullptr) return image;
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
        state.pCamera = pRenderCamera->GetGfxCamera();
        matrices.pCamera = pRenderCamera->GetGfxCamera();
        // The context keeps plain pointers to these two locals, so both have to live until
        // DrawMeshList has returned. Both also get the same camera.
        context.pState = &state;
        context.pMatrices = &matrices;
        qvapi::draw::DrawMeshList(*pRender->GetGfxModel(), context);
        image = test::target::EndTargetDraw(m_pTarget, kSize, kSize);
        image.rgba.resize(kSize * kSize * 4);
        camera.Release();
        return image;
    }
    void ExpectGolden(const test::image::SImage& image, const char* szName) {
        const test::image::SCompareResult result =
            test::image::CompareWithGolden(BOOK_GOLDEN_DIR, szName, image, kTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }
    static const uint8_t* Pixel(const test::image::SImage& image, uint32_t x, uint32_t y) {
        // Four bytes a pixel, in rows of kSize: (38, 32) starts at byte (32 * 64 + 38) * 4 = 8344.
        // The pointer is valid as long as the image is, and the image must have its full size.
        return &image.rgba[(y * kSize + x) * 4];
    }
    static void ExpectColour(const test::image::SImage& image, float r, float g, float b) {
        const uint8_t* p = Pixel(image, 38, 32);
        // The margin absorbs rounding in the shader and the target: 0.5 gives 127.5, so bytes 125
        // to 130 pass, and 0.2 gives 51, so 49 to 53 pass.
        EXPECT_NEAR(p[0], r * 255.0f, 2.5f);
        EXPECT_NEAR(p[1], g * 255.0f, 2.5f);
        EXPECT_NEAR(p[2], b * 255.0f, 2.5f);
    }

    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
    std::unique_ptr<CAIFlyingBookChaseState> m_pState;
};

// The three pictures differ in nothing but the mode. The first is taken before SetMode is called
// and fixes the untinted grey that the other two are told apart from.
TEST_F(FlyingBookImageTest, TheBookDrawsInTheColourOfItsMode) {
    MakeHeroWithUpdater(kBookClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/book.bcmdl"), CRntString()));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    Send("SetSynchronousUpdate", "b", 1);
    m_pHero->StorePosition(CVector3D(0.0f, m_pUpdater->GetFloorOffset(), 0.0f));
    m_pState = std::make_unique<CAIFlyingBookChaseState>();
    m_pState->Init(m_pHero);

    const test::image::SImage plain = Draw();
    ASSERT_EQ(plain.rgba.size(), size_t(kSize * kSize * 4));
    ExpectColour(plain, 0.5f, 0.5f, 0.5f);

    m_pState->SetMode(Mode::LifeLeech, nullptr);
    const test::image::SImage life = Draw();
    ASSERT_EQ(life.rgba.size(), size_t(kSize * kSize * 4));
    ExpectColour(life, 0.2f, 0.9f, 0.2f);
    // Green is exactly 0 a little to the left of the sampled point, so a tint that filled the
    // whole target would fail here.
    EXPECT_EQ(Pixel(life, 26, 32)[1], 0);
    ExpectGolden(life, "book_lifeleech");

    // The mode changes straight from the leech to the invocation, without None between. The
    // expected colour is the invocation's own, so a tint mixed with the green before it would
    // fail.
    m_pState->SetMode(Mode::Invoke, nullptr);
    const test::image::SImage invoke = Draw();
    ASSERT_EQ(invoke.rgba.size(), size_t(kSize * kSize * 4));
    ExpectColour(invoke, 0.7f, 0.2f, 0.7f);
    ExpectGolden(invoke, "book_invoke");
}

}  // namespace
