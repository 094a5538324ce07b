// Effect attachments under the pool manager: following an entity, riding on
// a model or one of its nodes, and what a release or a dying owner does.
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXAttachmentModel.h"
#include "game/world/fx/FXAttachmentModelNode.h"
#include "game/world/fx/FXPoolManager.h"
#include "tests/game/world/fx/FxTestSupport.h"

using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

// Lightning: active while its life lasts, with or without a render side.
constexpr const char* kSmoke = "system/fx/generic/zap.bclgt";

class FXAttachmentTest : public ::testing::Test {
protected:
    FXAttachmentTest() {
        m_world.Put(kSmoke);
        m_pManager = CFXPoolManager::GetInstance();
        m_pManager->CreateLightningPool(kSmoke, 4, false);
        m_pPool = m_pManager->FindPool(kSmoke);
        m_pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, base::global::CRntString("Hero"));
    }
    ~FXAttachmentTest() override { base::mem::Delete(m_pEntity); }
    // A pooled effect with a long life (these play until a case ends them with SetLife(0)).
    IEffect* Take() {
        IEffect* pEffect = m_pManager->GetEffect(kSmoke, 0, E_FX_KIND_LIGHTNING);
        if (pEffect != nullptr) pEffect->SetLife(10.0f);
        return pEffect;
    }
    // The local position: these effects have no parent.
    static CVector3D WorldPosition(IEffect* pEffect) {
        CVector3D v;
        pEffect->GetSceneNode()->GetPosition(v);
        return v;
    }
    engine::items::model::CSkeletalModel* MakeModel() {
        auto* pModel = CEngine::GetInstance()->CreateSkeletalModel("actors/characters/hero/hero.bcmdl");
        CEngine::GetInstance()->AddItemToSceneSlot(pModel, 0);
        return pModel;
    }

    fx_test::CFxWorld m_world;
    CFXPoolManager* m_pManager = nullptr;
    CFXPool* m_pPool = nullptr;
    CEntity* m_pEntity = nullptr;
};

TEST_F(FXAttachmentTest, EntityAttachmentFollowsWithItsOffsets) {
    IEffect* pEffect = Take();
    ASSERT_TRUE(m_pManager->AttachToEntity(pEffect, m_pEntity, CVector3D(0, 5, 0), CVector3D(0, 0.5f, 0)));
    m_pEntity->StorePosition(CVector3D(100, 0, 50));
    m_pManager->Update();
    EXPECT_FLOAT_EQ(WorldPosition(pEffect).x, 100.0f);
    EXPECT_FLOAT_EQ(WorldPosition(pEffect).y, 5.0f);
    m_pEntity->StorePosition(CVector3D(-20, 1, 0));
    m_pManager->Update();
    EXPECT_FLOAT_EQ(WorldPosition(pEffect).x, -20.0f);
    EXPECT_FLOAT_EQ(WorldPosition(pEffect).y, 6.0f);
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 1);

    // With an interpolation the effect follows the drawn position, not the logical one.
    auto* pInterpolation = fx_test::AddSibling<CInterpolationComponent>(m_pEntity, "INTERPOLATION");
    pInterpolation->SetVisualPosition(CVector3D(-15, 3, 0));
    m_pManager->Update();
    EXPECT_FLOAT_EQ(WorldPosition(pEffect).x, -15.0f);
    EXPECT_FLOAT_EQ(WorldPosition(pEffect).y, 8.0f);
}

TEST_F(FXAttachmentTest, DyingEntityEndsTheAttachmentAndLeavesAnUnreleasedEffectAlone) {
    IEffect* pKept = Take();
    ASSERT_TRUE(m_pManager->AttachToEntity(pKept, m_pEntity, CVector3D(), CVector3D()));
    m_pEntity->StorePosition(CVector3D(10, 0, 0));
    m_pManager->Update();
    m_pEntity->Freeze();
    m_pEntity->StorePosition(CVector3D(99, 0, 0));
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 0);
    EXPECT_FLOAT_EQ(WorldPosition(pKept).x, 10.0f);  // not moved by the dying entity
    EXPECT_TRUE(pKept->IsVisible());                 // nor released
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 0);
    EXPECT_EQ(m_pPool->GetUsedMask() & 1u, 1u);

    // An entity deleted outright is no dangling pointer: the weak reference reads null.
    CEntity* pOther = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, base::global::CRntString("Bat"));
    ASSERT_TRUE(m_pManager->AttachToEntity(Take(), pOther, CVector3D(), CVector3D()));
    base::mem::Delete(pOther);
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 0);
}

TEST_F(FXAttachmentTest, ReleasedEntityAttachmentFollowsUntilItsEffectDies) {
    IEffect* pEffect = Take();
    ASSERT_TRUE(m_pManager->AttachToEntity(pEffect, m_pEntity, CVector3D(), CVector3D()));
    ASSERT_TRUE(m_pManager->ReleaseWhenDone(pEffect));
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 0);  // through the attachment, not the live list
    m_pEntity->StorePosition(CVector3D(7, 0, 0));
    m_pManager->Update();
    EXPECT_FLOAT_EQ(WorldPosition(pEffect).x, 7.0f);
    EXPECT_EQ(m_pPool->GetUsedMask() & 1u, 1u);
    pEffect->SetLife(0.0f);
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 0);
    EXPECT_EQ(m_pPool->GetUsedMask() & 1u, 0u);  // back in its pool, once
    EXPECT_FALSE(pEffect->IsVisible());
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 0);

    // Released while its entity dies: the effect goes to the live list to play out.
    IEffect* pSecond = Take();
    ASSERT_TRUE(m_pManager->AttachToEntity(pSecond, m_pEntity, CVector3D(), CVector3D()));
    m_pManager->ReleaseWhenDone(pSecond);
    m_pEntity->Freeze();
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 0);
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 1);
}

TEST_F(FXAttachmentTest, ReleasedModelAttachmentGoesWhileItsEffectPlaysOn) {
    auto* pModel = MakeModel();
    ASSERT_NE(pModel, nullptr);
    IEffect* pEffect = Take();
    m_pManager->AddAttachment(
        base::mem::New<CFXAttachmentModel>(base::mem::E_ALLOC_LOGIC, pEffect, pModel, CVector3D(1, 2, 3), CVector3D()));
    EXPECT_EQ(pEffect->GetSceneNode()->GetParent(), pModel->GetSceneNode());
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 1);

    ASSERT_TRUE(m_pManager->ReleaseWhenDone(pEffect));
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 1);
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 0);
    EXPECT_EQ(pEffect->GetSceneNode()->GetParent(), pModel->GetSceneNode());  // still rides on the model
    pEffect->SetLife(0.0f);
    m_pManager->Update();
    EXPECT_EQ(pEffect->GetSceneNode()->GetParent(), nullptr);
    EXPECT_EQ(m_pPool->GetUsedMask() & 1u, 0u);

    // Deleted without a release (the effect released directly): the effect leaves the model.
    IEffect* pDirect = Take();
    m_pManager->AddAttachment(
        base::mem::New<CFXAttachmentModel>(base::mem::E_ALLOC_LOGIC, pDirect, pModel, CVector3D(), CVector3D()));
    EXPECT_TRUE(m_pManager->ReleaseEffect(pDirect, 0));
    EXPECT_EQ(pDirect->GetSceneNode()->GetParent(), nullptr);
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 0);
}

TEST_F(FXAttachmentTest, NodeAttachmentLivesWhileItsTransformCarriesTheEffect) {
    auto* pModel = MakeModel();
    IEffect* pEffect = Take();
    auto* pAttachment = base::mem::New<CFXAttachmentModelNode>(base::mem::E_ALLOC_LOGIC, pEffect, pModel, "Hand",
                                                               CVector3D(), CVector3D());
    engine::items::transform::CAttachTransform* pTransform = pAttachment->GetAttachTransform();
    ASSERT_NE(pTransform, nullptr);
    const uint32_t uTransformId = pTransform->GetId();
    EXPECT_STREQ(pTransform->GetNodeName(), "Hand");
    EXPECT_EQ(pTransform->GetSceneNode()->GetParent(), pModel->GetSceneNode());
    EXPECT_EQ(pEffect->GetSceneNode()->GetParent(), pTransform->GetSceneNode());
    m_pManager->AddAttachment(pAttachment);

    m_pManager->ReleaseWhenDone(pEffect);
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 1);  // the transform still carries it
    pEffect->SetLife(0.0f);
    m_pManager->Update();  // the live list lets the effect go: the transform is empty now
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 0);
    EXPECT_EQ(CEngine::GetInstance()->FindItem(uTransformId), nullptr);  // destroyed with it
}

}  // namespace
