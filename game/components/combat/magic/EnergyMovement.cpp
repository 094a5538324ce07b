// CEnergyMovement: the orb's drift, homing and lifetime.
#include "game/components/combat/magic/EnergyMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::math::CVector3D;

// Moves an orb through two phases, a damped drift and then a homing flight toward the player.
// Reset prepares the lane and a fresh flight record, and Update passes that record to FlyOrb,
// which keeps its whole state in the arguments and so can fly another movement component too.
DEFINE_TYPE(CEnergyMovement) {}

CEnergyMovement::CEnergyMovement() = default;

CEnergyMovement::~CEnergyMovement() = default;

void CEnergyMovement::Reset() {
    ResetState(true);
    SelectExtraZDepth(m_fLaneStart, m_fLaneEnd, m_fLaneStep);
    m_Flight = SOrbFlight();
    m_Flight.m_fLifetime = kLifetime;
}

void CEnergyMovement::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    FlyOrb(*this, m_Flight, fElapsed);
}

void CEnergyMovement::FlyOrb(CMovementComponent& movement, SOrbFlight& flight, float fElapsed) {
    CEntity* pOrb = movement.GetOwner();
    PROJECT_ASSERT(pOrb != nullptr);
    // The age also advances while there is no player, but an expired orb is removed only once
    // there is one.
    flight.m_fAge += fElapsed;
    movement.m_vPreviousPosition = pOrb->GetPosition();
    movement.SetFacingDirection(CVector3D(pOrb->GetDirection().y > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f));
    CVector3D p = pOrb->GetPosition();

    // No player may be in play (between levels): the orb holds where it is.
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) {
        pOrb->StorePosition(p);
        return;
    }
    const CVector3D vTo = pPlayer->GetPosition() - p;
    if (!flight.m_bHoming && flight.m_fAge > kHomingDelay) {
        const float fDistance = energy_pickup::GetPickUpDistance();
        // Homing stays on once set. The distance is measured in x and y alone, and a negative
        // pick-up distance starts homing from anywhere.
        flight.m_bHoming = fDistance < 0.0f || std::sqrt(vTo.x * vTo.x + vTo.y * vTo.y) < fDistance;
    }
    if (flight.m_bHoming) {
        flight.m_fHomingTime += fElapsed;
        const float t = flight.m_fHomingTime;
        const float fLength = vTo.Length();
        // An orb on the player has no direction to push in.
        if (fLength > 0.0f) flight.m_vVelocity += vTo * (kHomingPush * t * t / fLength);
        const CComponent* pMover = pPlayer->GetCachedComponent(E_CACHED_MOVEMENT);
        const CMovementComponent* pPlayerMovement = CMovementComponent::From(const_cast<CComponent*>(pMover));
        const float fPlayerSpeed = pPlayerMovement != nullptr ? pPlayerMovement->GetSpeed() : 0.0f;
        // The limit follows the player's speed but does not drop below the minimum; scaling the
        // velocity to it keeps the direction.
        const float fLimit =
            fPlayerSpeed + kSpeedMargin > kMinSpeedLimit ? fPlayerSpeed + kSpeedMargin : kMinSpeedLimit;
        const float fSpeed = flight.m_vVelocity.Length();
        if (fSpeed > fLimit) flight.m_vVelocity = flight.m_vVelocity * (fLimit / fSpeed);
        p += flight.m_vVelocity * fElapsed;
    }
    if (!flight.m_bHoming) {
        // The cast drops the fraction, so 2.7 steps run as 2.
        const int32_t iSteps = static_cast<int32_t>(fElapsed * kDampingSteps);
        for (int32_t i = 0; i < iSteps; ++i) {
            flight.m_vVelocity = flight.m_vVelocity * kDamping;
            p += flight.m_vVelocity * (1.0f / kDampingSteps);
        }
        // The lifetime applies to a drifting orb; a homing one does not expire here.
        if (flight.m_fAge > flight.m_fLifetime) pOrb->Destroy();
    }
    pOrb->StorePosition(p);
}
