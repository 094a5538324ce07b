// CFakePhysicsMovement: integration of forces, the swept step, rebounds,
// spin, lifetime and the water slow-down.
#include "game/components/movement/movers/FakePhysicsMovement.h"

#include <cmath>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

// Moves a loose object by integrating its forces into a velocity and testing each step against the
// scenario before the new position is stored. Update drives it: the lifetime and water check come
// first, then the force sum, then StepCollision, whose hit point and normal feed the bounce count
// and Rebound, and last Turn sets the angles. m_iGroundBounces links the stages: past half the
// allowed bounces the object can take its fixed angles, past all of them Stop ends the
// integration. Time is the frame step times m_fTimeScale, except in the water check, which reads
// game time.
DEFINE_TYPE(CFakePhysicsMovement) {}

CFakePhysicsMovement::CFakePhysicsMovement() { ApplyPhysicsDefaults(); }

// The weak reference drops its record itself.
CFakePhysicsMovement::~CFakePhysicsMovement() = default;

void CFakePhysicsMovement::ApplyPhysicsDefaults() {
    m_bPhysicsActive = true;
    m_fStartDelay = 0.0f;
    m_Forces.Resize(0);
    m_fTimeScale = 1.0f;
    m_vGravityForce = CVector3D(0.0f, -1500.0f, 0.0f);
    m_bGravityOn = true;
    m_fMass = 50.0f;
    m_vAcceleration = CVector3D(0.0f, -1500.0f, 0.0f);
    m_vVelocity = CVector3D();
    m_fMaxSpeed = -1.0f;
    m_fRestitution = 0.5f;
    m_iMaxGroundBounces = 5;
    m_iGroundBounces = 0;
    m_bSpinOnBounce = true;
    m_bFixedAngleX = true;
    m_bFixedAngleY = true;
    m_bFixedAngleZ = false;
    // The X angle is drawn anew at each Reset, so objects with these defaults come to rest at
    // differing angles.
    m_vFixedAngles = CVector3D(base::math::RandomRange(0.0f, 3.14f), 0.0f, -1.57f);
    m_bSpeedScaledSpin = false;
    m_vSpinRate = CVector3D();
    m_vFlightDirection = CVector3D();
    m_vFlightAngles = CVector3D();
    m_bSpinning = false;
    m_bRebound = true;
    m_fMaxLifetime = 0.0f;
    m_fLifetime = 0.0f;
    m_bCollide = true;
    m_bDestroyOnCollision = false;
    m_bCheckTriggers = false;
    m_bSlowedByTrigger = false;
    m_fLastTriggerCheck = 0.0f;
}

bool CFakePhysicsMovement::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // An empty reference is looked up again on a later call, so a script component that appears or
    // is replaced can still be bound.
    if (m_Script.Get() == nullptr) {
        CComponent* pScript = m_pOwner->GetComponentOfClass(CRntString("SCRIPT"), "CScriptComponent");
        m_Script.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    }
    return CMovementComponent::BindSiblings();
}

CComponent* CFakePhysicsMovement::GetScript() const { return static_cast<CComponent*>(m_Script.Get()); }

void CFakePhysicsMovement::Reset() {
    CMovementComponent::Reset();
    ApplyPhysicsDefaults();
}

void CFakePhysicsMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const float fScaled = m_fTimeScale * fStep;
    CComponent::Update(fScaled);
    m_fLifetime += fScaled;

    // Slow multiplies the velocity and spin, so a second call would brake the object again; the
    // flag limits it to one call until Reset clears it.
    if (m_bCheckTriggers && !m_bSlowedByTrigger) {
        const float fNow = base::global::GetGameTime();
        if (fNow - m_fLastTriggerCheck > kTriggerCheckPeriod) {
            m_fLastTriggerCheck = fNow;
            if (FindWaterTriggerAtPoint(entity.GetPosition()) != nullptr) {
                m_bSlowedByTrigger = true;
                Slow();
            }
        }
    }

    // A limit of 0 means no limit. The lifetime also runs during the start delay and after Stop,
    // so a settled object still expires.
    if (m_fMaxLifetime > 0.0f && m_fLifetime > m_fMaxLifetime) {
        DestroyOwner();
        return;
    }

    m_vPreviousDirection = entity.GetDirection();
    m_vPreviousPosition = entity.GetPosition();

    // Forces added during the delay stay in the list and all act together in the first integrated
    // step.
    if (m_fStartDelay > 0.0f) m_fStartDelay -= fScaled;

    if (m_bPhysicsActive && !(m_fStartDelay > 0.0f)) {
        // The gravity force is given per unit of mass (the rebound adds it the same way), so the
        // object falls at it whatever its mass.
        if (m_bGravityOn) m_Forces.PushBack(m_vGravityForce * m_fMass);
        CVector3D vSum;
        for (const CVector3D& vForce : m_Forces) vSum += vForce;
        // The mass divides here and in Rebound, so it must not be zero. With the defaults gravity
        // is 50 * -1500 / 50 = -1500.
        m_vAcceleration = vSum / m_fMass;
        // The velocity changes before the position does: from rest with a step of 0.02 it becomes
        // -30 and the object drops 0.6 in the same step.
        m_vVelocity += m_vAcceleration * fScaled;
        // The default of -1 leaves the speed unlimited. The scaling shortens the vector and keeps
        // its direction.
        if (m_fMaxSpeed > 0.0f) {
            const float fSpeed = m_vVelocity.Length();
            if (fSpeed > m_fMaxSpeed) m_vVelocity *= m_fMaxSpeed / fSpeed;
        }

        CVector3D vHit, vNormal;
        const bool bCollided = StepCollision(fScaled, vHit, vNormal);
        if (!bCollided) {
            entity.StorePosition(entity.GetPosition() + m_vVelocity * fScaled);
        } else {
            // A normal Y above 0.8 is a surface within about 37 degrees of level, so walls and
            // steep slopes do not count.
            if (vNormal.y > kGroundNormal) ++m_iGroundBounces;
            // With a maximum of 5 the sixth ground hit stops the object, and it stays where the
            // previous step left it. An override of Stop that returns false lets the step go on to
            // the rebound.
            if (m_iGroundBounces > m_iMaxGroundBounces && Stop()) return;
        }
        m_Forces.Resize(0);
        if (bCollided && m_bRebound) Rebound(fScaled, vHit, vNormal);
        Turn(fScaled);
        // The base gets the velocity from the distance really covered, which after a hit differs
        // from m_vVelocity.
        if (fScaled > 0.0f) SetVelocity((entity.GetPosition() - m_vPreviousPosition) / fScaled);
    }
}

void CFakePhysicsMovement::Rebound(float fStep, const CVector3D& vHit, const CVector3D& vNormal) {
    CEntity& entity = *m_pOwner;
    // A step of 0 (time scale 0) has no rebound force: the force divides by the step.
    CVector3D vRebound;
    if (fStep > 0.0f) {
        // Dividing by the step makes the force undo the integration below: speed 200, restitution
        // 0.5, mass 50 and step 0.02 give 250000, which returns as speed 100. Speed 1000 would
        // give 1250000, so the cap applies and at most 200 comes back.
        const float fLength = (m_vVelocity * (-m_fRestitution * m_fMass / fStep)).Length();
        const float fCap = base::math::RandomRange(kReboundCapMin, kReboundCapMax);
        // Mirrors the velocity at the surface: (100, -100, 0) on a floor with normal (0, 1, 0)
        // becomes (100, 100, 0) before normalizing.
        const CVector3D vReflected = (m_vVelocity - vNormal * (2.0f * m_vVelocity.Dot(vNormal))).GetNormalized();
        vRebound = vReflected * (fLength < fCap ? fLength : fCap);
    }
    // Sets the centre one radius off the contact point, so the next sweep does not start inside
    // the surface.
    entity.StorePosition(vHit + vNormal * entity.GetRadius());
    m_vAcceleration = (vRebound + m_vGravityForce * m_fMass) / m_fMass;
    // Replaces the incoming velocity instead of adding to it; what is kept of it is already in the
    // rebound force.
    m_vVelocity = m_vAcceleration * fStep;
}

void CFakePhysicsMovement::Turn(float fStep) {
    CEntity& entity = *m_pOwner;
    // The halving is an integer division: with a maximum of 5 the object lies down from its third
    // ground bounce on.
    if (m_bSpinOnBounce && m_iGroundBounces > m_iMaxGroundBounces / 2) {
        entity.SetRadius(kRestingRadius);
        CVector3D vAngles = entity.GetDirection();
        if (m_bFixedAngleX) vAngles.x = m_vFixedAngles.x;
        if (m_bFixedAngleY) vAngles.y = m_vFixedAngles.y;
        if (m_bFixedAngleZ) vAngles.z = m_vFixedAngles.z;
        entity.StoreTransform(entity.GetPosition(), vAngles);
        return;
    }
    if (m_bSpinning) {
        // The rate is added per step, not per second. StepCollision has just set X and Y from the
        // flight direction, so only the Z angle builds up from step to step.
        m_vFlightAngles = base::math::WrapAngles(m_vFlightAngles + m_vSpinRate);
        entity.StoreTransform(entity.GetPosition(), m_vFlightAngles);
        return;
    }
    float fFactor = fStep;
    if (m_bSpeedScaledSpin) fFactor *= m_vVelocity.Length();
    entity.StoreTransform(entity.GetPosition(), base::math::WrapAngles(entity.GetDirection() + m_vSpinRate * fFactor));
}

bool CFakePhysicsMovement::StepCollision(float fStep, CVector3D& vHit, CVector3D& vNormal) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const CVector3D vPosition = entity.GetPosition();
    const CVector3D vNext = vPosition + m_vVelocity * fStep;
    // The flight direction and angles are set before the collision switch is tested, because Turn
    // needs them for objects that do not collide too.
    m_vFlightDirection = (vNext - vPosition).GetNormalized();
    const CVector3D& d = m_vFlightDirection;
    m_vFlightAngles.x = base::math::WrapAngle(-std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    m_vFlightAngles.y = base::math::WrapAngle(-std::atan2(d.z, d.x) - kYawOffset);
    m_vFlightAngles.z = base::math::WrapAngle(m_vFlightAngles.z);
    if (!m_bCollide) return false;
    // Outside a scenario there is nothing to hit.
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const float fRadius = entity.GetRadius();
    const int32_t iMask = entity.GetScenarioMask();
    CVector3D vPoint, vPolyNormal;
    // The centre line, lengthened by the radius, is tested first; the sphere sweep runs only if it
    // misses, and finds what the object's sides would touch.
    if (pScenario->SegmentTest(vPosition, vNext + d * fRadius, iMask, true, &vPoint, &vPolyNormal) == nullptr &&
        pScenario->SweepSphere(vPosition, vNext, fRadius, iMask, &vPoint, &vPolyNormal) == nullptr) {
        return false;
    }
    vPolyNormal.Normalize();
    vHit = vPoint;
    vNormal = vPolyNormal;
    // The script runs before the bounce is counted and the rebound computed, while the entity
    // still stands at its position before the step.
    OnCollisionDefault(vHit, vNormal);
    // The destruction is deferred, so Update can go on using the entity for the rest of this step.
    if (m_bDestroyOnCollision) DestroyOwner();
    return true;
}

void CFakePhysicsMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bCallScript) {
    m_bGravityOn = true;
    // The limit is replaced, so a hit can shorten it as well as extend it: with a limit of 10, a
    // hit at 2 ends the object between 3 and 3.5, unless another hit moves it again.
    if (m_fMaxLifetime > 0.0f) m_fMaxLifetime = m_fLifetime + 1.0f + base::math::RandomRange(0.0f, 0.5f);
    if (!bCallScript) return;
    // Not every loose object has a script.
    auto* pScript = static_cast<CScriptComponent*>(GetScript());
    if (pScript == nullptr) return;  // the class may not give the entity this component
    PROJECT_ASSERT(m_pOwner != nullptr);
    pScript->CallNamespaceFunction("OnCollision", "svv", m_pOwner->GetName().CStr(), &vPoint, &vNormal);
}

void CFakePhysicsMovement::OnCollisionDefault(const CVector3D& vPoint, const CVector3D& vNormal) {
    OnCollision(vPoint, vNormal, true);
}

bool CFakePhysicsMovement::Stop() {
    // Update keeps running the lifetime and the water check; just the integration, collision and
    // turning end.
    m_bPhysicsActive = false;
    return true;
}

void CFakePhysicsMovement::Slow() {
    // The fall keeps a little more speed than the sideways motion: (100, -400, 0) becomes (10,
    // -60, 0). The weaker gravity below then lasts until Reset.
    m_vVelocity = CVector3D(m_vVelocity.x * 0.1f, m_vVelocity.y * 0.15f, m_vVelocity.z * 0.1f);
    m_vGravityForce = CVector3D(0.0f, -200.0f, 0.0f);
    m_vSpinRate *= 0.25f;
}

void CFakePhysicsMovement::DestroyOwner() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_pOwner->Destroy();
}
