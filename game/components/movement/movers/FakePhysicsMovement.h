// CFakePhysicsMovement: the movement (key "MOVEMENT") of loose objects that
// fly, fall, bounce and settle. Each frame the forces over the mass are
// integrated, the step is swept against the scenario, a hit rebounds with
// restitution, the object spins, and its lifetime may end it. A collision
// calls the entity script's "OnCollision" (name, point, normal). The base's
// events and messages stay; nothing is registered by name: callers set the
// fields directly. Main thread only.
#pragma once

#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

class CFakePhysicsMovement : public CMovementComponent {
    DECLARE_TYPE(CFakePhysicsMovement, CMovementComponent)

public:
    // Game time between two water checks.
    static constexpr float kTriggerCheckPeriod = 0.1f;
    // Floor hits (normal Y above it) count as ground bounces.
    static constexpr float kGroundNormal = 0.8f;
    // The rebound force's length is capped at a draw from this range.
    static constexpr float kReboundCapMin = 400000.0f;
    static constexpr float kReboundCapMax = 500000.0f;
    // Radius of an object lying at its fixed angles.
    static constexpr float kRestingRadius = 4.0f;
    // Offset of the flight yaw from the direction's heading.
    static constexpr float kYawOffset = 1.57f;

    // The component as a fake physics movement, or null (null included).
    static CFakePhysicsMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CFakePhysicsMovement*>(pComponent)
                                                              : nullptr;
    }

    // The defaults of every field.
    CFakePhysicsMovement();
    ~CFakePhysicsMovement() override;

    // The script reference, then the base siblings. Always true.
    bool BindSiblings() override;
    // The base reset, then the defaults of every field.
    void Reset() override;
    // Forces, rebounds, spin, lifetime and the water slow-down.
    void Update(float fStep) override;

    // ---- Operations added by this class, in order

    // Gravity back on, the lifetime extended when one is set, and the script told when asked.
    virtual void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                             bool bCallScript);
    // OnCollision telling the script.
    virtual void OnCollisionDefault(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal);
    // Stops the integration; true.
    virtual bool Stop();
    // The flight direction and angles of the step, then the sweep; true with the hit and its normal.
    virtual bool StepCollision(float fStep, base::math::CVector3D& vHit, base::math::CVector3D& vNormal);
    // The water slow-down.
    virtual void Slow();
    // Destroys the entity (deferred).
    virtual void DestroyOwner();

    // ---- Setters for the callers that launch objects

    // Adds a force to the next step (the list empties after each step).
    void AddForce(const base::math::CVector3D& vForce) { m_Forces.PushBack(vForce); }
    void SetLinearVelocity(const base::math::CVector3D& v) { m_vVelocity = v; }
    const base::math::CVector3D& GetLinearVelocity() const { return m_vVelocity; }
    void SetSpinRate(const base::math::CVector3D& v) { m_vSpinRate = v; }
    void SetMaxLifetime(float fSeconds) { m_fMaxLifetime = fSeconds; }
    void SetStartDelay(float fSeconds) { m_fStartDelay = fSeconds; }
    void SetRestitution(float f) { m_fRestitution = f; }
    void SetMass(float f) { m_fMass = f; }
    // The live script component, or null.
    CComponent* GetScript() const;

    // ---- Fields

    bool m_bPhysicsActive = true;
    float m_fStartDelay = 0.0f;
    base::global::CRntVector<base::math::CVector3D> m_Forces;
    float m_fTimeScale = 1.0f;
    base::math::CVector3D m_vGravityForce;
    bool m_bGravityOn = true;
    float m_fMass = 50.0f;
    base::math::CVector3D m_vAcceleration;
    base::math::CVector3D m_vVelocity;
    float m_fMaxSpeed = -1.0f;
    float m_fRestitution = 0.5f;
    int32_t m_iMaxGroundBounces = 5;
    int32_t m_iGroundBounces = 0;
    bool m_bSpinOnBounce = true;
    bool m_bFixedAngleX = true;
    bool m_bFixedAngleY = true;
    bool m_bFixedAngleZ = false;
    base::math::CVector3D m_vFixedAngles;
    bool m_bSpeedScaledSpin = false;
    base::math::CVector3D m_vSpinRate;
    base::math::CVector3D m_vFlightDirection;
    base::math::CVector3D m_vFlightAngles;
    bool m_bSpinning = false;
    bool m_bRebound = true;
    float m_fMaxLifetime = 0.0f;
    float m_fLifetime = 0.0f;
    bool m_bCollide = true;
    bool m_bDestroyOnCollision = false;
    bool m_bCheckTriggers = false;
    bool m_bSlowedByTrigger = false;
    float m_fLastTriggerCheck = 0.0f;

private:
    // The values after construction and after Reset.
    void ApplyPhysicsDefaults();
    // The rebound of a hit: the force, the set-back along the normal, the new velocity.
    void Rebound(float fStep, const base::math::CVector3D& vHit, const base::math::CVector3D& vNormal);
    // The angles of the step: fixed once settled, else the spin.
    void Turn(float fStep);

    base::global::CWeakPtr<CTypedObject> m_Script;
};
