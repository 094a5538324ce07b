// The model updater's box drawn where its entity stands, through a camera, on
// the headless device: standing on the floor, turned by an "Invert Model
// Rotation" key, and painted red by a colour event; each compared with its
// golden image.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "engine/items/camera/Camera.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/model/SuccubusModelUpdater.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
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
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/device/TestDevice.h"
#include "tests/support/image/ImageCompare.h"
#include "tests/support/target/TargetDraw.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Side in pixels of the square device, target and screen. The camera's aspect of 1 and the byte
// offsets in Pixel() rely on it being square.
constexpr uint32_t kSize = 64;
// The margin allowed in golden comparisons, the same 2 that the pixel checks allow around 128.
constexpr uint32_t kTolerance = 2;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector and no error here, so a wrong path shows up later, when the program is needed.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "relax" keys "Invert Model Rotation" on frames 10 to 19.
const char* const kTurnClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Invert Model Rotation"
range 10 19
)";

// Renders the updater's model into an offscreen target and reads it back. The device lives for a
// whole suite, while the target, the shader file and the screen sizes are made anew for each test.
// A test places the model with Update() first and then calls Draw(), which draws the model as it
// stands and moves nothing.
class ModelUpdaterImageTest : public ModelWorld {
protected:
    // Runs once per suite. The derived character fixture inherits it, so that suite starts and
    // stops a device of its own.
    static void SetUpTestSuite() {
        ASSERT_TRUE(::test::device::StartDevice(kSize, kSize, ::test::device::EDrawing::E_PROGRAMS));
    }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    // The base set-up comes first because the shader is put into the file set the base class
    // holds. The name matches the program that TearDown() looks up and releases.
    void SetUp() override {
        ModelWorld::SetUp();
        m_Files.Put("shader_paint_projected_windx9.bshdat",
                    ReadFile(std::string(PROJECTED_PROGRAMS_DIR) + "/shader_paint_projected_windx9.bshdat"));
        SetScreenSizes(kSize, kSize, kSize, kSize);
        // The target is handed back through the pointer argument. The assertion ends the set-up on
        // failure, and the test body is then skipped.
        qvapi::windx9::AllocRenderTarget(kSize, kSize, 1, &m_pTarget);
        ASSERT_NE(m_pTarget, nullptr);
    }
    // Takes things down from the users to what they use: the world, then graphics items, programs,
    // device bindings, the target and last the render system. It also runs when SetUp() stopped at
    // its assertion.
    void TearDown() override {
        ModelWorld::TearDown();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        pPrograms->SetCurrentProgram(nullptr);
        // The program is looked up first because a test that failed before loading a model may
        // never have brought it in.
        if (pPrograms->FindProgram(CStrId("shader_paint_projected")) != nullptr) {
            pPrograms->ReleaseProgram(CStrId("shader_paint_projected"));
        }
        // A second flush, after the program has been released and before its manager is destroyed.
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        qvapi::core::CProgramManager::DestroyInstance();
        qvapi::windx9::BindVertexBuffer(nullptr);
        // The target is unbound before it is freed, so the device is not left pointing at released
        // memory.
        qvapi::windx9::BindRenderTarget(nullptr);
        qvapi::windx9::FreeRenderTarget(m_pTarget);
        qvapi::windx9::SetProgram(nullptr);
        // The queues are drained after the target is freed and the program is unset, so that
        // releases queued by those steps are covered too.
        qvapi::windx9::DrainReleaseQueues();
        ClearScreenSizes();
        engine::render::CRenderSystem::DestroyInstance();
    }

    // The updater's model through a camera 100 in front of (0, 10, 0), read back.
    test::image::SImage Draw() {
        namespace w = qvapi::windx9;
        // The camera looks straight along z at height 10. At distance 100 a 60 degree view spans 2
        // * 100 * tan(30) = 115.5 units over 64 pixels, about 0.55 pixels a unit. So y 0 lies 5.5
        // rows below the centre row 32, and x 20 lies about 11 columns right of column 32.
        engine::items::camera::CCamera camera(1);
        camera.Init();
        camera.Setup(60.0f, 1.0f, 1000.0f, CVector3D(0.0f, 10.0f, 100.0f));
        camera.SetAspect(1.0f);
        camera.LookAt(CVector3D(0.0f, 10.0f, 0.0f));
        camera.Refresh();
        engine::render::CRenderCamera* pRenderCamera = camera.GetRenderCamera();
        // EXPECT is used here because the ASSERT macros return without a value and this function
        // returns an image.
        EXPECT_TRUE(pRenderCamera != nullptr && pRenderCamera->GetGfxCamera() != nullptr);
        auto* pRender = static_cast<engine::render::CRenderModel*>(
            m_pUpdater->GetModel()->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
        EXPECT_TRUE(pRender != nullptr && pRender->IsReady());
        test::image::SImage image;
        // Gives an image with no bytes. Callers assert the size before they read a pixel, so the
        // test stops there and does not index an empty vector.
        if (pRender == nullptr || pRenderCamera == nullptr) return image;
        w::BindRenderTarget(m_pTarget);
        w::SetColorWriteEnable(true);
        // The background has to read 0 in the red channel, since the tests take a 0 there as "no
        // box at this pixel".
        w::SetClearColor(0x000000FF);
        w::ClearTarget(true, true, false);
        qvapi::draw::SDrawContext context;
        qvapi::draw::SDrawStateRecord state;
        qvapi::draw::SMatrixContext matrices;
        qvapi::draw::InitDrawContext(context);
        // The list is initialised and no light is added, so the expected values are plain material
        // colours: 0.5 * 255 gives 128.
        qvapi::draw::InitLightList(state.lights);
        state.bApplyMaterial = 1;
        // The state and the matrix context both take the same graphics camera, which belongs to
        // the local camera above and so must be used before that is released.
        state.pCamera = pRenderCamera->GetGfxCamera();
        matrices.pCamera = pRenderCamera->GetGfxCamera();
        // The context keeps pointers to these locals, so they have to stay in scope until
        // DrawMeshList() returns.
        context.pState = &state;
        context.pMatrices = &matrices;
        qvapi::draw::DrawMeshList(*pRender->GetGfxModel(), context);
        image = test::target::EndTargetDraw(m_pTarget, kSize, kSize);
        // Fixes the size at 64 * 64 * 4 = 16384 bytes, so the callers' size check tells a finished
        // draw from the early return above.
        image.rgba.resize(kSize * kSize * 4);
        camera.Release();
        return image;
    }
    // A mismatch is recorded without ending the test, so the later poses are still drawn and
    // compared.
    void ExpectGolden(const test::image::SImage& image, const char* szName) {
        const test::image::SCompareResult result =
            test::image::CompareWithGolden(MODEL_GOLDEN_DIR, szName, image, kTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }
    // Rows are stored one after another, four bytes a pixel with red first: (38, 32) starts at (32
    // * 64 + 38) * 4 = 8344. There is no range check, and the pointer is good only while the image
    // lives.
    static const uint8_t* Pixel(const test::image::SImage& image, uint32_t x, uint32_t y) {
        return &image.rgba[(y * kSize + x) * 4];
    }

    // Allocated in SetUp() and freed in TearDown(); Draw() clears it before each use.
    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
};

TEST_F(ModelUpdaterImageTest, BoxStandsTurnsAndTurnsRed) {
    MakeHeroWithUpdater(kTurnClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    // With this set, Update() also steps the model item, which brings its world position up to
    // date. Without it Draw() could show the model at its old place.
    Send("SetSynchronousUpdate", "b", 1);
    // The entity stands 50 up, the floor offset: the box's foot is on y 0.
    m_pHero->StorePosition(CVector3D(0.0f, m_pUpdater->GetFloorOffset(), 0.0f));
    // A step of zero time places the model while leaving the action at the time the test chose.
    m_pUpdater->Update(0.0f);
    const test::image::SImage standing = Draw();
    ASSERT_EQ(standing.rgba.size(), size_t(kSize * kSize * 4));
    // x 0 to 20 lies right of the centre column; y 0 is row 37.5, y 20 row 26.5.
    EXPECT_NEAR(Pixel(standing, 38, 32)[0], 128, 2);
    // Columns 26 and 38 lie six to either side of the centre column 32. A half turn swaps which of
    // the two is covered, so this pair tells the two poses apart.
    EXPECT_EQ(Pixel(standing, 26, 32)[0], 0);
    EXPECT_EQ(Pixel(standing, 38, 39)[0], 0);
    EXPECT_NEAR(Pixel(standing, 38, 36)[0], 128, 2);
    ExpectGolden(standing, "box_standing");

    // The key turns the drawn model by pi; the entity keeps its yaw.
    m_pAnim->SetActionTime(12.0f / 30.0f, false);
    m_pUpdater->Update(0.0f);
    EXPECT_EQ(m_pHero->GetDirection().y, 0.0f);
    const test::image::SImage turned = Draw();
    ASSERT_EQ(turned.rgba.size(), size_t(kSize * kSize * 4));
    EXPECT_NEAR(Pixel(turned, 26, 32)[0], 128, 2);
    EXPECT_EQ(Pixel(turned, 38, 32)[0], 0);
    ExpectGolden(turned, "box_turned");

    // Event 162 with (2, 0, 0, 1): clamped to pure red.
    m_pAnim->SetActionTime(0.0f, false);
    CProps colour;
    colour.SetString(CRntString("MaterialName"), "Body");
    colour.SetString(CRntString("PropertyName"), "Constant0Color");
    colour.SetFloat(CRntString("ColorR"), 2.0f);
    colour.SetFloat(CRntString("ColorG"), 0.0f);
    colour.SetFloat(CRntString("ColorB"), 0.0f);
    colour.SetFloat(CRntString("ColorA"), 1.0f);
    m_pUpdater->OnCallback(162, colour);
    m_pUpdater->Update(0.0f);
    const test::image::SImage red = Draw();
    ASSERT_EQ(red.rgba.size(), size_t(kSize * kSize * 4));
    // Full red means the 2.0 was held at 1. The green byte has to fall from 128 to 0, which shows
    // that the grey was replaced and not tinted.
    EXPECT_EQ(Pixel(red, 38, 32)[0], 255);
    EXPECT_EQ(Pixel(red, 38, 32)[1], 0);
    ExpectGolden(red, "box_red");
}

// The forms of Ilvaro's updater and the succubus's turn, drawn the same way.
class CharacterModelImageTest : public ModelUpdaterImageTest {
protected:
    // "Hero" of the turning class with the updater class under "MODELUPDATER".
    void MakeCharacter(const char* szUpdater) {
        // Links the classes made by name below.
        [[maybe_unused]] const CType* volatile apLinked[] = {CIlvaroModelUpdater::GetStaticType(),
                                                             CSuccubusModelUpdater::GetStaticType()};
        m_pClass = test_support::LoadClassSource(kTurnClass);
        ASSERT_NE(m_pClass, nullptr);
        m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
        // The cast is unchecked, as are the two below: each type name has to create a class that
        // fits the pointer, so szUpdater must name a kind of CModelUpdaterComponent.
        m_pAnim = static_cast<CAnimationComponent*>(AddComponent("CAnimationComponent", "ANIMATION"));
        m_pCallbacks = static_cast<CRecordingCallbacks*>(AddComponent("CRecordingCallbacks", "CALLBACKS"));
        m_pUpdater = static_cast<CModelUpdaterComponent*>(AddComponent(szUpdater, "MODELUPDATER"));
        m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
        Rebind();
        // Binding waits until all three components are attached, so that each can find its
        // siblings whatever order they were added in.
        for (CComponent* pComponent : m_pHero->GetComponents()) pComponent->BindSiblings();
        // Matches the DEFAULT at the end of the "relax" line in the class. SetAction("relax") in
        // the tests needs the actions made here.
        m_pAnim->PopulateActions("DEFAULT");
    }
};

TEST_F(CharacterModelImageTest, FormSwitchShowsTheWolfWhereTheNormalFormStood) {
    // The wolf form: the box painted red.
    std::string sWolf = BoxSource();
    // The replaced text is exactly 20 characters long. If the fixture's colour line changes,
    // find() fails and replace() throws, so the test cannot go on with a grey wolf.
    sWolf.replace(sWolf.find("colour 0.5 0.5 0.5 1"), 20, "colour 1 0 0 1");
    m_Files.Put("RoomA/wolf.bcmdl", BuildDrawableModel(sWolf));
    MakeCharacter("CIlvaroModelUpdater");
    auto* pForms = static_cast<CIlvaroModelUpdater*>(m_pUpdater);
    // The normal form goes in through LoadModel and the wolf through its own message, so both
    // models are held before the switch.
    ASSERT_EQ(Send("LoadModel", "s", "RoomA/box.bcmdl"), E_MESSAGE_HANDLED);
    ASSERT_EQ(Send("LoadAlternativeModel", "s", "RoomA/wolf.bcmdl"), E_MESSAGE_HANDLED);
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    Send("SetSynchronousUpdate", "b", 1);
    m_pHero->StorePosition(CVector3D(0.0f, pForms->GetFloorOffset(), 0.0f));
    pForms->Update(0.0f);
    const test::image::SImage normal = Draw();
    ASSERT_EQ(normal.rgba.size(), size_t(kSize * kSize * 4));
    EXPECT_NEAR(Pixel(normal, 38, 32)[0], 128, 2);

    pForms->SetCurrentModel(CIlvaroModelUpdater::kWolfForm);
    // The newly chosen form has to be placed by an update before it is drawn.
    pForms->Update(0.0f);
    // Index 1 is the alternative model. Draw() takes whatever GetModel() returns, so this makes
    // sure that the wolf is the one drawn.
    ASSERT_EQ(pForms->GetModel(), pForms->GetModelAt(1));
    const test::image::SImage wolf = Draw();
    ASSERT_EQ(wolf.rgba.size(), size_t(kSize * kSize * 4));
    // The box covers rows 26.5 to 37.5, so these rows sample it near the top, in the middle and
    // near the foot. With the empty pixels checked below, they show that the wolf fills the normal
    // form's place.
    for (uint32_t y : {28u, 32u, 36u}) {
        EXPECT_EQ(Pixel(wolf, 38, y)[0], 255) << y;
        EXPECT_EQ(Pixel(wolf, 38, y)[1], 0) << y;
    }
    EXPECT_EQ(Pixel(wolf, 26, 32)[0], 0);
    EXPECT_EQ(Pixel(wolf, 38, 39)[0], 0);
}

// Uses pixel checks without golden images: the box must change sides between frame 0 and frame 12.
TEST_F(CharacterModelImageTest, SuccubusDrawsTurnedByPiWhileTheKeyHolds) {
    MakeCharacter("CSuccubusModelUpdater");
    ASSERT_EQ(Send("LoadModel", "s", "RoomA/box.bcmdl"), E_MESSAGE_HANDLED);
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    m_pHero->StorePosition(CVector3D(0.0f, m_pUpdater->GetFloorOffset(), 0.0f));
    m_pUpdater->Update(0.0f);
    // The succubus never steps the model itself: the test does.
    m_pUpdater->GetModel()->Update(0.0f);
    const test::image::SImage standing = Draw();
    ASSERT_EQ(standing.rgba.size(), size_t(kSize * kSize * 4));
    EXPECT_NEAR(Pixel(standing, 38, 32)[0], 128, 2);
    EXPECT_EQ(Pixel(standing, 26, 32)[0], 0);

    m_pAnim->SetActionTime(12.0f / 30.0f, false);
    m_pUpdater->Update(0.0f);
    // The order matters: the updater sets the turned placement, then the model's own step carries
    // it into what is drawn.
    m_pUpdater->GetModel()->Update(0.0f);
    const test::image::SImage turned = Draw();
    ASSERT_EQ(turned.rgba.size(), size_t(kSize * kSize * 4));
    EXPECT_NEAR(Pixel(turned, 26, 32)[0], 128, 2);
    EXPECT_EQ(Pixel(turned, 38, 32)[0], 0);
}

}  // namespace
