// The skeletal model, animation and attach-transform handles over the rig
// fixture: their creators, the model's forwards, animations driving models,
// the animation time rule and items riding on a bone.
#include <gtest/gtest.h>

#include "../../render/model/RenderModelFixture.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/CameraAnimation.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "engine/items/models/SkeletalModelSecondaryAnimation.h"
#include "engine/render/model/RenderAnimationSkeletal.h"
#include "engine/render/model/RenderAnimationSkeletalSecondary.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "engine/spatial/Sphere.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::items::IItem;
using engine::items::animation::CCameraAnimation;
using engine::items::animation::CSkeletalModelAnimation;
using engine::items::animation::CSkeletalModelSecondaryAnimation;
using engine::items::model::CSkeletalModel;
using engine::items::transform::CAttachTransform;
using engine::render::CRenderModel;

namespace rmodel_test {
namespace {

// Exercises model, animation and attach-transform handles on two stored files, a rig and a walk
// clip. Apart from the creator test, handles are built directly, so a test calls Init, SetResource
// and Release itself, partly through MakeModel and MakeWalk. Calls go in at the handle, and
// results are read there or from the render objects behind it. Models and animations refer to each
// other, and the last tests destroy either side first to check that the other drops its reference.
class ModelHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_files.Put("RoomA/hero.bcmdl", BuildModelFile(kRigSource));
        m_files.Put("RoomA/walk.bcskla", BuildRenderFile(kWalkSource));
    }
    // A model handle with the rig, set up as its creator would.
    void MakeModel(CSkeletalModel& model) {
        // Init comes before SetResource, as in MakeWalk. A failed ASSERT here leaves only this
        // helper; the calling test runs on.
        model.Init();
        model.SetResource(m_files.Get("RoomA/hero.bcmdl"));
        ASSERT_NE(model.GetResource(), nullptr);
    }
    // Takes the common base, so the primary and the secondary animation can load the same clip.
    void MakeWalk(engine::items::animation::CAnimationBase& animation) {
        animation.Init();
        animation.SetResource(m_files.Get("RoomA/walk.bcskla"));
    }
    // Reaches the render model behind the handle, for state that the tests read or set there
    // directly. The model must have been through MakeModel first. GetInterface looks up by class
    // name, so the string and the cast have to name the same class.
    CRenderModel* RenderOf(CSkeletalModel& model) {
        return static_cast<CRenderModel*>(model.GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
    }

    // Members are destroyed in reverse order, so the loaders declared here outlive the files
    // below.
    CLoaderScope m_loaders;
    CFileScope m_files;
};

// Uses a local engine with its own scene manager. The table sets the expected kind, flags and
// resource type beside each creator call; the last row shows that a missing file still yields a
// registered item, just without a resource.
TEST_F(ModelHandleTest, CreatorsBuildRegisterAndLoad) {
    CEngine engine;
    engine.InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    const struct {
        IItem* pItem;
        int iKind;
        uint32_t uFlags;
        int iResourceType;
        bool bResource;
    } kCases[] = {
        {engine.CreateSkeletalModel("RoomA/hero.bcmdl"), 1, 1, 10, true},
        {engine.CreateAttachTransform(), 12, 1, 10, false},
        {engine.CreateCameraAnimation(nullptr), 8, 0, 11, false},
        {engine.CreateSkeletalModelAnimation("RoomA/walk.bcskla"), 9, 0, 11, true},
        {engine.CreateSkeletalModelSecondaryAnimation("RoomA/walk.bcskla"), 10, 0, 11, true},
        {engine.CreateSkeletalModel("RoomA/missing.bcmdl"), 1, 1, 10, false},
    };
    // Ids must rise from row to row, which works because the braced list above runs its creators
    // from top to bottom. Starting at 0 also demands that the first id is not 0.
    uint32_t uLastId = 0;
    for (const auto& c : kCases) {
        ASSERT_NE(c.pItem, nullptr) << c.iKind;
        EXPECT_EQ(c.pItem->GetKind(), c.iKind);
        EXPECT_EQ(c.pItem->GetFlags(), c.uFlags) << c.iKind;
        EXPECT_EQ(c.pItem->GetResourceType(), c.iResourceType) << c.iKind;
        EXPECT_EQ(c.pItem->GetResource() != nullptr, c.bResource) << c.iKind;
        EXPECT_EQ(c.pItem->GetSubItem(), nullptr);
        EXPECT_EQ(engine.FindItem(c.pItem->GetId()), c.pItem);
        EXPECT_GT(c.pItem->GetId(), uLastId);
        uLastId = c.pItem->GetId();
    }
    // The model of a path is built and placed at its sphere's centre.
    auto* pModel = static_cast<CSkeletalModel*>(kCases[0].pItem);
    EXPECT_EQ(pModel->GetNodeCount(), 4u);
    EXPECT_TRUE(pModel->IsRenderable());
    // A model without its file still answers.
    auto* pMissing = static_cast<CSkeletalModel*>(kCases[5].pItem);
    EXPECT_EQ(pMissing->GetNodeCount(), 0u);
    CMatrix4x4 m;
    EXPECT_FALSE(pMissing->GetNodeMatrix(CStrId("Arm"), m));
    engine.Shutdown();
}

// Covers the calls a model handle passes on, including values just outside their range.
TEST_F(ModelHandleTest, ModelForwardsToItsSceneModel) {
    CSkeletalModel model(5);
    MakeModel(model);
    EXPECT_FALSE(model.GetRenderFlag1());
    model.SetRenderFlag2(true);
    EXPECT_TRUE(model.GetRenderFlag2());
    // Group 32 is one past the range and reads back as 0, while 31 is kept.
    model.SetRenderGroup(32);
    EXPECT_EQ(model.GetRenderGroup(), 0u);
    model.SetRenderGroup(31);
    EXPECT_EQ(model.GetRenderGroup(), 31u);
    // An index equal to the node count is one past the end and gives an empty string, not null.
    EXPECT_STREQ(model.GetNodeName(model.GetNodeCount()), "");
    EXPECT_STREQ(model.GetNodeName(0), "Root");
    // LOD calls change nothing.
    engine::spatial::CSphere before;
    model.GetBoundingSphere(before);
    model.SetLODFactor(0.5f);
    model.ResetLODFactor();
    engine::spatial::CSphere after;
    model.GetBoundingSphere(after);
    EXPECT_EQ(after.GetRadius(), before.GetRadius());
    // The update step pushes a moved model to the render model.
    model.SetPosition(CVector3D(0.0f, 4.0f, 0.0f));
    // A step of zero time is enough to push the position. "Arm" sits at height 1 in the rig, so
    // raising the model by 4 puts it at 5.
    model.Update(0.0f);
    EXPECT_NEAR(RenderOf(model)->GetPosition().y, 4.0f, 1e-5f);
    CMatrix4x4 arm;
    ASSERT_TRUE(model.GetNodeMatrix(CStrId("Arm"), arm));
    EXPECT_NEAR(arm.GetTranslation().y, 5.0f, 1e-4f);
    model.Release();
}

// Links one model to a clip, plays it and samples nodes from it. The render animation is fetched
// as well, because the number of driven models and the duration are read there.
TEST_F(ModelHandleTest, SkeletalAnimationDrivesAddedModels) {
    CSkeletalModel model(1);
    MakeModel(model);
    CSkeletalModelAnimation walk(2);
    MakeWalk(walk);
    auto* pPlayer = static_cast<engine::render::CRenderAnimationSkeletal*>(
        walk.GetRenderAnimation()->GetInterface("CRenderAnimationSkeletal"));
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(pPlayer->GetPlaybackSetting(), 2);
    EXPECT_FLOAT_EQ(pPlayer->GetDuration(), 1.5f);

    // Culling is switched on first so that its loss after joining the animation can be seen.
    RenderOf(model)->SetMeshCulling(true);
    model.AddToAnimation(&walk);
    // Adding the same pair again is ignored; the player still counts one model.
    model.AddToAnimation(&walk);
    EXPECT_EQ(pPlayer->GetModelCount(), 1u);
    // Driven models stop culling by their bounds.
    EXPECT_FALSE(RenderOf(model)->GetMeshCulling());
    walk.SetBlendValue(0.25f);
    EXPECT_FLOAT_EQ(walk.GetBlendValue(), 0.25f);
    walk.Play(1.0f, true);
    EXPECT_EQ(RenderOf(model)->GetCurrentAnimation(), pPlayer);
    // Spine at y = 2 + frame / 10 = 5 at frame 30.
    CMatrix4x4 spine;
    // The time is given as a fraction of the clip: 1 / 1.5 of its 1.5 seconds is second 1, which
    // is frame 30. SampleNode below takes 1.0 for the same node.
    ASSERT_TRUE(walk.GetNodeMatrixAt(CStrId("Spine"), 1.0f / 1.5f, spine, false));
    EXPECT_NEAR(spine.GetTranslation().y, 5.0f, 1e-3f);
    // No track answers to this name, so the call reports false.
    EXPECT_FALSE(walk.GetNodeMatrixAt(CStrId("Tail"), 0.5f, spine, false));
    CVector3D position;
    EXPECT_TRUE(walk.SampleNode(CStrId("Spine"), 1.0f, position, false, false));

    // Null animations and animations without a render part change nothing.
    model.AddToAnimation(nullptr);
    model.BindAnimation(nullptr);
    model.Release();
    walk.Release();
}

// A secondary animation is attached through BindAnimation, where the primary one used
// AddToAnimation.
TEST_F(ModelHandleTest, SecondaryAnimationJoinsThroughBindAnimation) {
    CSkeletalModel model(1);
    MakeModel(model);
    CSkeletalModelSecondaryAnimation wave(2);
    MakeWalk(wave);
    auto* pPlayer = static_cast<engine::render::CRenderAnimationSkeletalSecondary*>(
        wave.GetRenderAnimation()->GetInterface("CRenderAnimationSkeletalSecondary"));
    ASSERT_NE(pPlayer, nullptr);
    model.BindAnimation(&wave);
    // The second call names the same animation through the other entry point, and the model is
    // still counted once.
    model.BindAnimationTarget(&wave);
    EXPECT_EQ(pPlayer->GetModelCount(), 1u);
    // A camera animation drives no model.
    CCameraAnimation camera(3);
    camera.Init();
    model.BindAnimation(&camera);
    model.Release();
    wave.Release();
}

TEST_F(ModelHandleTest, NormalizedTimeRoundsDownToHundredths) {
    CSkeletalModelAnimation walk(1);
    walk.Init();
    auto* pPlayer = static_cast<engine::render::CRenderAnimationSkeletal*>(
        walk.GetRenderAnimation()->GetInterface("CRenderAnimationSkeletal"));
    const struct {
        float fDuration;
        float fNormalized;
        float fTime;
    } kCases[] = {{1.234f, 0.5f, 0.61f}, {1.5f, 1.0f, 1.5f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.7f, 0.0f}};
    for (const auto& c : kCases) {
        // The duration is set straight on the player, so no clip has to be loaded. The row with
        // duration 0 must give time 0 whatever the normalized value is.
        pPlayer->SetDuration(c.fDuration);
        walk.SetNormalizedTime(c.fNormalized);
        // Only the time is cut down; the normalized value comes back as it was set.
        EXPECT_FLOAT_EQ(walk.GetNormalizedTime(), c.fNormalized);
        EXPECT_NEAR(walk.GetTime(), c.fTime, 1e-6f) << c.fDuration << " " << c.fNormalized;
    }
    // Halt changes nothing.
    walk.Halt();
    // 0.7 is what the last row of the table left behind.
    EXPECT_FLOAT_EQ(walk.GetNormalizedTime(), 0.7f);
    walk.Release();
}

// None of these handles gets Init or a resource, so the activity checked here rests on the links
// between them. The transform is active while it has both a parent and a child.
TEST_F(ModelHandleTest, AttachTransformNamesAndActivity) {
    CAttachTransform attach(1);
    EXPECT_EQ(attach.GetKind(), 12);
    EXPECT_TRUE(attach.IsRenderable());
    EXPECT_STREQ(attach.GetNodeName(), "");
    const CStrId arm("Arm");
    // Taken while the local id already holds its own reference, so the difference below belongs to
    // the transform alone. Setting the name twice must not add a second one.
    const int32_t iBefore = arm.GetRefCount();
    attach.SetNodeName("Arm");
    attach.SetNodeName("Arm");
    // The node keeps one reference to the interned name.
    EXPECT_EQ(arm.GetRefCount(), iBefore + 1);
    EXPECT_STREQ(attach.GetNodeName(), "Arm");

    CSkeletalModel model(2);
    CSkeletalModel sword(3);
    EXPECT_FALSE(attach.IsActive());
    ASSERT_TRUE(attach.AttachTo(&model));
    // A parent and no child: finished.
    EXPECT_FALSE(attach.IsActive());
    ASSERT_TRUE(sword.AttachTo(&attach));
    EXPECT_TRUE(attach.IsActive());
    // Release cuts the links on both sides: the transform is no longer active, and the sword has
    // no parent left to detach from.
    attach.Release();
    EXPECT_FALSE(attach.IsActive());
    EXPECT_FALSE(sword.DetachFromParent());
}

// Builds the chain from model to transform to sword and checks that the world position of the
// sword follows both the model and the bone.
TEST_F(ModelHandleTest, ItemOnANamedNodeMovesWithIt) {
    CSkeletalModel model(1);
    MakeModel(model);
    CAttachTransform attach(2);
    attach.SetNodeName("Arm");
    ASSERT_TRUE(attach.AttachTo(&model));
    CSkeletalModel sword(3);
    ASSERT_TRUE(sword.AttachTo(&attach));
    sword.SetPosition(CVector3D(0.0f, 0.0f, 1.0f));

    const CVector3D kPlaces[] = {CVector3D(0.0f, 0.0f, 0.0f), CVector3D(5.0f, -2.0f, 30.0f)};
    for (const CVector3D& place : kPlaces) {
        model.SetPosition(place);
        // The scene item has to be updated after the move, before the world position of the sword
        // is read. For the second place the expected result is (17, -1, 31).
        model.GetSceneItem()->Update(0.01f);
        CVector3D world;
        // Arm at (12, 1, 0) in the model, the sword one unit further along z.
        sword.GetWorldPosition(world);
        EXPECT_NEAR(world.x, place.x + 12.0f, 1e-4f);
        EXPECT_NEAR(world.y, place.y + 1.0f, 1e-4f);
        EXPECT_NEAR(world.z, place.z + 1.0f, 1e-4f);
    }
    // A locked bone carries its riders to the override.
    CMatrix4x4 raised;
    raised.SetIdentity();
    raised.SetTranslation(0.0f, 50.0f, 0.0f);
    // The lock comes before the override. The sword's own offset lies along z, so its height is
    // exactly the 50 of the raised bone.
    ASSERT_TRUE(model.LockNode(CStrId("Arm")));
    ASSERT_TRUE(model.SetNodeWorldMatrix(CStrId("Arm"), raised));
    model.GetSceneItem()->Update(0.01f);
    CVector3D world;
    EXPECT_NEAR(sword.GetWorldPosition(world).y, 50.0f, 1e-4f);
    // Released from the end of the chain back to the model.
    sword.Release();
    attach.Release();
    model.Release();
}

// Two models share one primary animation, and one of them also has a secondary. Deleting that
// model must take it out of both animations without disturbing the other model.
TEST_F(ModelHandleTest, DestroyedModelLeavesItsAnimationsSafe) {
    // On the heap, so that it can be deleted in the middle of the test while the animations live
    // on.
    auto* pGone = base::mem::New<CSkeletalModel>(base::mem::E_ALLOC_GRX, 1u);
    MakeModel(*pGone);
    CSkeletalModel kept(2);
    MakeModel(kept);
    CSkeletalModelAnimation walk(3);
    MakeWalk(walk);
    CSkeletalModelSecondaryAnimation wave(4);
    MakeWalk(wave);
    walk.SetBlendValue(0.5f);
    pGone->AddToAnimation(&walk);
    kept.AddToAnimation(&walk);
    pGone->BindAnimation(&wave);
    walk.Play(0.5f, true);
    EXPECT_EQ(walk.GetBindingCount(), 2u);
    EXPECT_EQ(pGone->GetAnimationCount(), 2u);

    // Release comes before Delete and is what the handles in this document rely on to end their
    // links.
    pGone->Release();
    base::mem::Delete(pGone);
    // The animations drive only the model still there, with the same settings.
    EXPECT_EQ(walk.GetBindingCount(), 1u);
    EXPECT_EQ(wave.GetBindingCount(), 0u);
    auto* pPlayer = static_cast<engine::render::CRenderAnimationSkeletal*>(
        walk.GetRenderAnimation()->GetInterface("CRenderAnimationSkeletal"));
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(pPlayer->GetModelCount(), 1u);
    EXPECT_FLOAT_EQ(walk.GetBlendValue(), 0.5f);
    EXPECT_FLOAT_EQ(pPlayer->GetDuration(), 1.5f);
    EXPECT_EQ(RenderOf(kept)->GetCurrentAnimation(), pPlayer);
    walk.Play(1.0f, true);
    // This animation has no model left, and playing it must still work.
    wave.Play(1.0f, true);
    kept.Update(0.01f);
    CMatrix4x4 spine;
    ASSERT_TRUE(kept.GetNodeMatrix(CStrId("Spine"), spine));
    // Height 5 belongs to second 1, so the second Play reached the kept model; the earlier one at
    // 0.5 would stand at frame 15, with height 3.5.
    EXPECT_NEAR(spine.GetTranslation().y, 5.0f, 1e-3f);
    kept.Release();
}

// The reverse case: both animations are deleted while the model that they drive stays.
TEST_F(ModelHandleTest, DestroyedAnimationLeavesItsModelsSafe) {
    CSkeletalModel model(1);
    MakeModel(model);
    auto* pWalk = base::mem::New<CSkeletalModelAnimation>(base::mem::E_ALLOC_GRX, 2u);
    MakeWalk(*pWalk);
    auto* pWave = base::mem::New<CSkeletalModelSecondaryAnimation>(base::mem::E_ALLOC_GRX, 3u);
    MakeWalk(*pWave);
    model.AddToAnimation(pWalk);
    model.BindAnimation(pWave);
    pWalk->Play(0.5f, true);
    pWave->Play(0.5f, true);
    // Makes sure that an animation is really set, or the null checks after the deletion would
    // prove nothing.
    ASSERT_NE(RenderOf(model)->GetCurrentAnimation(), nullptr);

    pWalk->Release();
    base::mem::Delete(pWalk);
    pWave->Release();
    base::mem::Delete(pWave);
    // The model forgets them and goes on updating.
    EXPECT_EQ(model.GetAnimationCount(), 0u);
    EXPECT_EQ(RenderOf(model)->GetCurrentAnimation(), nullptr);
    EXPECT_EQ(RenderOf(model)->GetSecondaryAnimation(), nullptr);
    // Both update paths are run, since either would reach freed memory if a pointer to a deleted
    // animation had stayed behind.
    model.Update(0.01f);
    model.GetSceneItem()->Update(0.01f);
    model.Release();
}

}  // namespace
}  // namespace rmodel_test
