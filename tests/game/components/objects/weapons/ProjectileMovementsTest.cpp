// The spirit's shot and its follower, the bats and the clock: the follower's
// line from its start, the shot's contacts, the bats' time, hits and crazy
// throw, and the clock's single activation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/global/WeakPtr.h"
#include "base/mem/Memory.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/weapons/BatsMovement.h"
#include "game/components/objects/weapons/ClockMovement.h"
#include "game/components/objects/weapons/FollowerProyectileMovement.h"
#include "game/components/objects/weapons/ProyectileMovement.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// An enemy life that keeps the records and can go crazy.
class CBatsTargetLife : public CEnemyLifeComponent {
    DECLARE_TYPE(CBatsTargetLife, CEnemyLifeComponent)

public:
    // Keeps a copy of the record and reports the hit as taken without calling the base, so no life
    // is lost and the target stays in the state the test gave it. A copy is needed because the
    // bats may go on changing their own record after the call.
    int32_t ReceiveHit(SDamageInfo& info) override {
        m_Hits.push_back(info);
        return E_HIT_TAKEN;
    }
    bool CanGoCrazy() override { return true; }
    // Puts the life points and the state in place directly. Target calls it last, when the class,
    // faction and animation are already on the entity.
    void Live() {
        SetCurrentLifeDirect(100.0f);
        m_iLifeState = E_LIFE_ALIVE;
    }
    std::vector<SDamageInfo> m_Hits;
};

DEFINE_TYPE(CBatsTargetLife) {}

class ProjectileMovementsTest : public AiWorld {
protected:
    // The order matters: the surviving entities let go of the class first, then the world goes
    // down, and the class they shared is deleted last. Deleting it earlier would leave entities
    // with a pointer to freed memory.
    void TearDown() override {
        if (m_pClass != nullptr) {
            for (const base::global::CWeakPtr<CEntity>& entity : m_Classed) {
                // A test may already have destroyed its target; the weak pointer then gives null
                // and the entry is skipped.
                if (CEntity* pEntity = entity.Get()) pEntity->SetCharClass(nullptr, CRntString());
            }
        }
        AiWorld::TearDown();
        CFactionRegistry::DestroyInstance();
        if (m_pClass != nullptr) base::mem::Delete(m_pClass);
    }
    // Makes a weapon of the given movement type at v with radius 10. Gravity is off, so the
    // expected positions are plain speed x time along a straight line.
    template <class T>
    T* Weapon(const char* szName, const CVector3D& v) {
        CEntity* pEntity = Make(szName, 0.0f);
        pEntity->StorePosition(v);
        pEntity->SetRadius(10.0f);
        auto* pMovement = Add<T>(pEntity, "MOVEMENT");
        pMovement->BindSiblings();
        pMovement->m_bApplyGravity = false;
        return pMovement;
    }
    // An enemy with an animation of the class, a faction and a recording enemy life.
    CBatsTargetLife* Target(const char* szName, const CVector3D& v) {
        CEntity* pEntity = Make(szName, 0.0f);
        pEntity->StorePosition(v);
        pEntity->SetDimensions(CVector3D(40.0f, 40.0f, 40.0f));
        // Loaded at the first target and shared by later ones, so the second round of a looped
        // test uses the same class and TearDown has one object to delete.
        if (m_pClass == nullptr) {
            m_pClass = test_support::LoadClassSource(R"(
class Grunt
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)");
        }
        EXPECT_NE(m_pClass, nullptr);
        pEntity->SetCharClass(m_pClass, m_pClass->GetName());
        m_Classed.emplace_back(pEntity->GetWeakRefTarget());
        Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(CRntString("Enemies"));
        auto* pAnimation = Add<CAnimationComponent>(pEntity, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        auto* pLife = Add<CBatsTargetLife>(pEntity, "LIFE");
        pLife->Live();
        return pLife;
    }

    CCharClass* m_pClass = nullptr;
    // Entities that were given m_pClass. They are held weakly since the bats test destroys its
    // targets before TearDown runs.
    std::vector<base::global::CWeakPtr<CEntity>> m_Classed;
};

// The shot starts at the origin and takes three steps of 100 while the goal moves. Its positions
// go (100, 0), (170.7, 70.7), (170.7, 170.7).
TEST_F(ProjectileMovementsTest, AFollowerMovesParallelToTheLineFromItsStartToTheMovingTarget) {
    CFollowerProyectileMovement* pShot = Weapon<CFollowerProyectileMovement>("Shot01", CVector3D(0.0f, 0.0f, 0.0f));
    // Contacts with entities are off, so nothing but the following decides the path.
    pShot->m_bHitEntities = false;
    CEntity* pGoal = Make("Goal01", 0.0f);
    pShot->SetFollowTarget(pGoal);
    pShot->SetSpeed(100.0f);
    CEntity* pEntity = pShot->GetOwner();
    const struct {
        CVector3D vGoal;
    } steps[] = {
        {CVector3D(1000.0f, 0.0f, 0.0f)}, {CVector3D(1000.0f, 1000.0f, 0.0f)}, {CVector3D(0.0f, 1000.0f, 0.0f)}};
    for (const auto& s : steps) {
        pGoal->StorePosition(s.vGoal);
        const CVector3D vBefore = pEntity->GetPosition();
        pShot->Update(1.0f);
        // Along start -> target, whatever the shot's own position.
        const CVector3D vExpected = vBefore + s.vGoal.GetNormalized() * 100.0f;
        EXPECT_NEAR(pEntity->GetPosition().x, vExpected.x, 1e-3f);
        EXPECT_NEAR(pEntity->GetPosition().y, vExpected.y, 1e-3f);
    }
    // The start must not move along with the shot, or the direction would turn into a plain homing
    // one.
    EXPECT_EQ(pShot->m_vStart, CVector3D());
    // Facing +y: pitched up a quarter turn.
    EXPECT_NEAR(pEntity->GetDirection().x, -1.5708f, 1e-3f);
}

// A flight of half a second checks distance and spin, then a contact handed in directly checks
// that the shot goes.
TEST_F(ProjectileMovementsTest, AShotGoesOnItsContactAndOnlyWithTheEventWhenAsked) {
    CProyectileMovement* pShot = Weapon<CProyectileMovement>("Shot01", CVector3D(0.0f, 100.0f, 0.0f));
    EXPECT_FLOAT_EQ(pShot->m_fMass, 5.0f);
    EXPECT_TRUE(pShot->m_bSpinBySpeed);
    pShot->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    pShot->SetSpeed(200.0f);
    pShot->m_bHitEntities = false;
    pShot->Update(0.5f);
    CEntity* pEntity = pShot->GetOwner();
    // 200 x 0.5 s = 100 along the facing direction.
    EXPECT_NEAR(pEntity->GetPosition().x, 100.0f, 1e-3f);
    // Spinning about x by dt x speed / 2 x rate, forwards while flying towards +x.
    EXPECT_NEAR(pEntity->GetDirection().x, 0.5f * 100.0f * 0.015f, 1e-4f);
    // A floor contact with a normal straight up, passed in by hand so that no polygon is needed.
    pShot->OnCollision(CVector3D(), CVector3D(0.0f, 1.0f, 0.0f), true);
    // Frozen is the sign that the shot is on its way out. The entity still exists at this point,
    // so it can be read until the pending ones are destroyed.
    EXPECT_TRUE(pEntity->IsFrozen());
    m_pManager->DestroyPendingEntities();
}

TEST_F(ProjectileMovementsTest, BatsWithoutAHitVanishAfterTwoAndAHalfSeconds) {
    CBatsMovement* pBats = Weapon<CBatsMovement>("Bats01", CVector3D(0.0f, 500.0f, 0.0f));
    // The phase is held to a range and not to a value, so the flight below is checked along x and
    // its y is left open.
    EXPECT_GE(pBats->m_fWavePhase, 0.0f);
    EXPECT_LE(pBats->m_fWavePhase, 3.14f);
    pBats->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    pBats->SetSpeed(100.0f);
    CEntity* pEntity = pBats->GetOwner();
    // 25 steps of 0.1 s make 2.5 s, the last moment the bats are still there; at speed 100 they
    // have come 250 far. The next step takes them past the limit.
    for (int32_t i = 0; i < 25; ++i) pBats->Update(0.1f);
    EXPECT_FALSE(pEntity->IsFrozen());
    EXPECT_NEAR(pEntity->GetPosition().x, 250.0f, 1e-2f);
    pBats->Update(0.1f);
    EXPECT_TRUE(pEntity->IsFrozen());
    m_pManager->DestroyPendingEntities();
}

// Runs the same meeting twice. Plain bats deliver one damage record and stay with their victim;
// charged ones deliver none and make the victim crazy instead, and they fly on.
TEST_F(ProjectileMovementsTest, PlainBatsHitOnceAndChargedOnesDriveOnlyTheFirstEnemyCrazy) {
    const struct {
        bool bCharged;
        int32_t iHits;
        int32_t iStrength;
        int32_t iState;
    } cases[] = {{false, 1, 1, CBatsMovement::E_BATS_ON_HIT}, {true, 0, 0, CBatsMovement::E_BATS_FLYING}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bCharged);
        const CVector3D vAt(0.0f, 300.0f, 0.0f);
        // Target and bats share one point, so the first step already touches: the bats move 10,
        // while the box reaches 20 to each side.
        CBatsTargetLife* pLife = Target(c.bCharged ? "Grunt02" : "Grunt01", vAt);
        CBatsMovement* pBats = Weapon<CBatsMovement>("Bats01", vAt);
        pBats->m_bCharged = c.bCharged;
        pBats->m_fDamage = 30.0f;
        pBats->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        pBats->SetSpeed(100.0f);
        pBats->Update(0.1f);
        ASSERT_EQ(int32_t(pLife->m_Hits.size()), c.iHits);
        if (c.iHits > 0) {
            EXPECT_FLOAT_EQ(pLife->m_Hits[0].m_fDamage, 30.0f);
            EXPECT_EQ(pLife->m_Hits[0].m_iStrength, c.iStrength);
            EXPECT_EQ(pLife->m_Hits[0].m_iDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_BATS);
            EXPECT_EQ(pLife->m_Hits[0].m_pAttacker, pBats->GetOwner());
            // After a plain hit the bats follow the entity they hit.
            EXPECT_EQ(pBats->GetFollowed(), pLife->GetOwner());
        } else {
            EXPECT_TRUE(pBats->m_bCrazyGiven);
            // This needs CanGoCrazy to return true, which the test life does.
            EXPECT_EQ(pLife->GetLifeState(), CLifeComponent::E_LIFE_CRAZY);
        }
        EXPECT_EQ(pBats->m_iBatsState, c.iState);
        // Each entity once.
        pBats->Update(0.1f);
        // The count must not grow in a second step of contact: it stays 1 for the plain bats and 0
        // for the charged ones.
        EXPECT_EQ(int32_t(pLife->m_Hits.size()), c.iHits);
        // Both go before the next round, which makes another "Bats01" at the same point and must
        // not meet the first target.
        pBats->GetOwner()->Destroy();
        pLife->GetOwner()->Destroy();
        m_pManager->DestroyPendingEntities();
    }
}

// The first contact ends the flight and puts the clock 20 above the contact point, wherever it was
// before (here y 100).
TEST_F(ProjectileMovementsTest, TheClockActivatesOnceAtItsFirstContact) {
    CClockMovement* pClock = Weapon<CClockMovement>("Clock01", CVector3D(0.0f, 100.0f, 0.0f));
    EXPECT_EQ(pClock->m_iMaxFloorBounces, 0);
    EXPECT_TRUE(pClock->m_bCheckWater);
    pClock->OnCollision(CVector3D(0.0f, 0.0f, 0.0f), CVector3D(0.0f, 1.0f, 0.0f), true);
    EXPECT_FALSE(pClock->m_bFlying);
    EXPECT_EQ(pClock->GetOwner()->GetPosition(), CVector3D(0.0f, 20.0f, 0.0f));
    // An ended life time after the activation does nothing more.
    pClock->m_fLifeTime = 0.1f;
    // 0.5 s is well past the life time of 0.1 s. An activated clock must neither move nor be
    // destroyed by it.
    pClock->Update(0.5f);
    EXPECT_EQ(pClock->GetOwner()->GetPosition(), CVector3D(0.0f, 20.0f, 0.0f));
    EXPECT_FALSE(pClock->GetOwner()->IsFrozen());
}

}  // namespace
