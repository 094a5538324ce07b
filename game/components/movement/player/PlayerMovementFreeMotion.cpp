// CPlayerMovement: the player's displacement (root motion and the event tracks
// that bend it), the flying mode, and the free motion that flying, swimming and
// diving share: smoothing, the slide along walls, impulse and gravity.
#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// These strings name events, and parameters of events, in the animation's tracks, looked up at the
// current frame. "Flying Speed" serves as both the event and its parameter.
const CRntString kFlyingSpeed("Flying Speed");
const CRntString kStickOnFloor("Stick On Floor");
const CRntString kContinuousCollision("Continuous Collision");
const CRntString kContinuousCollisionExtended("Continuous Collision Extended");
const CRntString kAlsoWithEntities("Also With Entities");
const CRntString kCapEnd("Cap End");
const CRntString kIniRadius("Ini Radius");
const CRntString kEndRadius("End Radius");
const CRntString kWithoutFall("Compute Next Pos Without Fall");
const CRntString kIgnoreRotation("Ignore Rotation");

// An attack recorded this recently keeps the player from walking off an edge.
constexpr float kRecentAttack = 0.1f;
// A slide farther than this is refused; beyond the second one it is smoothed.
constexpr float kMaxSlide = 500.0f;
constexpr float kSmoothSlide = 10.0f;
// Distance of the slide's base from the contact, in radii.
constexpr float kSlideOffset = 1.1f;
// The pitch of the flying player is limited to this (radians).
constexpr float kMaxFlyingPitch = 0.78f;

}  // namespace

float CPlayerMovement::GetGameClock() const { return CFrameTimer::GetInstance()->GetGameTime(); }

// Forbidding the run also ends a sprint that is under way. Allowing it again restarts nothing.
void CPlayerMovement::SetRunAllowed(bool bAllowed) {
    m_bRunAllowed = bAllowed;
    if (!bAllowed && IsAnimSprinting()) StopSprint(false);
}

// Despite its name, vOut receives the target position, not a difference, and the entity itself is
// not moved. The displacement vD is built first, then the event tracks bend it: sticking to the
// floor may replace it, a blocked path cancels it, and the edge check may take away its x. The
// order matters because the path tests must see the displacement after the floor has corrected it.
void CPlayerMovement::ComputeDisplacement(CVector3D& vOut, const CVector3D& vFrom, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAnimationComponent* pAnim = GetAnimation();
    // Without an animation that drives the displacement, the speed alone moves the player and no
    // event is read. A speed of 300 and a step of 0.02 give 6 units along the move direction.
    if (pAnim == nullptr || !pAnim->m_bControlsDisplacement) {
        vOut = vFrom + m_vMoveDirection * (m_fSpeed * fStep);
        return;
    }
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    const int32_t iFrame = pAnim->GetCurrentFrame();
    const float fRadius = entity.GetRadius();
    CComponent* pAttack = GetSibling(E_SIBLING_ATTACK);

    CVector3D vD;
    if (IsAnimFlying()) {
        if (pAnim->IsRootControlled()) {
            pAnim->GetRootDisplacement(vD, fStep);
        } else {
            float fFlying = 0.0f;
            // A frame without this event gives a speed of 0, so the player hovers in place even
            // with a move direction set.
            if (!pAnim->GetEventParam(kFlyingSpeed, kFlyingSpeed, iFrame, fFlying, false)) fFlying = 0.0f;
            vD = m_vMoveDirection * (fFlying * fStep);
        }
    } else if (!m_bAirborne || IsHanging()) {
        if (pAnim->IsRootControlled()) pAnim->GetRootDisplacement(vD, fStep);
        // A moving floor replaces the x of the root motion instead of adding to it, while y and z
        // stay. A floor speed of -200 with a step of 0.02 gives x = -4.
        if (m_pFloorPolygon != nullptr && m_pFloorPolygon->GetFloorSpeed() != 0.0f) {
            vD.x = fStep * m_pFloorPolygon->GetFloorSpeed();
        }
    } else {
        // In the air, root motion counts only during an air attack or an air reaction. Otherwise
        // vD stays zero here and the flight is left to the impulse, as in ApplyFreeMotion.
        const CPlayerAttackComponent* pPlayerAttack = CPlayerAttackComponent::From(pAttack);
        const bool bAirAttack = pPlayerAttack != nullptr && pPlayerAttack->IsAirAttackRunning();
        CComponent* pReaction = GetPlayerSibling(E_PLAYER_SIBLING_REACTION);
        const bool bAirReaction = CTypedObject::IsA(pReaction, CPlayerReactionComponent::GetStaticType()) &&
                                  static_cast<const CPlayerReactionComponent*>(pReaction)->IsReactingInAir();
        if ((bAirAttack || bAirReaction) && pAnim->IsRootControlled()) pAnim->GetRootDisplacement(vD, fStep);
    }

    const CVector3D vUp(0.0f, fRadius, 0.0f);
    if (pScenario != nullptr && pAnim->HasEventAt(kStickOnFloor, iFrame)) {
        const CVector3D vTarget = vFrom + vD;
        CVector3D vHit;
        // The search runs from one radius above the target to two radii below it, so with a radius
        // of 50 it covers 50 up and 100 down. On a hit, vD is rebuilt whole so that the target
        // ends at the floor offset above the hit point. Without a hit, vD stays as it was.
        if (pScenario->SegmentTestFloor(vTarget + vUp, vTarget - vUp * 2.0f, entity.GetScenarioMask(),
                                        kFloorNormalThreshold, &vHit, nullptr) != nullptr) {
            vD = vHit + CVector3D(0.0f, GetFloorOffset(), 0.0f) - vFrom;
        }
    }

    // A blocked path keeps the player where it was.
    bool bWithEntities = false;
    if (pAnim->HasEventAt(kContinuousCollision, iFrame)) {
        // The target comes first and the start second. A blocked path drops the whole step, it
        // does not shorten it, and the later checks are skipped.
        if (!IsScenarioPathClear(vFrom + vD, vFrom, entity, nullptr)) {
            vOut = vFrom;
            return;
        }
        pAnim->GetEventBool(kContinuousCollision, kAlsoWithEntities, iFrame, bWithEntities);
        if (bWithEntities && !IsPathClearOfEntities(entity, vFrom, nullptr, vFrom + vD)) {
            vOut = vFrom;
            return;
        }
    }
    if (pAnim->HasEventAt(kContinuousCollisionExtended, iFrame)) {
        bool bCapEnd = false;
        float fIniRadius = -1.0f, fEndRadius = -1.0f;
        pAnim->GetEventBool(kContinuousCollisionExtended, kCapEnd, iFrame, bCapEnd);
        // A radius that the event does not give is passed on as -1. It is set again after a failed
        // lookup, so a value left behind by the lookup cannot slip through.
        if (!pAnim->GetEventParam(kContinuousCollisionExtended, kIniRadius, iFrame, fIniRadius, false)) {
            fIniRadius = -1.0f;
        }
        if (!pAnim->GetEventParam(kContinuousCollisionExtended, kEndRadius, iFrame, fEndRadius, false)) {
            fEndRadius = -1.0f;
        }
        if (!IsScenarioPathClearTapered(vFrom + vD, vFrom, entity, fIniRadius, fEndRadius, !bCapEnd)) {
            vOut = vFrom;
            return;
        }
        // Cleared so that the answer of the plain collision event above cannot carry over into
        // this one.
        bWithEntities = false;
        pAnim->GetEventBool(kContinuousCollisionExtended, kAlsoWithEntities, iFrame, bWithEntities);
        if (bWithEntities && !IsPathClearOfEntities(entity, vFrom, nullptr, vFrom + vD)) {
            vOut = vFrom;
            return;
        }
    }

    // No walking off an edge during an attack or where the action asks for it.
    float fAttackTime = 0.0f;
    // The recorded attack time is compared with the game clock, so both have to run on the same
    // clock. An attack recorded at 12.00 still holds the player at 12.05 but not at 12.20.
    const CPlayerAttackComponent* pRecorder = CPlayerAttackComponent::From(pAttack);
    const bool bRecentAttack = pRecorder != nullptr && pRecorder->GetRecordedAttackTime(fAttackTime) &&
                               GetGameClock() - fAttackTime < kRecentAttack;
    if (pScenario != nullptr && (bRecentAttack || pAnim->HasEventAt(kWithoutFall, iFrame))) {
        const CVector3D vTarget = vFrom + vD;
        // This test starts at the target itself, not above it, and looks two radii down. If no
        // floor is found, only x is cleared, so a vertical part of the motion still goes through.
        if (pScenario->SegmentTestFloor(vTarget, vTarget - vUp * 2.0f, entity.GetScenarioMask(), kFloorNormalThreshold,
                                        nullptr, nullptr) == nullptr) {
            vD.x = 0.0f;
        }
    }
    vOut = vFrom + vD;
}

// One step of flight: compute a candidate position, correct it against entities or walls, hold it
// to the rail, store it, then turn the player and measure the velocity. The previous position has
// to be saved before all this, because SlideAlongWalls measures its jump from it and the velocity
// is the difference to it.
void CPlayerMovement::UpdateFlying(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());

    CVector3D vCandidate;
    ComputeDisplacement(vCandidate, m_vPreviousPosition, fStep);
    CScenario* pScenario = entity.GetScenario();
    auto* pCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION));
    // Entities come first: when they resolve the move, the wall sweep is skipped and the sideways
    // impulse is stopped. A candidate equal to the previous position needs neither test.
    if (vCandidate != m_vPreviousPosition && pCollision != nullptr &&
        CEntityCollisionComponent::ResolveMovement(*pCollision, vCandidate)) {
        vCandidate = pCollision->GetResolvedPosition();
        m_vImpulseVelocity.x = 0.0f;
    } else if (vCandidate != m_vPreviousPosition && pScenario != nullptr) {
        const CVector3D vRaise(0.0f, entity.GetVerticalOffset(), 0.0f);
        CVector3D vContact, vNormal;
        // The sweep is done with the raised collision centre. SlideAlongWalls takes the raise off
        // again, so its result is a position and can be stored directly. When it refuses, the
        // player stays where it was.
        if (pScenario->SweepSphere(m_vPreviousPosition + vRaise, vCandidate + vRaise, entity.GetRadius(),
                                   entity.GetScenarioMask(), &vContact, &vNormal) != nullptr) {
            CVector3D vSlide;
            vCandidate = SlideAlongWalls(vContact, vNormal, vSlide) ? vSlide : m_vPreviousPosition;
        }
    }
    ConstrainToRail(vCandidate);
    entity.StorePosition(vCandidate);

    const CAnimationComponent* pAnim = GetAnimation();
    const bool bIgnoreRotation =
        pAnim != nullptr && entity.GetCharClass<CTypedObject>() != nullptr && HasEventNow(kIgnoreRotation);
    if (!bIgnoreRotation) {
        // The facing is copied before SetDirection and written back afterwards, so it comes out of
        // the turn unchanged.
        const CVector3D vFacing = m_vFacingDirection;
        const float fYaw = std::atan2(vFacing.x, vFacing.z);
        float fPitch = 0.0f;
        if (m_fSpeed > 0.0f) {
            // The second argument is x without its sign, which keeps the pitch within a quarter
            // turn whichever way the player faces. Facing (-0.8, 0.6, 0) gives about -0.64. Facing
            // (0.6, 0.8, 0) gives about -0.93, which is limited to -0.78. At speed 0 the pitch
            // stays level.
            fPitch = std::atan2(-vFacing.y, fYaw > 0.0f ? vFacing.x : -vFacing.x);
            fPitch = std::fmax(-kMaxFlyingPitch, std::fmin(kMaxFlyingPitch, fPitch));
        }
        entity.SetDirection(CVector3D(fPitch, fYaw, 0.0f));
        m_vFacingDirection = vFacing;
    }
    UpdateModeSmoothing(fStep);
    // A step not above 0 measures no velocity.
    SetVelocity(fStep > 0.0f ? (entity.GetPosition() - m_vPreviousPosition) / fStep : CVector3D());
    SetWhipOverride(false, false);
}

void CPlayerMovement::UpdateModeSmoothing(float fStep) {
    auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION));
    if (pInterpolation != nullptr) {
        pInterpolation->m_iRotationType = CInterpolationComponent::E_TYPE_EASE;
        pInterpolation->m_fRotationSpeed = IsSwimming() ? 3.0f : 2.0f;
    }
    // The rotation settings above are written on each call, but the position settings only while a
    // smoothing runs.
    if (!(m_fSmoothingTime > 0.0f)) return;
    m_fSmoothingTime = std::fmax(m_fSmoothingTime - fStep, 0.0f);
    if (pInterpolation != nullptr && m_fSmoothingTotal > 0.0f) {
        pInterpolation->m_iPositionType = CInterpolationComponent::E_TYPE_EASE;
        // The speed climbs from 0 to the smoothing distance as the time runs out. With a total of
        // 1 second and a distance of 10, it is 2.5 after a quarter of a second and 10 in the step
        // that ends the timer.
        pInterpolation->m_fPositionSpeed = (1.0f - m_fSmoothingTime / m_fSmoothingTotal) * m_fSmoothingDistance;
    }
}

void CPlayerMovement::StartSmoothing(float fTime, float fDistance) {
    // A smoothing that is running is not restarted, otherwise repeated requests would keep its
    // speed near 0.
    if (m_fSmoothingTime > 0.0f) return;
    m_fSmoothingTime = fTime;
    m_fSmoothingTotal = fTime;
    m_fSmoothingDistance = fDistance;
}

// Finds a position beside the wall that was hit. Use vOut only when this returns true: a slide
// refused for its length has already written it. m_vPreviousPosition must hold the start of the
// step.
bool CPlayerMovement::SlideAlongWalls(const CVector3D& vContact, const CVector3D& vNormal, CVector3D& vOut) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const float fRadius = entity.GetRadius();
    CVector3D n = vNormal;
    if (CScenario* pScenario = entity.GetScenario()) {
        CScenario::TPolyList touched;
        pScenario->CollectTouching(vContact, fRadius, entity.GetScenarioMask(), touched);
        // A polygon in several leaves is listed once per leaf: count each once.
        CScenario::TPolyList distinct;
        CVector3D vSum;
        int32_t iDistinct = 0;
        bool bAllSlide = true;
        for (CScenarioPoly* pPolygon : touched) {
            if (distinct.Contains(pPolygon)) continue;
            distinct.PushBack(pPolygon);
            ++iDistinct;
            bAllSlide = bAllSlide && pPolygon->IsSlowFall();
            vSum += pPolygon->GetPlane().m_vNormal;
        }
        // With two or more polygons touched, as in a corner, the slide is allowed only if all of
        // them are slow-fall polygons, and it follows their mean normal. Normals (0, 1, 0) and
        // (-1, 0, 0) give about (-0.71, 0.71, 0). With fewer, the contact normal is used.
        if (iDistinct >= 2) {
            if (!bAllSlide) return false;
            n = vSum.GetNormalized();
        }
    }
    // The collision centre is raised above the position.
    const CVector3D vRaise(0.0f, entity.GetVerticalOffset(), 0.0f);
    // The sign tells on which side of the contact normal the player is moving, and so which
    // tangent to take. Against a wall with normal (-1, 0), moving (0.7, 0.7) gives c = -0.7 and
    // the tangent (0, 1), a slide upwards. Moving straight in gives 0, and the player is just set
    // off the wall.
    const float c = m_vMoveDirection.y * vNormal.x - vNormal.y * m_vMoveDirection.x;
    // The base lies a tenth of a radius farther out than touching would need: 55 units from the
    // contact for a radius of 50.
    const CVector3D vBase = vContact + n * (kSlideOffset * fRadius) - vRaise;
    if (c < 0.0f) {
        vOut = vBase + CVector3D(n.y, -n.x, 0.0f);
    } else if (c > 0.0f) {
        vOut = vBase + CVector3D(-n.y, n.x, 0.0f);
    } else {
        vOut = vBase + n;
        return true;
    }
    // A jump of 8 units is taken at once, one of 40 is taken with smoothing, and one of 600 is
    // refused.
    const float fDistance = (vOut - m_vPreviousPosition).Length();
    if (fDistance > kMaxSlide) return false;
    if (fDistance > kSmoothSlide && !IsSmoothing()) StartSmoothing(1.0f, 10.0f);
    return true;
}

void CPlayerMovement::ApplyFreeMotion(CVector3D& vPosition, float fStep) {
    // Saved before anything below can change it, so it holds the state of the step before, even
    // while hanging.
    m_bWasAirborne = m_bAirborne;
    if (IsHanging()) return;
    const float fFloorOffset = GetFloorOffset();
    // Where gravity is not allowed, the impulse is not applied either, and only the airborne state
    // is refreshed from the floor distance.
    if (!IsGravityAllowed()) {
        m_bAirborne = GetFloorDistanceBelow(vPosition, fFloorOffset) >= kNoFloorDistance;
        return;
    }
    // The position moves with the old velocity before gravity lowers it. With an upward velocity
    // of 100, a gravity of 1000 and a step of 0.02, the player rises 2 units and keeps a velocity
    // of 80.
    vPosition.x += m_vImpulseVelocity.x * fStep;
    vPosition.y += m_vImpulseVelocity.y * fStep;
    m_vImpulseVelocity.y -= GetGravity() * fStep;
    // A player sinking without a move direction is lifted off a near floor. With a floor offset of
    // 100, a floor within 50 units below puts it 60 above the hit, out of reach of this test until
    // it has sunk again.
    if (m_vImpulseVelocity.y < 0.0f && m_vMoveDirection == CVector3D()) {
        CScenario* pScenario = m_pOwner->GetScenario();
        CVector3D vHit;
        if (pScenario != nullptr &&
            pScenario->SegmentTestFloor(vPosition, vPosition - CVector3D(0.0f, 0.5f * fFloorOffset, 0.0f),
                                        m_pOwner->GetScenarioMask(), kFloorNormalThreshold, &vHit,
                                        nullptr) != nullptr) {
            vPosition = vHit + CVector3D(0.0f, 0.6f * fFloorOffset, 0.0f);
            StartSmoothing(0.5f, 10.0f);
        }
    }
}
