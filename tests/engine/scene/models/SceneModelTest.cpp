// The skeletal scene model over the rig fixture: set-up from the resource,
// following its transform into the render model, the values it keeps, the
// by-name forwards and bones as attach points.
#include <gtest/gtest.h>

#include <string>

#include "../../render/model/RenderModelFixture.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "engine/scene/nodes/AttachNode.h"
#include "engine/spatial/Sphere.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::CRenderModel;
using engine::scene::sceneItems::CSceneModel;
using engine::scene::sceneItems::CSceneModelSkeletal;
using engine::spatial::CColor;
using engine::spatial::CSphere;

namespace rmodel_test {
namespace {

// The rig with a "BSphereRadius" value block of the given 32-bit word.
std::string RigWithRadius(const char* szWord) {
    // The block goes after the rig's own text. The word is the decimal form of the float's bit
    // pattern, not the radius itself: 1088421888 is 0x40E00000, which reads back as 7.0f.
    return std::string(kRigSource) + "values BSphereRadius " + szWord + "\n";
}

// The tests keep their models as locals, so a model is destroyed before the loader and file scopes
// held here.
class SceneModelTest : public ::testing::Test {
protected:
    // This must stay the default name in Load, which the tests use when they pass no name of their
    // own.
    void SetUp() override { m_files.Put("RoomA/hero.bcmdl", BuildModelFile(kRigSource)); }

    // The lookup goes by a class name in text and the cast checks nothing at run time, so the
    // string and the cast type have to change together.
    CRenderModel* RenderOf(CSceneModel& model) {
        return static_cast<CRenderModel*>(model.GetRenderItem()->GetInterface("CRenderModel"));
    }
    void Load(CSceneModel& model, const char* szName = "RoomA/hero.bcmdl") {
        base::res::CRes* pRes = m_files.Get(szName);
        // A fatal assertion needs a function returning void. It leaves this helper alone: the
        // calling test records the failure and runs on.
        ASSERT_NE(pRes, nullptr);
        model.SetResource(pRes);
    }

    // Declared before the files, so the loaders are there first and go last.
    CLoaderScope m_loaders;
    CFileScope m_files;
};

TEST_F(SceneModelTest, ConstructionMakesARenderModelAndRegisters) {
    CSceneModelSkeletal model;
    ASSERT_NE(model.GetRenderItem(), nullptr);
    EXPECT_NE(model.GetRenderModel(), nullptr);
    EXPECT_NE(model.GetSkeletalRenderModel(), nullptr);
    // The cast picks the CSceneModel part of the object. A base can lie at another address than
    // the whole object, and the registered pointer has to be the one that a caller will cast back
    // to CSceneModel.
    EXPECT_EQ(model.GetInterface("CSceneModel"), static_cast<CSceneModel*>(&model));
    EXPECT_EQ(model.GetPoseIndex(), -1);
    EXPECT_FALSE(model.IsPlaced());
    // Not placed yet: nothing to draw.
    EXPECT_FALSE(model.IsRenderable());
    // Collecting does not ask whether the model can be drawn: the unplaced model still hands over
    // its one render item.
    base::global::CRntVector<engine::render::IRenderItem*> items;
    model.CollectRenderItems(items);
    ASSERT_EQ(items.GetCount(), 1u);
    EXPECT_EQ(items[0], model.GetRenderItem());
}

TEST_F(SceneModelTest, ResourceGivesSpherePositionAndVisibility) {
    CSceneModelSkeletal model;
    Load(model);
    CSphere sphere;
    ASSERT_TRUE(model.GetBoundingSphere(sphere));
    // The render model's sphere: centre between the meshes at x = -1 and 3.
    EXPECT_NEAR(sphere.GetCenter().x, 1.0f, 1e-5f);
    // Both mesh centres lie 2 from the middle (1 - (-1) and 3 - 1). The rest, 1.7320508, is the
    // square root of 3 that a mesh adds around its own centre.
    EXPECT_NEAR(sphere.GetRadius(), 2.0f + 1.7320508f, 1e-4f);
    CVector3D position;
    // No test code has set a position: loading the resource alone takes it from the sphere's
    // centre, and that also counts as placing the model.
    EXPECT_NEAR(model.GetPosition(position).x, 1.0f, 1e-5f);
    EXPECT_TRUE(model.IsPlaced());
    EXPECT_TRUE(model.IsRenderable());
    EXPECT_TRUE(model.GetRenderItem()->IsVisible());
    // Switched off and on again, so the render model is seen to follow in both directions.
    model.SetRenderable(false);
    EXPECT_FALSE(model.IsRenderable());
    EXPECT_FALSE(RenderOf(model)->IsRenderable()) << "the render model is told";
    model.SetRenderable(true);
    EXPECT_TRUE(RenderOf(model)->IsRenderable());
}

TEST_F(SceneModelTest, NamedRadiusReplacesTheRadiusUnlessNegative) {
    const struct {
        // Null cannot go through RigWithRadius, because appending a null char pointer to a
        // std::string is undefined; the loop below picks the plain rig for it.
        const char* szWord;  // the block's word, or null for no block
        float fRadius;
    } kCases[] = {
        {"1088421888", 7.0f},               // 7.0f
        {"3225419776", 2.0f + 1.7320508f},  // -3.0f: ignored
        {nullptr, 2.0f + 1.7320508f},       // no block: kept
    };
    // The counter gives the cases the names m0, m1 and m2, so one case cannot pick up the file of
    // another.
    int i = 0;
    for (const auto& c : kCases) {
        const std::string name = "RoomA/m" + std::to_string(i++) + ".bcmdl";
        m_files.Put(name, BuildModelFile(c.szWord != nullptr ? RigWithRadius(c.szWord) : std::string(kRigSource)));
        CSceneModelSkeletal model;
        Load(model, name.c_str());
        CSphere sphere;
        model.GetBoundingSphere(sphere);
        EXPECT_NEAR(sphere.GetRadius(), c.fRadius, 1e-4f) << (c.szWord != nullptr ? c.szWord : "none");
    }
}

TEST_F(SceneModelTest, TransformFollowsIntoTheRenderModel) {
    // The parent stays without a resource; it serves as a moved node above the model. Declared
    // first, it also outlives the model.
    CSceneModelSkeletal parent;
    CSceneModelSkeletal model;
    Load(model);
    CRenderModel* pRender = RenderOf(model);
    // The three setters reach the render model at once. No Update runs before these checks.
    model.SetRotation(CVector3D(0.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(pRender->GetRotation().y, 0.5f);
    model.SetUniformScale(2.0f);
    EXPECT_FLOAT_EQ(pRender->GetScale(), 2.0f);
    model.SetPosition(CVector3D(5.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(pRender->GetPosition().x, 5.0f);

    // A child of a moved parent hands its world placement over in the update.
    model.SetRotation(CVector3D());
    parent.SetPosition(CVector3D(0.0f, 10.0f, 0.0f));
    // The link has two sides, the parent's child list and the child's parent pointer, and both are
    // set by hand.
    parent.AddChild(&model);
    model.SetParent(&parent);
    // The child keeps its local (5, 0, 0) under a parent at (0, 10, 0), so the render model must
    // end at (5, 10, 0).
    parent.Update(0.01f);
    EXPECT_NEAR(pRender->GetPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(pRender->GetPosition().y, 10.0f, 1e-5f);
    // The scene item's sphere follows the render model's.
    CSphere sphere;
    model.GetBoundingSphere(sphere);
    EXPECT_NEAR(sphere.GetCenter().y, 10.0f, 1e-5f);

    // Hidden: the render model is told, and the update pushes nothing.
    model.SetVisible(false);
    // Hiding is passed on at once, while a changed placement of the parent waits for the update.
    EXPECT_FALSE(pRender->IsVisible());
    parent.SetPosition(CVector3D(0.0f, 20.0f, 0.0f));
    // Were the hidden child still pushed, y would become 20 here; it stays at the 10 of the last
    // visible update.
    parent.Update(0.01f);
    EXPECT_NEAR(pRender->GetPosition().y, 10.0f, 1e-5f);
    // Both sides of the link are undone before the locals are destroyed, so neither node is left
    // pointing at the other.
    model.SetParent(nullptr);
    parent.RemoveChild(&model);
}

TEST_F(SceneModelTest, DirectUpdateAtTimeZeroRebuildsAStaleMatrix) {
    CSceneModelSkeletal model;
    Load(model);
    model.SetPosition(CVector3D(0.0f, 3.0f, 0.0f));
    // No node update ran: the world matrix is stale until the time-0 call.
    CVector3D world;
    // SetPosition changed the local position, but the world position is read from the matrix,
    // which still has y 0.
    EXPECT_NEAR(model.GetWorldPosition(world).y, 0.0f, 1e-6f);
    // A direct call with time 0 rebuilds the matrix first and then hands it on, so the node and
    // its render model both show y 3.
    model.OnTransformUpdated(0.0f);
    EXPECT_NEAR(model.GetWorldPosition(world).y, 3.0f, 1e-6f);
    EXPECT_NEAR(RenderOf(model)->GetPosition().y, 3.0f, 1e-6f);
}

TEST_F(SceneModelTest, RenderGroupsFlagsAndTargetVectors) {
    CSceneModelSkeletal model;
    const struct {
        // Groups 0 to 31 are kept as they are. From 32 up the result is group 0, not the nearest
        // valid group and not the old one.
        uint32_t uIn;
        uint32_t uOut;
    } kGroups[] = {{0, 0}, {5, 5}, {31, 31}, {32, 0}, {0xffffffffu, 0}};
    for (const auto& g : kGroups) {
        // Starting from 7 tells a reset from a refusal: for 32 the result must be 0, whereas an
        // ignored call would leave 7.
        model.SetRenderGroup(7);
        model.SetRenderGroup(g.uIn);
        EXPECT_EQ(model.GetRenderGroup(), g.uOut) << g.uIn;
        // The render model lights the model with the group's lights.
        EXPECT_EQ(model.GetRenderModel()->GetLightGroup(), static_cast<int>(g.uOut)) << g.uIn;
    }
    // The two flags get opposite values, so that swapping them on the way to the render model
    // would show.
    model.SetRenderFlag1(true);
    model.SetRenderFlag2(false);
    EXPECT_TRUE(model.GetRenderFlag1());
    EXPECT_FALSE(model.GetRenderFlag2());
    EXPECT_TRUE(model.GetRenderModel()->GetRenderFlag1());
    EXPECT_FALSE(model.GetRenderModel()->GetRenderFlag2());

    const CVector3D a(1, 0, 0), b(0, 2, 0), c(0, 0, 3), d(4, 0, 0);
    // All four are long enough to be stored, which gives the next call old values to keep or
    // replace.
    model.SetTargetVectors(a, b, c, d);
    // A zero first vector and a too short second one keep the stored ones; c and d always change.
    model.SetTargetVectors(CVector3D(), CVector3D(0.005f, 0, 0), CVector3D(), CVector3D(0, 0, 9));
    CVector3D oa, ob, oc, od;
    model.GetTargetVectors(oa, ob, oc, od);
    EXPECT_EQ(oa, a);
    EXPECT_EQ(ob, b);
    EXPECT_EQ(oc, CVector3D());
    EXPECT_EQ(od, CVector3D(0, 0, 9));
    // A length of 0.02 is enough to replace the second vector, where 0.005 was not; the limit lies
    // between them.
    model.SetTargetVectors(CVector3D(), CVector3D(0, 0.02f, 0), c, d);
    model.GetTargetVectors(oa, ob, oc, od);
    EXPECT_EQ(ob, CVector3D(0, 0.02f, 0));
}

TEST_F(SceneModelTest, LeafFlagFollowsTheChildren) {
    CSceneModelSkeletal model;
    CSceneModelSkeletal a;
    CSceneModelSkeletal b;
    EXPECT_TRUE(model.IsLeaf());
    // The parent pointers are left unset here, so the flag is shown to follow the child list
    // alone.
    model.AddChild(&a);
    model.AddChild(&b);
    EXPECT_FALSE(model.IsLeaf());
    // One of two children is still there, so the flag must not flip on the first removal.
    model.RemoveChild(&a);
    EXPECT_FALSE(model.IsLeaf());
    model.RemoveChild(&b);
    EXPECT_TRUE(model.IsLeaf());
}

TEST_F(SceneModelTest, InViewAndBoundsReachTheRenderModel) {
    CSceneModelSkeletal model;
    Load(model);
    CRenderModel* pRender = RenderOf(model);
    // The cull pass result decides IsDrawable on the render model, which is a separate answer from
    // IsRenderable.
    model.SetInView(false);
    EXPECT_FALSE(pRender->IsDrawable());
    model.SetInView(true);
    EXPECT_TRUE(pRender->IsDrawable());
    // Never culled: drawn whatever the cull pass says.
    model.SetCullingEnabled(false);
    model.SetInView(false);
    EXPECT_TRUE(pRender->IsDrawable());

    // Switched on first so that there is something to lose: a radius of 1 leaves mesh culling on,
    // a radius of 0 turns it off.
    pRender->SetMeshCulling(true);
    model.SetBoundingSphere(CSphere(CVector3D(), 1.0f));
    EXPECT_TRUE(pRender->GetMeshCulling());
    model.SetBoundingSphere(CSphere(CVector3D(), 0.0f));
    EXPECT_FALSE(pRender->GetMeshCulling());
}

TEST_F(SceneModelTest, ByNameOperationsAnswerFalseForMissingNames) {
    // The rig with a constant colour on "Cloth", and the rig without materials.
    std::string coloured(kRigSource);
    // 15 is the length of "material Cloth" with its line end. If the rig lost that line, find
    // would give npos and replace would throw.
    coloured.replace(coloured.find("material Cloth\n"), 15, "material Cloth\ncolour 1 0 0 1\n");
    std::string bareRig(kRigSource);
    // 29 characters are the Skin line (14) and the Cloth line (15), so the two must stay next to
    // each other, in this order, in the rig's source.
    bareRig.erase(bareRig.find("material Skin\n"), 29);
    m_files.Put("RoomA/coloured.bcmdl", BuildModelFile(coloured));
    m_files.Put("RoomA/bare.bcmdl", BuildModelFile(bareRig));
    CSceneModelSkeletal model;
    Load(model, "RoomA/coloured.bcmdl");
    const CStrId property("Constant0Color");
    const CColor green(0.0f, 1.0f, 0.0f, 1.0f);
    CColor out;
    EXPECT_TRUE(model.SetMaterialProperty(CStrId("Cloth"), property, green));
    // The file's colour is red, with green 0, so reading green 1 proves that the value came from
    // the call above.
    EXPECT_TRUE(model.GetMaterialProperty(CStrId("Cloth"), property, out));
    EXPECT_FLOAT_EQ(out.g, 1.0f);
    EXPECT_FALSE(model.SetMaterialProperty(CStrId("Hair"), property, green));
    EXPECT_FALSE(model.GetMaterialProperty(CStrId("Hair"), property, out));
    EXPECT_FALSE(model.SetMaterialPropertyTransition(CStrId("Hair"), property, green, green, 1.0f));
    // This form takes no material name; it works on the first material, which the coloured rig
    // has.
    EXPECT_TRUE(model.SetColorOverrideTransition(property, green, CColor(0, 0, 1, 1), 1.0f));
    bool bVisible = false;
    EXPECT_TRUE(model.SetMeshGroupVisible(CStrId("Body"), false));
    EXPECT_TRUE(model.GetMeshGroupVisible(CStrId("Body"), bVisible));
    EXPECT_FALSE(bVisible);
    // The rig has no group "Legs": the return value reports the missing name, so the output is not
    // checked.
    EXPECT_FALSE(model.GetMeshGroupVisible(CStrId("Legs"), bVisible));

    // A model with no material answers false on the first material.
    CSceneModelSkeletal bare;
    Load(bare, "RoomA/bare.bcmdl");
    EXPECT_FALSE(bare.SetColorOverride(property, green));
    EXPECT_FALSE(bare.SetColorOverrideTransition(property, green, green, 1.0f));
    EXPECT_FALSE(bare.SetColorOverrideTransitionFromCurrent(property, green, 1.0f));
}

TEST_F(SceneModelTest, NodesByNameAndBonesAsAttachPoints) {
    CSceneModelSkeletal model;
    Load(model);
    EXPECT_EQ(model.GetNodeCount(), 4u);
    EXPECT_STREQ(model.GetNodeName(2), "Arm");
    // Valid indices are 0 to 3. One past the end answers an empty string rather than null.
    EXPECT_STREQ(model.GetNodeName(4), "");

    model.SetPosition(CVector3D(0.0f, 0.0f, 100.0f));
    // The update carries the new position to the nodes before their matrices are read.
    model.Update(0.01f);
    CMatrix4x4 arm;
    ASSERT_TRUE(model.GetNodeMatrix(CStrId("Arm"), arm));
    // Arm: Root (x 10) + Spine (y 1) + Arm (x 2), moved by the model's position.
    EXPECT_NEAR(arm.GetTranslation().x, 12.0f, 1e-4f);
    EXPECT_NEAR(arm.GetTranslation().y, 1.0f, 1e-4f);
    EXPECT_NEAR(arm.GetTranslation().z, 100.0f, 1e-4f);
    CMatrix4x4 byName;
    model.GetMatrixByName(byName, CStrId("Arm"));
    EXPECT_EQ(byName.GetTranslation(), arm.GetTranslation());
    // The output still holds Arm's matrix from the call before, so a zero translation shows that a
    // missing name overwrites it. This form returns no result to test.
    model.GetMatrixByName(byName, CStrId("Tail"));
    EXPECT_EQ(byName.GetTranslation(), CVector3D());
    CMatrix4x4 missing;
    EXPECT_FALSE(model.GetNodeMatrix(CStrId("Tail"), missing));
    EXPECT_EQ(missing.GetTranslation(), CVector3D());

    CMatrix4x4 rest;
    // The rest matrix is in the world as well: z 100 comes from the model's position, not from the
    // rig.
    ASSERT_TRUE(model.GetNodeRestMatrix(CStrId("Arm"), rest));
    EXPECT_NEAR(rest.GetTranslation().x, 12.0f, 1e-4f);
    EXPECT_NEAR(rest.GetTranslation().z, 100.0f, 1e-4f);

    // An attach node on the bone follows it when the model moves.
    engine::scene::sceneNodes::CAttachNode attach;
    attach.SetAttachName(CStrId("Arm"));
    // The offset is relative to the bone: Arm's y of 1 plus 0.5 gives the 1.5 expected below.
    attach.SetPosition(CVector3D(0.0f, 0.5f, 0.0f));
    model.AddChild(&attach);
    attach.SetParent(&model);
    model.Update(0.01f);
    CVector3D world;
    EXPECT_NEAR(attach.GetWorldPosition(world).x, 12.0f, 1e-4f);
    // This reads the vector that GetWorldPosition filled on the line before, so the two lines must
    // keep their order.
    EXPECT_NEAR(world.y, 1.5f, 1e-4f);
    model.SetPosition(CVector3D(0.0f, 0.0f, 50.0f));
    model.Update(0.01f);
    EXPECT_NEAR(attach.GetWorldPosition(world).z, 50.0f, 1e-4f);
    // The attach node is destroyed before the model, so it has to leave the model's child list
    // first.
    attach.SetParent(nullptr);
    model.RemoveChild(&attach);
}

TEST_F(SceneModelTest, ANodeBlendsTowardATransformAndKeepsTheBlendAsItsOverride) {
    CSceneModelSkeletal model;
    Load(model);
    model.SetPosition(CVector3D(0.0f, 0.0f, 100.0f));
    model.Update(0.01f);
    const CVector3D vOne(1.0f, 1.0f, 1.0f);
    // Arm rests at (12, 1, 100); halfway toward (12, 41, 100) in the world.
    ASSERT_TRUE(model.BlendNodeMatrix(CStrId("Arm"), CVector3D(12.0f, 41.0f, 100.0f), CVector3D(), vOne, 0.5f, false));
    CMatrix4x4 arm;
    ASSERT_TRUE(model.GetNodeMatrix(CStrId("Arm"), arm));
    // Half of the way from y 1 to y 41: 1 + 0.5 * 40 = 21.
    EXPECT_NEAR(arm.GetTranslation().y, 21.0f, 1e-3f);
    EXPECT_NEAR(arm.GetTranslation().z, 100.0f, 1e-3f);
    // Starts true, so the false checked below must have been written by the call.
    bool bAnimated = true;
    ASSERT_TRUE(model.GetSkeletalRenderModel()->IsNodeAnimated(CStrId("Arm"), bAnimated));
    EXPECT_FALSE(bAnimated) << "off its animation";
    // A weight above 1 takes the transform; in the model's space the placement is added.
    ASSERT_TRUE(model.BlendNodeMatrix(CStrId("Arm"), CVector3D(0.0f, 5.0f, 0.0f), CVector3D(), vOne, 3.0f, true));
    ASSERT_TRUE(model.GetNodeMatrix(CStrId("Arm"), arm));
    // The weight of 3 acts as 1. Unlimited, x would overshoot from 12 to 12 + 3 * (0 - 12) = -24.
    EXPECT_NEAR(arm.GetTranslation().x, 0.0f, 1e-3f);
    EXPECT_NEAR(arm.GetTranslation().y, 5.0f, 1e-3f);
    EXPECT_NEAR(arm.GetTranslation().z, 100.0f, 1e-3f);
    EXPECT_FALSE(model.BlendNodeMatrix(CStrId("Tail"), CVector3D(), CVector3D(), vOne, 1.0f, false));
}

TEST_F(SceneModelTest, LockedNodeTakesItsOverride) {
    CSceneModelSkeletal model;
    Load(model);
    CMatrix4x4 target;
    target.SetIdentity();
    target.SetTranslation(0.0f, 40.0f, 0.0f);
    // Locked first, then given its matrix. The next read returns the override with no update in
    // between.
    ASSERT_TRUE(model.SetNodeLocked(CStrId("Arm"), true));
    ASSERT_TRUE(model.SetNodeWorldMatrix(CStrId("Arm"), target));
    CMatrix4x4 arm;
    ASSERT_TRUE(model.GetNodeMatrix(CStrId("Arm"), arm));
    EXPECT_NEAR(arm.GetTranslation().y, 40.0f, 1e-4f);
    EXPECT_FALSE(model.SetNodeLocked(CStrId("Tail"), true));
    ASSERT_TRUE(model.SetNodeLocked(CStrId("Arm"), false));
    ASSERT_TRUE(model.GetNodeMatrix(CStrId("Arm"), arm));
    // Unlocking drops the override: y falls from 40 back to the 1 the rig gives Arm.
    EXPECT_NEAR(arm.GetTranslation().y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace rmodel_test
