// Entity collision: the capsule test, the resolution of a move with its pushes
// and chains, the player's forced push and landing push-out, and the queries.
#include <gtest/gtest.h>

#include "game/components/movement/collision/CapsuleOverlap.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A flat floor at y 0 from x -1000 to 1000, z -200 to 200.
const char* const kFloor = R"(
vertex -1000 0 -200
vertex -1000 0 200
vertex 1000 0 -200
vertex 1000 0 200
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

const char* const kMorvaneClass = R"(
class morvane
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

const char* const kGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim electrifyloop 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Standing height of an entity on the floor (the test movement's floor offset).
constexpr float kStand = 20.0f;

class EntityCollision : public MovementWorld {
protected:
    void SetUp() override {
        MovementWorld::SetUp();
        // The game manager keeps the list of entities collided this frame; it registers itself
        // as the registry, so the test's goes back in.
        CGameManager::GetInstance();
        IEntityRegistry::Install(&m_Registry);
        MakeScenario(kFloor);
    }
    void TearDown() override {
        for (CTestEntity* pEntity : m_Entities) m_pScenario->RemoveEntity(pEntity);
        CGameManager::DestroyInstance();
        MovementWorld::TearDown();
    }

    // A capsule entity standing on the floor at x, on the lane, with a movement and an
    // entity collision.
    CTestEntity* MakeCapsule(const char* szName, float fX, float fLane = 0.0f, const char* szClass = nullptr,
                             float fRadius = 10.0f) {
        SParts parts;
        parts.m_pClassSource = szClass;
        parts.m_bAnimation = szClass != nullptr;
        parts.m_fRadius = fRadius;
        CTestEntity* pEntity = MakeEntity(szName, parts);
        AddComponent(pEntity, "CEntityCollisionComponent", "ENTITYCOLLISION");
        MovementOf(pEntity)->m_fExtraDepth = fLane;
        Join(pEntity);
        pEntity->StorePosition(CVector3D(fX, kStand, fLane));
        return pEntity;
    }

    // The player: a player movement in place of the test movement.
    CTestEntity* MakePlayer(const char* szName, float fX) {
        SParts parts;
        parts.m_bAnimation = false;
        auto* pEntity = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        m_Entities.push_back(pEntity);
        m_Registry.m_Entities[szName] = pEntity;
        pEntity->SetSize(parts.m_fRadius, parts.m_fHalfHeight, parts.m_fCentreHeight);
        AddComponent(pEntity, "CPlayerMovement", "MOVEMENT");
        AddComponent(pEntity, "CEntityCollisionComponent", "ENTITYCOLLISION");
        Join(pEntity);
        pEntity->StorePosition(CVector3D(fX, kStand, 0.0f));
        m_Registry.m_pPlayer = pEntity;
        return pEntity;
    }

    // Files the entity in the scenario's entity list.
    void Join(CEntity* pEntity) {
        pEntity->SetScenario(nullptr);
        m_pScenario->AddEntity(pEntity);
    }
    static CEntityCollisionComponent& CollisionOf(CEntity* pEntity) {
        CEntityCollisionComponent* p =
            CEntityCollisionComponent::From(pEntity->GetCachedComponent(E_CACHED_ENTITY_COLLISION));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static CPlayerMovement* PlayerMovementOf(CEntity* pEntity) {
        return CPlayerMovement::From(pEntity->GetCachedComponent(E_CACHED_MOVEMENT));
    }
    static bool Resolve(CEntity* pEntity, float fCandidateX) {
        const CVector3D& v = pEntity->GetPosition();
        return CEntityCollisionComponent::ResolveMovement(CollisionOf(pEntity), CVector3D(fCandidateX, v.y, v.z));
    }
    void NextFrame() { CGameManager::GetInstance()->GetCollidedThisFrame().Clear(); }
};

SCapsule Capsule(float x, float y, float z, float fHalf, float fRadius) {
    SCapsule c;
    c.m_vCentre = CVector3D(x, y, z);
    c.m_fHalfHeight = fHalf;
    c.m_fRadius = fRadius;
    return c;
}

}  // namespace

TEST(CapsuleOverlap, SharedHeightsMeasureAcrossAndEndsMeasureEndToEnd) {
    struct SCase {
        const char* m_pWhat;
        SCapsule m_B;
        bool m_bOverlap;
        float m_fDistance;
        CVector3D m_vDirection;
    };
    // A: centre (0, 0, 0), half height 10, radius 10.
    const SCase cases[] = {
        {"side by side, closer than the radii", Capsule(15, 5, 0, 10, 10), true, 15.0f, CVector3D(1, 0, 0)},
        {"side by side in depth and x", Capsule(-12, -5, 9, 10, 10), true, 15.0f, CVector3D(-0.8f, 0, 0.6f)},
        {"side by side, apart", Capsule(25, 0, 0, 10, 10), false, 25.0f, CVector3D(1, 0, 0)},
        {"standing above: top to bottom", Capsule(0, 35, 0, 10, 10), true, 15.0f, CVector3D(0, 1, 0)},
        {"above and aside: end points", Capsule(9, 32, 0, 10, 10), true, 15.0f, CVector3D(0.6f, 0.8f, 0)},
        {"far above", Capsule(0, 45, 0, 10, 10), false, 25.0f, CVector3D(0, 1, 0)},
        {"below: bottom to top", Capsule(0, -34, 0, 10, 10), true, 14.0f, CVector3D(0, -1, 0)},
    };
    const SCapsule a = Capsule(0, 0, 0, 10, 10);
    for (const SCase& c : cases) {
        float fDistance = -1.0f;
        CVector3D vDirection;
        EXPECT_EQ(ComputeCapsuleOverlap(a, c.m_B, &fDistance, &vDirection), c.m_bOverlap) << c.m_pWhat;
        EXPECT_NEAR(fDistance, c.m_fDistance, 1e-4f) << c.m_pWhat;
        EXPECT_NEAR(vDirection.x, c.m_vDirection.x, 1e-5f) << c.m_pWhat;
        EXPECT_NEAR(vDirection.y, c.m_vDirection.y, 1e-5f) << c.m_pWhat;
        EXPECT_NEAR(vDirection.z, c.m_vDirection.z, 1e-5f) << c.m_pWhat;
    }
}

TEST_F(EntityCollision, AWalkingEnemyIsPushedBackUnlessThePlayerFallsOrItIsMorvane) {
    CTestEntity* pPlayer = MakePlayer("Hero", -500.0f);
    CTestEntity* pA = MakeCapsule("GruntA", 0.0f);
    CTestEntity* pB = MakeCapsule("GruntB", 25.0f);

    // A grounded player lets no push through: A steps back by the overlap (20 - 15).
    EXPECT_TRUE(Resolve(pA, 10.0f));
    EXPECT_NEAR(CollisionOf(pA).GetResolvedPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(pA->GetPosition().x, 5.0f, 1e-4f);
    EXPECT_EQ(pB->GetPosition().x, 25.0f);

    // A falling player lets it push: B moves on by the overlap and stays on the floor.
    NextFrame();
    pA->StorePosition(CVector3D(0, kStand, 0));
    PlayerMovementOf(pPlayer)->SetImpulseVelocity(CVector3D(0, -100, 0));
    EXPECT_FALSE(Resolve(pA, 10.0f));
    EXPECT_NEAR(pB->GetPosition().x, 30.0f, 1e-4f);
    EXPECT_NEAR(pB->GetPosition().y, kStand, 1e-3f);
    EXPECT_EQ(pA->GetPosition().x, 0.0f);  // the mover's own update stores its candidate

    // Morvane pushes whatever the player does.
    NextFrame();
    PlayerMovementOf(pPlayer)->SetImpulseVelocity(CVector3D());
    CTestEntity* pMorvane = MakeCapsule("Boss01", 100.0f, 0.0f, kMorvaneClass);
    CTestEntity* pC = MakeCapsule("GruntC", 125.0f);
    EXPECT_FALSE(Resolve(pMorvane, 110.0f));
    EXPECT_NEAR(pC->GetPosition().x, 130.0f, 1e-4f);

    // An electrified entity is never pushed, not even by Morvane: Morvane steps back.
    NextFrame();
    CTestEntity* pD = MakeCapsule("GruntD", 200.0f, 0.0f, kGruntClass);
    Play(pD, "electrifyloop");
    pMorvane->StorePosition(CVector3D(175, kStand, 0));
    EXPECT_TRUE(Resolve(pMorvane, 185.0f));
    EXPECT_EQ(pD->GetPosition().x, 200.0f);
    EXPECT_NEAR(pMorvane->GetPosition().x, 180.0f, 1e-4f);
}

TEST_F(EntityCollision, LanesTwoApartPassExceptForTheAttackingPlayer) {
    CTestEntity* pPlayer = MakePlayer("Hero", 0.0f);
    CTestEntity* pFar = MakeCapsule("GruntFar", 25.0f, 2.0f);
    CTestEntity* pNear = MakeCapsule("GruntNear", 100.0f, 1.5f);
    CTestEntity* pA = MakeCapsule("GruntA", 75.0f, 0.0f);

    // Lanes 2 apart pass; 1.5 apart still collide.
    EXPECT_FALSE(Resolve(pPlayer, 10.0f));
    EXPECT_EQ(pFar->GetPosition().x, 25.0f);
    EXPECT_TRUE(Resolve(pA, 85.0f));
    EXPECT_EQ(pNear->GetPosition().x, 100.0f);

    // The attacking player meets every lane.
    NextFrame();
    auto* pAttack = static_cast<CTestAttack*>(AddComponent(pPlayer, "CTestAttack", "ATTACK"));
    pAttack->ForceState(true, false);
    EXPECT_TRUE(Resolve(pPlayer, 10.0f));
    EXPECT_LT(pPlayer->GetPosition().x, 10.0f);
}

TEST_F(EntityCollision, APushThatWouldMoveAnEntityTwiceInAFrameBlocksTheMover) {
    CTestEntity* pMorvane = MakeCapsule("Boss01", 0.0f, 0.0f, kMorvaneClass);
    CTestEntity* pB = MakeCapsule("GruntB", 25.0f);
    CTestEntity* pC = MakeCapsule("GruntC", 46.0f);

    // The chain: B pushed by 5 meets C, which is pushed on in turn.
    EXPECT_FALSE(Resolve(pMorvane, 10.0f));
    EXPECT_NEAR(pB->GetPosition().x, 30.0f, 1e-4f);
    EXPECT_NEAR(pC->GetPosition().x, 50.0f, 1e-4f);

    // B already resolved this frame: the chain fails, nothing moves but the mover, pushed back.
    NextFrame();
    pMorvane->StorePosition(CVector3D(5, kStand, 0));
    pC->StorePosition(CVector3D(51, kStand, 0));
    CGameManager::GetInstance()->GetCollidedThisFrame().PushBack(pB);
    EXPECT_TRUE(Resolve(pMorvane, 15.0f));
    EXPECT_NEAR(pMorvane->GetPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(pB->GetPosition().x, 30.0f, 1e-4f);
    EXPECT_NEAR(pC->GetPosition().x, 51.0f, 1e-4f);

    // A mover resolved already this frame stays where it is.
    EXPECT_TRUE(Resolve(pMorvane, 15.0f));
    EXPECT_NEAR(CollisionOf(pMorvane).GetResolvedPosition().x, 10.0f, 1e-4f);
}

TEST_F(EntityCollision, ThePlayerPressingAirborneForcesThePushAndIsThrownDown) {
    CTestEntity* pPlayer = MakePlayer("Hero", 0.0f);
    CTestEntity* pGrunt = MakeCapsule("Grunt", 25.0f);
    CPlayerMovement* pMovement = PlayerMovementOf(pPlayer);
    ASSERT_NE(pMovement, nullptr);
    struct SCase {
        float m_fAirTime;
        bool m_bPushes;
        bool m_bThrownDown;
    };
    const SCase cases[] = {{0.4f, false, false}, {0.6f, true, false}, {2.1f, true, true}};
    for (const SCase& c : cases) {
        NextFrame();
        pPlayer->StorePosition(CVector3D(0, kStand, 0));
        pGrunt->StorePosition(CVector3D(25, kStand, 0));
        pMovement->SetImpulseVelocity(CVector3D(30, 0, 0));
        pMovement->m_fWallContactAirTime = c.m_fAirTime;
        EXPECT_EQ(Resolve(pPlayer, 10.0f), !c.m_bPushes) << c.m_fAirTime;
        EXPECT_NEAR(pGrunt->GetPosition().x, c.m_bPushes ? 30.0f : 25.0f, 1e-4f) << c.m_fAirTime;
        const CVector3D vImpulse = pMovement->GetImpulseVelocity();
        EXPECT_EQ(vImpulse, c.m_bThrownDown ? CVector3D(0, -500, 0) : CVector3D(30, 0, 0)) << c.m_fAirTime;
    }
}

TEST_F(EntityCollision, SeparatingThePlayerMovesTheEnemyAndKeepsThePlayer) {
    CTestEntity* pPlayer = MakePlayer("Hero", 0.0f);
    CTestEntity* pGrunt = MakeCapsule("Grunt", 15.0f);
    PlayerMovementOf(pPlayer)->SetImpulseVelocity(CVector3D(0, -300, 0));
    const CVector3D vLanding(0, kStand, 0);

    EXPECT_TRUE(SeparatePlayerFromEntities(vLanding, CollisionOf(pPlayer)));
    EXPECT_NEAR(pGrunt->GetPosition().x, 20.0f, 1e-4f);
    EXPECT_EQ(pPlayer->GetPosition(), vLanding);
    // Nobody left to separate from.
    NextFrame();
    EXPECT_TRUE(SeparatePlayerFromEntities(vLanding, CollisionOf(pPlayer)));

    // A move of 200 or more is undone.
    NextFrame();
    pGrunt->StorePosition(CVector3D(15, kStand, 0));
    CollisionOf(pGrunt).SetPushMargin(250.0f);
    EXPECT_FALSE(SeparatePlayerFromEntities(vLanding, CollisionOf(pPlayer)));
    EXPECT_EQ(pGrunt->GetPosition(), CVector3D(15, kStand, 0));

    // Only the player separates this way; any entity does through SeparateFromEntities (forced, limit 100).
    EXPECT_FALSE(SeparatePlayerFromEntities(pGrunt->GetPosition(), CollisionOf(pGrunt)));
    NextFrame();
    CollisionOf(pGrunt).SetPushMargin(0.0f);
    PlayerMovementOf(pPlayer)->SetImpulseVelocity(CVector3D());
    CTestEntity* pOther = MakeCapsule("GruntB", 300.0f);
    CTestEntity* pBlocker = MakeCapsule("GruntC", 312.0f);
    EXPECT_TRUE(SeparateFromEntities(CollisionOf(pOther), pOther->GetPosition()));
    EXPECT_NEAR(pBlocker->GetPosition().x, 320.0f, 1e-4f);
    EXPECT_EQ(pOther->GetPosition().x, 300.0f);
}

TEST_F(EntityCollision, QueriesSkipGhostsExceptTheSpawnAreaAndTheMarchEnds) {
    CTestEntity* pGhost = MakeCapsule("Ghost", 0.0f);
    CTestEntity* pGrunt = MakeCapsule("Grunt", 100.0f);
    CTestEntity* pProbe = MakeCapsule("Probe", 500.0f);
    MovementOf(pGhost)->m_bGhost = true;
    const CVector3D vAtGhost(0, kStand, 0);

    EXPECT_TRUE(IsSpawnAreaOccupied(vAtGhost, 30.0f, 10.0f));
    EXPECT_EQ(FindNearestEntityOverlapping(vAtGhost, 30.0f, 10.0f), nullptr);
    EXPECT_FALSE(IsCollidingWithAnyEntity(*pProbe, vAtGhost));
    EXPECT_TRUE(IsCollidingWithAnyEntity(*pProbe, CVector3D(95, kStand, 0)));
    EXPECT_FALSE(IsCollidingWithAnyEntity(*pProbe, pProbe->GetPosition()));  // never against itself
    EXPECT_EQ(FindNearestEntityOverlapping(CVector3D(95, kStand, 0), 30.0f, 10.0f), pGrunt);

    // The march from far left to far right finds the grunt; with radius 0 it tests the two ends only.
    EXPECT_EQ(FindEntityAlongSegment(CVector3D(-300, kStand, 0), CVector3D(300, kStand, 0), 30.0f, 10.0f), pGrunt);
    EXPECT_EQ(FindEntityAlongSegment(CVector3D(-300, kStand, 0), CVector3D(300, kStand, 0), 30.0f, 0.0f), nullptr);
    EXPECT_EQ(FindEntityAlongSegment(CVector3D(-300, kStand, 0), CVector3D(105, kStand, 0), 30.0f, 0.0f), pGrunt);
    EXPECT_EQ(FindEntityAlongSegment(CVector3D(100, kStand, 0), CVector3D(100, kStand, 0), 30.0f, 10.0f), pGrunt);

    // The game's entity world answers through the component; so does its message.
    EXPECT_TRUE(IEntityWorld::Get().IsCollidingWithAnyEntity(pProbe, 95, kStand, 0));
    pProbe->StorePosition(CVector3D(105, kStand, 0));
    EXPECT_TRUE(IEntityWorld::Get().OverlapsOtherEntities(&CollisionOf(pProbe)));
    SComponentMessage message(CRntString("ENTITYCOLLISION"), CRntString("IsCollidingWithAnyEntity"), E_MESSAGE_QUERY);
    EXPECT_EQ(CollisionOf(pProbe).OnMessage(message), E_MESSAGE_HANDLED);
    message.m_Parameters.Seek(0, 0);
    uint8_t uAnswer = 0;
    ASSERT_EQ(message.m_Parameters.ReadFormat("b", &uAnswer), 1u);
    EXPECT_EQ(uAnswer, 1);
}
