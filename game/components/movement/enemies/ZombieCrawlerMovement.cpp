/*
 * Picks the crawler's action from the commanded speed: run or walk while it moves, taunt while it
 * waits. SetLocomotion first stores whichever of direction, facing and speed were given, and ends
 * by turning to the target on each path past the opening check.
 */
#include "game/components/movement/enemies/ZombieCrawlerMovement.h"

#include "game/components/ai/states/AIIdleState.h"
#include "game/components/ai/states/AIOutsideCombatZoneState.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CZombieCrawlerMovement) {}

namespace {

// The player's grab component is switched on (false without a player or one).
bool IsPlayerGrabbing() {
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    CComponent* pGrab =
        pPlayer != nullptr ? pPlayer->GetComponentOfClass(CRntString("GRAB"), "CGrabComponent") : nullptr;
    return pGrab != nullptr && pGrab->IsEnabled();
}

}  // namespace

void CZombieCrawlerMovement::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing,
                                           const float* pSpeed) {
    CAnimationComponent* pAnim = GetAnimation();
    if (!m_bEnabled || pAnim == nullptr) return;  // a component the class does not give
    if (pMoveDirection != nullptr) m_vMoveDirection = *pMoveDirection;
    if (pFacing != nullptr) m_vFacingDirection = *pFacing;
    // In the air the speed is ignored unless the animation is flying, but the turn below still
    // happens.
    if (pSpeed != nullptr && (!m_bAirborne || IsAnimFlying())) {
        m_fSpeed = *pSpeed;
        if (m_fSpeed != 0.0f) {
            if (MovesToFacingSide()) {
                // Both conditions are needed: a class without "run" walks even at speed 2.
                if (pAnim->HasAction(CRntString("run")) && m_fSpeed > kRunSpeed) {
                    RequestAction("run", false);
                    m_bTurnToFace = true;
                    FaceTarget();
                    return;
                }
                RequestAction("walk", false);
            }
        } else if (IsPlayerGrabbing() || IsAIInState(CAIOutsideCombatZoneState::GetStaticType()) ||
                   IsAIInState(CAIIdleState::GetStaticType())) {
            // At zero speed it taunts only if the player is grabbing or the AI is in one of the
            // two waiting states, for more than one second. The "back" action is never interrupted
            // by it.
            if (GetAITimeInState() > kTauntAfter && !pAnim->IsCurrentActionName("back")) {
                RequestAction("taunt", false);
            }
        }
    }
    m_bTurnToFace = true;
    FaceTarget();
}
