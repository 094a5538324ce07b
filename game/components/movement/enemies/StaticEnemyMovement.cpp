/*
 * Runs one movement frame for an enemy that holds its place. The candidate starts as the current
 * position, goes through ConstrainToRail and Move, is corrected by entity collision or handed to
 * the launcher, and is then stored. The facing turn and velocity come last, since the velocity is
 * measured from the stored position. A frame whose owner is the player, or has no target, ends
 * right after the ghost update.
 */
#include "game/components/movement/enemies/StaticEnemyMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementNames.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::math::CVector3D;

DEFINE_TYPE(CStaticEnemyMovement) {}

bool CStaticEnemyMovement::BindSiblings() { return CEnemyMovement::BindSiblings(); }

void CStaticEnemyMovement::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    UpdateGhost(fStep);

    // Nobody to stand against: the enemy waits.
    if (IEntityRegistry::Get().GetPlayer() == &entity) return;
    CEntity* pTarget = entity.GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment

    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());
    m_fExtraDepth = -pTarget->GetRadius();
    CVector3D vCandidate = entity.GetPosition();
    ConstrainToRail(vCandidate);
    Move(vCandidate, fStep);

    // An enemy that has not moved and has no launcher skips collision altogether. A resolved
    // collision takes precedence; the launcher is updated only when nothing was resolved.
    if (vCandidate != m_vPreviousPosition || GetLauncher() != nullptr) {
        auto* pCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION));
        if (pCollision != nullptr && CEntityCollisionComponent::ResolveMovement(*pCollision, vCandidate)) {
            vCandidate = pCollision->GetResolvedPosition();
        } else {
            UpdateLauncher(vCandidate);
        }
    }
    entity.StorePosition(vCandidate);

    if (m_bTurnToFace && !HasEventNow(movement_names::kIgnoreRotation)) {
        const CVector3D vCurrent = entity.GetDirection();
        // Only the yaw comes from the facing: atan2(x, z) gives 0 along +Z and about 1.571 along
        // +X.
        const CVector3D vAngles(base::math::WrapAngle(vCurrent.x),
                                base::math::WrapAngle(std::atan2(m_vFacingDirection.x, m_vFacingDirection.z)),
                                base::math::WrapAngle(vCurrent.z));
        // The entity tells its movement the facing of the angles; the commanded facing stays.
        const CVector3D vFacing = m_vFacingDirection;
        entity.SetDirection(vAngles);
        m_vFacingDirection = vFacing;
        if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
            pInterpolation->m_iRotationType = CInterpolationComponent::E_TYPE_EASE;
            pInterpolation->m_fRotationSpeed = m_bAirborne ? 4.0f : 6.0f;
        }
    }
    // A zero step would divide by zero, so the earlier velocity stays. A displacement of 3 over
    // 0.5 gives 6.
    if (fStep > 0.0f) SetVelocity((entity.GetPosition() - m_vPreviousPosition) / fStep);
}
