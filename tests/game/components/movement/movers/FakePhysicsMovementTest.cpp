// The fake physics movement: defaults, bounces and settling, lifetime, start
// delay, the water slow-down, flight angles and spin, the step-0 rebound and
// the creation by class name.
#include <gtest/gtest.h>

#include <cmath>

#include "base/global/GameTime.h"
#include "base/math/Angles.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/motion/MovementStartup.h"
#include "game/components/movement/movers/FakePhysicsMovement.h"
#include "game/components/movement/movers/PushableMovement.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kDebrisClass = R"(
class Debris
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Records every "OnCollision" call: the name and the point and normal.
const char* const kDebrisScript = R"(
Debris = {}
Hits = {}
function Debris.OnCollision(name, point, normal)
  Hits[#Hits + 1] = string.format("%s %.1f %.1f %.1f", name, point.y, normal.y, normal.x)
end
)";

class FakePhysics : public MoversWorld {
protected:
    CFakePhysicsMovement* MakeDebris(const CVector3D& vAt, bool bScript = false) {
        SParts parts;
        parts.m_pClassSource = kDebrisClass;
        parts.m_bAnimation = false;
        m_pDebris = MakeMover("Debris01", "CFakePhysicsMovement", parts);
        if (bScript) AddScript(m_pDebris, "Debris", kDebrisScript);
        m_pDebris->StorePosition(vAt);
        auto* p = CFakePhysicsMovement::From(m_pDebris->GetComponent<CComponent>(CRntString("MOVEMENT")));
        EXPECT_NE(p, nullptr);
        return p;
    }
    CTestEntity* m_pDebris = nullptr;
};

void ExpectDefaults(const CFakePhysicsMovement& m) {
    EXPECT_TRUE(m.m_bPhysicsActive);
    EXPECT_EQ(m.m_fStartDelay, 0.0f);
    EXPECT_EQ(m.m_Forces.GetCount(), 0u);
    EXPECT_EQ(m.m_fTimeScale, 1.0f);
    EXPECT_EQ(m.m_vGravityForce, CVector3D(0, -1500, 0));
    EXPECT_TRUE(m.m_bGravityOn);
    EXPECT_EQ(m.m_fMass, 50.0f);
    EXPECT_EQ(m.m_vAcceleration, CVector3D(0, -1500, 0));
    EXPECT_EQ(m.m_vVelocity, CVector3D());
    EXPECT_EQ(m.m_fMaxSpeed, -1.0f);
    EXPECT_EQ(m.m_fRestitution, 0.5f);
    EXPECT_EQ(m.m_iMaxGroundBounces, 5);
    EXPECT_EQ(m.m_iGroundBounces, 0);
    EXPECT_TRUE(m.m_bSpinOnBounce);
    EXPECT_TRUE(m.m_bFixedAngleX);
    EXPECT_TRUE(m.m_bFixedAngleY);
    EXPECT_FALSE(m.m_bFixedAngleZ);
    EXPECT_GE(m.m_vFixedAngles.x, 0.0f);
    EXPECT_LE(m.m_vFixedAngles.x, 3.14f);
    EXPECT_EQ(m.m_vFixedAngles.y, 0.0f);
    EXPECT_EQ(m.m_vFixedAngles.z, -1.57f);
    EXPECT_FALSE(m.m_bSpeedScaledSpin);
    EXPECT_EQ(m.m_vSpinRate, CVector3D());
    EXPECT_FALSE(m.m_bSpinning);
    EXPECT_TRUE(m.m_bRebound);
    EXPECT_EQ(m.m_fMaxLifetime, 0.0f);
    EXPECT_EQ(m.m_fLifetime, 0.0f);
    EXPECT_TRUE(m.m_bCollide);
    EXPECT_FALSE(m.m_bDestroyOnCollision);
    EXPECT_FALSE(m.m_bCheckTriggers);
    EXPECT_FALSE(m.m_bSlowedByTrigger);
    EXPECT_EQ(m.m_fLastTriggerCheck, 0.0f);
}

TEST_F(FakePhysics, DefaultsAfterConstructionAndAfterReset) {
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 100, 0));
    ExpectDefaults(*p);
    p->m_bPhysicsActive = false;
    p->m_fMass = 3.0f;
    p->m_iGroundBounces = 4;
    p->m_vGravityForce = CVector3D(1, 2, 3);
    p->m_bCheckTriggers = true;
    p->SetMaxLifetime(2.0f);
    p->SetSpinRate(CVector3D(1, 1, 1));
    p->AddForce(CVector3D(5, 0, 0));
    p->Reset();
    ExpectDefaults(*p);
}

TEST_F(FakePhysics, ADroppedObjectBouncesSettlesAndStopsAfterItsSixthGroundBounce) {
    MakeScenario(kFlatFloor);
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 60, 0), true);
    m_pDebris->StoreTransform(CVector3D(0, 60, 0), CVector3D(0.3f, 0.4f, 0.5f));
    p->SetSpinRate(CVector3D(1, 2, 3));
    int iFrames = 0;
    int iSettledAt = -1;
    while (p->m_bPhysicsActive && iFrames < 2000) {
        p->Update(kFrame);
        ++iFrames;
        // Never under the floor.
        EXPECT_GE(m_pDebris->GetPosition().y, 0.0f);
        if (p->m_iGroundBounces > 2) {
            if (iSettledAt < 0) iSettledAt = iFrames;
            // More than half the bounces: lying at its fixed angles, with the small radius.
            EXPECT_FLOAT_EQ(m_pDebris->GetDirection().x, p->m_vFixedAngles.x);
            EXPECT_FLOAT_EQ(m_pDebris->GetDirection().y, 0.0f);
            EXPECT_FLOAT_EQ(m_pDebris->GetRadius(), 4.0f);
        } else {
            EXPECT_FLOAT_EQ(m_pDebris->GetRadius(), 10.0f);
        }
    }
    ASSERT_FALSE(p->m_bPhysicsActive);
    EXPECT_EQ(p->m_iGroundBounces, 6);
    EXPECT_GT(iSettledAt, 0);
    // The roll is not fixed: it kept the spin it had.
    EXPECT_NE(m_pDebris->GetDirection().z, -1.57f);
    // Stopped: it stays where it is.
    const CVector3D vRest = m_pDebris->GetPosition();
    for (int i = 0; i < 10; ++i) p->Update(kFrame);
    EXPECT_EQ(m_pDebris->GetPosition(), vRest);
    // Every collision reached the script with the name, the floor point and its normal.
    EXPECT_EQ(Eval("#Hits"), "6");
    EXPECT_EQ(Eval("Hits[1]"), "Debris01 0.0 1.0 0.0");
}

TEST_F(FakePhysics, TheLifetimeEndsTheObjectOnlyWhenOneIsSet) {
    MakeScenario(kFlatFloor);
    {
        // No lifetime: never destroyed, and a collision does not start one.
        CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 12, 0));
        p->SetLinearVelocity(CVector3D(0, -300, 0));
        for (int i = 0; i < 300; ++i) p->Update(kFrame);
        EXPECT_GE(p->m_iGroundBounces, 1);
        EXPECT_EQ(p->m_fMaxLifetime, 0.0f);
        EXPECT_FALSE(m_pDebris->IsFrozen());
    }
    {
        // A collision extends a lifetime of 1 to between 1 and 1.5 s past that moment.
        CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 12, 0));
        p->SetMaxLifetime(1.0f);
        p->SetLinearVelocity(CVector3D(0, -300, 0));
        p->Update(kFrame);
        ASSERT_EQ(p->m_iGroundBounces, 1);
        EXPECT_GE(p->m_fMaxLifetime, kFrame + 1.0f - 1e-5f);
        EXPECT_LE(p->m_fMaxLifetime, kFrame + 1.5f + 1e-5f);
    }
    {
        // Flying free, the object is destroyed in the first update past its lifetime.
        CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 500, 0));
        p->m_bCollide = false;
        p->SetMaxLifetime(1.0f);
        int iFrames = 0;
        // Quarter seconds sum exactly: the fourth update reaches 1 s, the fifth passes it.
        while (!m_pDebris->IsFrozen() && iFrames < 100) {
            p->Update(0.25f);
            ++iFrames;
        }
        EXPECT_EQ(iFrames, 5);
        EXPECT_GT(p->m_fLifetime, 1.0f);
    }
}

TEST_F(FakePhysics, AStartDelayHoldsTheObjectWhileRecordingItsPosition) {
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 100, 0));
    p->SetStartDelay(0.1f);
    p->SetLinearVelocity(CVector3D(30, 0, 0));
    p->Update(kFrame);
    EXPECT_EQ(m_pDebris->GetPosition(), CVector3D(0, 100, 0));
    m_pDebris->StorePosition(CVector3D(5, 90, 0));
    p->Update(kFrame);
    EXPECT_EQ(m_pDebris->GetPosition(), CVector3D(5, 90, 0));
    EXPECT_EQ(p->GetPreviousPosition(), CVector3D(5, 90, 0));
    EXPECT_EQ(p->m_vVelocity, CVector3D(30, 0, 0));
    // The delay runs out on the third frame (0.1 - 3 frames is not positive): the object moves.
    p->Update(kFrame);
    EXPECT_NE(m_pDebris->GetPosition(), CVector3D(5, 90, 0));
    EXPECT_GT(m_pDebris->GetPosition().x, 5.0f);
}

TEST_F(FakePhysics, SlowAndTheWaterCheck) {
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 100, 0));
    p->SetLinearVelocity(CVector3D(10, 20, 30));
    p->SetSpinRate(CVector3D(4, 8, 12));
    p->Slow();
    EXPECT_NEAR(p->m_vVelocity.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p->m_vVelocity.y, 3.0f, 1e-5f);
    EXPECT_NEAR(p->m_vVelocity.z, 3.0f, 1e-5f);
    EXPECT_EQ(p->m_vGravityForce, CVector3D(0, -200, 0));
    EXPECT_EQ(p->m_vSpinRate, CVector3D(1, 2, 3));

    // A pool around the object.
    MakeScenario(kFlatFloor);
    CTestEntity* pPool = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString("PoolA"));
    m_Entities.push_back(pPool);
    pPool->StorePosition(CVector3D(0, 100, 0));
    auto* pTrigger = static_cast<CTriggerComponent*>(AddComponent(pPool, "CTriggerComponent", "TRIGGER"));
    pTrigger->SetDimensions(CVector3D(1000, 1000, 1000));
    pTrigger->SetSwimTrigger(true);
    m_pScenario->GetWaterTriggers().PushBack(pPool);

    struct SCase {
        bool m_bCheck;
        bool m_bSlowed;
    };
    for (const SCase& c : {SCase{false, false}, SCase{true, true}}) {
        SCOPED_TRACE(c.m_bCheck);
        base::global::PublishGameTime(0.0f);
        CFakePhysicsMovement* q = MakeDebris(CVector3D(0, 100, 0));
        q->m_bGravityOn = false;
        q->m_bCheckTriggers = c.m_bCheck;
        q->SetLinearVelocity(CVector3D(100, 0, 0));
        // Not yet 0.1 s of game time since the last check.
        base::global::PublishGameTime(0.1f);
        q->Update(kFrame);
        EXPECT_FALSE(q->m_bSlowedByTrigger);
        base::global::PublishGameTime(0.2f);
        q->Update(kFrame);
        EXPECT_EQ(q->m_bSlowedByTrigger, c.m_bSlowed);
        EXPECT_NEAR(q->m_vVelocity.x, c.m_bSlowed ? 10.0f : 100.0f, 1e-4f);
        EXPECT_EQ(q->m_vGravityForce.y, c.m_bSlowed ? -200.0f : -1500.0f);
        // Slowed once only.
        base::global::PublishGameTime(0.5f);
        q->Update(kFrame);
        EXPECT_NEAR(q->m_vVelocity.x, c.m_bSlowed ? 10.0f : 100.0f, 1e-4f);
    }
    base::global::PublishGameTime(0.0f);
}

TEST_F(FakePhysics, FlightAnglesAndSpin) {
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 100, 0));
    p->m_bGravityOn = false;
    p->SetLinearVelocity(CVector3D(60, 0, 0));
    p->Update(kFrame);
    EXPECT_EQ(p->m_vFlightDirection, CVector3D(1, 0, 0));
    EXPECT_FLOAT_EQ(p->m_vFlightAngles.x, 0.0f);
    EXPECT_FLOAT_EQ(p->m_vFlightAngles.y, -1.57f);
    EXPECT_FLOAT_EQ(m_pDebris->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(p->GetFrameVelocity().x, 60.0f);

    // Flying up: pitch a quarter turn.
    p->SetLinearVelocity(CVector3D(0, 60, 0));
    p->Update(kFrame);
    EXPECT_NEAR(p->m_vFlightAngles.x, 1.5707963f, 1e-5f);

    // Spinning: the spin rate joins the flight angles (roll accumulates), wrapped.
    p->SetLinearVelocity(CVector3D(60, 0, 0));
    p->m_bSpinning = true;
    p->SetSpinRate(CVector3D(0.5f, 0.25f, 2.0f));
    p->m_vFlightAngles.z = 0.0f;
    p->Update(kFrame);
    EXPECT_FLOAT_EQ(m_pDebris->GetDirection().x, 0.5f);
    EXPECT_FLOAT_EQ(m_pDebris->GetDirection().y, -1.32f);
    EXPECT_FLOAT_EQ(m_pDebris->GetDirection().z, 2.0f);
    p->Update(kFrame);
    EXPECT_NEAR(m_pDebris->GetDirection().z, 4.0f - 2.0f * 3.14159265f, 1e-5f);
    EXPECT_EQ(m_pDebris->GetDirection(), p->m_vFlightAngles);

    // Not spinning: the entity turns by spin rate x step, times the speed when speed-scaled.
    p->m_bSpinning = false;
    p->SetSpinRate(CVector3D(3, 0, 0));
    m_pDebris->StoreTransform(m_pDebris->GetPosition(), CVector3D());
    p->Update(kFrame);
    EXPECT_NEAR(m_pDebris->GetDirection().x, 0.1f, 1e-6f);
    p->m_bSpeedScaledSpin = true;
    p->Update(kFrame);
    EXPECT_NEAR(m_pDebris->GetDirection().x, base::math::WrapAngle(0.1f + 0.1f * 60.0f), 1e-5f);
}

TEST_F(FakePhysics, AForceOverTheMassAndTheMaxSpeed) {
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 100, 0));
    p->m_bGravityOn = false;
    p->AddForce(CVector3D(300, 0, 0));
    p->AddForce(CVector3D(0, 0, 150));
    p->Update(0.5f);
    EXPECT_EQ(p->m_vAcceleration, CVector3D(6, 0, 3));
    EXPECT_EQ(p->m_vVelocity, CVector3D(3, 0, 1.5f));
    // The forces are emptied after the step.
    p->Update(0.5f);
    EXPECT_EQ(p->m_vAcceleration, CVector3D());
    p->m_fMaxSpeed = 2.0f;
    p->SetLinearVelocity(CVector3D(0, 0, 10));
    p->Update(0.5f);
    EXPECT_FLOAT_EQ(p->m_vVelocity.Length(), 2.0f);
}

// Falling freely an object accelerates at the gravity, whatever its mass,
// as it does after a rebound.
TEST_F(FakePhysics, AFallingObjectAcceleratesAtTheGravityWhateverItsMass) {
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 1000, 0));
    p->m_fMass = 2.0f;
    p->Update(0.5f);
    EXPECT_EQ(p->m_vAcceleration, CVector3D(0, -1500, 0));
    EXPECT_EQ(p->m_vVelocity, CVector3D(0, -750, 0));
}

TEST_F(FakePhysics, ACollisionInAStepOfZeroGivesNoReboundForce) {
    MakeScenario(kFlatFloor);
    // Within its radius of the floor: the sphere sweep hits even without motion.
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 5, 0));
    p->m_fTimeScale = 0.0f;
    p->SetLinearVelocity(CVector3D(0, -100, 0));
    p->Update(kFrame);
    ASSERT_EQ(p->m_iGroundBounces, 1);
    EXPECT_TRUE(std::isfinite(p->m_vVelocity.y));
    EXPECT_EQ(p->m_vVelocity, CVector3D());
    EXPECT_EQ(p->m_vAcceleration, CVector3D(0, -1500, 0));
    // Set back along the normal by the radius.
    EXPECT_FLOAT_EQ(m_pDebris->GetPosition().y, 10.0f);
}

TEST_F(FakePhysics, DestroyOnCollisionAndNoRebound) {
    MakeScenario(kFlatFloor);
    CFakePhysicsMovement* p = MakeDebris(CVector3D(0, 12, 0));
    p->m_bDestroyOnCollision = true;
    p->m_bRebound = false;
    p->SetLinearVelocity(CVector3D(0, -300, 0));
    p->Update(kFrame);
    EXPECT_TRUE(m_pDebris->IsFrozen());
    // Without rebound the object stays where the step began.
    EXPECT_EQ(m_pDebris->GetPosition(), CVector3D(0, 12, 0));
}

TEST_F(FakePhysics, TheMoversAreMadeByClassNameOnceInstalled) {
    StartMovementComponent();
    for (const char* szClass : {"CFakePhysicsMovement", "CPushableMovement", "CDummyMovement",
                                "CAwkwardMorvanePastMovement", "CWagonMinesMovement", "CAbyssalTadpoleMovement",
                                "CSpiritMovement", "CSteeringMovement", "CKnightDummyMovement"}) {
        SCOPED_TRACE(szClass);
        auto* pMover = CreateTypedObjectByName<CComponent>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
        ASSERT_NE(pMover, nullptr);
        EXPECT_NE(CMovementComponent::From(pMover), nullptr);
        EXPECT_STREQ(pMover->GetType()->GetName(), szClass);
        base::mem::Delete(pMover);
    }
    StopMovementComponent();
}

}  // namespace
