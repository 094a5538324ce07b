// The model, custom-material, lightning, ragdoll, curve-models and trail
// scene effects.
#include <gtest/gtest.h>

#include <string>

#include "EffectFakes.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/RenderEffectLightning.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/effects/SceneDummy.h"
#include "engine/scene/effects/SceneEffectCurveModels.h"
#include "engine/scene/effects/SceneEffectCustomMaterial.h"
#include "engine/scene/effects/SceneEffectLightning.h"
#include "engine/scene/effects/SceneEffectModel.h"
#include "engine/scene/effects/SceneEffectRagdoll.h"
#include "engine/scene/effects/SceneEffectTrail.h"
#include "engine/scene/items/ItemPlacement.h"
#include "engine/scene/registry/Scene.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using effecttest::CFakeCurveModels;
using effecttest::CFakeModel;
using effecttest::CFakeRagdoll;
using engine::scene::sceneItems::CSceneDummy;
using engine::scene::sceneItems::CSceneEffect;
using engine::scene::sceneItems::CSceneEffectCurveModels;
using engine::scene::sceneItems::CSceneEffectCustomMaterial;
using engine::scene::sceneItems::CSceneEffectLightning;
using engine::scene::sceneItems::CSceneEffectModel;
using engine::scene::sceneItems::CSceneEffectRagdoll;
using engine::scene::sceneItems::CSceneEffectTrail;

namespace {

template <class T>
T* Make() {
    return base::mem::New<T>(base::mem::E_ALLOC_GRX);
}

// The column c of a row-major matrix.
CVector3D Column(const CMatrix4x4& m, int c) { return CVector3D(m.m_af[c], m.m_af[4 + c], m.m_af[8 + c]); }

TEST(SceneEffectModelTest, LifeAndAlphaComeFromTheModel) {
    auto* pModel = Make<CFakeModel>();
    pModel->m_params["LifeTime"] = 2.5f;
    CSceneEffectModel effect(pModel);
    effect.SetLife(7.0f);
    effect.SetResource(nullptr);
    EXPECT_FLOAT_EQ(effect.GetLife(), 2.5f);
    EXPECT_FLOAT_EQ(effect.GetAlpha(), 0.75f);

    // The effect keeps 1.5; the material takes it clamped.
    effect.SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(effect.GetAlpha(), 1.5f);
    EXPECT_FLOAT_EQ(pModel->m_colour.a, 1.0f);
    effect.SetAlpha(-2.0f);
    EXPECT_FLOAT_EQ(pModel->m_colour.a, 0.0f);

    // Without "LifeTime" the creator's life stays.
    auto* pPlain = Make<CFakeModel>();
    CSceneEffectModel plain(pPlain);
    plain.SetLife(7.0f);
    pPlain->SetRenderFlag1(true);
    pPlain->SetRenderFlag2(true);
    plain.SetResource(nullptr);
    EXPECT_FLOAT_EQ(plain.GetLife(), 7.0f);
    // The resource switches both render flags off.
    EXPECT_FALSE(pPlain->GetRenderFlag1());
    EXPECT_FALSE(pPlain->GetRenderFlag2());

    // The model follows the item and animates in scaled time when asked.
    CSceneEffect::SetTimeScaleSource([] { return 0.5f; });
    plain.SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
    pPlain->SetLeaf(true);
    plain.Update(0.2f);
    EXPECT_EQ(pPlain->GetPosition(), CVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(pPlain->IsLeaf()) << "a shown model effect is never a leaf";
    EXPECT_NEAR(pPlain->m_fUpdated, 0.1f, 1e-6f);
    plain.SetFollowTimeScale(false);
    plain.Update(0.2f);
    EXPECT_NEAR(pPlain->m_fUpdated, 0.3f, 1e-6f);
    CSceneEffect::SetTimeScaleSource(nullptr);
}

TEST(SceneEffectCustomMaterialTest, WithoutARenderEffectItAnswersZeroAndIgnoresTargets) {
    CSceneEffectCustomMaterial effect(nullptr);
    EXPECT_FALSE(effect.IsCullingEnabled());
    EXPECT_TRUE(effect.IsInView());
    effect.SetAlpha(0.6f);
    EXPECT_FLOAT_EQ(effect.GetAlpha(), 0.0f);
    CSceneEffectModel target(Make<CFakeModel>());
    effect.AddTarget(&target);
    effect.RemoveTarget(&target);
    effect.SetResource(nullptr);
    effect.Update(0.1f);

    // With one, the alpha is the render effect's value.
    CSceneEffectCustomMaterial real;
    real.SetAlpha(0.6f);
    EXPECT_FLOAT_EQ(real.GetAlpha(), 0.6f);
}

TEST(SceneEffectLightningTest, EndNodeCarriesPointZeroAndJoinsTheScene) {
    auto* pBolt = Make<engine::render::CRenderEffectLightning>();
    CSceneEffectLightning effect(pBolt);
    effect.SetPosition(CVector3D(1.0f, 0.0f, 0.0f));
    effect.GetEndNode().SetPosition(CVector3D(5.0f, 2.0f, 0.0f));
    effect.Update(0.1f);
    CVector3D a, b;
    ASSERT_TRUE(pBolt->GetEndPoint(0, a));
    ASSERT_TRUE(pBolt->GetEndPoint(1, b));
    EXPECT_EQ(a, CVector3D(5.0f, 2.0f, 0.0f));
    EXPECT_EQ(b, CVector3D(1.0f, 0.0f, 0.0f));

    // Moving only the end node moves point 0 and leaves point 1.
    effect.GetEndNode().SetPosition(CVector3D(-3.0f, 0.0f, 0.0f));
    effect.Update(0.1f);
    pBolt->GetEndPoint(0, a);
    pBolt->GetEndPoint(1, b);
    EXPECT_EQ(a, CVector3D(-3.0f, 0.0f, 0.0f));
    EXPECT_EQ(b, CVector3D(1.0f, 0.0f, 0.0f));

    // Both points equal: the bolt still gets them.
    effect.GetEndNode().SetPosition(CVector3D(1.0f, 0.0f, 0.0f));
    effect.Update(0.1f);
    pBolt->GetEndPoint(0, a);
    EXPECT_EQ(a, b);

    engine::scene::CScene scene(engine::scene::CScene::E_ORGANIZER_SCENE, 8);
    effect.SetScene(&scene);
    EXPECT_EQ(effect.GetEndNode().GetScene(), &scene);
    effect.ClearScene();
    EXPECT_EQ(effect.GetEndNode().GetScene(), nullptr);

    // The end node attached to a parent leaves it when the effect goes.
    CSceneDummy parent;
    {
        CSceneEffectLightning doomed(nullptr);
        ASSERT_TRUE(engine::items::AttachSceneNode(&doomed.GetEndNode(), &parent));
        EXPECT_EQ(parent.GetChildCount(), 1);
    }
    EXPECT_EQ(parent.GetChildCount(), 0);
}

TEST(SceneEffectRagdollTest, NodesFollowTheBoundParentOnly) {
    engine::utils::TRagdollNode nodes[2];
    nodes[0].m_worldMatrix.SetTranslation(1.0f, 0.0f, 0.0f);
    nodes[1].m_worldMatrix.SetTranslation(0.0f, 1.0f, 0.0f);

    // Without a parent nothing is bound: the first update drops the nodes.
    auto* pLoose = Make<CFakeRagdoll>();
    CSceneEffectRagdoll loose(pLoose);
    loose.AddNode(&nodes[0]);
    EXPECT_EQ(loose.GetNodeCount(), 1);
    loose.Update(0.02f);
    EXPECT_EQ(loose.GetNodeCount(), 0);
    EXPECT_TRUE(pLoose->m_emitters.empty());

    auto* pRagdoll = Make<CFakeRagdoll>();
    CSceneEffectRagdoll effect(pRagdoll);
    CSceneDummy body, other;
    ASSERT_TRUE(engine::items::AttachSceneNode(&effect, &body));
    effect.AddNode(&nodes[0]);
    effect.AddNode(&nodes[1]);
    EXPECT_EQ(effect.GetBoundParent(), &body);
    nodes[1].m_worldMatrix.SetTranslation(0.0f, 4.0f, 0.0f);
    effect.Update(0.02f);
    ASSERT_EQ(pRagdoll->m_emitters.size(), 2u);
    EXPECT_EQ(pRagdoll->m_emitters[1].GetTranslation(), CVector3D(0.0f, 4.0f, 0.0f));

    // Hidden, the nodes stay but their matrices are not passed.
    effect.SetVisible(false);
    const int writes = pRagdoll->m_iMatrixWrites;
    effect.OnTransformUpdated(0.02f);
    EXPECT_EQ(pRagdoll->m_iMatrixWrites, writes);
    EXPECT_EQ(effect.GetNodeCount(), 2);
    effect.SetVisible(true);

    // Re-parented, every node goes at the next update.
    ASSERT_TRUE(engine::items::AttachSceneNode(&effect, &other));
    effect.Update(0.02f);
    EXPECT_EQ(effect.GetNodeCount(), 0);
    EXPECT_EQ(effect.GetBoundParent(), nullptr);
    EXPECT_TRUE(pRagdoll->m_emitters.empty());
}

// A render model with one bone, "Arm", placed at a translation the test moves.
class CArmModel : public engine::render::CRenderModel {
public:
    bool GetNodeMatrix(const base::global::CStrId& node, CMatrix4x4& world) override {
        if (node != base::global::CStrId("Arm")) return false;
        world = CMatrix4x4();
        world.SetTranslation(m_at.x, m_at.y, m_at.z);
        return true;
    }
    CVector3D m_at{1.0f, 0.0f, 0.0f};
};

// Nodes that follow a bone read it at the add and again at every update; a
// bone the skeleton does not know keeps the node's last matrix.
TEST(SceneEffectRagdollTest, BoneNodesFollowTheirBoneEveryUpdate) {
    CArmModel arm;
    CSceneDummy body;
    engine::utils::TRagdollNode nodes[2];
    for (engine::utils::TRagdollNode& node : nodes) {
        node.m_pSkeleton = &arm;
        node.m_pOwner = &body;
    }
    nodes[0].m_bone = base::global::CStrId("Arm");
    nodes[1].m_bone = base::global::CStrId("Tail");
    nodes[1].m_worldMatrix.SetTranslation(0.0f, 0.0f, 5.0f);

    auto* pRagdoll = Make<CFakeRagdoll>();
    CSceneEffectRagdoll effect(pRagdoll);
    ASSERT_TRUE(engine::items::AttachSceneNode(&effect, &body));
    effect.AddNode(&nodes[0]);
    effect.AddNode(&nodes[1]);
    ASSERT_EQ(pRagdoll->m_emitters.size(), 2u);
    EXPECT_EQ(pRagdoll->m_emitters[0].GetTranslation(), CVector3D(1.0f, 0.0f, 0.0f));
    for (const CVector3D& at : {CVector3D(2.0f, 3.0f, 0.0f), CVector3D(-1.0f, 0.5f, 4.0f)}) {
        arm.m_at = at;
        effect.Update(0.02f);
        ASSERT_EQ(pRagdoll->m_emitters.size(), 2u);
        EXPECT_EQ(pRagdoll->m_emitters[0].GetTranslation(), at);
        EXPECT_EQ(pRagdoll->m_emitters[1].GetTranslation(), CVector3D(0.0f, 0.0f, 5.0f));
    }
    effect.ClearNodes();
}

// Bound under a child of the skeleton's owner (an attach transform) the bone
// is read; once that child leaves the owner (the owner may be gone) the node
// keeps its last matrix.
TEST(SceneEffectRagdollTest, BoneNodesUnderALeftOwnerKeepTheirLastMatrix) {
    CArmModel arm;
    CSceneDummy body, tip;
    ASSERT_TRUE(engine::items::AttachSceneNode(&tip, &body));
    engine::utils::TRagdollNode node;
    node.m_pSkeleton = &arm;
    node.m_bone = base::global::CStrId("Arm");
    node.m_pOwner = &body;
    auto* pRagdoll = Make<CFakeRagdoll>();
    CSceneEffectRagdoll effect(pRagdoll);
    ASSERT_TRUE(engine::items::AttachSceneNode(&effect, &tip));
    effect.AddNode(&node);
    arm.m_at = CVector3D(0.0f, 2.0f, 0.0f);
    effect.Update(0.02f);
    ASSERT_EQ(pRagdoll->m_emitters.size(), 1u);
    EXPECT_EQ(pRagdoll->m_emitters[0].GetTranslation(), CVector3D(0.0f, 2.0f, 0.0f));

    engine::items::DetachSceneNode(&tip);
    arm.m_at = CVector3D(0.0f, 7.0f, 0.0f);
    effect.Update(0.02f);
    ASSERT_EQ(effect.GetNodeCount(), 1);
    EXPECT_EQ(pRagdoll->m_emitters[0].GetTranslation(), CVector3D(0.0f, 2.0f, 0.0f));
    effect.ClearNodes();
}

TEST(SceneEffectCurveModelsTest, NodeMatricesAndResetOnHide) {
    auto* pCurve = Make<CFakeCurveModels>();
    CSceneEffectCurveModels effect(pCurve);
    effect.SetCurveNodes(3, 16, 0.5f);
    EXPECT_EQ(effect.GetPointCount(), 3);
    EXPECT_EQ(pCurve->GetMaxLinks(), 16u);
    CMatrix4x4 m, out;
    out.SetTranslation(9.0f, 9.0f, 9.0f);
    effect.GetCurveNodeMatrix(1, out);
    EXPECT_EQ(out.GetTranslation(), CVector3D());  // a fresh node is the identity
    m.SetTranslation(2.0f, 0.0f, 0.0f);
    effect.SetCurveNodeMatrix(3, m);  // past the count: nothing
    effect.SetCurveNodeMatrix(2, m);
    effect.GetCurveNodeMatrix(2, out);
    EXPECT_EQ(out.GetTranslation(), CVector3D(2.0f, 0.0f, 0.0f));
    out.SetTranslation(7.0f, 0.0f, 0.0f);
    effect.GetCurveNodeMatrix(3, out);
    EXPECT_EQ(out.GetTranslation(), CVector3D(7.0f, 0.0f, 0.0f));

    effect.SetColor(engine::spatial::CColor(1.0f, 0.0f, 0.0f, 1.0f));  // no model: nothing
    effect.SetVisible(false);
    effect.SetVisible(false);
    EXPECT_EQ(pCurve->m_iClears, 1);
    effect.SetVisible(true);
    effect.Update(0.1f);
}

class SceneEffectTrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pModel = Make<CFakeModel>();
        m_trail = std::make_unique<CSceneEffectTrail>(m_pModel);
        for (int i = 0; i < 20; ++i) m_pModel->m_known.insert("Bone" + std::to_string(i));
    }
    // Names every cell "Bone<e>" except those in skip.
    void NameCells(std::set<int> skip = {}) {
        m_trail->InitGrid();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 5; ++c) {
                const int e = c + r * 5;
                if (skip.count(e) == 0) m_trail->SetNodeName(("Bone" + std::to_string(e)).c_str(), r, c);
            }
        }
    }
    // A straight, even grid: column c at x = c * d, row r at y = r * d.
    void SetGrid(float d) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 5; ++c) m_trail->SetPoint(CVector3D(c * d, r * d, 0.0f), r, c);
        }
    }
    CMatrix4x4 Bone(int e) { return m_pModel->m_matrices.at("Bone" + std::to_string(e)); }

    CFakeModel* m_pModel = nullptr;
    std::unique_ptr<CSceneEffectTrail> m_trail;
};

TEST_F(SceneEffectTrailTest, NothingHappensBeforeTheGridExists) {
    m_trail->SetPoint(CVector3D(1.0f, 0.0f, 0.0f), 0, 0);
    m_trail->Update(0.1f);
    EXPECT_EQ(m_pModel->m_iMatrixWrites, 0);
    EXPECT_EQ(m_pModel->m_iUpdates, 0);
    EXPECT_EQ(m_trail->GetPointCount(), 0);
    m_trail->InitGrid();
    EXPECT_EQ(m_trail->GetPointCount(), 4);
}

TEST_F(SceneEffectTrailTest, GridTangentsScaleAsTheirDifferencesSay) {
    NameCells({7});
    m_trail->SetNodeName("Missing", 1, 2);  // a name the model lacks changes nothing
    const float d = 0.5f;
    SetGrid(d);
    m_trail->Update(0.1f);
    EXPECT_EQ(m_pModel->m_iMatrixWrites, 19);  // every cell but the unnamed one
    EXPECT_EQ(m_pModel->m_matrices.count("Bone7"), 0u);
    EXPECT_TRUE(m_trail->IsFrozen());

    struct SCase {
        int row, column;
        float u, v;  // lengths of the column and row axes
    };
    const SCase cases[] = {
        {0, 0, d, d / 2},     {0, 4, d, d / 2}, {0, 2, 4 * d, d / 2},
        {3, 1, 4 * d, d / 2}, {1, 0, d, 2 * d}, {2, 3, 4 * d, 2 * d},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        const CMatrix4x4 m = Bone(c.column + c.row * 5);
        EXPECT_NEAR(Column(m, 0).Length(), c.u, 1e-5f);
        EXPECT_NEAR(Column(m, 1).Length(), c.v, 1e-5f);
        EXPECT_NEAR(Column(m, 2).z, c.u * c.v, 1e-5f);  // u x v, not normalised
        EXPECT_EQ(m.GetTranslation(), CVector3D(c.column * d, c.row * d, 0.0f));
    }

    // A second update without new points changes nothing.
    m_trail->Update(0.1f);
    EXPECT_EQ(m_pModel->m_iMatrixWrites, 19);
}

TEST_F(SceneEffectTrailTest, RowsAnchorOnlyAtPointsGiven) {
    NameCells();
    // Shown without points the trail rebuilds its rows; none is anchored yet,
    // so no bone is pulled to the origin.
    m_trail->Update(0.1f);
    EXPECT_EQ(m_pModel->m_iMatrixWrites, 0);

    SetGrid(1.0f);
    m_trail->Update(0.1f);
    const int afterGrid = m_pModel->m_iMatrixWrites;
    const CMatrix4x4 formerFirst = Bone(0);
    for (int r = 0; r < 4; ++r) m_trail->SetRowPoint(CVector3D(0.0f, static_cast<float>(r), -1.0f), r);
    EXPECT_FALSE(m_trail->IsFrozen());
    m_trail->Update(0.1f);
    EXPECT_GT(m_pModel->m_iMatrixWrites, afterGrid);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const float y = static_cast<float>(r);
        // The first bone sits on the anchor: side towards the old first bone, along the row, and their cross.
        const CMatrix4x4 first = Bone(r * 5);
        EXPECT_EQ(first.GetTranslation(), CVector3D(0.0f, y, -1.0f));
        EXPECT_TRUE(Column(first, 0).IsNearlyEqual(CVector3D(0.0f, 0.0f, 1.0f), 1e-5f));
        EXPECT_TRUE(Column(first, 1).IsNearlyEqual(CVector3D(0.0f, 1.0f, 0.0f), 1e-5f));
        EXPECT_TRUE(Column(first, 2).IsNearlyEqual(CVector3D(-1.0f, 0.0f, 0.0f), 1e-5f));
        // The others take their neighbour's former matrix, one step behind.
        EXPECT_EQ(Bone(r * 5 + 1).GetTranslation(), CVector3D(0.0f, y, 0.0f));
        EXPECT_EQ(Bone(r * 5 + 2).GetTranslation(), CVector3D(1.0f, y, 0.0f));
    }
    // Column 1's first axis is the average of bone 0's and the half side step (0, 0, 0.5).
    EXPECT_TRUE(Column(Bone(1), 0).IsNearlyEqual((Column(formerFirst, 0) + CVector3D(0.0f, 0.0f, 0.5f)) * 0.5f, 1e-5f));
}

}  // namespace
