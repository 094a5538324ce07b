// Moving platforms: the path to a target node with its slow-down and
// acceleration limit, freezes, PingPong and Loop, the carry step, riders
// attaching through the movement, the collision culling by the player's
// distance, the platform list, and the counterweight.
//
// The path "Rail" has six nodes 200 apart along x from the origin.
#include <gtest/gtest.h>

#include <cmath>

#include "base/mem/Memory.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/platforms/CounterWeightMovement.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr float kNodeGap = 200.0f;

class MovingPlatforms : public MovementWorld {
protected:
    void SetUp() override {
        MovementWorld::SetUp();
        MakeScenario("vertex 0 -5000 -5000\nvertex 1 -5000 -5000\nvertex 0 -4999 -5000\npolygon 0 1 2 Ground \"\"\n");
        auto* pPath = base::mem::New<SLogicPath>(base::mem::E_ALLOC_LOGIC);
        pPath->m_sName = "Rail";
        auto* pRun = base::mem::New<SLogicSubPath>(base::mem::E_ALLOC_LOGIC);
        for (int i = 0; i < 6; ++i) pRun->m_Nodes.PushBack(SLogicPathNode{CVector3D(kNodeGap * i, 0, 0)});
        pPath->m_SubPaths.PushBack(pRun);
        ASSERT_TRUE(m_pScenario->AddLogicPath(pPath));
    }

    // A platform entity at the place (in the scenario), its movement the platform.
    CMovingPlatform* MakePlatform(const char* szName, const CVector3D& vAt, const char* szClass = "CMovingPlatform") {
        auto* pEntity = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        m_Entities.push_back(pEntity);
        m_Registry.m_Entities[szName] = pEntity;
        auto* pPlatform = CMovingPlatform::From(AddComponent(pEntity, szClass, "MOVEMENT"));
        EXPECT_NE(pPlatform, nullptr);
        pEntity->StorePosition(vAt);
        m_pScenario->AddEntity(pEntity);
        return pPlatform;
    }
    // Steps until the path ends (at most the frames); the number of frames run.
    static int RunToEnd(CMovingPlatform* p, int iFrames) {
        int i = 0;
        while (!p->GetPathName().IsEmpty() && i < iFrames) {
            p->Update(kFrame);
            ++i;
        }
        return i;
    }
};

TEST_F(MovingPlatforms, ToATargetNodeItSlowsIntoItUnderTheAccelerationLimit) {
    CMovingPlatform* p = MakePlatform("Lift01", CVector3D());
    p->GoToPathNode(CRntString("Rail"), CMovingPlatform::E_PATH_ONCE, false, 3);
    EXPECT_TRUE(p->GetPathName() == "Rail");
    EXPECT_EQ(p->GetDirection(), 1);
    CEntity* pLift = p->GetOwner();
    const CVector3D vNode3(3 * kNodeGap, 0, 0);
    float fTopSpeed = 0.0f;
    bool bSlowedBeforeTheEnd = false;
    for (int i = 0; i < 900 && !p->GetPathName().IsEmpty(); ++i) {
        const CVector3D vBefore = p->GetFrameVelocity();
        p->Update(kFrame);
        const float fChange = (p->GetFrameVelocity() - vBefore).Length();
        if (!p->GetPathName().IsEmpty()) {
            ASSERT_LE(fChange, p->m_fMaxAccel * kFrame * 1.001f) << "frame " << i;
        }
        const float fSpeed = p->GetFrameVelocity().Length();
        const float fLeft = (vNode3 - pLift->GetPosition()).Length();
        fTopSpeed = std::fmax(fTopSpeed, fSpeed);
        if (p->GetCurrentNode() == 3 && !p->HasNextNode() && fLeft < 40.0f) {
            bSlowedBeforeTheEnd = true;
            // Near the end the speed follows distance / 0.5 s (the deceleration limit lags two steps at most).
            EXPECT_LE(fSpeed, fLeft / p->m_fMaxTimeToReachTarget + 2.0f * p->m_fMaxAccel * kFrame) << "frame " << i;
        }
    }
    EXPECT_TRUE(p->GetPathName().IsEmpty());
    EXPECT_TRUE(bSlowedBeforeTheEnd);
    EXPECT_NEAR(fTopSpeed, p->m_fMaxSpeed, 0.01f);
    EXPECT_LE((vNode3 - pLift->GetPosition()).Length(), p->m_fTargetReachedDistance);
    EXPECT_EQ(p->GetFrameVelocity(), CVector3D());
    // Ended: further steps move nothing.
    const CVector3D vAt = pLift->GetPosition();
    p->Update(kFrame);
    EXPECT_EQ(pLift->GetPosition(), vAt);
}

TEST_F(MovingPlatforms, FreezesAtNodesPingPongReversesAndLoopStartsAgain) {
    CMovingPlatform* p = MakePlatform("Lift01", CVector3D());
    p->m_fOnNodeReachedFreezeTime = 1.0f;
    p->FollowPath(CRntString("Rail"), CRntString("pingpong"), false, -1);
    ASSERT_EQ(p->GetPathMode(), CMovingPlatform::E_PATH_PINGPONG);
    // Standing on node 0 at the start: frozen there for one second.
    EXPECT_FLOAT_EQ(p->GetFreezeTime(), 1.0f);
    const CVector3D vStart = p->GetOwner()->GetPosition();
    for (int i = 0; i < 29; ++i) p->Update(kFrame);
    EXPECT_EQ(p->GetOwner()->GetPosition(), vStart);
    // Out to node 5 and back: the direction turns at the far end and again at node 0.
    int iTurns = 0;
    int iDirection = p->GetDirection();
    int iFrozenFrames = 0;
    for (int i = 0; i < 30 * 40 && iTurns < 2; ++i) {
        p->Update(kFrame);
        if (p->GetFreezeTime() > 0.0f) ++iFrozenFrames;
        if (p->GetDirection() != iDirection) {
            ++iTurns;
            iDirection = p->GetDirection();
        }
    }
    EXPECT_EQ(iTurns, 2);
    EXPECT_FALSE(p->GetPathName().IsEmpty());
    // About a second frozen at each of the nodes reached (1..5, 4..0).
    EXPECT_GE(iFrozenFrames, 30 * 8);

    // A Loop path goes on at node 0 after node 5; an unknown mode changes nothing.
    CMovingPlatform* pLoop = MakePlatform("Ferry01", CVector3D(5 * kNodeGap, 0, 0));
    pLoop->FollowPath(CRntString("Rail"), CRntString("Circle"), false, -1);
    EXPECT_TRUE(pLoop->GetPathName().IsEmpty());
    pLoop->FollowPath(CRntString("Rail"), CRntString("Loop"), true, -1);
    EXPECT_EQ(pLoop->GetCurrentNode(), 0) << "node 5 was reached at once";
    EXPECT_TRUE(pLoop->HasNextNode());
    // A path the scenario lacks: nothing.
    CMovingPlatform* pIdle = MakePlatform("Idle01", CVector3D());
    pIdle->FollowPath(CRntString("Nowhere"), CRntString("Once"), false, -1);
    EXPECT_TRUE(pIdle->GetPathName().IsEmpty());
    pIdle->Update(kFrame);
    EXPECT_EQ(pIdle->GetOwner()->GetPosition(), CVector3D());
}

TEST_F(MovingPlatforms, RidersMoveByTheFrameDisplacementAndLeaveWithItsVelocity) {
    CMovingPlatform* p = MakePlatform("Lift01", CVector3D());
    SParts bare;
    bare.m_bAnimation = false;
    bare.m_bModel = false;
    CTestEntity* pHero = MakeEntity("Hero", bare);
    pHero->StorePosition(CVector3D(10, 50, 0));
    CMovementComponent* pWalk = MovementOf(pHero);
    // Stepping on: the movement's link reaches the platform.
    pWalk->SetPlatform(p);
    ASSERT_EQ(p->GetAttached().GetCount(), 1);
    p->GoToPathNode(CRntString("Rail"), CMovingPlatform::E_PATH_ONCE, false, -1);
    for (int i = 0; i < 20; ++i) {
        const CVector3D vLift = p->GetOwner()->GetPosition();
        const CVector3D vHero = pHero->GetPosition();
        p->Update(kFrame);
        const CVector3D vMoved = p->GetOwner()->GetPosition() - vLift;
        EXPECT_TRUE((pHero->GetPosition() - vHero).IsNearlyEqual(vMoved, 1e-3f)) << "frame " << i;
        EXPECT_TRUE(p->GetFrameDisplacement().IsNearlyEqual(vMoved, 1e-3f));
    }
    // Leaving takes the platform's velocity (plus the carried one).
    p->SetExtraVelocity(CVector3D(0, 0, 7));
    const CVector3D vCarried = p->GetCarriedVelocity();
    ASSERT_GT(vCarried.x, 0.0f);
    pWalk->DetachFromPlatform(true);
    EXPECT_TRUE(p->GetAttached().IsEmpty());
    EXPECT_FLOAT_EQ(pWalk->GetImpulseVelocity().x, vCarried.x);
    EXPECT_FLOAT_EQ(pWalk->GetImpulseVelocity().z, 7.0f);
    // An extra displacement carries riders even while the platform stands.
    CMovingPlatform* pStill = MakePlatform("Floor01", CVector3D(0, -500, 0));
    pStill->AddPassenger(pHero);
    pStill->AddPassenger(pHero);
    EXPECT_EQ(pStill->GetAttached().GetCount(), 1);
    pStill->SetExtraDisplacement(CVector3D(3, 0, 0));
    const CVector3D vHero = pHero->GetPosition();
    pStill->Update(kFrame);
    EXPECT_EQ(pHero->GetPosition(), vHero + CVector3D(3, 0, 0));
    EXPECT_EQ(pStill->GetOwner()->GetPosition(), CVector3D(0, -500, 0));
}

TEST_F(MovingPlatforms, TheCollisionIsCulledWhileThePlayerIsFarAndNobodyRides) {
    CMovingPlatform* p = MakePlatform("Lift01", CVector3D());
    CEntity* pLift = p->GetOwner();
    pLift->SetScenario(nullptr);
    auto* pCollision =
        CScenarioCollisionComponent::From(AddComponent(pLift, "CScenarioCollisionComponent", "SCENARIOCOLLISION"));
    ASSERT_NE(pCollision, nullptr);
    m_pScenario->AddEntity(pLift);
    SParts bare;
    bare.m_bAnimation = false;
    bare.m_bModel = false;
    CTestEntity* pHero = MakeEntity("Hero", bare);
    m_Registry.m_pPlayer = pHero;
    struct SCase {
        CVector3D vPlayer;
        bool bRider;
        bool bActive;
    };
    for (const SCase& c :
         {SCase{{999, 0, 0}, false, true}, SCase{{1000, 0, 0}, false, false}, SCase{{5000, 5000, 0}, true, true},
          SCase{{0, 0, 9000}, false, true}, SCase{{700, 800, 0}, false, false}}) {
        pHero->StorePosition(c.vPlayer);
        if (c.bRider) p->AddPassenger(pHero);
        p->Update(kFrame);
        EXPECT_EQ(pCollision->IsActive(), c.bActive) << c.vPlayer.x << " " << c.vPlayer.y;
        EXPECT_EQ(p->IsCulled(), !c.bActive);
        p->ClearAttached();
    }
    // Switching the level of detail off makes the collision active at once.
    ASSERT_TRUE(p->IsCulled());
    SComponentMessage off(CRntString("MOVEMENT"), CRntString("ApplyLogicLOD"), E_MESSAGE_SET);
    off.m_Parameters.WriteFormat("b", static_cast<uint8_t>(0));
    EXPECT_EQ(p->OnMessage(off), E_MESSAGE_HANDLED);
    EXPECT_TRUE(pCollision->IsActive());
    pHero->StorePosition(CVector3D(9000, 0, 0));
    p->Update(kFrame);
    EXPECT_TRUE(pCollision->IsActive());
}

TEST_F(MovingPlatforms, AStepOfZeroAndNoTimeToSlowOver) {
    CMovingPlatform* p = MakePlatform("Lift01", CVector3D());
    p->m_fMaxTimeToReachTarget = 0.0f;
    p->GoToPathNode(CRntString("Rail"), CMovingPlatform::E_PATH_ONCE, false, 1);
    p->Update(0.0f);
    EXPECT_EQ(p->GetFrameVelocity(), CVector3D());
    EXPECT_LT(RunToEnd(p, 300), 300);
    EXPECT_LE((p->GetOwner()->GetPosition() - CVector3D(kNodeGap, 0, 0)).Length(), p->m_fTargetReachedDistance);
}

TEST_F(MovingPlatforms, ThePlatformListAndTheCounterweight) {
    // The platform pass of the game manager: joined at PreBeginPlay, left with the component.
    IEntityRegistry::Install(nullptr);
    CGameManager* pManager = CGameManager::GetInstance();
    {
        CEntity* pLift = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Lift01"));
        AddComponent(pLift, "CMovingPlatform", "MOVEMENT");
        pLift->GetComponentByName("MOVEMENT")->PreBeginPlay();
        EXPECT_TRUE(pLift->IsUpdatedElsewhere());
        EXPECT_TRUE(pManager->HasMovingPlatforms());
        base::mem::Delete(pLift);
        EXPECT_FALSE(pManager->HasMovingPlatforms());
    }
    CGameManager::DestroyInstance();
    IEntityRegistry::Install(&m_Registry);

    // The counterweight stays at its rest position and carries its riders by the displacement it is given.
    auto* pWeight =
        static_cast<CCounterWeightMovement*>(MakePlatform("Weight01", CVector3D(0, 100, 0), "CCounterWeightMovement"));
    pWeight->SetRestPosition(CVector3D(0, 100, 0));
    SParts bare;
    bare.m_bAnimation = false;
    bare.m_bModel = false;
    CTestEntity* pHero = MakeEntity("Hero", bare);
    pWeight->AddPassenger(pHero);
    pWeight->GetOwner()->StorePosition(CVector3D(40, 90, 0));
    pWeight->SetFrameDisplacement(CVector3D(0, -10, 0));
    pWeight->Update(kFrame);
    EXPECT_EQ(pWeight->GetOwner()->GetPosition(), CVector3D(0, 100, 0));
    EXPECT_EQ(pHero->GetPosition(), CVector3D(0, -10, 0));
}

}  // namespace
