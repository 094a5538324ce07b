// The effect handles: the engine's creators and their kinds, the forwards to
// the scene effects, point selection of lightning and curve handles, the
// particle handle's own emission switch, and a ragdoll taking a model's bones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/CurveParticlesEffect.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/LightEffect.h"
#include "engine/items/effects/LightningEffect.h"
#include "engine/items/effects/ModelEffect.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/items/effects/RagdollEffect.h"
#include "engine/items/effects/TrailEffect.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/effects/SceneDummy.h"
#include "engine/scene/effects/SceneEffectCurveParticles.h"
#include "engine/scene/effects/SceneEffectLightning.h"
#include "engine/scene/effects/SceneEffectParticleSystem.h"
#include "engine/scene/effects/SceneEffectRagdoll.h"
#include "engine/scene/effects/SceneEffectTrail.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using namespace engine::items::effect;

namespace {

// Runs each test against a freshly initialised engine singleton. A test has the engine create a
// handle, passes it to Keep, changes it through the handle and then reads the result back from the
// scene effect or node underneath. No frame loop runs here, so time passes when a test calls
// Update on a scene node itself. Kept handles are released before the engine is destroyed, so Keep
// has to wrap every handle the test still owns at its end.
class EffectHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pEngine = CEngine::GetInstance();
        // The engine gets no scene manager, so handles are created and updated without being in a
        // scene.
        m_pEngine->InitWith(nullptr);
    }
    void TearDown() override {
        // Handles go in the order they were kept, Release before Delete, while the engine still
        // exists. Destroying the engine first would leave them to be released without it.
        for (engine::items::IItem* pItem : m_items) {
            pItem->Release();
            base::mem::Delete(pItem);
        }
        CEngine::DestroyInstance();
    }
    // Hands the handle to TearDown for release and returns it with its concrete type. A null is
    // passed on but not stored, so the test's own ASSERT_NE reports a failed creator and TearDown
    // never meets a null.
    template <class T>
    T* Keep(T* pItem) {
        if (pItem != nullptr) m_items.push_back(pItem);
        return pItem;
    }
    CEngine* m_pEngine = nullptr;
    std::vector<engine::items::IItem*> m_items;
};

TEST_F(EffectHandleTest, CreatorsMakeRegisteredHandlesOfTheirKinds) {
    struct SCase {
        const char* name;
        IEffectBase* item;
        int kind;
    };
    // All nine handles are alive together, which gives the id comparison below its meaning. The
    // kinds run from 13 to 20 without a gap, and the trail alone has 0.
    const SCase cases[] = {
        {"particles", Keep(m_pEngine->CreateParticleSystemEffect(nullptr)), 13},
        {"ragdoll", Keep(m_pEngine->CreateRagdollEffect(nullptr)), 14},
        {"custom material", Keep(m_pEngine->CreateCustomMaterialEffect(nullptr)), 15},
        {"model", Keep(m_pEngine->CreateModelEffect(nullptr)), 16},
        {"lightning", Keep(m_pEngine->CreateLightningEffect(nullptr)), 17},
        {"light", Keep(m_pEngine->CreateLightEffect(nullptr)), 18},
        {"curve models", Keep(m_pEngine->CreateCurveModelsEffect(nullptr)), 19},
        {"curve particles", Keep(m_pEngine->CreateCurveParticlesEffect(nullptr)), 20},
        {"trail", Keep(m_pEngine->CreateTrailEffect(nullptr)), 0},
    };
    std::vector<uint32_t> ids;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.item, nullptr);
        EXPECT_EQ(c.item->GetKind(), c.kind);
        EXPECT_EQ(c.item->GetFlags(), 1u);
        EXPECT_EQ(c.item->GetSubItem(), nullptr);
        EXPECT_EQ(c.item->GetResourceName(), nullptr);  // made without a resource
        EXPECT_EQ(m_pEngine->FindItem(c.item->GetId()), c.item);
        // GetSceneEffect returns another pointer type, so it is converted to the scene item base
        // before the two addresses are compared.
        EXPECT_EQ(c.item->GetSceneItem(),
                  static_cast<engine::scene::sceneItems::ISceneItem*>(c.item->GetSceneEffect()));
        // Compares the id with those of the earlier cases, so after nine handles every pair has
        // been checked once, 36 in total.
        for (uint32_t id : ids) EXPECT_NE(id, c.item->GetId());
        ids.push_back(c.item->GetId());
        // The forwards reach the scene effect.
        c.item->SetLife(2.0f);
        EXPECT_FLOAT_EQ(c.item->GetLife(), 2.0f);
        c.item->SetFollowTimeScale(false);
        EXPECT_FALSE(c.item->GetFollowTimeScale());
        c.item->SetVisible(false);
        EXPECT_FALSE(c.item->IsVisible());
    }
}

TEST_F(EffectHandleTest, EffectLivesInTheEnginesTimeScale) {
    CCurveModelsEffect* pEffect = Keep(m_pEngine->CreateCurveModelsEffect(nullptr));
    ASSERT_NE(pEffect, nullptr);
    m_pEngine->SetTimeScale(0.5f);
    pEffect->SetLife(3.0f);
    // At time scale 0.5 each 0.1 s frame takes 0.05 s off the life, so 59 frames use 2.95 of the 3
    // s and the effect is still active with about 0.05 s left.
    for (int i = 0; i < 59; ++i) pEffect->GetSceneNode()->Update(0.1f);
    EXPECT_TRUE(pEffect->IsActive());
    pEffect->GetSceneNode()->Update(0.1f);
    EXPECT_NEAR(pEffect->GetLife(), 0.0f, 1e-4f);  // 6 s of frames, give or take rounding
    // Rounding may leave a tiny remainder after the 60th frame, so the end is checked one frame
    // later, when the life has surely run out.
    pEffect->GetSceneNode()->Update(0.1f);
    EXPECT_FALSE(pEffect->IsActive());

    // Fades and delays through the handle.
    pEffect->SetAlpha(1.0f);
    pEffect->StartFade(1.0f, 0.0f, -1.0f, false, false);
    // Five frames of 0.1 s bring the alpha from 1 to 0.5, on average 0.1 a frame, although the
    // time scale is still 0.5. The life above lost just 0.05 a frame.
    for (int i = 0; i < 5; ++i) pEffect->GetSceneNode()->Update(0.1f);
    EXPECT_NEAR(pEffect->GetAlpha(), 0.5f, 1e-5f);
}

TEST_F(EffectHandleTest, ParticleHandleSwitchesEmissionTwoWays) {
    CParticleSystemEffect* pEffect = Keep(m_pEngine->CreateParticleSystemEffect(nullptr));
    ASSERT_NE(pEffect, nullptr);
    pEffect->SetEmitting(false);
    EXPECT_FALSE(pEffect->IsEmitting());
    pEffect->SetEmitting(true);
    // The two switches are separate: this one leaves the flag that IsEmitting reports untouched,
    // while SetEmitting changes it.
    pEffect->SetParticlesEmitting(false);
    EXPECT_TRUE(pEffect->IsEmitting());

    // Hide-when-dead is taken only while visible; showing again cancels it.
    pEffect->SetVisible(false);
    pEffect->HideWhenDead();
    EXPECT_FALSE(pEffect->GetParticleEffect()->GetHideWhenDead());
    pEffect->SetVisible(true);
    pEffect->HideWhenDead();
    EXPECT_TRUE(pEffect->GetParticleEffect()->GetHideWhenDead());
}

TEST_F(EffectHandleTest, LightningSelectsItsEndOrItself) {
    CLightningEffect* pEffect = Keep(m_pEngine->CreateLightningEffect(nullptr));
    ASSERT_NE(pEffect, nullptr);
    auto* pScene = pEffect->GetLightningEffect();
    // On a lightning handle selection 1 is the effect itself and 0 its end node. A new handle
    // starts on the effect, so the first SetPosition moves the effect and the second, after
    // SelectPoint(0), moves the end.
    EXPECT_EQ(pEffect->GetSelectedPoint(), 1);
    pEffect->SetPosition(CVector3D(1.0f, 0.0f, 0.0f));
    pEffect->SelectPoint(2);  // no such point: the selection stays
    EXPECT_EQ(pEffect->GetSelectedPoint(), 1);
    pEffect->SelectPoint(0);
    pEffect->SetPosition(CVector3D(4.0f, 0.0f, 0.0f));
    // GetSceneNode follows the selection, while GetSceneItem keeps returning the whole effect.
    EXPECT_EQ(pEffect->GetSceneNode(), static_cast<engine::scene::sceneItems::ISceneItem*>(&pScene->GetEndNode()));
    EXPECT_EQ(pEffect->GetSceneItem(), static_cast<engine::scene::sceneItems::ISceneItem*>(pScene));
    CVector3D p;
    EXPECT_EQ(pScene->GetPosition(p), CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(pScene->GetEndNode().GetPosition(p), CVector3D(4.0f, 0.0f, 0.0f));
}

TEST_F(EffectHandleTest, CurveHandleActsOnTheSelectedPoint) {
    CCurveParticlesEffect* pEffect = Keep(m_pEngine->CreateCurveParticlesEffect(nullptr));
    ASSERT_NE(pEffect, nullptr);
    auto* pScene = pEffect->GetCurveEffect();
    pEffect->SetPointCount(3);
    EXPECT_EQ(pEffect->GetPointCount(), 3);
    pEffect->SelectPoint(2);
    pEffect->SelectPoint(5);  // beyond the count: the selection stays
    EXPECT_EQ(pEffect->GetSelectedPoint(), 2);
    // Selection n stands for GetPoint(n - 1), so selection 2 is the dummy at index 1. Index 0 is
    // the effect itself, as SetPointFromMatrix shows below.
    EXPECT_EQ(pEffect->GetSceneNode(), pScene->GetPoint(1));
    // The engine still sees the effect item: it joins scenes and finishes as the effect.
    EXPECT_EQ(pEffect->GetSceneItem(), static_cast<engine::scene::sceneItems::ISceneItem*>(pScene));
    pEffect->SetPosition(CVector3D(0.0f, 3.0f, 0.0f));
    CVector3D p;
    EXPECT_EQ(pScene->GetPoint(1)->GetPosition(p), CVector3D(0.0f, 3.0f, 0.0f));
    // The effect stays where it was, as the move went to the selected dummy.
    EXPECT_EQ(pScene->GetPosition(p), CVector3D());

    // Attaching attaches the selected point.
    CLightEffect* pParent = Keep(m_pEngine->CreateLightEffect(nullptr));
    ASSERT_TRUE(pEffect->AttachTo(pParent));
    EXPECT_EQ(pScene->GetPoint(1)->GetParent(),
              static_cast<engine::scene::sceneNodes::INode*>(pParent->GetSceneNode()));
    EXPECT_EQ(pScene->GetParent(), nullptr);

    CMatrix4x4 m;
    m.SetTranslation(-1.0f, 0.0f, 0.0f);
    // The point is named by the argument, so the selection, still 2, plays no part: index 0 moves
    // the effect to the matrix's translation.
    pEffect->SetPointFromMatrix(0, m);
    EXPECT_EQ(pScene->GetPosition(p), CVector3D(-1.0f, 0.0f, 0.0f));
    // Released while a dummy is selected, the effect goes once its life is out.
    EXPECT_TRUE(m_pEngine->ReleaseItemWhenDone(pEffect));
    // The engine now owns the effect, so it must leave the list or TearDown would free it a second
    // time. Erasing the first entry works because the effect was kept before pParent; a Keep added
    // ahead of it would break this.
    m_items.erase(m_items.begin());
    m_pEngine->ProcessPendingRemovals();
    // The first pass leaves the effect waiting because its life has not run out. Once the life is
    // 0 the next pass releases it, and pEffect must not be used after that.
    EXPECT_EQ(m_pEngine->GetPendingReleaseCount(), 1);
    pEffect->SetLife(0.0f);
    m_pEngine->ProcessPendingRemovals();
    EXPECT_EQ(m_pEngine->GetPendingReleaseCount(), 0);
}

// A skeletal model handle over a dummy whose render item is a render model
// with three named bones.
class CBoneModel : public engine::render::CRenderModel {
public:
    int GetNodeCount() override { return 3; }
    const base::global::CStrId& GetNodeName(int i) override { return m_names[i]; }
    // Puts bone i at (i, m_fLift, 0), so "Head" with a lift of 2 is at (2, 2, 0). Just the
    // translation is written; the rest of the matrix stays as the caller passed it. An unknown
    // name changes nothing and still returns true.
    bool GetNodeMatrix(const base::global::CStrId& node, CMatrix4x4& world) override {
        for (int i = 0; i < 3; ++i) {
            if (m_names[i] == node) world.SetTranslation(static_cast<float>(i), m_fLift, 0.0f);
        }
        return true;
    }
    base::global::CStrId m_names[3] = {base::global::CStrId("Hip"), base::global::CStrId("Arm"),
                                       base::global::CStrId("Head")};
    // Raises all three bones at once, so a test can move them after a ragdoll has been attached.
    float m_fLift = 0.0f;
};

class CModelNode : public engine::scene::sceneItems::CSceneDummy {
public:
    // Hands out the address of a member, so the pointer is valid only as long as this node lives.
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override {
        out.PushBack(&m_model);
    }
    CBoneModel m_model;
};

class CTestSkeletalModel : public engine::items::IPlaceableItem {
public:
    // This handle is made with New and not by an engine creator, so the constructor supplies the
    // scene node and the kind itself.
    explicit CTestSkeletalModel(uint32_t uId) : IPlaceableItem(uId) {
        m_pSceneItem = base::mem::New<CModelNode>(base::mem::E_ALLOC_GRX);
        SetKind(1);
    }
    void* GetSubItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return m_pSceneItem; }
    // With no points to select, the node and the scene item are the same object.
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return m_pSceneItem; }
};

TEST_F(EffectHandleTest, RagdollAttachedToAModelTakesItsBones) {
    CRagdollEffect* pEffect = Keep(m_pEngine->CreateRagdollEffect(nullptr));
    ASSERT_NE(pEffect, nullptr);
    // The id is chosen by hand, as no creator assigns one. New pairs with the Delete in TearDown.
    auto* pModel = Keep(base::mem::New<CTestSkeletalModel>(base::mem::E_ALLOC_GRX, 900u));
    ASSERT_TRUE(pEffect->AttachTo(pModel));
    EXPECT_EQ(pEffect->GetBoneNodeCount(), 3);
    EXPECT_EQ(pEffect->GetRagdollEffect()->GetNodeCount(), 3);
    EXPECT_EQ(pEffect->GetRagdollEffect()->GetBoundParent(),
              static_cast<engine::scene::sceneNodes::INode*>(pModel->GetSceneNode()));
    // Attaching again to the same parent is refused and changes nothing.
    EXPECT_FALSE(pEffect->AttachTo(pModel));
    EXPECT_EQ(pEffect->GetRagdollEffect()->GetNodeCount(), 3);
    // The nodes follow the bones at every update.
    dynamic_cast<CModelNode*>(pModel->GetSceneNode())->m_model.m_fLift = 2.0f;
    pEffect->GetSceneNode()->Update(0.02f);
    // An ASSERT, because the loop dereferences GetNode(i) and must not run with fewer nodes.
    ASSERT_EQ(pEffect->GetRagdollEffect()->GetNodeCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pEffect->GetRagdollEffect()->GetNode(i)->m_worldMatrix.GetTranslation(),
                  CVector3D(static_cast<float>(i), 2.0f, 0.0f))
            << i;
    }

    // Any other parent is a plain attach: the bones are dropped at the next update.
    CLightEffect* pOther = Keep(m_pEngine->CreateLightEffect(nullptr));
    // Unlike the repeated attach above, a different parent is accepted without detaching first.
    ASSERT_TRUE(pEffect->AttachTo(pOther));
    pEffect->GetSceneNode()->Update(0.02f);
    EXPECT_EQ(pEffect->GetRagdollEffect()->GetNodeCount(), 0);
}

TEST_F(EffectHandleTest, CustomMaterialAttachAndDetachKeepPlacement) {
    CCustomMaterialEffect* pEffect = Keep(m_pEngine->CreateCustomMaterialEffect(nullptr));
    auto* pModel = Keep(base::mem::New<CTestSkeletalModel>(base::mem::E_ALLOC_GRX, 901u));
    ASSERT_NE(pEffect, nullptr);
    pModel->SetPosition(CVector3D(2.0f, 0.0f, 0.0f));
    // An update of 0 s passes no time; it lets the new position reach the world transform. The
    // same call after attaching carries it on to the effect.
    pModel->GetSceneNode()->Update(0.0f);
    ASSERT_TRUE(pEffect->AttachTo(pModel));
    pModel->GetSceneNode()->Update(0.0f);
    CVector3D p;
    EXPECT_EQ(pEffect->GetWorldPosition(p), CVector3D(2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pEffect->DetachFromParent());
    EXPECT_EQ(pEffect->GetSceneNode()->GetParent(), nullptr);
    // Without a parent the local position has to hold the former world position: the effect had no
    // offset of its own, and detaching writes (2, 0, 0) into it so that it stays in place.
    EXPECT_EQ(pEffect->GetSceneNode()->GetPosition(p), CVector3D(2.0f, 0.0f, 0.0f));
    EXPECT_FALSE(pEffect->DetachFromParent());
    pEffect->AddModel(pModel);  // no "CSceneModel" here: nothing
    // Neither this call nor the one before has an expectation; the test needs them just to return.
    pEffect->RemoveModel(nullptr);
}

TEST_F(EffectHandleTest, TrailAndModelHandlesForwardTheirOwnOperations) {
    CTrailEffect* pTrail = Keep(m_pEngine->CreateTrailEffect(nullptr));
    ASSERT_NE(pTrail, nullptr);
    EXPECT_EQ(pTrail->GetPointCount(), 0);
    // The grid's four points exist only from here on, so this has to come before SetPoint.
    pTrail->InitGrid();
    EXPECT_EQ(pTrail->GetPointCount(), 4);
    pTrail->SetPoint(CVector3D(1.0f, 0.0f, 0.0f), 0, 0);
    EXPECT_TRUE(pTrail->GetTrail()->IsGridMode());

    CModelEffect* pModel = Keep(m_pEngine->CreateModelEffect(nullptr));
    ASSERT_NE(pModel, nullptr);
    EXPECT_FALSE(pModel->SetMeshGroupVisible("Blade", false));  // no model loaded
    // Setting a colour with no model loaded has no result to check; it must simply return.
    pModel->SetColorOverride("Constant0Color", engine::spatial::CColor(1.0f, 0.0f, 0.0f, 1.0f));
}

}  // namespace
