// CPlayerMovement: the stick routed by mode, ground and air locomotion,
// water and air steering, the block from the stick and the relax services.
#include "game/components/movement/player/PlayerMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const CRntString kAnimControl("Anim Control");
const CRntString kAllowBlockOrDodge("Allow Block or Dodge");
const CRntString kIgnoreAirMovement("Ignore Air Movement");
const CRntString kRun("run");
const CRntString kRelax("relax");

// Swimming turns to walk only once the visual yaw is this close to the entity's.
constexpr float kSwimYawTolerance = 0.25f;
// Magnitudes above this run (when allowed); above the half they use the running air impulse.
constexpr float kRunMagnitude = 0.75f;
constexpr float kRunningAirMagnitude = 0.5f;
// Stick deflection that starts a block, dodge or stomp.
constexpr float kReactionStick = 0.5f;
// Speed on a rope with the stick pushed.
constexpr float kRopeSpeed = 0.5f;

// Brings an angle into the range above -pi up to and including pi by whole turns. A difference of
// two yaws needs this: 3.0 minus -3.0 gives 6.0, which wraps to about -0.28, the short way round.
float WrapAngle(float f) {
    constexpr float kPi = 3.14159265358979f;
    while (f > kPi) f -= 2.0f * kPi;
    while (f <= -kPi) f += 2.0f * kPi;
    return f;
}

}  // namespace

// The first mode that matches takes the stick, so the order of the tests decides between
// overlapping modes. Diving, swimming and flying ignore the three arguments and read the stored
// analog values instead. For the ground path a null pointer means "not given" and leaves the
// matching state as it was.
void CPlayerMovement::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing,
                                    const float* pMagnitude) {
    if (!IsEnabled()) return;
    m_bTurnToFace = true;
    if (IsAnimSwinging()) {
        m_fSpeed = 0.0f;
        // The speed is zeroed on every swing, but the direction is taken only while a grip point
        // is held.
        if (m_GripPoint.Get() != nullptr && pMoveDirection != nullptr) m_vMoveDirection = *pMoveDirection;
        return;
    }
    if (IsDiving()) {
        SteerDive();
        return;
    }
    if (IsSwimming()) {
        SteerSwim();
        return;
    }
    if (IsUsingSmartObjectNow()) return;
    if (IsAnimFlying()) {
        SteerFlying();
        return;
    }
    UpdateGroundLocomotion(pMoveDirection, pFacing, pMagnitude);
}

// Shared by diving, swimming and flying, which differ in the stick they pass and in the action
// request. A centred stick stops the speed but keeps direction, facing and impulse.
void CPlayerMovement::SteerFromStick(const CVector3D& vStick, int32_t iRequest) {
    CAnimationComponent* pAnimation = GetAnimation();
    if (vStick.x == 0.0f && vStick.y == 0.0f) {
        m_fSpeed = 0.0f;
        if (pAnimation != nullptr && !pAnimation->GetDefaultLoop().IsEmpty())
            pAnimation->SetAction(pAnimation->GetDefaultLoop(), false, false, true);
        return;
    }
    // Only the direction of the stick counts, not how far it leans: (0.3, 0.4) becomes (0.6, 0.8)
    // and the speed is still 1.
    m_vMoveDirection = vStick.GetNormalized();
    m_fSpeed = 1.0f;
    // A purely vertical stick replaces only the y of the facing, so the player keeps looking to
    // the same side: facing (1, 0, 0) with the stick straight down becomes (1, -1, 0).
    if (m_vMoveDirection.x != 0.0f) m_vFacingDirection = m_vMoveDirection;
    else m_vFacingDirection.y = m_vMoveDirection.y;
    m_vImpulseVelocity = CVector3D();
    // Without an animation (or a request) no action follows the turn.
    if (iRequest == kSteerNoAction || pAnimation == nullptr) return;
    // The walk waits until the shown model has nearly turned to the entity's yaw; until then each
    // call returns here with direction and speed already set. Yaws of 3.1 and -3.1 wrap to a
    // difference of about 0.08 and pass. Without an interpolation component the walk starts at
    // once.
    if (iRequest == kSteerWalkWhenTurned) {
        auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION));
        if (pInterpolation != nullptr && m_pOwner != nullptr) {
            const float fDelta = WrapAngle(pInterpolation->GetVisualRotation().y - m_pOwner->GetDirection().y);
            if (std::fabs(fDelta) > kSwimYawTolerance) return;
        }
    }
    pAnimation->SetAction(CRntString("walk"), false, false, true);
}

void CPlayerMovement::SteerDive() {
    SteerFromStick(CVector3D(m_fAnalogInputValueX, m_fAnalogInputValueY, 0.0f), kSteerWalk);
}

void CPlayerMovement::SteerSwim() {
    // The upward part of the stick is cut off, so a swimmer can't steer up: (0.6, 0.8) steers
    // straight sideways, and a stick held straight up counts as centred.
    SteerFromStick(CVector3D(m_fAnalogInputValueX, std::fmin(m_fAnalogInputValueY, 0.0f), 0.0f), kSteerWalkWhenTurned);
}

void CPlayerMovement::SteerFlying() {
    SteerFromStick(CVector3D(m_fAnalogInputValueX, m_fAnalogInputValueY, 0.0f), kSteerNoAction);
}

CPlayerReactionComponent* CPlayerMovement::GetReaction() const {
    CComponent* pReaction = GetPlayerSibling(E_PLAYER_SIBLING_REACTION);
    return pReaction != nullptr && pReaction->IsA(CPlayerReactionComponent::GetStaticType())
               ? static_cast<CPlayerReactionComponent*>(pReaction)
               : nullptr;
}

// True means the stick is used up, and UpdateGroundLocomotion then leaves direction, facing and
// speed alone for this call. That holds even when the stomp or the dodge is refused.
bool CPlayerMovement::TryReactFromStick(const CVector3D& vDirection) {
    auto* pReaction = GetReaction();
    // Only a player with a reaction component reacts to the stick.
    if (pReaction == nullptr) return false;
    CAnimationComponent* pAnimation = GetAnimation();
    // A block already under way is enough; otherwise blocking must be enabled and the current
    // animation frame must carry the event.
    bool bAllowed = pReaction->IsBlocking();
    if (!bAllowed && pAnimation != nullptr && pReaction->IsBlockEnabled())
        bAllowed = pAnimation->HasEventAt(kAllowBlockOrDodge, pAnimation->GetCurrentFrame());
    if (!bAllowed || IsAnimDucking()) return false;
    if (!(std::fabs(vDirection.x) > kReactionStick || m_fAnalogInputValueY < -kReactionStick)) return false;
    // The axis that leans further decides: x 0.6 with y -0.8 goes to the stomp, x 0.8 with y -0.6
    // to the dodge. A tie goes to the dodge.
    if (std::fabs(m_fAnalogInputValueY) > std::fabs(vDirection.x)) {
        if (pReaction->CanStomp()) pReaction->Stomp();
        return true;
    }
    const float fYaw = m_pOwner != nullptr ? m_pOwner->GetDirection().y : 0.0f;
    // A positive yaw looks toward positive x, so equal signs of stick and yaw mean forward. A yaw
    // of exactly 0 matches neither side and counts as backward.
    const bool bForward = (vDirection.x > 0.0f && fYaw > 0.0f) || (vDirection.x < 0.0f && fYaw < 0.0f);
    if (!pReaction->CanDodge(bForward)) return true;
    // The facing comes from the yaw, not from the stick, so a backward dodge does not turn the
    // player round.
    if (pReaction->Dodge(bForward, false)) m_vFacingDirection = CVector3D(fYaw > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    return true;
}

// Serves the air, the rope and the magnetic field as well as the ground. The direction and air
// impulse come first, then the facing, then the speed and its action; several early returns leave
// the later parts untouched.
void CPlayerMovement::UpdateGroundLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing,
                                             const float* pMagnitude) {
    const bool bHanging = IsAnimHanging();
    CAnimationComponent* pAnimation = GetAnimation();
    if (pMoveDirection != nullptr) {
        if (TryReactFromStick(*pMoveDirection)) return;
        // After a wall jump the stick changes neither direction, impulse nor facing, so the push
        // away from the wall lasts until the flag is cleared, as ClearAirState does.
        if (!m_bFromWallJump) {
            m_vMoveDirection = *pMoveDirection;
            if (m_bAirborne && !HasEventNow(kIgnoreAirMovement)) {
                const float fDirX = pMoveDirection->x;
                const float fImpulseX = m_vImpulseVelocity.x;
                // Only a stick that opposes the impulse, or meets none, sets a new one. Pushing
                // along the flight keeps the present speed, so a sprint jump is not cut down to
                // the running impulse.
                if ((fDirX > 0.0f && fImpulseX <= 0.0f) || (fDirX < 0.0f && fImpulseX >= 0.0f)) {
                    const bool bAgainst = (fDirX > 0.0f && fImpulseX < 0.0f) || (fDirX < 0.0f && fImpulseX > 0.0f);
                    float fFactor = 1.0f;
                    // With a brake factor of 0.25 and a running impulse of 400, a full push right
                    // against an impulse of -300 gives 0.75 * 1 * 400 = 300. The value replaces
                    // the old impulse, and since the signs then agree, the next call leaves it
                    // alone. StartJump clears m_bJumpAvailable, so the other factor is for a fall
                    // without a ground jump.
                    if (bAgainst) fFactor = 1.0f - m_fChangeDirectionOnAirBrakeFactor;
                    else if (m_bJumpAvailable) fFactor = m_fFallingToVoidAirBrakeFactor;
                    if (pMagnitude != nullptr && *pMagnitude > 0.0f) {
                        const float fSpeed =
                            *pMagnitude > kRunningAirMagnitude ? m_fJumpImpulseXRunning : m_fJumpImpulseXWalking;
                        m_vImpulseVelocity.x = fFactor * fDirX * fSpeed;
                    }
                }
            }
        }
    }
    // Comes after the air steering so that an impulse set there can't pull a hanging player away.
    if (bHanging) m_vImpulseVelocity = CVector3D();
    if (pFacing != nullptr && !bHanging && !m_bFromWallJump) m_vFacingDirection = *pFacing;
    const bool bOnRope = IsOnRope();
    if (bOnRope && !IsRopeAhead()) {
        if (pAnimation != nullptr) pAnimation->SetAction(kRelax, false, false, true);
        m_fSpeed = 0.0f;
        return;
    }
    // No magnitude given: the speed stays.
    if (pMagnitude == nullptr) return;
    // In the air the speed stays as it was, except in the magnetic field, where UpdateMagneticWalk
    // reads it.
    if (m_bAirborne && !IsAnimInMagneticField()) return;
    m_fSpeed = *pMagnitude;
    if (*pMagnitude != 0.0f) {
        // The rope speed is fixed, but the choice of run or walk below still uses the raw
        // magnitude.
        if (bOnRope) m_fSpeed = kRopeSpeed;
        // Without an animation no locomotion action is asked for.
        if (pAnimation == nullptr) return;
        if (m_bRunAllowed && *pMagnitude > kRunMagnitude && !IsAnimDucking() && pAnimation->HasAction(kRun))
            pAnimation->SetAction(kRun, false, false, true);
        else pAnimation->SetAction(CRntString("walk"), false, false, true);
        return;
    }
    if (pAnimation != nullptr && !pAnimation->GetDefaultLoop().IsEmpty())
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), false, false, true);
    if (IsAnimSprinting()) StopSprint(false);
}

void CPlayerMovement::OnBlockHeld() {
    // Works only from a duck, and needs a sideways part in the last move direction.
    if (!IsAnimDucking() || m_vMoveDirection.x == 0.0f) return;
    if (auto* pReaction = GetReaction()) pReaction->StartBlock();
}

bool CPlayerMovement::IsRopeAhead() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = m_pOwner->GetScenario();
    // Outside a scenario there is no rope.
    if (pScenario == nullptr) return false;
    const CVector3D vStart = m_vPreviousPosition + m_vFacingDirection * (1.5f * m_pOwner->GetRadius());
    const CVector3D vEnd = vStart + CVector3D(0.0f, 2.0f * m_fEdgeHangOffset, 0.0f);
    return pScenario->SegmentTestHangOff(vStart, vEnd, nullptr) != nullptr;
}

bool CPlayerMovement::IsInFreeAir() const {
    // The airborne flag alone is not enough, since the modes excluded here have their own handling
    // of the player's motion.
    return m_bAirborne && !IsAnimHanging() && !ReadAnimControl("Is Swinging") && !IsAnimDucking() && !IsOnRope() &&
           !IsInSlowFallTrack() && !IsAnimInMagneticField() && !IsUsingSmartObjectNow();
}

void CPlayerMovement::StopAndRelax() {
    CAnimationComponent* pAnimation = GetAnimation();
    // Without an animation there is no relax to return to.
    if (pAnimation == nullptr || IsGrabActive()) return;
    m_vImpulseVelocity = CVector3D();
    pAnimation->SetDefaultLoop(kRelax);
}

// Unlike StopAndRelax this keeps the impulse. StartJump refuses the ground jump under the
// "waterfall" prefix, so clearing the prefix also lifts that refusal.
void CPlayerMovement::ClearPrefixAndRelax() {
    CAnimationComponent* pAnimation = GetAnimation();
    // Without an animation there is no relax to return to.
    if (pAnimation == nullptr || IsGrabActive()) return;
    pAnimation->m_sPrefix = CRntString("");
    pAnimation->SetDefaultLoop(kRelax);
}
