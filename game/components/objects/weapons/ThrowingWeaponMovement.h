// CThrowingWeaponMovement: the movement (key "MOVEMENT") of every thrown weapon
// and projectile. In place of walking it flies a small ballistic step of its
// own: forces and gravity over a mass, an optional speed cap, a sweep against
// the live entities of the target factions and against the scenario, a
// homing correction in depth, bounces with restitution, spin and a life time.
// It hands its damage record once per entity to what it hits and raises
// "OnCollision" and "OnEntityImpact" on its entity's script component.
//
// The thrower creates the entity, takes this component, places the entity,
// sets owner, damage, flight members, instigator and target, then calls
// Launch. Owner, target, instigator, the hit entities and the siblings are
// weak references. Nothing is registered for data files. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/motion/MovementComponent.h"

class CEntity;

class CThrowingWeaponMovement : public CMovementComponent {
    DECLARE_TYPE(CThrowingWeaponMovement, CMovementComponent)

public:
    // Faction bits of every side (Players 1, Neutral 2, Enemies 4).
    static constexpr uint32_t kAllFactions = 7;
    // A contact whose normal's y is above it is a floor bounce.
    static constexpr float kFloorNormal = 0.8f;
    // Game time between two water tests.
    static constexpr float kWaterCheckPeriod = 0.1f;
    // Radius and height of a weapon that settled.
    static constexpr float kSettledSize = 4.0f;
    // Samples of a continuous entity test along the step.
    static constexpr int32_t kContinuousSamples = 20;

    // The component as a thrown-weapon movement, or null (null included).
    static CThrowingWeaponMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CThrowingWeaponMovement*>(pComponent)
                                                              : nullptr;
    }
    static const CThrowingWeaponMovement* From(const CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<const CThrowingWeaponMovement*>(pComponent)
                                                              : nullptr;
    }
    // The entity's component under "MOVEMENT" as a thrown-weapon movement, or null.
    static CThrowingWeaponMovement* Of(CEntity* pEntity);

    // The defaults of every field.
    CThrowingWeaponMovement();
    // The weak references drop their records themselves.
    ~CThrowingWeaponMovement() override;

    // ---- Component operations

    // Caches the FACTION, LIFE and SCRIPT siblings, then the base binding. Always true.
    bool BindSiblings() override;
    // Back to the flight defaults; owner, target, instigator, approach and damage stay.
    void Reset() override;
    // One flight step.
    void Update(float fStep) override;
    // "SetDamageParams", "SetDamageType", "SetPoisonDamageParams"; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Draws nothing.
    void DebugDraw() override;

    // ---- Operations of thrown weapons, in order

    // A contact: snapped when asked, entity hits off, gravity on, the life time re-armed,
    // and "OnCollision" when raiseEvent.
    virtual void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                             bool bRaiseEvent);
    // A scenario contact: OnCollision with its event.
    virtual void OnScenarioHit(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal);
    // Ends the flight; true.
    virtual bool Stop();
    // The flight direction and angles of the step, then the entity and scenario tests;
    // true with the contact point and normal on a hit.
    virtual bool SweepStep(float fStep, base::math::CVector3D& vOutPoint, base::math::CVector3D& vOutNormal);
    // The hit of the life component's entity (once per entity).
    virtual void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                                base::math::CVector3D& vOutNormal);
    // Entering water: slower, lighter gravity, less spin and bounce.
    virtual void Slow();
    // The end of the life time: the entity is destroyed.
    virtual void Expire();

    // ---- The throw

    // The thrower (never hit by the sweep).
    void SetOwner(CEntity* pOwner);
    // The entity credited with the throw.
    void SetInstigator(CEntity* pInstigator);
    // The homing target; no approach.
    void SetTarget(CEntity* pTarget);
    // The homing target, reached in depth along the line from vStart to vEnd first.
    void SetTargetWithApproach(CEntity* pTarget, const base::math::CVector3D& vStart,
                               const base::math::CVector3D& vEnd);
    // "<szScriptTable>.OnLaunched" with the entity's name, when the entity has a live script.
    void Launch(const char* szScriptTable);

    CEntity* GetThrower() const { return m_pThrower.Get(); }
    CEntity* GetInstigator() const { return m_pInstigator.Get(); }
    CEntity* GetTarget() const { return m_pTarget.Get(); }
    // The live siblings, or null.
    CComponent* GetOwnFaction() const;
    CComponent* GetOwnLife() const;
    CComponent* GetOwnScript() const;
    // True when the entity was hit during this flight (dead references are dropped).
    bool WasHit(const CEntity* pEntity);

    // ---- Fields, in order

    bool m_bFlying = true;
    float m_fLaunchDelay = 0.0f;
    base::global::CRntList<base::math::CVector3D> m_lForces;
    float m_fTimeScale = 1.0f;
    base::math::CVector3D m_vGravity;
    bool m_bApplyGravity = true;
    float m_fMass = 50.0f;
    base::math::CVector3D m_vAcceleration;
    base::math::CVector3D m_vVelocity;
    float m_fMaxSpeed = -1.0f;
    float m_fRestitution = 0.5f;
    int32_t m_iMaxFloorBounces = 5;
    int32_t m_iFloorBounces = 0;
    bool m_bSettleRotation = true;
    bool m_bSettleX = true;
    bool m_bSettleY = true;
    bool m_bSettleZ = true;
    base::math::CVector3D m_vRestAngles;
    bool m_bSpinBySpeed = false;
    base::math::CVector3D m_vSpin;
    base::math::CVector3D m_vFlightDirection;
    base::math::CVector3D m_vFlightAngles;
    base::math::CVector3D m_vFlightAngleStep;
    bool m_bOrientToFlight = false;
    bool m_bBounce = true;
    float m_fLifeTime = 0.0f;
    float m_fElapsed = 0.0f;
    bool m_bHitEntities = true;
    bool m_bHitScenario = true;
    bool m_bDestroyOnEntityHit = false;
    bool m_bDestroyOnAnyEntityHit = false;
    bool m_bImpactEventOnlyOnLandedHit = false;
    bool m_bDestroyOnScenarioHit = false;
    CLifeComponent::SDamageInfo m_DamageInfo;
    bool m_bBoxCollision = false;
    bool m_bCheckWater = false;
    bool m_bInWater = false;
    float m_fLastWaterCheck = 0.0f;
    bool m_bContinuousHits = false;
    uint32_t m_uTargetFactions = kAllFactions;
    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_lHitEntities;
    bool m_bApproach = false;
    bool m_bSnapToContact = false;
    base::math::CVector3D m_vApproachStart;
    base::math::CVector3D m_vApproachEnd;

protected:
    // The flight step after the life time (steps 4 to 12), with the scaled step.
    void FlightStep(float fScaled);
    // The step's acceleration from the summed forces over the mass, and the velocity it gives
    // (capped at the maximum speed).
    void IntegrateVelocity(float fScaled);
    // The frame bookkeeping of a step that does not fly: the scaled step and the previous pose.
    void Bookkeep(float fScaled);
    // The own entity's box or radius touches the candidate's box at the point.
    bool TouchesAt(const base::math::CVector3D& vAt, const CEntity& candidate) const;
    // The touch test of the step from vStart to vEnd (continuous or at the start).
    bool TouchesAlong(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                      const CEntity& candidate) const;
    // The entity test of the base sweep; the candidate passing first, or null.
    CLifeComponent* FindEntityHit(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd);
    // The scenario test of the base sweep.
    bool SweepScenario(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                       base::math::CVector3D& vOutPoint, base::math::CVector3D& vOutNormal);
    // The flight direction and angles of a step from vStart to vEnd.
    void SetFlightDirection(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd);
    // Adds the entity at the front of the hit list; false when it was hit already.
    bool MarkHit(CEntity* pEntity);
    // The impact's hand-over: the carried record to the life component; its result.
    int32_t HandOver(CLifeComponent& life, CEntity& target);
    // The damage goes over by the faction rule of the base.
    bool IsDamageAllowed(CEntity& target) const;
    // The event on the own script component, when alive.
    void RaiseCollisionEvent(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal);
    void RaiseImpactEvent(CEntity& target, const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal);

private:
    // The defaults that construction and Reset share.
    void ApplyFlightDefaults();
    // The depth correction of a step without a hit.
    void CorrectDepth(base::math::CVector3D& vPosition);
    // The bounce after a hit.
    void Bounce(float fScaled, const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal);
    // The orientation of the step.
    void Orient(float fScaled);

    base::global::CWeakPtr<CEntity> m_pThrower;
    base::global::CWeakPtr<CTypedObject> m_OwnFaction;
    base::global::CWeakPtr<CTypedObject> m_OwnLife;
    base::global::CWeakPtr<CTypedObject> m_OwnScript;
    base::global::CWeakPtr<CEntity> m_pTarget;
    base::global::CWeakPtr<CEntity> m_pInstigator;
};
