/*
 * Chooses the attack's animation from the movement state of the owner's target and falls back to
 * the base animation when that state can't be read. An empty animation name counts as not
 * configured, so its case is skipped and the next one is tried.
 */
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByPlayerState.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;

DEFINE_TYPE(CAttackDef_AnimSelectByPlayerState) {}

bool CAttackDef_AnimSelectByPlayerState::MatchesAnimation(const CRntString& sName) const {
    return MatchesOwnAnimations(sName) || IsNamed(sName, m_sGroundAnimation) || IsNamed(sName, m_sAirAnimation) ||
           IsNamed(sName, m_sMagneticFieldAnimation);
}

const CRntString* CAttackDef_AnimSelectByPlayerState::GetAnimation(CEntity* pOwner) {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    CEntity* pTarget = attack_context::TargetOf(pOwner);
    // An owner that is the current player keeps the base animation, whatever its target does.
    if (pTarget == nullptr || (pManager != nullptr && pManager->GetPlayer() == pOwner)) return &m_sAnimation;
    const CMovementComponent* pMovement = attack_context::MovementOf(pTarget);
    if (pMovement == nullptr) return &m_sAnimation;  // the class may not give the entity this component
    if (!pMovement->IsAirborne() && !m_sGroundAnimation.IsEmpty()) return &m_sGroundAnimation;
    const CPlayerMovement* pPlayerMovement = attack_context::PlayerMovementOf(pTarget);
    // Reached by an airborne target, or by a standing one when the ground animation is empty, so
    // the field takes precedence over the air animation.
    if (pPlayerMovement != nullptr && pPlayerMovement->IsAnimInMagneticField() && !m_sMagneticFieldAnimation.IsEmpty())
        return &m_sMagneticFieldAnimation;
    if (pMovement->IsAirborne() && !m_sAirAnimation.IsEmpty()) return &m_sAirAnimation;
    return &m_sAnimation;
}
