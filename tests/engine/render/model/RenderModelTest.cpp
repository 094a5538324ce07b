// CRenderModel over the rig fixture: load, transform tolerances, the own
// animation by name, node overrides, cross-fades, fades and the light rig.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderModelFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/anim/AnimNodeBase.h"
#include "engine/render/anim/AnimTreeNames.h"
#include "engine/render/model/RenderAnimationSkeletal.h"
#include "engine/render/model/RenderAnimationSkeletalSecondary.h"
#include "engine/render/model/RenderModel.h"
#include "engine/render/model/RenderModelFactory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/spatial/Sphere.h"
#include "graphics/models/Model.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::CRenderAnimationSkeletal;
using engine::render::CRenderAnimationSkeletalSecondary;
using engine::render::CRenderModel;
using engine::spatial::CColor;
using engine::spatial::CSphere;

namespace rmodel_test {
namespace {

// Checks the render model's behaviour through its public calls, mostly on a rig of four bones
// whose numbers can be worked out by hand. A test puts the files it needs into the scratch
// directory, loads a model from them, steps it with Update or ForceUpdate, and reads back the
// pose, the blend tree or the material colours. Update does its work once and then waits for
// ClearUpdated, so tests that take further steps mostly use ForceUpdate. Pose matrices are
// relative to the parent bone, while bind matrices and attachment points include the ancestors.
class RenderModelTest : public ::testing::Test {
protected:
    // The model file has no animation beside it, so a test that wants the model's own animation
    // has to add one before loading.
    void SetUp() override { m_files.Put("RoomA/hero.bcmdl", BuildModelFile(kRigSource)); }

    // A model loaded from a file of the scope.
    void Load(CRenderModel& model, const char* szName = "RoomA/hero.bcmdl") {
        qvapi::res::CRenderRes* pRes = m_files.Get(szName);
        // Stops only this helper, so after a missing file the test goes on with a model that has
        // not been loaded.
        ASSERT_NE(pRes, nullptr);
        model.LoadResource(pRes);
    }
    float BlendFactor(CRenderModel& model, const char* szNode = "blend") {
        // Blend factors run from 0 to 1, so -1 shows that the node was missing or did not give a
        // value.
        float f = -1.0f;
        auto* pNode = model.GetBlendTree().FindNode(CStrId(szNode));
        EXPECT_NE(pNode, nullptr);
        if (pNode != nullptr) pNode->GetFloat(engine::render::anim::AnimTreeNames.blendFactor, f);
        return f;
    }
    // The result is relative to the parent: Arm reads x = 2 here although it stands at x = 12 in
    // the model. A missing node fails the test and gives a default vector.
    CVector3D PoseTranslation(const CRenderModel& model, const char* szNode) {
        const CMatrix4x4* p = model.GetPose().Find(CStrId(szNode));
        EXPECT_NE(p, nullptr);
        return p != nullptr ? p->GetTranslation() : CVector3D();
    }

    // Declared before the files so that it is destroyed after them: the loaders stay installed
    // until the resource manager has shut down.
    CLoaderScope m_loaders;
    CFileScope m_files;
};

TEST_F(RenderModelTest, LoadBuildsSphereTreeBindPoseAndFlags) {
    CRenderModel model;
    Load(model);
    EXPECT_TRUE(model.IsReady());
    EXPECT_EQ(model.GetCategory(), engine::render::E_RENDER_CATEGORY_MODEL);
    EXPECT_EQ(model.GetKind(), engine::render::E_RENDER_KIND_MODEL_SKELETAL);
    // The class has several interfaces, so the returned address has to match the one that the cast
    // to this interface gives.
    EXPECT_EQ(model.GetInterface("IRenderModelSkeletal"), static_cast<engine::render::IRenderModelSkeletal*>(&model));
    EXPECT_EQ(model.GetInterface("CRenderLight"), nullptr);
    // Centre between the meshes at x = -1 and 3; each sphere of radius sqrt(3) 2 away.
    CSphere sphere;
    model.GetBoundingSphere(sphere);
    EXPECT_NEAR(sphere.GetCenter().x, 1.0f, 1e-5f);
    // A box of edge 2 has a half diagonal of sqrt(1 + 1 + 1) = 1.7320508. Its centre lies 2 from
    // the common centre (-1 + 3) / 2 = 1, which makes the radius about 3.732.
    EXPECT_NEAR(sphere.GetRadius(), 2.0f + 1.7320508f, 1e-4f);
    // Loading takes the sphere's centre as the position, so an untouched model reports (1, 0, 0)
    // and not the origin.
    EXPECT_EQ(model.GetPosition(), sphere.GetCenter());
    EXPECT_EQ(model.GetBlendTree().GetNodeCount(), 5);
    EXPECT_EQ(model.GetPose().GetCount(), 4u);
    EXPECT_EQ(model.GetOverridePose().GetCount(), 0u);
    EXPECT_NEAR(PoseTranslation(model, "Root").x, 10.0f, 1e-6f);
    EXPECT_EQ(model.GetOwnAnimation(), nullptr);
    // Without an animation there is nothing to advance; a model that finds its own animation
    // reports true here.
    EXPECT_FALSE(model.NeedsUpdate());
    EXPECT_EQ(model.GetNodeCount(), 4);
    EXPECT_EQ(model.GetNodeName(2), CStrId("Arm"));
    // Four nodes have the indices 0 to 3, so 4 is the first one out of range and gives the empty
    // name.
    EXPECT_EQ(model.GetNodeName(4), CStrId());
    // Starts as false, so that the true expected below can only have been written by the call.
    bool bVisible = false;
    EXPECT_TRUE(model.GetMeshVisible(CStrId("Body"), bVisible));
    EXPECT_TRUE(bVisible);
    EXPECT_FALSE(model.GetMeshVisible(CStrId("Legs"), bVisible));
}

TEST_F(RenderModelTest, SecondLoadRebuildsTheTreeWithoutGrowth) {
    CRenderModel model;
    Load(model);
    CRenderAnimationSkeletalSecondary secondary;
    model.SetSecondaryAnimation(&secondary);
    // Attaching the secondary animation adds three nodes to the five of a plain load.
    EXPECT_EQ(model.GetBlendTree().GetNodeCount(), 8);
    // Loading again must build the tree from the start: the secondary branch goes, the pointer to
    // the secondary animation is dropped, and the root is back at two children.
    Load(model);
    EXPECT_TRUE(model.IsReady());
    EXPECT_EQ(model.GetBlendTree().GetNodeCount(), 5);
    EXPECT_EQ(model.GetBlendTree().FindNode(CStrId("secblend")), nullptr);
    EXPECT_EQ(model.GetSecondaryAnimation(), nullptr);
    EXPECT_EQ(model.GetBlendTree().GetRoot()->GetChildCount(), 2u);
    EXPECT_FLOAT_EQ(BlendFactor(model), 1.0f);
}

TEST_F(RenderModelTest, TransformSettersKeepTheirTolerances) {
    CRenderModel model;
    Load(model);
    CSphere before;
    model.GetBoundingSphere(before);
    const CVector3D start = model.GetPosition();
    // A move of 0.005 is below the tolerance and is dropped whole, while 0.02 further down is
    // taken.
    model.SetPosition(start + CVector3D(0.005f, 0.0f, 0.0f));
    EXPECT_EQ(model.GetPosition(), start);
    // The position came from the load and not from a setter, so the world matrix still has no
    // translation.
    EXPECT_EQ(model.GetWorldMatrix().GetTranslation(), CVector3D());
    model.SetPosition(start + CVector3D(0.02f, 0.0f, 0.0f));
    EXPECT_NEAR(model.GetWorldMatrix().GetTranslation().x, start.x + 0.02f, 1e-6f);
    // An accepted move reaches the gfx model's first matrix at once, with no update in between.
    EXPECT_NEAR(model.GetGfxModel()->m_matrices[0].GetTranslation().x, start.x + 0.02f, 1e-6f);
    CSphere moved;
    model.GetBoundingSphere(moved);
    EXPECT_NEAR(moved.GetCenter().x, start.x + 0.02f, 1e-6f);
    EXPECT_FALSE(model.GetMeshCulling());

    // Rotation has a finer limit than position: 0.0005 is ignored and 0.002 is taken.
    model.SetRotation(CVector3D(0.0005f, 0.0f, 0.0f));
    EXPECT_EQ(model.GetRotation(), CVector3D());
    model.SetRotation(CVector3D(0.002f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(model.GetRotation().x, 0.002f);

    // A change of 0.005 from the current scale of 1 is ignored, and the step to 2 is taken.
    model.SetScale(1.005f);
    EXPECT_FLOAT_EQ(model.GetScale(), 1.0f);
    model.SetScale(2.0f);
    EXPECT_FLOAT_EQ(model.GetScale(), 2.0f);
    EXPECT_NEAR(model.GetWorldMatrix().GetScale().x, 2.0f, 1e-4f);
    // The radius stays as the load computed it.
    CSphere scaled;
    model.GetBoundingSphere(scaled);
    EXPECT_FLOAT_EQ(scaled.GetRadius(), before.GetRadius());
}

TEST_F(RenderModelTest, OwnAnimationIsTheSiblingBcsklaFile) {
    const std::vector<uint8_t> walk = BuildRenderFile(kWalkSource);
    m_files.Put("RoomA/hero.bcskla", walk);
    // The animation name keeps the model name up to and including its dot and puts bcskla after
    // it. A name without a dot, such as herobox, keeps nothing, which leaves just bcskla.
    m_files.Put("herobox", BuildModelFile(kRigSource));
    m_files.Put("bcskla", walk);
    m_files.Put("RoomA/plain.bcmdl", BuildModelFile(kRigSource));
    const struct {
        const char* szModel;
        const char* szAnimation;  // null: none
    } aCases[] = {{"RoomA/hero.bcmdl", "RoomA/hero.bcskla"}, {"herobox", "bcskla"}, {"RoomA/plain.bcmdl", nullptr}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szModel);
        // A new model for each case, so that no animation is carried over from the one before.
        CRenderModel model;
        Load(model, c.szModel);
        CRenderAnimationSkeletal* pOwn = model.GetOwnAnimation();
        if (c.szAnimation == nullptr) {
            EXPECT_EQ(pOwn, nullptr);
            continue;
        }
        ASSERT_NE(pOwn, nullptr);
        EXPECT_EQ(pOwn->GetAnimationResource()->GetName(), CStrId(c.szAnimation));
        EXPECT_EQ(model.GetCurrentAnimation(), pOwn);
        EXPECT_EQ(pOwn->GetPlaybackSetting(), 0);
        EXPECT_TRUE(model.NeedsUpdate());
        EXPECT_FALSE(model.GetMeshCulling());
        // Starts as false, so that the check fails if the node does not write the value.
        bool bSampling = false;
        model.GetBlendTree().FindNode(CStrId("anim"))->GetBool(engine::render::anim::AnimTreeNames.sampling, bSampling);
        EXPECT_TRUE(bSampling);
        // The tree plays it: one second is frame 30, Spine at y = 2 + 3.
        model.Update(1.0f);
        EXPECT_NEAR(PoseTranslation(model, "Spine").y, 5.0f, 1e-4f);
        // Channels without keys take the bind values: DC_Root keeps scale 1.
        EXPECT_NEAR(model.GetPose().Find(CStrId("DC_Root"))->GetScale().x, 1.0f, 1e-5f);
    }
}

// A model playing its walk hands its current pose to a still one of the same rig.
TEST_F(RenderModelTest, APoseCopyGivesTheSourcesCurrentMatricesByNodeName) {
    m_files.Put("RoomA/hero.bcskla", BuildRenderFile(kWalkSource));
    m_files.Put("RoomA/plain.bcmdl", BuildModelFile(kRigSource));
    CRenderModel walking;
    Load(walking);
    CRenderModel still;
    Load(still, "RoomA/plain.bcmdl");
    walking.Update(1.0f);
    still.Update(1.0f);
    ASSERT_NEAR(PoseTranslation(walking, "Spine").y, 5.0f, 1e-4f);
    // Makes sure the poses differ before the copy: the still model has Spine at its bind height of
    // 1, which is 4 away from 5. Without this the check after the copy would prove nothing.
    ASSERT_GT(std::fabs(PoseTranslation(still, "Spine").y - 5.0f), 0.5f);
    EXPECT_TRUE(still.CopyPoseFrom(walking));
    EXPECT_NEAR(PoseTranslation(still, "Spine").y, 5.0f, 1e-4f);
    EXPECT_EQ(still.GetPose().GetCount(), walking.GetPose().GetCount());
    // Without a gfx model on either side nothing is copied.
    CRenderModel empty;
    EXPECT_FALSE(empty.CopyPoseFrom(walking));
    EXPECT_FALSE(still.CopyPoseFrom(empty));
    // Copying a model's pose onto itself is refused too, although it has a gfx model.
    EXPECT_FALSE(still.CopyPoseFrom(still));
}

TEST_F(RenderModelTest, NoGfxModelLeavesTheModelNotReadyAndNodeOperationsFalse) {
    // An animation stored under a model's name: it loads as a render resource, so the null check
    // in Load passes, but it holds no model to build an item from.
    m_files.Put("RoomA/broken.bcmdl", BuildRenderFile(kWalkSource));
    CRenderModel model;
    Load(model, "RoomA/broken.bcmdl");
    EXPECT_FALSE(model.IsReady());
    EXPECT_EQ(model.GetGfxItem(), nullptr);
    CMatrix4x4 m;
    bool b = false;
    EXPECT_EQ(model.GetNodeCount(), 0);
    EXPECT_FALSE(model.SetNodeAnimated(CStrId("Root"), false));
    EXPECT_FALSE(model.GetNodeMatrix(CStrId("Root"), m));
    EXPECT_FALSE(model.SetNodeMatrix(CStrId("Root"), m));
    EXPECT_FALSE(model.IsNodeAnimated(CStrId("Root"), b));
    EXPECT_FALSE(model.GetNodeBindMatrix(CStrId("Root"), m));
    EXPECT_FALSE(model.FreezeNodeSubtree(CStrId("Root"), 0));
    EXPECT_FALSE(model.SetMaterialColor(0, CStrId("Constant0Color"), CColor(1, 0, 0, 1)));
    model.Update(0.1f);  // nothing to do, no crash
    // An update that finds no gfx model does not mark the model as updated.
    EXPECT_FALSE(model.IsUpdated());
}

TEST_F(RenderModelTest, NodeMatricesOnlyChangeOffTheAnimation) {
    CRenderModel model;
    Load(model);
    model.Update(0.0f);
    const CStrId spine("Spine");
    CMatrix4x4 before;
    ASSERT_TRUE(model.GetNodeMatrix(spine, before));
    CMatrix4x4 target;
    target.SetTranslation(4.0f, 5.0f, 6.0f);
    // A node that is still animated refuses a new matrix, and the refused call must not leave an
    // entry in the override pose.
    EXPECT_FALSE(model.SetNodeMatrix(spine, target));
    EXPECT_EQ(model.GetOverridePose().GetCount(), 0u);
    CMatrix4x4 after;
    model.GetNodeMatrix(spine, after);
    EXPECT_EQ(after.GetTranslation(), before.GetTranslation());

    // Does both steps in one call: it takes the node off the animation and stores the matrix.
    EXPECT_TRUE(model.OverrideNodeMatrix(spine, target));
    bool bAnimated = true;
    EXPECT_TRUE(model.IsNodeAnimated(spine, bAnimated));
    EXPECT_FALSE(bAnimated);
    // The node matrix shows the override at once, but the pose gets it only when the tree is
    // evaluated. The model has been updated already, so that takes a forced update.
    model.GetNodeMatrix(spine, after);
    EXPECT_EQ(after.GetTranslation(), CVector3D(4.0f, 5.0f, 6.0f));
    model.ForceUpdate(0.0f);
    EXPECT_EQ(PoseTranslation(model, "Spine"), CVector3D(4.0f, 5.0f, 6.0f));

    EXPECT_TRUE(model.ReleaseNodeOverride(spine));
    EXPECT_EQ(model.GetOverridePose().GetCount(), 0u);
    // The rig has no bone of this name, so the call reports false.
    EXPECT_FALSE(model.SetNodeMatrix(CStrId("Tail"), target));
}

TEST_F(RenderModelTest, FreezeNodeSubtreeTakesEveryDescendantOffTheAnimation) {
    CRenderModel model;
    Load(model);
    // Below Spine there is only Arm. Root as the parent and DC_Root as a sibling branch have to
    // stay animated.
    EXPECT_TRUE(model.FreezeNodeSubtree(CStrId("Spine"), 7));
    const struct {
        const char* szNode;
        bool bAnimated;
    } aCases[] = {{"Root", true}, {"Spine", false}, {"Arm", false}, {"DC_Root", true}};
    for (const auto& c : aCases) {
        // Starts as the opposite of the expected value, so a call that writes nothing cannot pass.
        bool b = !c.bAnimated;
        EXPECT_TRUE(model.IsNodeAnimated(CStrId(c.szNode), b));
        EXPECT_EQ(b, c.bAnimated) << c.szNode;
    }
}

TEST_F(RenderModelTest, NodeBindMatrixIsTheAncestorProductTimesTheScale) {
    CRenderModel model;
    Load(model);
    model.SetScale(2.0f);
    CMatrix4x4 bind;
    ASSERT_TRUE(model.GetNodeBindMatrix(CStrId("Arm"), bind));
    // Root (10, 0, 0), Spine (0, 1, 0), Arm (2, 0, 0), all scaled by 2.
    EXPECT_NEAR(bind.GetTranslation().x, 24.0f, 1e-4f);
    EXPECT_NEAR(bind.GetTranslation().y, 2.0f, 1e-4f);
}

TEST_F(RenderModelTest, CrossFadesRunFromZeroToOneOverTheirTime) {
    CRenderModel model;
    Load(model);
    // A blend time of zero counts as finished at once, so the factor is 1 without any update.
    model.StartBlend(0.0f);
    EXPECT_FLOAT_EQ(BlendFactor(model), 1.0f);
    model.StartBlend(0.5f);
    EXPECT_FLOAT_EQ(BlendFactor(model), 0.0f);
    // 0.25 of 0.5 seconds is a factor of 0.5. The next step of 0.5 goes past the end, where the
    // factor stops at 1 and stays.
    model.UpdateBlends(0.25f);
    EXPECT_FLOAT_EQ(BlendFactor(model), 0.5f);
    model.UpdateBlends(0.5f);
    EXPECT_FLOAT_EQ(BlendFactor(model), 1.0f);
    model.UpdateBlends(0.5f);
    EXPECT_FLOAT_EQ(BlendFactor(model), 1.0f);
}

TEST_F(RenderModelTest, OverridePoseStaysOnTopOfTheSecondaryBranch) {
    m_files.Put("RoomA/wave.bcskla", BuildRenderFile(kWalkSource));
    CRenderModel model;
    Load(model);
    CRenderAnimationSkeletalSecondary secondary;
    secondary.LoadResource(m_files.Get("RoomA/wave.bcskla"));
    EXPECT_EQ(secondary.AddModel(&model), 0);
    CMatrix4x4 target;
    target.SetTranslation(-3.0f, -4.0f, -5.0f);
    ASSERT_TRUE(model.OverrideNodeMatrix(CStrId("Spine"), target));
    // Moves the secondary animation to one second, where its Spine track holds y = 5, so the
    // override below has a real value to win over.
    secondary.Animate(1.0f, false);
    // Children of "override": blend, overridepose, secblend, overridepose.
    const auto* pRoot = model.GetBlendTree().GetRoot();
    // An ASSERT, because the loop below reads four children by index.
    ASSERT_EQ(pRoot->GetChildCount(), 4u);
    const char* aszOrder[] = {"blend", "overridepose", "secblend", "overridepose"};
    // The override pose comes after each of the two branches; with only the first one, the
    // secondary branch would write over the override.
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(pRoot->GetChild(i)->GetName(), CStrId(aszOrder[i]));
    model.ForceUpdate(0.0f);
    // The secondary animation moves Spine, the override wins; DC_Root follows the animation.
    EXPECT_EQ(PoseTranslation(model, "Spine"), CVector3D(-3.0f, -4.0f, -5.0f));
    // The bind value is 5, so 7 proves that the secondary branch does act on nodes without an
    // override.
    EXPECT_NEAR(PoseTranslation(model, "DC_Root").z, 7.0f, 1e-5f);
}

TEST_F(RenderModelTest, ColourFadeMixesOverItsDuration) {
    CRenderModel model;
    Load(model);
    const CStrId colour("Constant0Color");
    ASSERT_TRUE(model.SetMaterialColorByName(CStrId("Cloth"), colour, CColor(1, 0, 0, 1)));
    ASSERT_TRUE(model.FadeMaterialColorByName(CStrId("Cloth"), colour, CColor(0, 0, 1, 1), 2.0f));
    const struct {
        float fStep;
        // Red to blue over two seconds: halfway after the first step, done after the second. The
        // third step shows that a finished fade holds its target.
        CColor expected;
    } aSteps[] = {{1.0f, CColor(0.5f, 0, 0.5f, 1)}, {1.0f, CColor(0, 0, 1, 1)}, {1.0f, CColor(0, 0, 1, 1)}};
    for (const auto& step : aSteps) {
        model.ForceUpdate(step.fStep);
        CColor now;
        ASSERT_TRUE(model.GetMaterialColor(1, colour, now));
        EXPECT_NEAR(now.r, step.expected.r, 1e-5f);
        EXPECT_NEAR(now.b, step.expected.b, 1e-5f);
    }
    // The refused cases: a colour constant that the material does not have, indices on both sides
    // of the valid 0 and 1, and an unknown material name.
    EXPECT_FALSE(model.SetMaterialColor(1, CStrId("Constant1Color"), CColor(1, 1, 1, 1)));
    EXPECT_FALSE(model.SetMaterialColor(2, colour, CColor(1, 1, 1, 1)));
    EXPECT_FALSE(model.SetMaterialColor(-1, colour, CColor(1, 1, 1, 1)));
    EXPECT_FALSE(model.FadeMaterialColorByName(CStrId("Steel"), colour, CColor(1, 1, 1, 1), 1.0f));
}

TEST_F(RenderModelTest, LightGroupMaskAndLightRig) {
    CRenderModel model;
    const struct {
        int iGroup;
        // The mask is one bit at the group number's low five bits: 35 & 31 = 3 gives 8, and -1 &
        // 31 = 31 gives the top bit, which is negative as an int.
        int iMask;
    } aMasks[] = {{0, 1}, {3, 8}, {7, 128}, {35, 8}, {-1, static_cast<int>(0x80000000u)}};
    for (const auto& c : aMasks) {
        model.SetLightGroup(c.iGroup);
        EXPECT_EQ(model.GetLightGroupMask(), c.iMask) << c.iGroup;
    }
    CVector3D d1, d2, c1, c2;
    model.SetLightRig(CVector3D(1, 0, 0), CVector3D(0, 1, 0), CVector3D(1, 1, 1), CVector3D(0, 0, 0), false);
    // Without the last argument set, a call moves the stored rig by a tenth towards the new
    // values: x goes from 1 to 0.9 and z from 0 to 0.1. The mixed direction is not brought back to
    // length 1. The second colour is still mixed although the second direction is ignored.
    model.SetLightRig(CVector3D(0, 0, 1), CVector3D(0, 0, 0.001f), CVector3D(0, 0, 0), CVector3D(1, 1, 1), false);
    model.GetLightRig(d1, d2, c1, c2);
    EXPECT_NEAR(d1.x, 0.9f, 1e-6f);
    EXPECT_NEAR(d1.z, 0.1f, 1e-6f);
    EXPECT_EQ(d2, CVector3D(0, 1, 0));  // too short: ignored
    EXPECT_NEAR(c1.x, 0.9f, 1e-6f);
    EXPECT_NEAR(c2.x, 0.1f, 1e-6f);
    // With the last argument true, the new values replace the stored ones outright.
    model.SetLightRig(CVector3D(0, 0, 1), CVector3D(1, 0, 0), CVector3D(0, 0, 0), CVector3D(0, 0, 0), true);
    model.GetLightRig(d1, d2, c1, c2);
    EXPECT_EQ(d1, CVector3D(0, 0, 1));
    EXPECT_EQ(d2, CVector3D(1, 0, 0));
}

TEST_F(RenderModelTest, PointNodeAtTurnsTheNodeAndKeepsItsTranslation) {
    CRenderModel model;
    Load(model);
    model.Update(0.0f);
    const CStrId arm("Arm");
    // Arm sits at (12, 1, 0); aim its z axis (code 2) at a point straight above, y up (code 1) .
    model.PointNodeAt(arm, CVector3D(12.0f, 1.0f, 10.0f), 0, 0, 0, 2, 1);
    bool bAnimated = true;
    model.IsNodeAnimated(arm, bAnimated);
    EXPECT_FALSE(bAnimated);
    const CMatrix4x4* pStored = model.GetOverridePose().Find(arm);
    ASSERT_NE(pStored, nullptr);
    // Element 15 is 0 in the stored override and 1 in the posed matrix, which also keeps the
    // node's own offset of 2 from its parent. The override thus supplies the turn but not the
    // translation.
    EXPECT_EQ(pStored->m_af[15], 0.0f);
    model.ForceUpdate(0.0f);
    const CMatrix4x4* pPosed = model.GetPose().Find(arm);
    ASSERT_NE(pPosed, nullptr);
    EXPECT_EQ(pPosed->m_af[15], 1.0f);
    EXPECT_NEAR(pPosed->GetTranslation().x, 2.0f, 1e-5f);
    // The z row points along +z.
    EXPECT_NEAR(pPosed->m_af[10], 1.0f, 1e-5f);
}

TEST_F(RenderModelTest, AttachmentPointsFollowTheirNodeAndTheWorld) {
    // A locator on Arm: translation (0, 0, 1), scale 1, two floats 4 and 5.
    m_files.Put("RoomA/armed.bcmdl", BuildModelFile(std::string(kRigSource) + "bonedata 0 0 1  0 0 0  1 1 1  4 5 0\n"));
    CRenderModel model;
    Load(model, "RoomA/armed.bcmdl");
    auto& points = model.GetAttachmentPoints();
    ASSERT_EQ(points.GetCount(), 1);
    // Points into the model's own list, so it must not be used after ReleaseGfxItem empties that
    // list at the end.
    const engine::render::TAttachPoint* pPoint = points.GetHead()->GetValue();
    EXPECT_EQ(pPoint->iNode, 3);  // the last bone of the source: DC_Root
    EXPECT_FLOAT_EQ(pPoint->afValues[0], 4.0f);
    EXPECT_FLOAT_EQ(pPoint->afValues[1], 5.0f);
    // Set before the update, which is what brings the attachment point's world matrix up to date.
    model.SetPosition(CVector3D(0.0f, 100.0f, 0.0f));
    model.Update(0.0f);
    // World (0, 100, 0) x DC_Root (10, 0, 5) x locator (0, 0, 1).
    EXPECT_NEAR(pPoint->world.GetTranslation().x, 10.0f, 1e-4f);
    EXPECT_NEAR(pPoint->world.GetTranslation().y, 100.0f, 1e-4f);
    // The z parts add up: 0 from the world, 5 from DC_Root and 1 from the locator.
    EXPECT_NEAR(pPoint->world.GetTranslation().z, 6.0f, 1e-4f);
    model.ReleaseGfxItem();
    EXPECT_EQ(points.GetCount(), 0);
    EXPECT_FALSE(model.IsReady());
}

bool CinematicOn() { return true; }

TEST_F(RenderModelTest, ShadowCentreTakesTheFirstPlainNodeInCinematics) {
    CRenderModel model;
    Load(model);
    model.Update(0.0f);
    // Outside cinematics the shadow centre is simply the position, here x = 1, which keeps it
    // apart from the 10 expected below.
    EXPECT_EQ(model.GetShadowCenter(), model.GetPosition());
    CRenderModel::SetCinematicModeSource(&CinematicOn);
    model.ForceUpdate(0.0f);
    // The source is static and shared by all models, so it is reset right after the one update
    // that needs it and does not reach later tests.
    CRenderModel::SetCinematicModeSource(nullptr);
    // Root is the first node without "CH_" or "DC_".
    EXPECT_NEAR(model.GetShadowCenter().x, 10.0f, 1e-5f);
}

TEST_F(RenderModelTest, UpdatedModelDoesNothingUntilCleared) {
    CRenderModel model;
    Load(model);
    ASSERT_TRUE(model.StartMaterialColorFadeByName(CStrId("Skin"), CStrId("Constant0Color"), CColor(1, 1, 1, 1),
                                                   CColor(0, 0, 0, 1), 1.0f));
    model.Update(0.5f);
    EXPECT_TRUE(model.IsUpdated());
    CColor now;
    model.GetMaterialColor(0, CStrId("Constant0Color"), now);
    // Ignored, because the model is still marked as updated. Had it run, the one-second fade would
    // be over and the red would already be 0.
    model.Update(0.5f);
    CColor later;
    model.GetMaterialColor(0, CStrId("Constant0Color"), later);
    EXPECT_FLOAT_EQ(later.r, now.r);
    model.ClearUpdated();
    // After clearing the flag, this second half of the fade takes the red from 1 down to 0.
    model.Update(0.5f);
    model.GetMaterialColor(0, CStrId("Constant0Color"), later);
    EXPECT_FLOAT_EQ(later.r, 0.0f);
}

TEST_F(RenderModelTest, FactoryMakesAModel) {
    engine::render::IRenderItem* pItem = engine::render::CreateRenderModel();
    ASSERT_NE(pItem, nullptr);
    EXPECT_NE(pItem->GetInterface("CRenderModel"), nullptr);
    EXPECT_EQ(pItem->GetCategory(), engine::render::E_RENDER_CATEGORY_MODEL);
    // The caller owns the item. It is deleted as the concrete class, through the pointer that
    // GetInterface gives for exactly that name.
    base::mem::Delete(static_cast<CRenderModel*>(pItem->GetInterface("CRenderModel")));
}

}  // namespace
}  // namespace rmodel_test
