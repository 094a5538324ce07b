// CSteeringMovement: the integration of the steering force.
#include "game/components/movement/movers/SteeringMovement.h"

#include <algorithm>
#include <cmath>

#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

// Turns a steering force into a velocity kept as a unit direction and a speed. Update gets the
// force from GetSteeringForce and stores the new direction and speed, which ApplyVelocity and
// AlignToVelocity then read; a subclass can replace each of the three.
DEFINE_TYPE(CSteeringMovement) {}

CSteeringMovement::CSteeringMovement() = default;

CSteeringMovement::~CSteeringMovement() = default;

void CSteeringMovement::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr && m_fMass > 0.0f);
    m_vPreviousPosition = m_pOwner->GetPosition();
    m_vPreviousDirection = m_pOwner->GetDirection();
    CVector3D vForce;
    GetSteeringForce(vForce, fStep);
    // With mass 0.1 and a step of 0.02, a force of 500 along the motion adds 100 to the speed.
    const CVector3D vVelocity = m_vMoveDirection * m_fSpeed + vForce * (fStep / m_fMass);
    const float fLength = vVelocity.Length();
    // A zero velocity has no direction, and dividing by its length must be avoided.
    m_vMoveDirection = fLength > 0.0f ? vVelocity * (1.0f / fLength) : CVector3D();
    m_fSpeed = std::min(fLength, m_fMaxSpeed);
    ApplyVelocity(fStep);
    AlignToVelocity(fStep);
}

void CSteeringMovement::GetSteeringForce(CVector3D& vForce, float /*fStep*/) { vForce = CVector3D(); }

void CSteeringMovement::ApplyVelocity(float fStep) {
    m_pOwner->StorePosition(m_pOwner->GetPosition() + m_vMoveDirection * (fStep * m_fSpeed));
}

void CSteeringMovement::AlignToVelocity(float /*fStep*/) {
    const CVector3D& d = m_vMoveDirection;
    // Climbing gives a negative pitch. Motion along +X gives a yaw of pi/2, along +Z a yaw of 0.
    const CVector3D vAngles(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)), std::atan2(d.x, d.z), 0.0f);
    m_pOwner->StoreTransform(m_pOwner->GetPosition(), vAngles);
}
