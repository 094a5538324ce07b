// CSteeringMovement: a mover driven by a steering force over a mass, its speed
// bounded, that faces the way it goes. Its own force is zero: subclasses produce
// one. No gravity, floors or collision. Allocates nothing. Main thread only.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

class CSteeringMovement : public CMovementComponent {
    DECLARE_TYPE(CSteeringMovement, CMovementComponent)

public:
    // The component as a steering movement, or null (null included).
    static CSteeringMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSteeringMovement*>(pComponent) : nullptr;
    }

    CSteeringMovement();
    ~CSteeringMovement() override;

    // Integrates the force, bounds the speed, moves and faces the motion.
    void Update(float fStep) override;

    // ---- Operations added by this class, in order

    // The force of this frame (zero here).
    virtual void GetSteeringForce(base::math::CVector3D& vForce, float fStep);
    // Moves the entity by the step along the move direction at the speed.
    virtual void ApplyVelocity(float fStep);
    // Turns the entity to face the move direction.
    virtual void AlignToVelocity(float fStep);

    // The force is divided by it (positive).
    float m_fMass = 0.1f;
    // The speed after an update is at most this.
    float m_fMaxSpeed = 3000.0f;
};
