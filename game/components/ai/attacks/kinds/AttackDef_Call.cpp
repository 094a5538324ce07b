/*
 * Freezes the owner's enemy movement for the length of the call and picks the animation by facing.
 * OnLaunched closes both gates and OnFinished opens them, so the two must run as a pair or the
 * owner stays held.
 */
#include "game/components/ai/attacks/kinds/AttackDef_Call.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/movement/enemies/EnemyMovement.h"

using base::global::CRntString;

DEFINE_TYPE(CAttackDef_Call) {}

namespace {

void SetGates(CEntity* pOwner, bool bOpen) {
    // An owner whose movement is not an enemy movement has no gates here and is left as it is.
    if (CEnemyMovement* pMovement = CEnemyMovement::From(attack_context::MovementOf(pOwner))) {
        pMovement->m_bDisplacementGate = bOpen;
        pMovement->m_bLocomotionGate = bOpen;
    }
}

}  // namespace

void CAttackDef_Call::OnLaunched(CEntity* pOwner) {
    CAttackDefinition::OnLaunched(pOwner);
    SetGates(pOwner, false);
}

void CAttackDef_Call::OnFinished(CEntity* pOwner) { SetGates(pOwner, true); }

bool CAttackDef_Call::MatchesAnimation(const CRntString& sName) const {
    return IsNamed(sName, m_sRightAnimation) || IsNamed(sName, m_sLeftAnimation);
}

const CRntString* CAttackDef_Call::GetAnimation(CEntity* pOwner) {
    if (pOwner == nullptr) return &m_sAnimation;  // without an owner (tools, tests) the plain animation
    // A yaw of exactly 0 takes the right animation.
    return attack_context::Yaw(pOwner) > 0.0f ? &m_sLeftAnimation : &m_sRightAnimation;
}
