// Attack presets: the default preset's decision (band, query interval, orders,
// line position, repeat time, target state, facing) and weights by distance
// class, and the decisions of the special presets. The enemy "Grunt01" stands
// at x -200 facing the player "Hero" at x 0.
#include <gtest/gtest.h>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_FlyingBookProtect.h"
#include "game/components/ai/attacks/presets/AttackPreset_ReaverFurry.h"
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusBigSnake.h"
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusElectrify.h"
#include "game/components/ai/attacks/presets/AttackPreset_ZombieThrowHead.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr float kFacingRight = 1.5707964f;

class AttackPresetTest : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        m_pDefinition = test_support::RegisterTestDefinition("GruntDef");
        m_pAI = Enemy("Grunt01", -200.0f, "GruntDef");
        ASSERT_NE(m_pAI, nullptr);
        m_pOwner = m_pAI->GetOwner();
        Face(m_pOwner, kFacingRight);
        m_pAttack = test_support::AddTestAttack(m_pDefinition, "SWORD", "sword", 1.0f);
        m_pPreset = Preset<CAttackPreset_Default>();
    }

    static void Face(CEntity* pEntity, float fYaw) {
        pEntity->StoreTransform(pEntity->GetPosition(), CVector3D(0.0f, fYaw, 0.0f));
    }
    // A preset of the class owned by the test's attack.
    template <class T>
    T* Preset() {
        auto* pPreset = static_cast<T*>(CEnemyDefinition::CreateAttackPreset(T::GetStaticType()));
        EXPECT_NE(pPreset, nullptr);
        EXPECT_TRUE(m_pAttack->AddPreset(pPreset));
        return pPreset;
    }
    bool Decides(CAttackPreset* pPreset, float fNear = -1.0f, float fFar = -1.0f) {
        SAttackQuery query(&m_History, m_pOwner);
        query.m_fNearDistance = fNear;
        query.m_fFarDistance = fFar;
        return pPreset->Decide(query);
    }

    CEnemyDefinition* m_pDefinition = nullptr;
    CAIComponent* m_pAI = nullptr;
    CEntity* m_pOwner = nullptr;
    CAttackDefinition* m_pAttack = nullptr;
    CAttackPreset_Default* m_pPreset = nullptr;
    SAttackQuery::THistory m_History;
};

TEST_F(AttackPresetTest, TheBandAroundTheTargetMustOverlapTheQueryInterval) {
    m_pPlayer->SetRadius(20.0f);
    m_pPreset->m_fMinDistance = 0.0f;
    m_pPreset->m_fMaxDistance = 100.0f;  // the band [20, 120]
    const struct {
        float fNear;
        float fFar;
        bool bExpected;
    } cases[] = {{0.0f, 150.0f, true},  {130.0f, 300.0f, false}, {-1.0f, -1.0f, true},  {120.0f, 300.0f, true},
                 {-1.0f, 19.0f, false}, {-1.0f, 20.0f, true},    {121.0f, -1.0f, false}};
    for (const auto& c : cases) EXPECT_EQ(Decides(m_pPreset, c.fNear, c.fFar), c.bExpected) << c.fNear << " " << c.fFar;
    // Open edges (negative) never refuse.
    m_pPreset->m_fMinDistance = -1.0f;
    m_pPreset->m_fMaxDistance = -1.0f;
    EXPECT_TRUE(Decides(m_pPreset, 5000.0f, 6000.0f));
}

TEST_F(AttackPresetTest, OrdersEnabledFlagLinePositionAndRepeatTime) {
    const struct {
        bool bOrder;
        bool bAllow;
        bool bOnly;
        bool bExpected;
    } orders[] = {{false, false, false, true},
                  {false, false, true, false},
                  {true, false, false, false},
                  {true, true, false, true},
                  {true, false, true, true}};
    for (const auto& c : orders) {
        m_pPreset->m_bAllowOnOrder = c.bAllow;
        m_pPreset->m_bOnlyOnOrder = c.bOnly;
        SAttackQuery query(&m_History, m_pOwner);
        query.m_bAttackOrder = c.bOrder;
        EXPECT_EQ(m_pPreset->Decide(query), c.bExpected) << c.bOrder << c.bAllow << c.bOnly;
    }
    m_pPreset->m_bAllowOnOrder = m_pPreset->m_bOnlyOnOrder = false;
    m_pPreset->m_bEnabled = false;
    EXPECT_FALSE(Decides(m_pPreset));
    m_pPreset->m_bEnabled = true;

    // The line position counts only for an owner whose AI attack component checks it.
    m_pPreset->m_iMinPosition = 2;
    m_pPreset->m_iMaxPosition = 3;
    auto position = [&](int32_t iPosition) {
        SAttackQuery query(&m_History, m_pOwner);
        query.m_iLinePosition = iPosition;
        return m_pPreset->Decide(query);
    };
    EXPECT_TRUE(position(1));
    CAIAttackComponent* pAttack = Add<CAIAttackComponent>(m_pOwner, "ATTACK");
    EXPECT_FALSE(position(1));
    EXPECT_TRUE(position(-1));
    EXPECT_TRUE(position(3));
    EXPECT_FALSE(position(4));
    pAttack->m_bPositionExempt = true;
    EXPECT_TRUE(position(1));

    // Repeat time 3 at game time 100.
    m_pPreset->m_fRepeatAttackTime = 3.0f;
    SAttackInfo info;
    info.m_pAttack = m_pAttack;
    info.m_fLaunchTime = 97.1f;
    m_History.PushFront(info);
    EXPECT_FALSE(Decides(m_pPreset));
    m_History.GetHead()->m_value.m_fLaunchTime = 97.0f;
    EXPECT_TRUE(Decides(m_pPreset));
    // Only the newest entry of the attack counts.
    info.m_fLaunchTime = 99.0f;
    m_History.PushBack(info);
    EXPECT_TRUE(Decides(m_pPreset));
}

TEST_F(AttackPresetTest, TargetStateFlagsAndFacing) {
    m_pPreset->m_iTargetStateFlags = CAttackPreset_Default::kTargetStands | CAttackPreset_Default::kTargetAirborne;
    EXPECT_TRUE(Decides(m_pPreset));  // a target without a player movement
    auto* pHeroMovement = Add<CPlayerMovement>(m_pPlayer, "MOVEMENT");
    EXPECT_FALSE(Decides(m_pPreset));
    pHeroMovement->SetAirborne(true);
    EXPECT_FALSE(Decides(m_pPreset));
    m_pPreset->m_iTargetStateFlags = CAttackPreset_Default::kTargetAirborne;
    EXPECT_TRUE(Decides(m_pPreset));
    m_pPreset->m_iTargetStateFlags = 0;

    // Facing needs the owner's movement; with no move vector the yaw decides.
    Add<CMovementComponent>(m_pOwner, "MOVEMENT")->m_vMoveDirection = CVector3D();
    const struct {
        float fYaw;
        float fTargetX;
        bool bExpected;
    } cases[] = {{0.0f, 0.0f, false},         {0.0f, -400.0f, false},         {0.0f, -200.0f, true},
                 {kFacingRight, 0.0f, true},  {kFacingRight, -400.0f, false}, {-kFacingRight, -400.0f, true},
                 {-kFacingRight, 0.0f, false}};
    for (const auto& c : cases) {
        Face(m_pOwner, c.fYaw);
        m_pPlayer->StorePosition(CVector3D(c.fTargetX, 0.0f, 0.0f));
        EXPECT_EQ(Decides(m_pPreset), c.bExpected) << c.fYaw << " " << c.fTargetX;
    }
    // While a timed turn runs the window is closed: only the yaw's sign counts.
    CMovementComponent::From(m_pOwner->GetComponentByName("MOVEMENT"))->SetTurnTime(0.5f);
    const struct {
        float fYaw;
        float fTargetX;
        bool bExpected;
    } turning[] = {{0.0f, 0.0f, true},     {0.0f, -400.0f, true},  {1.0f, 0.0f, true},
                   {1.0f, -400.0f, false}, {-1.0f, -400.0f, true}, {-1.0f, 0.0f, false}};
    for (const auto& c : turning) {
        Face(m_pOwner, c.fYaw);
        m_pPlayer->StorePosition(CVector3D(c.fTargetX, 0.0f, 0.0f));
        EXPECT_EQ(Decides(m_pPreset), c.bExpected) << "turning " << c.fYaw << " " << c.fTargetX;
    }
    CMovementComponent::From(m_pOwner->GetComponentByName("MOVEMENT"))->SetTurnTime(0.0f);
    // Facing away is asked for instead.
    m_pPreset->m_bCheckViewDirection = false;
    Face(m_pOwner, kFacingRight);
    m_pPlayer->StorePosition(CVector3D(-400.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Decides(m_pPreset));
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Decides(m_pPreset));
}

TEST_F(AttackPresetTest, WeightsFollowTheDistanceClass) {
    m_pPreset->m_fShortDistanceProb = 0.1f;
    m_pPreset->m_fMediumDistanceProb = 0.2f;
    m_pPreset->m_fLongDistanceProb = 0.3f;
    m_pPreset->m_fAbuseShortDistanceProb = 0.4f;
    m_pPreset->m_fAbuseMediumDistanceProb = 0.5f;
    SAttackQuery query(&m_History, m_pOwner);
    // Both limits off: no class, no weight.
    EXPECT_FLOAT_EQ(m_pPreset->GetWeight(query), 0.0f);
    // The owner is in no list: its distance counts 0.
    m_pDefinition->m_fShortDistance = 400.0f;
    EXPECT_EQ(m_pPreset->GetDistanceClass(m_pOwner), CAttackPreset_Default::E_CLASS_SHORT);
    EXPECT_FLOAT_EQ(m_pPreset->GetWeight(query), 0.1f);
    query.m_bAbuse = true;
    EXPECT_FLOAT_EQ(m_pPreset->GetWeight(query), 0.4f);
    m_pDefinition->m_fShortDistance = -1.0f;
    m_pDefinition->m_fLongDistance = 700.0f;
    EXPECT_EQ(m_pPreset->GetDistanceClass(m_pOwner), CAttackPreset_Default::E_CLASS_MEDIUM);
    EXPECT_FLOAT_EQ(m_pPreset->GetWeight(query), 0.5f);
    // An owner without an AI component weighs 0.
    CEntity* pCrate = Make("Crate01", 50.0f);
    SAttackQuery plain(nullptr, pCrate);
    EXPECT_FLOAT_EQ(m_pPreset->GetWeight(plain), 0.0f);
    EXPECT_EQ(m_pPreset->GetDistanceClass(pCrate), CAttackPreset_Default::E_CLASS_NONE);
}

// Her attack's links are read with her own component (the succubus attack's tests).
TEST_F(AttackPresetTest, TheSuccubusPresetsWithoutHerAttackComponent) {
    auto* pSuccubus = Preset<CAttackPreset_Succubus>();
    auto* pBigSnake = Preset<CAttackPreset_SuccubusBigSnake>();
    auto* pElectrify = Preset<CAttackPreset_SuccubusElectrify>();
    // Without her attack component.
    EXPECT_TRUE(Decides(pSuccubus));
    EXPECT_TRUE(Decides(pBigSnake));
    EXPECT_FALSE(Decides(pElectrify));
}

TEST_F(AttackPresetTest, PresetsThatNeedTheOwnersComponentsOrFewAllies) {
    // Without an animation component the book never protects; without a model no head flies.
    EXPECT_FALSE(Decides(Preset<CAttackPreset_FlyingBookProtect>()));
    EXPECT_FALSE(Decides(Preset<CAttackPreset_ZombieThrowHead>()));
    // The fury wants at most two team members.
    auto* pFury = Preset<CAttackPreset_ReaverFurry>();
    EXPECT_TRUE(Decides(pFury));
    Enemy("Grunt02", -300.0f, "GruntDef");
    Enemy("Grunt03", -400.0f, "GruntDef");
    EXPECT_EQ(CTeamManager::GetInstance()->GetMembers().GetCount(), 3);
    EXPECT_FALSE(Decides(pFury));
}

}  // namespace
