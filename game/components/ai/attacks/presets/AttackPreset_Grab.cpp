/*
 * Adds to the default tests a wait since the last grab in the player statistics and a comparison
 * of how owner and target move along x. Without statistics the wait is skipped.
 */
#include "game/components/ai/attacks/presets/AttackPreset_Grab.h"

#include "base/global/GameTime.h"
#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/stats/PlayerStats.h"

DEFINE_TYPE(CAttackPreset_Grab) { TYPE_VAR(m_fWaitTimeAfterGrab, 'f', 10.0f); }

namespace {

// A missing movement component reads as 0, which is neither direction, so the closing, apart and
// same-way rules refuse when either side stands still on x.
float MoveX(const CEntity* pEntity) {
    const CMovementComponent* pMovement = attack_context::MovementOf(pEntity);
    return pMovement != nullptr ? pMovement->GetMoveDirection().x : 0.0f;
}

}  // namespace

bool CAttackPreset_Grab::Decide(SAttackQuery& query) {
    if (!CAttackPreset_Default::Decide(query)) return false;
    if (const CPlayerStats* pStats = CPlayerStats::GetInstancePtr()) {
        // With the default of 10, a grab at time 50 refuses a query at 59 and lets one at 60
        // through.
        if (base::global::GetGameTime() - pStats->GetLastGrabTime() < m_fWaitTimeAfterGrab) return false;
    }
    const CEntity* pOwner = query.GetOwner();
    const CEntity* pTarget = attack_context::TargetOf(pOwner);
    if (pOwner == nullptr || pTarget == nullptr) return true;  // a query without owner, or no target: no veto
    const float fTargetMove = MoveX(pTarget);
    const float fOwnerMove = MoveX(pOwner);
    const bool bTargetRight = pOwner->GetPosition().x < pTarget->GetPosition().x;
    switch (m_iMotionRule) {
        case E_MOTION_CLOSING:
            // With the target on the right, it must move left and the owner right. An equal x is
            // handled as a target on the left.
            return bTargetRight ? (fTargetMove < 0.0f && fOwnerMove > 0.0f) : (fTargetMove > 0.0f && fOwnerMove < 0.0f);
        case E_MOTION_APART:
            return bTargetRight ? (fTargetMove > 0.0f && fOwnerMove < 0.0f) : (fTargetMove < 0.0f && fOwnerMove > 0.0f);
        case E_MOTION_SAME_WAY:
            return (fTargetMove > 0.0f && fOwnerMove > 0.0f) || (fTargetMove < 0.0f && fOwnerMove < 0.0f);
        default: return true;
    }
}
