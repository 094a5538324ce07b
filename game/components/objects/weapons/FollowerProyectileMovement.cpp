// CFollowerProyectileMovement: the homing flight of the spirit's shot.
#include "game/components/objects/weapons/FollowerProyectileMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

// Steers a shot toward a moving target by recomputing its velocity on each homing step from the
// stored start and the target's present position. Without a live target, or outside the flying
// state, the whole step goes to the base class. Both paths share m_vStart and m_bStartPending, so
// a start already taken in straight flight stays in use when homing begins.
DEFINE_TYPE(CFollowerProyectileMovement) {}

CFollowerProyectileMovement::CFollowerProyectileMovement() { m_bStartPending = true; }

CFollowerProyectileMovement::~CFollowerProyectileMovement() = default;

void CFollowerProyectileMovement::SetFollowTarget(CEntity* pTarget) {
    m_pFollowTarget.Assign(pTarget != nullptr ? pTarget->GetWeakRefTarget() : nullptr);
}

void CFollowerProyectileMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CEntity* pTarget = GetFollowTarget();
    // Without a target (or gone) the shot flies straight on.
    if (m_iProjectileState != E_PROJECTILE_FLYING || !m_bFlying || pTarget == nullptr) {
        // The base runs Bookkeep itself, so this branch has to come before the call below or the
        // step would be booked twice.
        CProyectileMovement::Update(fStep);
        return;
    }
    const float fScaled = m_fTimeScale * fStep;
    Bookkeep(fScaled);
    if (m_bStartPending) {
        m_vStart = entity.GetPosition();
        m_bStartPending = false;
    }
    // From start (0, 0, 0) to a target at (300, 400, 0) the direction is (0.6, 0.8, 0); at speed
    // 100 the velocity becomes (60, 80, 0).
    const CVector3D d = (pTarget->GetPosition() - m_vStart).GetNormalized();
    m_vVelocity = d * GetSpeed();
    CVector3D vPoint, vNormal;
    if (SweepStep(fScaled, vPoint, vNormal)) return;
    entity.StoreTransform(entity.GetPosition() + m_vVelocity * fScaled,
                          CVector3D(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)), std::atan2(d.x, d.z), 0.0f));
}
