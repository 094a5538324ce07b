// Render models drawn on the headless device: a constant colour, its fade,
// and a material shown by its switch parameter. The model is drawn into an
// off-screen target through the mesh drawing, read back and compared with
// the expected image under a per-channel tolerance.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "RenderModelFixture.h"
#include "base/res/ResManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/model/RenderModel.h"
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
#include "graphics/models/Model.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "graphics/shaders/ShaderInfo.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "tests/support/image/ImageCompare.h"
#include "tests/support/target/TargetDraw.h"
#include "tools/render/ModelSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CStrId;
using engine::render::CRenderModel;
using engine::spatial::CColor;

namespace rmodel_test {
namespace {

// Draws a model of two materials into a small off-screen target and checks the left and right
// halves of the picture separately. The device is started once for the suite, while each test gets
// its own files, target and model. SetUp writes a drawable model file, Load hands it to the render
// model, an update advances the colours, and Draw returns the pixels that ExpectHalves compares.
// Render parameters live in the global render system, which is destroyed after each test so that
// they do not carry over.
constexpr uint32_t kWidth = 16;
constexpr uint32_t kHeight = 8;
constexpr uint32_t kTolerance = 2;

// A file that cannot be opened gives an empty vector and no error of its own.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Left half one colour, right half another (RGBA8).
test::image::SImage Halves(const uint8_t aLeft[4], const uint8_t aRight[4]) {
    test::image::SImage image;
    image.uWidth = kWidth;
    image.uHeight = kHeight;
    image.rgba.resize(kWidth * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            // With a width of 16, columns 0 to 7 take the left colour and 8 to 15 the right one.
            const uint8_t* p = x < kWidth / 2 ? aLeft : aRight;
            // Four bytes a pixel, row by row: x = 8, y = 1 starts at byte (16 + 8) * 4 = 96.
            std::copy(p, p + 4, &image.rgba[(y * kWidth + x) * 4]);
        }
    }
    return image;
}

class RenderModelImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(::test::device::StartDevice(kWidth, kHeight, ::test::device::EDrawing::E_PROGRAMS));
    }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void SetUp() override {
        // The scope's scratch directory is the default read device, so the program file has to be
        // copied there before anything asks for it.
        m_files.Put("shader_paint_windx9.bshdat",
                    ReadFile(std::string(RMODEL_FIXTURE_PROGRAMS) + "/shader_paint_windx9.bshdat"));
        // The fixture made drawable: pass mask 1, no culling, every entry's byte set.
        const std::vector<uint8_t> source = ReadFile(std::string(RMODEL_FIXTURE_SOURCES) + "/paint2.src");
        // The changes are made to the parsed source in memory and written out as a new binary, so
        // paint2.src itself stays as it is.
        tools::render::SModelSource model;
        std::string error;
        ASSERT_TRUE(tools::render::ParseModelSource(std::string(source.begin(), source.end()), model, error)) << error;
        for (tools::render::SMaterialSource& material : model.materials) {
            material.uFlags = 1;
            material.auWords8[1] = 4;
        }
        for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
        m_files.Put("RoomA/paint2.bcmdl", bytes);
        SetScreenSizes(kWidth, kHeight, kWidth, kHeight);
        qvapi::windx9::AllocRenderTarget(kWidth, kHeight, 1, &m_pTarget);
        ASSERT_NE(m_pTarget, nullptr);
    }
    // The order matters: the model lets go of its item before the flush, the program is no longer
    // current before it is released, and the target is unbound before it is freed. It also runs
    // when SetUp stopped at a failed ASSERT.
    void TearDown() override {
        m_model.ReleaseGfxItem();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        pPrograms->SetCurrentProgram(nullptr);
        // The program is not there if the test ended before anything loaded it, so it is looked up
        // before the release.
        if (pPrograms->FindProgram(CStrId("shader_paint")) != nullptr)
            pPrograms->ReleaseProgram(CStrId("shader_paint"));
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::windx9::BindVertexBuffer(nullptr);
        qvapi::windx9::BindRenderTarget(nullptr);
        qvapi::windx9::FreeRenderTarget(m_pTarget);
        qvapi::windx9::SetProgram(nullptr);
        // Comes after the frees above, so that releases they have queued are carried out while the
        // device is still running.
        qvapi::windx9::DrainReleaseQueues();
        ClearScreenSizes();
        engine::render::CRenderSystem::DestroyInstance();
    }

    // A failed ASSERT in a helper leaves only the helper; the test body carries on after the call.
    void Load() {
        m_model.LoadResource(m_files.Get("RoomA/paint2.bcmdl"));
        ASSERT_TRUE(m_model.IsReady());
    }
    // The model's meshes drawn into the cleared target, read back.
    test::image::SImage Draw() {
        namespace w = qvapi::windx9;
        w::BindRenderTarget(m_pTarget);
        w::SetColorWriteEnable(true);
        // The low byte is alpha: a half that nothing is drawn on must read back as kBlack, {0, 0,
        // 0, 255}.
        w::SetClearColor(0x000000FF);
        w::ClearTarget(true, true, false);
        qvapi::draw::SDrawContext context;
        qvapi::draw::SDrawStateRecord state;
        qvapi::draw::SMatrixContext matrices;
        qvapi::camera::CCamera camera(1.0f);
        qvapi::draw::InitDrawContext(context);
        qvapi::draw::InitLightList(state.lights);
        state.bApplyMaterial = 1;
        matrices.pCamera = &camera;
        // The context keeps plain pointers to these locals, so they have to live until the draw
        // call returns. They are set after InitDrawContext, which could otherwise overwrite them.
        context.pState = &state;
        context.pMatrices = &matrices;
        qvapi::draw::DrawMeshList(*m_model.GetGfxModel(), context);
        test::image::SImage image = test::target::EndTargetDraw(m_pTarget, kWidth, kHeight);
        // Fixes the size at 16 * 8 * 4 = 512 bytes; a shorter read-back is filled up with zeros
        // and then fails the comparison by its pixels.
        image.rgba.resize(kWidth * kHeight * 4);
        return image;
    }
    void ExpectHalves(const test::image::SImage& image, const uint8_t aLeft[4], const uint8_t aRight[4]) {
        const test::image::SCompareResult result = test::image::CompareImages(Halves(aLeft, aRight), image, kTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }

    // Members are destroyed in reverse order: the model goes before the files that its resource
    // comes from, and the loaders go last, after the resource manager has shut down.
    CLoaderScope m_loaders;
    CFileScope m_files;
    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
    CRenderModel m_model;
};

constexpr uint8_t kBlack[4] = {0, 0, 0, 255};
constexpr uint8_t kRed[4] = {255, 0, 0, 255};
constexpr uint8_t kGreen[4] = {0, 255, 0, 255};
constexpr uint8_t kBlue[4] = {0, 0, 255, 255};
// Halfway from red to blue is 127.5 in both channels, so 127 and 128 are equally right; the
// tolerance of 2 accepts either.
constexpr uint8_t kPurple[4] = {128, 0, 128, 255};

TEST_F(RenderModelImageTest, ConstantColourAndItsFadeToBlue) {
    Load();
    m_model.Update(0.0f);
    ExpectHalves(Draw(), kRed, kBlack);
    const CStrId colour("Constant0Color");
    ASSERT_TRUE(m_model.FadeMaterialColorByName(CStrId("Paint"), colour, CColor(0, 0, 1, 1), 2.0f));
    // Update has already run once and would do nothing until the flag is cleared, so the later
    // steps are forced. One second of the two-second fade gives the half mix, the next one the
    // full blue.
    m_model.ForceUpdate(1.0f);
    ExpectHalves(Draw(), kPurple, kBlack);
    m_model.ForceUpdate(1.0f);
    ExpectHalves(Draw(), kBlue, kBlack);
}

TEST_F(RenderModelImageTest, SwitchMaterialShowsOnlyWithItsRenderParameter) {
    const struct {
        const char* szCase;
        bool bSet;
        float fValue;
        const uint8_t* pRight;
    } aCases[] = {{"no parameter", false, 0.0f, kBlack},
                  {"parameter 0", true, 0.0f, kBlack},
                  {"parameter 1", true, 1.0f, kGreen}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        // A new render system for each case, so that no parameter is left from the case before.
        engine::render::CRenderSystem::DestroyInstance();
        // Set before Load, because the enabled states are checked straight after it, ahead of any
        // update.
        if (c.bSet) engine::render::CRenderSystem::GetInstance()->SetRenderParam("ShowGate", c.fValue);
        Load();
        EXPECT_TRUE(m_model.IsMaterialEnabled(0));
        // Compares addresses, not colours: the row that expects the green array is the one in
        // which the switch material must be on.
        EXPECT_EQ(m_model.IsMaterialEnabled(1), c.pRight == kGreen);
        m_model.Update(0.0f);
        ExpectHalves(Draw(), kRed, c.pRight);
    }
}

}  // namespace
}  // namespace rmodel_test
