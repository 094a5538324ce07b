// The movement's animation events: impulses, turns and facing the target.
#include <gtest/gtest.h>

#include <cmath>

#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"
#include "tests/support/ai/TestTarget.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The test's target component under "TARGETCOMP", added and the siblings bound.
CTestTargetComponent* AddTarget(CEntity* pEntity) {
    auto* pTarget = static_cast<CTestTargetComponent*>(CTestTargetComponent::Create(base::mem::E_ALLOC_LOGIC));
    pTarget->Setup(CRntString("TARGETCOMP"), 0, 0.0f);
    pEntity->AddComponent(pTarget);
    pEntity->UpdateComponentCache();
    return pTarget;
}

class MovementEvents : public MovementWorld {
protected:
    void SetUp() override {
        MovementWorld::SetUp();
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        m_pHero = MakeEntity("Hero", parts);
        m_pMove = MovementOf(m_pHero);
    }
    void TearDown() override { MovementWorld::TearDown(); }
    // Sends the event with float parameters.
    void Send(int32_t iId, std::initializer_list<std::pair<const char*, float>> values) {
        CProps props;
        for (const auto& v : values) props.SetFloat(CRntString(v.first), v.second);
        m_pMove->OnCallback(iId, props);
    }
    CTestEntity* m_pHero = nullptr;
    CMovementComponent* m_pMove = nullptr;
};

TEST_F(MovementEvents, ImpulseEvents) {
    // 3: a Y of 0 leaves airborne as it was; a positive Y sets it.
    m_pMove->SetAirborne(false);
    Send(3, {{"ImpulseX", 10.0f}, {"ImpulseY", 0.0f}});
    EXPECT_FALSE(m_pMove->IsAirborne());
    EXPECT_FLOAT_EQ(m_pMove->GetImpulseVelocity().x, 10.0f);
    Send(3, {{"ImpulseY", 5.0f}});
    EXPECT_TRUE(m_pMove->IsAirborne());
    EXPECT_FLOAT_EQ(m_pMove->GetImpulseVelocity().x, 0.0f);

    // 16: axis by axis; a missing multiplier keeps the axis.
    m_pMove->SetImpulseVelocity(CVector3D(4.0f, 6.0f, 8.0f));
    Send(16, {{"ImpulseX", 0.5f}, {"ImpulseZ", 2.0f}});
    EXPECT_EQ(m_pMove->GetImpulseVelocity(), CVector3D(2.0f, 6.0f, 16.0f));

    // 17 and 34 on an entity facing left negate the X impulse.
    m_pMove->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    Send(17, {{"ImpulseX", 30.0f}, {"ImpulseY", 2.0f}});
    EXPECT_EQ(m_pMove->GetImpulseVelocity(), CVector3D(-30.0f, 2.0f, 0.0f));
    Send(34, {{"ImpulseX", 12.0f}});
    EXPECT_EQ(m_pMove->GetImpulseVelocity(), CVector3D(-12.0f, 2.0f, 0.0f));

    m_pMove->SetAirborne(false);
    Send(154, {});
    EXPECT_TRUE(m_pMove->IsAirborne());
}

TEST_F(MovementEvents, TurnAroundAndFacingByYaw) {
    m_pMove->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    m_pMove->SetMoveDirection(CVector3D(0.0f, 0.0f, 1.0f));
    Send(5, {});
    EXPECT_EQ(m_pMove->GetFacingDirection(), CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_pMove->GetMoveDirection(), CVector3D(-1.0f, 0.0f, 0.0f));

    // With "Immediate Interpolation" the entity turns at once to face the new side.
    CProps props;
    props.SetBool(CRntString("Immediate Interpolation"), true);
    m_pMove->OnCallback(5, props);
    EXPECT_EQ(m_pMove->GetFacingDirection(), CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(m_pHero->GetDirection().y, std::atan2(1.0f, 0.0f), 1e-5f);

    m_pHero->SetDirection(CVector3D(0.0f, -1.0f, 0.0f));
    Send(10, {});
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, -1.0f);
    m_pHero->SetDirection(CVector3D(0.0f, 1.0f, 0.0f));
    Send(10, {});
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, 1.0f);

    // 40: a random facing in the ground plane, of length 1.
    Send(40, {});
    const CVector3D& v = m_pMove->GetFacingDirection();
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.x * v.x + v.z * v.z, 1.0f, 1e-4f);
}

TEST_F(MovementEvents, FaceTheTargetWithinMaxDist) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pFar = MakeEntity("Far", parts);
    CTestEntity* pNear = MakeEntity("Near", parts);
    pFar->StorePosition(CVector3D(-150.0f, 0.0f, 0.0f));
    pNear->StorePosition(CVector3D(-80.0f, 0.0f, 0.0f));
    CTestTargetComponent* pTarget = AddTarget(m_pHero);
    m_pMove->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));

    Send(9, {});  // no target: nothing
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, 1.0f);

    pTarget->ForceTarget(pFar);
    Send(9, {{"MaxDist", 100.0f}});
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, 1.0f);

    pTarget->ForceTarget(pNear);
    Send(9, {{"MaxDist", 100.0f}});
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, -1.0f);
    EXPECT_FLOAT_EQ(m_pMove->GetMoveDirection().x, -1.0f);

    // A target on a side lane is not faced.
    pNear->StorePosition(CVector3D(80.0f, 0.0f, 0.0f));
    MovementOf(pNear)->m_fExtraDepth = 30.0f;
    Send(9, {});
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, -1.0f);
    MovementOf(pNear)->m_fExtraDepth = 0.0f;
    Send(9, {});
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, 1.0f);
}

// The player's event 9: the nearest enemy on the team manager's lines.
class PlayerMovementEvents : public MovementWorld {
protected:
    void SetUp() override {
        MovementWorld::SetUp();
        m_pManager = CGameManager::GetInstance();
        m_pZone = Make("ZoneA", 0.0f);
        AddComponent(m_pZone, "CCombatZoneComponent", "COMBATZONE");
        m_pPlayer = Make("Hero", 0.0f);
        AddComponent(m_pPlayer, "CInputComponent", "INPUT");
        ASSERT_EQ(IEntityRegistry::Get().GetPlayer(), m_pPlayer);
        m_pMove = MovementOf(m_pPlayer);
        m_pMove->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        CGameManager::DestroyInstance();
        MovementWorld::TearDown();
    }
    // A loose entity of the game manager with a movement at x.
    CEntity* Make(const char* szName, float fX) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        AddComponent(pEntity, "CTestMovement", "MOVEMENT");
        return pEntity;
    }
    // An enemy fighting in zone A, lined up by the team manager.
    CEntity* Enemy(const char* szName, float fX) {
        CEntity* pEntity = Make(szName, fX);
        static_cast<CAIComponent*>(AddComponent(pEntity, "CAIComponent", "AI"))
            ->BindCombatZone(CCombatZoneComponent::Of(m_pZone));
        CTeamManager::GetInstance()->AddMember(pEntity);
        CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone);
        return pEntity;
    }
    void FaceTarget(float fMaxDist) {
        CProps props;
        props.SetFloat(CRntString("MaxDist"), fMaxDist);
        m_pMove->OnCallback(9, props);
    }
    CGameManager* m_pManager = nullptr;
    CEntity* m_pZone = nullptr;
    CEntity* m_pPlayer = nullptr;
    CMovementComponent* m_pMove = nullptr;
};

TEST_F(PlayerMovementEvents, ThePlayerFacesTheNearestEnemyNotItsCurrentTarget) {
    // The player's own target, on the left, does not count.
    CEntity* pTargeted = Make("Boss01", -40.0f);
    AddTarget(m_pPlayer)->ForceTarget(pTargeted);
    ASSERT_EQ(m_pPlayer->GetCurrentTarget(), pTargeted);
    FaceTarget(0.0f);  // no enemy lined up: nothing
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, 1.0f);

    Enemy("GruntFar", -120.0f);
    Enemy("GruntNear", 60.0f);
    m_pMove->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    FaceTarget(0.0f);
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, 1.0f);
    EXPECT_FLOAT_EQ(m_pMove->GetMoveDirection().x, 1.0f);
    // The nearest is beyond MaxDist: nothing, though the target is nearer.
    m_pMove->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    FaceTarget(50.0f);
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, -1.0f);
    FaceTarget(100.0f);
    EXPECT_FLOAT_EQ(m_pMove->GetFacingDirection().x, 1.0f);
}

}  // namespace
