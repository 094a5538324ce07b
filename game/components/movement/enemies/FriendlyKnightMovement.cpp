/*
 * Faces a target near in X, without the base's flag that waives the distance, and requests a
 * one-off action when that target is the player.
 */
#include "game/components/movement/enemies/FriendlyKnightMovement.h"

#include <cmath>

#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

DEFINE_TYPE(CFriendlyKnightMovement) {}

void CFriendlyKnightMovement::FaceTarget() {
    CEntity* pTarget = FaceTargetCandidate();
    if (pTarget == nullptr) return;  // no target at the moment
    const base::math::CVector3D& vOwn = m_pOwner->GetPosition();
    const base::math::CVector3D& vTarget = pTarget->GetPosition();
    if (!(std::fabs(vTarget.x - vOwn.x) < 2.0f * m_pOwner->GetRadius())) {
        // Moving out of range rearms the action; having no candidate does not.
        m_bTurnedScared = false;
        return;
    }
    m_vFacingDirection = (vTarget - vOwn).GetNormalized();
    if (pTarget == IEntityRegistry::Get().GetPlayer() && !m_bTurnedScared) {
        m_bTurnedScared = true;
        RequestAction("turnscared", false);
    }
}
