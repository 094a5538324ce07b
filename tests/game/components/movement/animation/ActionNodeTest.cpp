// Skeleton queries of actions over a real model and a skeletal animation
// whose "DC_Root" moves, both written by the render tool: the last frame's
// time, and the root displacement with its wrap, factor and multipliers.
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/CharClass.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/game/components/movement/animation/AnimationTestWorld.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// "DC_Root" moves 0.1 along x and 0.2 along y per frame over 30 frames.
const char* const kStepSource = R"(skeletalanimation
wrap 1
length 30
track DC_Root
curve translate.x 1 0   0 0.1 0   30 0.1 3
curve translate.y 1 0   0 0.2 0   30 0.2 6
)";

const char* const kClass = R"(
class Hero
anim relax 30 RoomA/step.bcskla 0 1 0 0 0.1 0 0 "" DEFAULT
anim step 30 RoomA/step.bcskla 1 0 0 0 0.1 0 0 "" DEFAULT
anim walk 30 RoomA/step.bcskla 1 1 0 0 0.1 0 0 "" DEFAULT
track "Tweak Compute Delta"
range 0 29
prop "Multiplier X" f 1
track "Tweak Displacement"
range 0 29
prop Factor f 2
)";

class ActionNodeTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        m_Files.Put("RoomA/hero.bcmdl", rmodel_test::BuildModelFile(rmodel_test::kRigSource));
        m_Files.Put("RoomA/step.bcskla", rmodel_test::BuildRenderFile(kStepSource));
        MakeHero("class Hero\n");
        // The model updater holds the model item the actions attach to.
        auto* pUpdater = static_cast<CModelUpdaterComponent*>(AddComponent("CModelUpdaterComponent", "MODELUPDATER"));
        ASSERT_NE(pUpdater, nullptr);
        ASSERT_TRUE(pUpdater->LoadModel(CRntString("RoomA/hero.bcmdl"), CRntString()));
        m_pModel = pUpdater->GetModel();
        Rebind();
        // The real class comes after the model updater, so its actions attach to the model.
        base::mem::Delete(m_pClass);
        m_pClass = nullptr;
        ReplaceClass(kClass);
    }
    // The world position of "DC_Root" in the action at t.
    CVector3D RootAt(const char* szAction, float fTime) {
        CVector3D v;
        EXPECT_TRUE(m_pAnim->QueryActionNode(CRntString(szAction), CStrId("DC_Root"), fTime, v, false, true));
        return v;
    }

    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
    engine::items::model::CSkeletalModel* m_pModel = nullptr;
};

TEST_F(ActionNodeTest, NegativeTimeAsksForTheStartOfTheLastFrame) {
    CAction* pStep = m_pAnim->GetAction(CRntString("step"));
    ASSERT_NE(pStep, nullptr);
    ASSERT_EQ(GetActionLastFrame(pStep), 29);
    const CVector3D vStart = RootAt("step", 0.0f);
    const CVector3D vLast = RootAt("step", -1.0f);
    EXPECT_NEAR(vLast.x - vStart.x, 2.9f, 1e-3f);
    EXPECT_NEAR(vLast.y - vStart.y, 5.8f, 1e-3f);
    const CVector3D vSame = RootAt("step", 29.0f / 30.0f);
    EXPECT_NEAR(vLast.x, vSame.x, 1e-5f);
    // Two actions of one path own two items under their own ids.
    CAction* pRelax = m_pAnim->GetAction(CRntString("relax"));
    ASSERT_TRUE(pRelax->m_pPlayback != nullptr && pStep->m_pPlayback != nullptr);
    EXPECT_NE(pRelax->m_pPlayback, pStep->m_pPlayback);
    EXPECT_NE(pRelax->m_pPlayback->GetId(), pStep->m_pPlayback->GetId());
    EXPECT_EQ(CEngine::GetInstance()->FindItem(pStep->m_pPlayback->GetId()), pStep->m_pPlayback);
}

TEST_F(ActionNodeTest, RootDisplacementFollowsTheStepAndItsWrap) {
    m_pAnim->SetAction(CRntString("step"), true, true, true);
    m_pAnim->SetActionTime(10.0f / 30.0f, false);
    CVector3D v;
    m_pAnim->GetRootDisplacement(v, 0.1f);
    EXPECT_NEAR(v.x, 0.3f, 1e-3f);
    EXPECT_NEAR(v.y, 0.6f, 1e-3f);
    // Past the end a looping action adds the wrap from its own start.
    m_pAnim->SetActionTime(0.9f, false);
    m_pAnim->GetRootDisplacement(v, 0.2f);  // 0.9 -> 1.0 here, then 0.0 -> 0.1 of its start
    EXPECT_NEAR(v.x, 0.6f, 1e-3f);
    EXPECT_NEAR(v.y, 1.2f, 1e-3f);
    // Played backwards: no displacement.
    m_pAnim->m_bBackwards = true;
    m_pAnim->GetRootDisplacement(v, 0.1f);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
}

TEST_F(ActionNodeTest, FactorAndMissingMultipliersShapeTheDisplacement) {
    m_pAnim->SetAction(CRntString("walk"), true, true, true);
    m_pAnim->SetActionTime(10.0f / 30.0f, false);
    CVector3D v;
    m_pAnim->GetRootDisplacement(v, 0.1f);
    // Factor 2 doubles x; the missing "Multiplier Y" removes the vertical part.
    EXPECT_NEAR(v.x, 0.6f, 1e-3f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST_F(ActionNodeTest, NodeTransformAndStoppedActions) {
    base::math::CMatrix4x4 m;
    CVector3D vPosition;
    ASSERT_TRUE(m_pAnim->GetActionNodeTransform(CRntString("step"), CStrId("DC_Root"), 10.0f / 30.0f, m, vPosition));
    const CVector3D vQueried = RootAt("step", 10.0f / 30.0f);
    EXPECT_NEAR(vPosition.x, vQueried.x, 1e-4f);
    EXPECT_NEAR(vPosition.y, vQueried.y, 1e-4f);
    EXPECT_FALSE(m_pAnim->GetActionNodeTransform(CRntString("step"), CStrId("NoSuchNode"), 0.0f, m, vPosition));
    EXPECT_FALSE(m_pAnim->GetActionNodeTransform(CRntString("none"), CStrId("DC_Root"), 0.0f, m, vPosition));
    // The current action's own queries follow its time; stopping leaves no action to ask.
    m_pAnim->SetAction(CRntString("step"), true, true, true);
    m_pAnim->SetActionTime(10.0f / 30.0f, false);
    CVector3D vCurrent;
    ASSERT_TRUE(m_pAnim->QueryCurrentNode(CStrId("DC_Root"), vCurrent));
    EXPECT_NEAR(vCurrent.x, vQueried.x, 1e-4f);
    m_pAnim->StopAllActions();
    EXPECT_EQ(m_pAnim->GetCurrentAction(), nullptr);
    EXPECT_FALSE(m_pAnim->QueryCurrentNode(CStrId("DC_Root"), vCurrent));
    CVector3D v(1.0f, 1.0f, 1.0f);
    m_pAnim->GetRootDisplacement(v, 0.1f);
    EXPECT_EQ(v.x, 0.0f);
}

}  // namespace
