// CEnergyMovement: the flight of an orb entity. It drifts, damped in fixed
// steps of 1/60 s, from the velocity it was given; half a second in it homes
// in on the player (when the global pick-up distance is negative, or the
// player is nearer than it in x and y), with a push growing with the square
// of the homing time and a speed limit above the player's own speed. An orb
// that never homes dies after its lifetime. The experience orbs fly the same
// way (FlyOrb). Main thread only.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

class CEnergyMovement : public CMovementComponent {
    DECLARE_TYPE(CEnergyMovement, CMovementComponent)

public:
    // The flight's state, kept by every orb movement.
    struct SOrbFlight {
        base::math::CVector3D m_vVelocity;
        float m_fAge = 0.0f;
        float m_fLifetime = 10.0f;
        bool m_bHoming = false;
        float m_fHomingTime = 0.0f;
    };

    static constexpr float kHomingDelay = 0.5f;
    static constexpr float kLifetime = 10.0f;
    static constexpr float kHomingPush = 750.0f;
    static constexpr float kSpeedMargin = 400.0f;
    static constexpr float kMinSpeedLimit = 1200.0f;
    static constexpr float kDamping = 0.95f;
    static constexpr float kDampingSteps = 60.0f;

    CEnergyMovement();
    ~CEnergyMovement() override;

    // The motion reset and a free depth lane, then the flight from rest.
    void Reset() override;
    // FlyOrb.
    void Update(float fElapsed) override;

    // One frame of an orb's flight for the movement on its entity (the bookkeeping of the
    // movement base is the caller's); the orb is destroyed when its lifetime runs out.
    static void FlyOrb(CMovementComponent& movement, SOrbFlight& flight, float fElapsed);

    SOrbFlight& GetFlight() { return m_Flight; }
    const SOrbFlight& GetFlight() const { return m_Flight; }

private:
    SOrbFlight m_Flight;
};
