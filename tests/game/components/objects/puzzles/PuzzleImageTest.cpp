// The puzzles drawn on the headless device through a camera: a magnetic box's
// "madera" and "metal" materials tinted green, and an emitter's ray drawn as
// one segment from the emitter to the wall it faces, its end effect riding the
// segment's far node. Each compared with its golden image.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "engine/items/camera/Camera.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/puzzles/PuzzleBoxComponent.h"
#include "game/components/objects/puzzles/PuzzleRayComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/fx/FXAttachmentModelNode.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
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
#include "tools/level/CollisionSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Side in pixels of the device, the screen sizes and the render target. The columns and rows read
// in the tests are worked out for 64, so they change with it.
constexpr uint32_t kSize = 64;
constexpr uint32_t kTolerance = 2;

// A file that cannot be opened gives an empty vector and no error here.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A box front of two quads 20 high standing on y 0: "madera" from x -20 to 0, "metal" from 0 to 20, both grey.
const char* const kBoxSource = R"(
model
vbuffer 0
floats -20 0 0 1  0 0 0 1  -20 20 0 1  0 20 0 1
vbuffer 0
floats 0 0 0 1  20 0 0 1  0 20 0 1  20 20 0 1
ibuffer 0
shorts 0 1 2  2 1 3  0 2 1  2 3 1
attribute 0 0 0 16 4 3 4
attribute 1 0 0 16 4 3 4
indices 0 12 0 1 2
mesh
box 20 20 1
stream 0
part 0 0 1 0
mesh
box 20 20 1
stream 1
part 0 0 1 0
material madera shader_paint_projected
colour 0.5 0.5 0.5 1
material metal shader_paint_projected
colour 0.5 0.5 0.5 1
draw 0 0
draw 1 1
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";

// The ray segment: a band 6 high whose first two corners ride "DC_Start" and
// whose last two ride "DC_End" (a position's z is its bone), yellow.
const char* const kRaySource = R"(
model
vbuffer 0
floats 0 -3 0 1  0 3 0 1  0 -3 1 1  0 3 1 1
ibuffer 0
shorts 0 1 2  2 1 3  0 2 1  2 3 1
attribute 0 0 0 16 4 3 4
indices 0 12 0 1 2
mesh
box 400 400 400
stream 0
part 0 2 2 0 1
material Ray shader_ray_projected
colour 1 1 0 1
draw 0 0
node 0 0 0  0 0 0  1 1 1
node 0 0 0  0 0 0  1 1 1
bone DC_Start - 0 1
bone DC_End - 1 1
)";

// A wall in the plane x = 30.
const char* const kWallSource = R"(
vertex 30 -100 -100
vertex 30 100 -100
vertex 30 -100 100
vertex 30 100 100
polygon 0 1 2 Wall ""
polygon 2 1 3 Wall ""
)";

// Draws real models with the two shader programs and reads the pixels back. The device is shared
// by the suite, while target, program files and managers are set up and taken down for each test.
// The box test puts its components on the model world's hero, which has the model updater; the ray
// test makes an entity of its own.
class PuzzleImageTest : public ModelWorld {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(::test::device::StartDevice(kSize, kSize, ::test::device::EDrawing::E_PROGRAMS));
    }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void SetUp() override {
        ModelWorld::SetUp();
        // The programs are put among the test's files before any model is loaded, under the
        // program's name with the platform's ending. The two come from different directories,
        // hence the choice by name.
        for (const char* szProgram : {"shader_paint_projected", "shader_ray_projected"}) {
            const std::string sFile = std::string(szProgram) + "_windx9.bshdat";
            m_Files.Put(sFile, ReadFile(std::string(szProgram) == "shader_paint_projected"
                                            ? std::string(PROJECTED_PROGRAMS_DIR) + "/" + sFile
                                            : std::string(PUZZLE_PROGRAMS_DIR) + "/" + sFile));
        }
        SetScreenSizes(kSize, kSize, kSize, kSize);
        qvapi::windx9::AllocRenderTarget(kSize, kSize, 1, &m_pTarget);
        ASSERT_NE(m_pTarget, nullptr);
    }
    void TearDown() override {
        // These entities go first, while the effect pool and the scenario still exist, because a
        // ray component among them may still hold effects attached through the pool.
        for (CEntity* pEntity : m_Others) base::mem::Delete(pEntity);
        m_Others.clear();
        CFXPoolManager::DestroyInstance();
        // The registry only borrows the scenario. Its pointer is cleared before the delete, so
        // that nothing run by ModelWorld::TearDown can reach a freed scenario through it.
        m_Registry.m_pScenario = nullptr;
        base::mem::Delete(m_pScenario);
        ModelWorld::TearDown();
        // Flushed once after the model world has let go of its models, and again after the
        // programs are released, so that what each step gives up is dealt with before the program
        // manager is destroyed.
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        pPrograms->SetCurrentProgram(nullptr);
        for (const char* szProgram : {"shader_paint_projected", "shader_ray_projected"}) {
            // Each test draws with one of the two programs, so the other may never have been
            // registered and is looked up before it is released.
            if (pPrograms->FindProgram(CStrId(szProgram)) != nullptr) pPrograms->ReleaseProgram(CStrId(szProgram));
        }
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        qvapi::core::CProgramManager::DestroyInstance();
        // The bindings are undone before the target is freed, so the device is not left with a
        // freed target bound. The release queues are drained after that, once everything has been
        // given up.
        qvapi::windx9::BindVertexBuffer(nullptr);
        qvapi::windx9::BindRenderTarget(nullptr);
        qvapi::windx9::FreeRenderTarget(m_pTarget);
        qvapi::windx9::SetProgram(nullptr);
        qvapi::windx9::DrainReleaseQueues();
        ClearScreenSizes();
        engine::render::CRenderSystem::DestroyInstance();
    }

    // The scenario of the collision source, as the registry's.
    void MakeScenario(const char* szSource) {
        // The text is turned into the bytes of a collision file and read back through
        // ReadCollisionData, so the ray meets polygons loaded by the game's own reader and not
        // ones filled in by hand.
        tools::level::SCollisionSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::level::ParseCollisionSource(szSource, &parsed, &error)) << error;
        ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
        // Kept in the member at once, so TearDown frees the scenario even when an assertion below
        // ends this method early.
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        file.Seek(0, 0);
        ASSERT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
        // The nodes are built from the polygons, so this has to follow the read; the registry gets
        // the scenario once it is complete.
        m_pScenario->BuildSpatialNodes();
        m_Registry.m_pScenario = m_pScenario;
    }
    // Another entity with one component of the class under the key.
    CComponent* MakeOther(const char* szName, const char* szClass, const char* szKey) {
        auto* pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        // m_Others owns the entity and the registry holds a plain pointer. It is stored before the
        // component is created, so the entity is still deleted when the class is not found.
        m_Others.push_back(pEntity);
        m_Registry.m_Entities[szName] = pEntity;
        auto* pComponent = CreateTypedObjectByName<CComponent>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
        EXPECT_NE(pComponent, nullptr) << szClass;
        if (pComponent == nullptr) return nullptr;
        // The key is set before the component joins the entity, and the cache is refreshed
        // afterwards so that the new component is counted in.
        pComponent->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        return pComponent;
    }

    // The models through a camera 100 in front of (0, 10, 0), read back.
    test::image::SImage Draw(const std::vector<engine::items::model::CSkeletalModel*>& models) {
        namespace w = qvapi::windx9;
        engine::items::camera::CCamera camera(1);
        camera.Init();
        // With a 60 degree view from 100 away, the plane z = 0 shows 2 x 100 x tan 30 = 115.5
        // units over 64 pixels, or 0.554 pixels a unit. So x 30 lies at column 32 + 16.6 = 48.6,
        // and y 10 lies in the middle, at row 32.
        camera.Setup(60.0f, 1.0f, 1000.0f, CVector3D(0.0f, 10.0f, 100.0f));
        camera.SetAspect(1.0f);
        camera.LookAt(CVector3D(0.0f, 10.0f, 0.0f));
        camera.Refresh();
        engine::render::CRenderCamera* pRenderCamera = camera.GetRenderCamera();
        EXPECT_TRUE(pRenderCamera != nullptr && pRenderCamera->GetGfxCamera() != nullptr);
        test::image::SImage image;
        // The image is still empty here, which the callers catch by asserting its size before they
        // read a pixel.
        if (pRenderCamera == nullptr) return image;
        w::BindRenderTarget(m_pTarget);
        w::SetColorWriteEnable(true);
        // Black in red, green and blue, so a pixel no model covers reads 0 in the channels the
        // tests look at.
        w::SetClearColor(0x000000FF);
        w::ClearTarget(true, true, false);
        for (engine::items::model::CSkeletalModel* pModel : models) {
            // The render item is asked for by interface name, and the static_cast relies on that
            // name matching the type. A null answer is reported and that model skipped, so the
            // others are still drawn.
            auto* pRender = static_cast<engine::render::CRenderModel*>(
                pModel->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
            EXPECT_TRUE(pRender != nullptr && pRender->IsReady());
            if (pRender == nullptr) continue;
            qvapi::draw::SDrawContext context;
            qvapi::draw::SDrawStateRecord state;
            qvapi::draw::SMatrixContext matrices;
            // Each model gets fresh records. The pointers are filled in after the context is
            // initialised, and the records they point to are locals that have to live until
            // DrawMeshList returns.
            qvapi::draw::InitDrawContext(context);
            qvapi::draw::InitLightList(state.lights);
            state.bApplyMaterial = 1;
            // State and matrices each carry the camera, and both have to be given the same one.
            state.pCamera = pRenderCamera->GetGfxCamera();
            matrices.pCamera = pRenderCamera->GetGfxCamera();
            context.pState = &state;
            context.pMatrices = &matrices;
            qvapi::draw::DrawMeshList(*pRender->GetGfxModel(), context);
        }
        image = test::target::EndTargetDraw(m_pTarget, kSize, kSize);
        // Keeps the buffer at 64 x 64 x 4 = 16384 bytes, so Pixel stays within it even if the
        // read-back gave less.
        image.rgba.resize(kSize * kSize * 4);
        camera.Release();
        return image;
    }
    void ExpectGolden(const test::image::SImage& image, const char* szName) {
        const test::image::SCompareResult result =
            test::image::CompareWithGolden(PUZZLE_GOLDEN_DIR, szName, image, kTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }
    // Rows follow one another from the top, four bytes a pixel in the order red, green, blue,
    // alpha. Column 26 in row 32 starts at byte (32 x 64 + 26) x 4 = 8296. The pointer is good as
    // long as the image lives.
    static const uint8_t* Pixel(const test::image::SImage& image, uint32_t x, uint32_t y) {
        return &image.rgba[(y * kSize + x) * 4];
    }

    qvapi::windx9::TRenderTargetInfo* m_pTarget = nullptr;
    std::vector<CEntity*> m_Others;
    // Owned by the fixture and null in the box test, which needs no collision.
    CScenario* m_pScenario = nullptr;
};

TEST_F(PuzzleImageTest, AMagneticBoxShowsGreen) {
    m_Files.Put("RoomA/puzzlebox.bcmdl", BuildDrawableModel(kBoxSource));
    MakeHeroWithUpdater("class Crate\nanim relax 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/puzzlebox.bcmdl"), CRntString()));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    // The pictures are taken straight after m_pUpdater->Update, so the update is made synchronous
    // first.
    Send("SetSynchronousUpdate", "b", 1);
    m_pHero->SetDimensions(CVector3D(40, 20, 40));
    AddComponent("CTriggerComponent", "TRIGGER");
    auto* pBox = static_cast<CPuzzleBoxComponent*>(AddComponent("CPuzzleBoxComponent", "PUZZLEBOX"));
    ASSERT_NE(pBox, nullptr);
    // Trigger and box were added after the world was first set up, so the components are bound
    // again to find one another.
    Rebind();
    m_pUpdater->Update(0.0f);
    // The same model is drawn before the box has a kind. 0.5 of 255 is about 128, and this grey
    // shows that the green later comes from the box and not from the material.
    const test::image::SImage grey = Draw({m_pUpdater->GetModel()});
    ASSERT_EQ(grey.rgba.size(), size_t(kSize * kSize * 4));
    EXPECT_NEAR(Pixel(grey, 26, 32)[0], 128, 2) << "madera, untinted";
    EXPECT_NEAR(Pixel(grey, 38, 32)[0], 128, 2) << "metal, untinted";

    base::file::CRntFile params;
    // The kind alone is written, with no area height after it: the picture does not depend on the
    // area.
    params.WriteFormat("s", "Magnetic");
    params.Seek(0, 0);
    pBox->SetParams(params);
    pBox->PreBeginPlay();
    // The updater runs once more with a step of 0, just as before the grey picture, so the two
    // differ by the box's set-up and not by the pose.
    m_pUpdater->Update(0.0f);
    const test::image::SImage green = Draw({m_pUpdater->GetModel()});
    ASSERT_EQ(green.rgba.size(), size_t(kSize * kSize * 4));
    // Column 26 falls in the middle of "madera" (x about -10) and 38 in "metal" (x about 12), so
    // both materials have to be tinted. Merely multiplying the grey by green would leave 128, not
    // 255.
    for (uint32_t x : {26u, 38u}) {
        EXPECT_EQ(Pixel(green, x, 32)[0], 0) << x;
        EXPECT_EQ(Pixel(green, x, 32)[1], 255) << x;
        EXPECT_EQ(Pixel(green, x, 32)[2], 0) << x;
    }
    EXPECT_EQ(Pixel(green, 10, 32)[1], 0) << "beside the box";
    ExpectGolden(green, "magnetic_box_green");
}

TEST_F(PuzzleImageTest, AnEmitterFacingAWallDrawsOneSegmentToTheWall) {
    // The segment model has to be among the files before SetParams, which creates the models from
    // it.
    m_Files.Put(CPuzzleRayComponent::kSegmentModelPath, BuildDrawableModel(kRaySource));
    MakeScenario(kWallSource);
    // The emitter at x -40, 10 up, facing right.
    auto* pRay = static_cast<CPuzzleRayComponent*>(MakeOther("EmitterA", "CPuzzleRayComponent", "PUZZLERAY"));
    ASSERT_NE(pRay, nullptr);
    // A yaw of pi / 2 turns the emitter towards +x, to the wall. Update traces the ray from this
    // transform, so it is stored before.
    pRay->GetOwner()->StoreTransform(CVector3D(-40, 10, 0), CVector3D(0, 1.5707963f, 0));
    base::file::CRntFile params;
    params.WriteFormat("s", "Emitter");
    params.Seek(0, 0);
    pRay->SetParams(params);
    // SetParams creates the full number of models and effects at once; Update then picks which of
    // them are visible.
    ASSERT_EQ(pRay->GetSegmentModels().GetCount(), uint32_t(CPuzzleRayComponent::kMaxSegments));
    ASSERT_EQ(pRay->GetEndEffects().GetCount(), uint32_t(CPuzzleRayComponent::kMaxSegments));
    for (engine::items::model::CSkeletalModel* pModel : pRay->GetSegmentModels()) ASSERT_NE(pModel, nullptr);

    pRay->Update(1.0f / 30.0f);
    // The two nodes are the emitter and the point on the wall. The model checked below is the
    // second one shown, whose far end is at the wall.
    ASSERT_EQ(pRay->GetNodes().GetCount(), 2u);
    std::vector<engine::items::model::CSkeletalModel*> shown;
    int iHidden = 0;
    for (engine::items::model::CSkeletalModel* pModel : pRay->GetSegmentModels()) {
        if (pModel->IsVisible()) {
            // The model is updated after the ray has placed its bones, so that GetNodeMatrix and
            // the drawing below use the new places.
            pModel->Update(0.0f);
            shown.push_back(pModel);
        } else {
            ++iHidden;
        }
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(iHidden, CPuzzleRayComponent::kMaxSegments - 2);
    // The far node of the segment is at the wall, where its end effect rides.
    base::math::CMatrix4x4 end;
    ASSERT_TRUE(shown[1]->GetNodeMatrix(CStrId("DC_End"), end));
    EXPECT_NEAR(end.GetTranslation().x, 30.0f, 1e-3f);
    EXPECT_NEAR(end.GetTranslation().y, 10.0f, 1e-3f);
    engine::items::effect::CParticleSystemEffect* pEffect = pRay->GetEndEffects()[1];
    ASSERT_NE(pEffect, nullptr);
    EXPECT_TRUE(pEffect->IsVisible());
    const CFXAttachmentModelNode* pRide = nullptr;
    // The attachment is found by searching the pool for the one that holds this effect. One of
    // another kind gives null from the dynamic_cast and fails the assertion after the loop.
    for (CFXAttachment* pAttachment : CFXPoolManager::GetInstance()->GetAttachments()) {
        if (pAttachment->GetEffect() == pEffect) pRide = dynamic_cast<const CFXAttachmentModelNode*>(pAttachment);
    }
    ASSERT_NE(pRide, nullptr) << "the effect pool manager holds the effect's attachment";
    engine::items::transform::CAttachTransform* pTransform = pRide->GetAttachTransform();
    ASSERT_NE(pTransform, nullptr);
    EXPECT_STREQ(pTransform->GetNodeName(), "DC_End");
    // The chain runs from the effect to the attach transform to the segment's model, so the effect
    // moves with the far node without being placed by itself.
    EXPECT_EQ(pTransform->GetSceneNode()->GetParent(), shown[1]->GetSceneNode()) << "on the segment's model";
    EXPECT_EQ(pEffect->GetSceneNode()->GetParent(), pTransform->GetSceneNode());
    EXPECT_FALSE(pRay->GetEndEffects()[2]->IsVisible()) << "hidden with its segment";

    const test::image::SImage image = Draw(shown);
    ASSERT_EQ(image.rgba.size(), size_t(kSize * kSize * 4));
    // The band at y 10 (row 31 or 32) from x -40 (column 9.8) to x 30 (column 48.6).
    EXPECT_EQ(Pixel(image, 20, 31)[0], 255);
    EXPECT_EQ(Pixel(image, 20, 31)[1], 255);
    EXPECT_EQ(Pixel(image, 45, 31)[0], 255);
    // Columns 5 and 55 are x -48 and 42, just outside the ray's span of -40 to 30. They catch a
    // band that is too long or is drawn from the wrong end.
    EXPECT_EQ(Pixel(image, 5, 31)[0], 0) << "behind the emitter";
    EXPECT_EQ(Pixel(image, 55, 31)[0], 0) << "beyond the wall";
    EXPECT_EQ(Pixel(image, 30, 20)[0], 0) << "above the band";
    ExpectGolden(image, "ray_to_wall");

    // Disabled, the emitter destroys every item.
    pRay->SetEnabled(false);
    EXPECT_EQ(pRay->GetSegmentModels().GetCount(), 0u);
    EXPECT_EQ(pRay->GetEndEffects().GetCount(), 0u);
    EXPECT_EQ(pRay->GetNodes().GetCount(), 0u);
    // An attachment left in the pool would go on holding an effect that is gone.
    for (CFXAttachment* pAttachment : CFXPoolManager::GetInstance()->GetAttachments())
        EXPECT_EQ(dynamic_cast<CFXAttachmentModelNode*>(pAttachment), nullptr) << "no attachment left";
    pRay->SetEnabled(true);
    // The items come from SetParams, so neither enabling nor an update brings them back, and the
    // update has to cope with empty lists.
    pRay->Update(1.0f / 30.0f);
    EXPECT_EQ(pRay->GetSegmentModels().GetCount(), 0u) << "enabling again rebuilds nothing";
}

}  // namespace
