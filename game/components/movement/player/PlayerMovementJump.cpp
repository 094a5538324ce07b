// CPlayerMovement: the jumps: the jump press with its outcomes (rappel
// swing-off, wall jump, double jump, late jump, ground jump), the hold boost,
// the double jump, the head bump, the drop from a rope and the reset that
// ends every air phase.
#include <cmath>

#include "base/log/Assert.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The frame step of the head-bump formula (1/30 s when not positive).
float FrameStepOrDefault() {
    const float fStep = CFrameTimer::GetInstance()->GetStep();
    return fStep > 0.0f ? fStep : CMovementComponent::kDefaultTimeStep;
}

// The actions during which the rope of a rappel is held.
bool IsRappelHold(const CAnimationComponent* pAnim) {
    // Without an animation no rope is held.
    if (pAnim == nullptr) return false;
    return pAnim->CurrentActionNameContains("rappelrelax") || pAnim->IsCurrentActionName("rappelup") ||
           pAnim->IsCurrentActionName("rappeldown") || pAnim->CurrentActionNameContains("rappellookside") ||
           pAnim->CurrentActionNameContains("rappellookdown");
}

}  // namespace

void CPlayerMovement::StartJump() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();

    // A swing-off impulse from a rappel.
    if (m_GripPoint.Get() != nullptr) {
        if (!IsRappelHold(pAnim)) return;
        SGripPointData grip;
        // A grip point that answers nothing gives no rope length: no swing-off.
        if (!GetGripData(grip) || !(m_fRopeLength > grip.m_fMinRopeLength)) return;
        RequestAction(m_vFacingDirection.x > 0.0f ? "rappelimpulseright" : "rappelimpulseleft", true);
        if (m_bRappelBreakShown) BlockInputActions(kRappelInputBlock);
        m_iSwingPhase = 4;
        return;
    }
    if (IsAnimHanging() || IsAnimDucking()) return;

    // A wall jump from a wall slide.
    if (IsInSlowFallTrack()) {
        m_fHangTimer = kWallJumpHangCooldown;
        RequestAction("walljump", true);
        m_bFromWallJump = true;
        m_bDoubleJumpSpent = false;
        SnapshotPosition();
        return;
    }

    if (m_bAirborne) {
        // Without an animation the double jump is not in progress.
        if (CanDoubleJump() && (pAnim == nullptr || !pAnim->IsCurrentActionName("doublejump"))) {
            const float fBelow = m_vFallReference.y - entity.GetPosition().y;
            if (m_vImpulseVelocity.y >= 0.0f || fBelow <= kDoubleJumpDropLimit) {
                if (RequestAction("doublejump", true)) m_bDoubleJumpSpent = true;
            }
        }
        // A late jump just after walking off an edge.
        if (!(m_fTimeOnAir <= kLateJumpWindow && m_bJumpAvailable)) return;
    }

    // The ground jump.
    if (pAnim != nullptr && pAnim->m_sPrefix == "waterfall") return;
    m_bJumpAvailable = false;
    m_bDoubleJumpSpent = false;
    m_fJumpBoost = 0.0f;
    m_bJumpFromSprint = IsAnimSprinting();
    const bool bSprintJump = m_bJumpFromSprint || m_bFellFromSprint;
    if (!bSprintJump) {
        // In the water the press dives, or jumps out where the surface is clear.
        const bool bFromWater = IsSwimming();
        if (bFromWater && !StartJumpFromWater()) return;
        RequestAction("jumpinit", true);
        // Exactly the running and the walking speed; any other keeps the impulse.
        if (bFromWater) {
            m_vImpulseVelocity.x = m_fJumpImpulseXRunning * m_vFacingDirection.x;
        } else if (m_fSpeed == 1.0f) {
            m_vImpulseVelocity.x = m_fJumpImpulseXRunning * m_vMoveDirection.x;
        } else if (m_fSpeed == 0.5f) {
            m_vImpulseVelocity.x = m_fJumpImpulseXWalking * m_vMoveDirection.x;
        }
    } else {
        RequestAction("sprintjumpinit", true);
        m_vImpulseVelocity.x = m_fJumpImpulseXSprinting * m_vMoveDirection.x;
    }
    m_vImpulseVelocity.y = m_fJumpImpulseScale * (bSprintJump ? m_fJumpImpulseYSprinting : m_fJumpImpulseY);
    m_vImpulseVelocity.z = 0.0f;
    m_bAirborne = true;
    if (GetPlatform() != nullptr) DetachFromPlatform(true);
    SnapshotPosition();
    if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetSibling(E_SIBLING_ATTACK)))
        pAttack->ResetAirState();
}

void CPlayerMovement::UpdateJumpBoost(float fStep) {
    if (!(m_vImpulseVelocity.y > 0.0f) || IsAnimHanging() || m_fJumpBoost == 1.0f) return;
    m_fJumpBoost = std::fmin(m_fJumpBoost + kJumpBoostRate * fStep, 1.0f);
    if (IsSpaceFree(m_vMoveDirection)) {
        m_vImpulseVelocity.x += m_fJumpBoost * m_vMoveDirection.x * m_fJumpImpulseScale * fStep;
    }
    const CAnimationComponent* pAnim = GetAnimation();
    // Without an animation the player is not sprinting.
    if (pAnim == nullptr || !pAnim->CurrentActionNameContains("sprint")) {
        m_vImpulseVelocity.y += kJumpBoostLift * fStep * m_fJumpBoost * m_fJumpImpulseScale;
    }
    m_vImpulseVelocity.z = 0.0f;
}

void CPlayerMovement::DoDoubleJump() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (const auto& launched : m_LaunchedEntities) {
        CEntity* pLaunched = launched.Get();
        auto* pMovement =
            pLaunched != nullptr ? pLaunched->GetComponent<CMovementComponent>(CRntString("MOVEMENT")) : nullptr;
        if (pMovement != nullptr && pMovement->GetLauncher() == m_pOwner) pMovement->SetLauncher(nullptr);
    }
    m_bDoubleJumpSpent = true;
    float fFactor = 10.0f;
    if (m_bJumpFromSprint) {
        if (std::fabs(m_vMoveDirection.x) > 0.3f) {
            m_vImpulseVelocity.x = m_fJumpImpulseXRunning * m_vMoveDirection.x * 1.5f;
        } else {
            m_vImpulseVelocity.x *= 0.5f;
        }
        fFactor = 12.0f;
    }
    m_vImpulseVelocity.y = m_fDoubleJumpMultiplier * fFactor * m_fJumpImpulseScale;
    m_bAirDoubleJump = true;
    CallLuaFunction("CurrentScenario.OnDoubleJump", "s", m_pOwner->GetName().CStr());
}

void CPlayerMovement::OnHeadBump(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (!m_bAirborne || m_vImpulseVelocity.y < 0.0f || IgnoresCeilingCollision()) return;
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    // Outside a scenario there is no ceiling.
    if (pScenario == nullptr) return;
    CScenarioPoly* pCeiling = pScenario->BoxTestBelow(vPosition, m_vBoxDimensions, entity.GetScenarioMask(), -0.3f);
    // No ceiling met.
    if (pCeiling == nullptr) return;
    if ((pCeiling->GetFlags() & CScenarioPoly::E_FLAG_DAMAGE) != 0) ApplyPolygonDamage(pCeiling);

    // The step's line through the position, 200 radii to either side, crossing the ceiling.
    const CVector3D vStep = vPosition - m_vPreviousPosition;
    const float fLength = vStep.Length();
    if (fLength > 0.0f) {
        const CVector3D vReach = vStep * (kHeadBumpReach * entity.GetRadius() / fLength);
        if (pCeiling->IntersectSegment(vPosition - vReach, vPosition + vReach, nullptr, nullptr)) {
            vPosition = m_vPreviousPosition;
            m_vImpulseVelocity.x *= 0.8f;
            const float s = FrameStepOrDefault();
            if (m_vImpulseVelocity.y > 0.0f) m_vImpulseVelocity.y = -6000.0f * s * s;
            m_vImpulseVelocity.y += -2200.0f * s * s;
        }
    }
    if (!TryGrabEdge(vPosition)) m_fHangTimer = kHeadBumpHangBlock;
}

void CPlayerMovement::DropFromRope() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CAnimationComponent* pAnim = GetAnimation()) pAnim->m_sPrefix = CRntString("");
    m_vImpulseVelocity = CVector3D(m_fJumpImpulseXWalking * m_vMoveDirection.x, 0.0f, 0.0f);
    RequestAction("fallinit", true);
    m_fSecondTimer = 0.5f;
    m_bAirborne = true;
    if (CInputComponent* pInput = GetInput()) {
        const EInputAction eJump = E_INPUT_JUMP;
        pInput->BlockInput(&eJump, 1, 0.5f, false, false, false);
    }
    m_vFallReference = m_pOwner->GetPosition();
    m_vPlacementAnchor = m_vFallReference;
    ConstrainToRail(m_vFallReference);
}

void CPlayerMovement::ClearAirState(bool bApplyPlatform) {
    m_bFellFromSprint = false;
    m_bJumpFromSprint = false;
    m_vImpulseVelocity = CVector3D();
    m_fHangTimer = 0.0f;
    m_fSecondTimer = 0.0f;
    m_bAirborne = false;
    m_bDoubleJumpSpent = true;
    m_bJumpAvailable = true;
    m_bFromWallJump = false;
    m_bAirDoubleJump = false;
    m_bPanicFall = false;
    m_bForcedVoidFall = false;
    if (bApplyPlatform) DetachFromPlatform(false);
}
