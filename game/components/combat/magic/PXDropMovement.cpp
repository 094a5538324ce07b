// CPXDropMovement: the experience orb's flight.
#include "game/components/combat/magic/PXDropMovement.h"

DEFINE_TYPE(CPXDropMovement) {}

CPXDropMovement::CPXDropMovement() = default;

CPXDropMovement::~CPXDropMovement() = default;

void CPXDropMovement::Reset() {
    // Assigning a fresh SOrbFlight replaces every flight field at once, so the lifetime must be
    // set after it or it would be lost.
    m_Flight = CEnergyMovement::SOrbFlight();
    m_Flight.m_fLifetime = CEnergyMovement::kLifetime;
}

void CPXDropMovement::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    CEnergyMovement::FlyOrb(*this, m_Flight, fElapsed);
}
