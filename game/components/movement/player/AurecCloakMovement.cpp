// CAurecCloakMovement: walks at the speed given (slow speeds kept, others 0.5) or stands.
#include "game/components/movement/player/AurecCloakMovement.h"

using base::math::CVector3D;

// Stores ground walk requests, leaves whatever is passed as null unchanged, and picks the action
// from the stored speed.
DEFINE_TYPE(CAurecCloakMovement) {}

CAurecCloakMovement::~CAurecCloakMovement() = default;

void CAurecCloakMovement::UpdateGroundLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing,
                                                 const float* pSpeed) {
    if (pMoveDirection != nullptr) m_vMoveDirection = *pMoveDirection;
    if (pFacing != nullptr) m_vFacingDirection = *pFacing;
    // A request of 2.0 is stored as 0.5; one of 0.05 is kept and still walks.
    if (pSpeed != nullptr) m_fSpeed = *pSpeed > kSlowLimit ? kWalkSpeed : *pSpeed;
    RequestAction(m_fSpeed != 0.0f ? "walk" : "relax", false);
}
