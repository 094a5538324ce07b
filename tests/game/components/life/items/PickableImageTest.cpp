// A pick-up's fade drawn on the headless device: the box model painted by its
// material "Material", whose constant colour the pick-up writes, through a
// camera; a second left of its living time draws the box at half alpha.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "engine/items/camera/Camera.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/life/items/PickableComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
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

namespace {

// Runs a pick-up component on a skeletal box model, draws the model twice into a 64 x 64 render
// target and checks single pixels, once before the fade and once inside it. The suite starts the
// device once; each test then gets its own files, program, target and entities, and TearDown takes
// them apart in a set order. State flows from the pick-up's Update to the model's material,
// through Draw to the target, and back as an image in system memory. The entity called the hero
// carries the pick-up here, while a second entity plays the player.
constexpr uint32_t kSize = 64;
constexpr uint32_t kTolerance = 2;

// Reads the whole file as raw bytes. A file that can't be opened gives an empty vector rather than
// an error, so a wrong path shows up later, when the program is needed.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* const kBoxClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

class PickableImageTest : public ModelWorld {
protected:
    static void SetUpTestSuite() {
        // The device outlives the single test, so whatever a test leaves bound or queued on it
        // would reach the next one; that is why TearDown unbinds and drains so much.
        ASSERT_TRUE(::test::device::StartDevice(kSize, kSize, ::test::device::EDrawing::E_PROGRAMS));
    }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void SetUp() override {
        ModelWorld::SetUp();
        // The program's bytes come from the build's folder and go into the test's own file set
        // under the bare name, next to the model.
        m_Files.Put("shader_paint_projected_windx9.bshdat",
                    ReadFile(std::string(PROJECTED_PROGRAMS_DIR) + "/shader_paint_projected_windx9.bshdat"));
        // The box with its body's material named as the pick-ups' models name it.
        std::string sBox = BoxSource();
        // Each search starts again at the front. That ends, because the new text "material
        // Material" does not itself contain "material Body". The 13 is the length of "material
        // Body".
        for (size_t at = sBox.find("material Body"); at != std::string::npos; at = sBox.find("material Body"))
            sBox.replace(at, 13, "material Material");
        // Built after the renaming, since the material's name goes into the model's bytes and the
        // pick-up looks its material up by that name.
        m_Files.Put("RoomA/pickup.bcmdl", BuildDrawableModel(sBox));
        SetScreenSizes(kSize, kSize, kSize, kSize);
        qvapi::windx9::AllocRenderTarget(kSize, kSize, 1, &m_pTarget);
        ASSERT_NE(m_pTarget, nullptr);
    }
    void TearDown() override {
        // Null when the test stopped before it made the player.
        if (m_pPlayer != nullptr) base::mem::Delete(m_pPlayer);
        ModelWorld::TearDown();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        // The program is taken out of use before it is released, so the manager does not keep a
        // released program as its current one.
        pPrograms->SetCurrentProgram(nullptr);
        // A test that stopped before the model loaded may have no such program, so it is looked up
        // before the release.
        if (pPrograms->FindProgram(CStrId("shader_paint_projected")) != nullptr) {
            pPrograms->ReleaseProgram(CStrId("shader_paint_projected"));
        }
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::windx9::BindVertexBuffer(nullptr);
        // The target is unbound before it is freed, or the device would still hold a target that
        // is gone.
        qvapi::windx9::BindRenderTarget(nullptr);
        qvapi::windx9::FreeRenderTarget(m_pTarget);
        qvapi::windx9::SetProgram(nullptr);
        // The queues are drained last among the device calls, so that what the calls above have
        // put there is let go before the next test.
        qvapi::windx9::DrainReleaseQueues();
        ClearScreenSizes();
        engine::render::CRenderSystem::DestroyInstance();
    }

    // The updater's model through a camera 100 in front of (0, 10, 0), read back.
    test::image::SImage Draw() {
        namespace w = qvapi::windx9;
        engine::items::camera::CCamera camera(1);
        camera.Init();
        camera.Setup(60.0f, 1.0f, 1000.0f, CVector3D(0.0f, 10.0f, 100.0f));
        camera.SetAspect(1.0f);
        camera.LookAt(CVector3D(0.0f, 10.0f, 0.0f));
        camera.Refresh();
        engine::render::CRenderCamera* pRenderCamera = camera.GetRenderCamera();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and Draw has
        // to return an image. The plain null test further down does the leaving.
        EXPECT_TRUE(pRenderCamera != nullptr && pRenderCamera->GetGfxCamera() != nullptr);
        auto* pRender = static_cast<engine::render::CRenderModel*>(
            m_pUpdater->GetModel()->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
        EXPECT_TRUE(pRender != nullptr && pRender->IsReady());
        test::image::SImage image;
        // The image returned here is empty, and callers tell a failed draw by its size.
        if (pRender == nullptr || pRenderCamera == nullptr) return image;
        w::BindRenderTarget(m_pTarget);
        w::SetColorWriteEnable(true);
        // Black with full alpha: a pixel the box doesn't cover reads back with alpha 255, so a
        // lower alpha can come from the box alone.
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
        // The context holds plain pointers to the two locals, which therefore have to live until
        // DrawMeshList returns.
        context.pState = &state;
        context.pMatrices = &matrices;
        qvapi::draw::DrawMeshList(*pRender->GetGfxModel(), context);
        image = test::target::EndTargetDraw(m_pTarget, kSize, kSize);
        // Brings the buffer to 64 * 64 * 4 = 16384 bytes even if the read-back gave fewer, so that
        // Pixel stays inside it.
        image.rgba.resize(kSize * kSize * 4);
        camera.Release();
        return image;
    }
    // Rows lie one after another with four bytes a pixel: (38, 32) starts at (32 * 64 + 38) * 4 =
    // 8344. There is no range check, so x and y must be below 64 and the image must have its full
    // size.
    static const uint8_t* Pixel(const test::image::SImage& image, uint32_t x, uint32_t y) {
        return &image.rgba[(y * kSize + x) * 4];
    }

    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
    CEntity* m_pPlayer = nullptr;
};

// The clock runs 1.5 s, then 1.25 s, then 0.5 s. The first picture is taken with more than a
// second left and the second with half a second left, where alpha equals the time left.
TEST_F(PickableImageTest, HalfASecondLeftDrawsTheBoxAtHalfAlpha) {
    MakeHeroWithUpdater(kBoxClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/pickup.bcmdl"), CRntString()));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    Send("SetSynchronousUpdate", "b", 1);
    // Raised by the model's floor offset.
    m_pHero->StorePosition(CVector3D(0.0f, m_pUpdater->GetFloorOffset(), 0.0f));
    m_pHero->SetDimensions(CVector3D(20.0f, 20.0f, 20.0f));
    // The player stands far off: the pick-up stays and runs out its time.
    m_pPlayer = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Player"));
    m_pPlayer->SetDimensions(CVector3D(20.0f, 20.0f, 20.0f));
    m_pPlayer->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
    m_Registry.m_pPlayer = m_pPlayer;

    auto* pPickable = static_cast<CPickableComponent*>(AddComponent("CPickableComponent", "PICKABLE"));
    ASSERT_NE(pPickable, nullptr);
    // The pick-up joined an entity whose components were already bound, so they are bound again
    // before the first use.
    Rebind();
    pPickable->Reset();
    SComponentMessage living(CRntString("PICKABLE"), CRntString("LivingTime"), E_MESSAGE_SET);
    living.m_Parameters.WriteFormat("f", 1.5f);
    ASSERT_EQ(pPickable->OnMessage(living), E_MESSAGE_HANDLED);

    m_pUpdater->Update(0.0f);
    // 1.5 - 0.25 leaves 1.25 s, still outside the last second, so the material keeps its colour.
    pPickable->Update(0.25f);
    const test::image::SImage full = Draw();
    // Stops the test on the empty image of a failed draw, before Pixel would index into it.
    ASSERT_EQ(full.rgba.size(), size_t(kSize * kSize * 4));
    const uint8_t* pFull = Pixel(full, 38, 32);
    EXPECT_NEAR(pFull[0], 128, 2) << "before its last second the model keeps its own colour";
    EXPECT_EQ(pFull[3], 255);

    // 1.25 - 0.75 leaves 0.5 s. These values are exact in binary, so no rounding creeps into the
    // alpha.
    pPickable->Update(0.75f);
    ASSERT_FLOAT_EQ(pPickable->GetLivingTime(), 0.5f);
    m_pUpdater->Update(0.0f);
    const test::image::SImage half = Draw();
    ASSERT_EQ(half.rgba.size(), size_t(kSize * kSize * 4));
    // The same pixel as in the first picture, so the difference comes from the fade and not from
    // the place.
    const uint8_t* pHalf = Pixel(half, 38, 32);
    EXPECT_EQ(pHalf[0], 255) << "white";
    EXPECT_EQ(pHalf[1], 255);
    EXPECT_EQ(pHalf[2], 255);
    // Half of 255 is 127.5, which may land on either neighbour, hence the margin. The colour stays
    // at 255 and is not darkened by the black behind it, which shows that the target holds the
    // written colour and alpha unblended.
    EXPECT_NEAR(pHalf[3], 128, 2) << "half alpha";
    // Six columns left of the middle, where the box does not reach, while column 38 lies on it.
    EXPECT_EQ(Pixel(half, 26, 32)[3], 255) << "the background stays opaque";
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(PICKABLE_GOLDEN_DIR, "pickup_half_alpha", half, kTolerance);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
    // This entity is the pick-up. A taken or expired pick-up is frozen, so this shows it was still
    // there when drawn.
    EXPECT_FALSE(m_pHero->IsFrozen());
}

}  // namespace
