// CPXDropMovement: the flight of an experience-orb entity, exactly the energy
// orb's (CEnergyMovement::FlyOrb). Put into play again it starts its flight
// from rest but keeps its motion state and depth lane. Main thread only.
#pragma once

#include "game/components/combat/magic/EnergyMovement.h"
#include "game/components/movement/motion/MovementComponent.h"

class CPXDropMovement : public CMovementComponent {
    DECLARE_TYPE(CPXDropMovement, CMovementComponent)

public:
    CPXDropMovement();
    ~CPXDropMovement() override;

    // The flight from rest (velocity 0, age 0, not homing, lifetime 10).
    void Reset() override;
    // CEnergyMovement::FlyOrb.
    void Update(float fElapsed) override;

    CEnergyMovement::SOrbFlight& GetFlight() { return m_Flight; }
    const CEnergyMovement::SOrbFlight& GetFlight() const { return m_Flight; }

private:
    CEnergyMovement::SOrbFlight m_Flight;
};
