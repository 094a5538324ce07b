// CMovementComponent: the per-frame motion: the update, the candidate
// position, the fall step with its landing, the floor probes, the rail
// constraint and the ghost state.
#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/motion/MovementNames.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/expression/Condition.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/SPolySegment.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace movement_names;

namespace {

// Tells the AI component of a scenario contact and, for a wall, of the wall.
void NotifyAI(CEntity& entity, CScenarioPoly* pPolygon) {
    // Only AI-driven entities carry an AI component.
    CAIComponent* pAI = CAIComponent::From(entity.GetCachedComponent(E_CACHED_AI));
    if (pAI == nullptr) return;  // the class may not give the entity this component
    // The contact is reported even without a polygon; the bump also needs a steep one. A vertical
    // wall has a normal y of 0, while level ground has 1 and stays a mere contact.
    pAI->OnContact();
    if (pPolygon != nullptr && std::fabs(pPolygon->GetPlane().m_vNormal.y) < CMovementComponent::kWallSweepThreshold)
        pAI->OnWallBumped(pPolygon);
}

// The life state of the life sibling (0 without one).
int32_t LifeStateOf(CComponent* pLife) {
    const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    return pLifeComponent != nullptr ? pLifeComponent->GetLifeState() : 0;
}

}  // namespace

// The offset lies between the floor point and the entity's position. Without a model updater it is
// 0, and Move then applies no gravity at all.
float CMovementComponent::GetFloorOffset() const {
    const auto* pModel = static_cast<const CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER));
    return pModel != nullptr ? pModel->GetFloorOffset() : 0.0f;
}

// The order matters: the start position is kept first, the candidate then passes through Move, the
// entity collision or the wall sweep, and the rail, and only the result is stored. The velocity
// comes last because it is measured from that result.
void CMovementComponent::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;

    // A lane choice left pending is made once, before this frame's motion, with the range stored
    // for it.
    if (m_bLaneReselectPending) {
        SelectExtraZDepth(m_fLaneStart, m_fLaneEnd, m_fLaneStep);
        m_bLaneReselectPending = false;
    }
    if (m_fTurnTime > 0.0f) m_fTurnTime = fStep < m_fTurnTime ? m_fTurnTime - fStep : 0.0f;

    // A frame step that is not positive stands for a period of 0: never swept.
    const float fFrameStep = CFrameTimer::GetInstance()->GetStep();
    // This is the speed at which the entity crosses its own radius in one frame: a radius of 50
    // and a frame of 0.02 give 2500. Anything faster could pass through thin geometry between two
    // positions, so Move checks its path again when m_bFast is set.
    m_fTunnellingSpeed = fFrameStep > 0.0f ? entity.GetRadius() / fFrameStep : kNoTunnellingSpeed;
    m_bFast = m_fTunnellingSpeed < m_vImpulseVelocity.Length() + m_fFrameSpeed;

    UpdateGhost(fStep);

    // SweepWalls, Land and the velocity below all measure from this position, so it must be taken
    // before anything moves the entity.
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());

    CAnimationComponent* pAnim = GetAnimation();
    // The event freezes the whole motion: no gravity, collision, rail or turn runs, and the
    // impulse keeps its value for the first frame after it. The velocity is cleared because the
    // step that derives it is skipped.
    if (pAnim != nullptr && HasEventNow(kIgnoreMovement)) {
        SetVelocity(CVector3D());
        return;
    }

    // Candidate position: the commanded motion, or the easing toward the target.
    CVector3D vCandidate;
    if (m_fInterpolationTime <= 0.0f) {
        ComputeDisplacement(vCandidate, m_vPreviousPosition, fStep);
    } else {
        // Each step covers the fraction t of the remaining way. With t at 0.25 and a target 100
        // away, the first step covers 25 and the next 18.75. From 1 upwards the target itself is
        // taken, so a long frame cannot overshoot.
        const float t = kInterpolationRate * fStep;
        vCandidate = t >= 1.0f ? m_vInterpolationTarget : m_vInterpolationTarget * t + m_vPreviousPosition * (1.0f - t);
        m_fInterpolationTime -= fStep;
        // The easing alone would never quite arrive, so it ends on the target once the time is
        // used up or the squared distance falls below kInterpolationSnap.
        if (!(m_fInterpolationTime > 0.0f &&
              vCandidate.SquaredDistance(m_vInterpolationTarget) >= kInterpolationSnap)) {
            vCandidate = m_vInterpolationTarget;
            m_fInterpolationTime = 0.0f;
        }
    }

    // Impulses and gravity are added to an eased candidate as well as to a commanded one.
    Move(vCandidate, fStep);

    // An entity that did not move needs no collision work, but a launched one must still follow or
    // leave its launcher.
    if (vCandidate != m_vPreviousPosition || GetLauncher() != nullptr) {
        auto* pEntityCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION));
        // A resolved contact replaces the launcher rules and the wall sweep for this frame. In the
        // air the sideways impulse is dropped too, or it would press the entity against the same
        // obstacle again.
        if (pEntityCollision != nullptr && CEntityCollisionComponent::ResolveMovement(*pEntityCollision, vCandidate)) {
            vCandidate = pEntityCollision->GetResolvedPosition();
            if (m_bAirborne) m_vImpulseVelocity.x = 0.0f;
        } else {
            // Unresolved: the launcher rules and the wall sweep.
            UpdateLauncher(vCandidate);
            if (!IgnoresWallCollision()) SweepWalls(vCandidate);
        }
    }

    // The rail has the last word on the depth, so it follows every step that may have changed the
    // candidate.
    ConstrainToRail(vCandidate);

    entity.StorePosition(vCandidate);
    // After the entity: the collision's leaves are chosen around the entity's new place.
    if (auto* pCollision = CScenarioCollisionComponent::From(GetSibling(E_SIBLING_SCENARIO_COLLISION)))
        pCollision->SetPosition(vCandidate, false);

    if (m_bTurnToFace && !HasEventNow(kIgnoreRotation)) TurnToFacing();

    // The velocity reflects the distance really covered after collisions: 10 units in a step of
    // 0.05 give 200. A step of 0 leaves the old velocity and avoids the division.
    if (fStep > 0.0f) SetVelocity((entity.GetPosition() - m_vPreviousPosition) / fStep);
}

// Keeps an entity in a "hitup" action at its launcher's height while the launcher carries it. When
// the carrying ends, the link is cleared and "hitupfallinit" starts the fall; if the entity has
// already left the "hitup" actions, the link is cleared without a request.
void CMovementComponent::UpdateLauncher(CVector3D& vCandidate) {
    CEntity* pLauncher = GetLauncher();
    CAnimationComponent* pAnim = GetAnimation();
    // The launcher may have died; an entity without an animation is never carried.
    if (pLauncher == nullptr || pAnim == nullptr || !pAnim->CurrentActionNameContains("hitup")) {
        m_Launcher.Reset();
        return;
    }
    // A launcher without a class or an animation carries nothing: the fall starts.
    const auto* pLauncherAnim = pLauncher->GetComponent<CAnimationComponent>(CRntString("ANIMATION"));
    if (pLauncher->GetCharClass<CTypedObject>() == nullptr || pLauncherAnim == nullptr) {
        RequestAction("hitupfallinit", true);
        m_Launcher.Reset();
        return;
    }
    // The launcher carries during the frames its animation marks with the event, or while it is
    // airborne with an air attack running.
    bool bCarries = pLauncherAnim->HasEventAt(kHitUp, pLauncherAnim->GetCurrentFrame());
    const auto* pLauncherMovement = pLauncher->GetComponent<CMovementComponent>(CRntString("MOVEMENT"));
    if (!bCarries && pLauncherMovement != nullptr && pLauncherMovement->IsAirborne()) {
        const CPlayerAttackComponent* pPlayerAttack =
            CPlayerAttackComponent::From(pLauncher->GetComponentByName("ATTACK"));
        bCarries = pPlayerAttack != nullptr && pPlayerAttack->IsAirAttackRunning();
    }
    // Without a movement the facing is 0, which is on neither side, so only a "raise" action can
    // then keep the entity carried.
    const float fLauncherFacing = pLauncherMovement != nullptr ? pLauncherMovement->m_vFacingDirection.x : 0.0f;
    const float dx = m_pOwner->GetPosition().x - pLauncher->GetPosition().x;
    // The entity must be in front of the launcher. With the launcher at x 100 facing positive x,
    // an entity at 130 qualifies and one at 70 does not; the same x counts as neither side.
    const bool bOnFacingSide = (dx > 0.0f && fLauncherFacing > 0.0f) || (dx < 0.0f && fLauncherFacing < 0.0f);
    if (bCarries && (bOnFacingSide || pAnim->CurrentActionNameContains("raise"))) {
        CVector3D vCarried = vCandidate;
        vCarried.y = pLauncher->GetVisualPosition().y;
        // The vertical impulse is cleared before the path is tested, so if the way to the
        // launcher's height is blocked, the fall below starts from rest.
        m_vImpulseVelocity.y = 0.0f;
        if (IsScenarioPathClear(vCarried, vCandidate, *m_pOwner, nullptr)) {
            vCandidate = vCarried;
            return;
        }
    }
    RequestAction("hitupfallinit", true);
    m_Launcher.Reset();
}

// Sweeps a sphere from the entity's stored position to the candidate and corrects the candidate
// when it meets scenery. Update calls it only if the entity collision has not already resolved the
// move.
void CMovementComponent::SweepWalls(CVector3D& vCandidate) {
    CEntity& entity = *m_pOwner;
    // Outside a scenario there are no walls.
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const float fRadius = entity.GetRadius() + entity.GetHeight();
    // Both ends of the sweep are raised by the same offset, so the path keeps its length and
    // direction.
    const CVector3D vRaise(0.0f, entity.GetVerticalOffset(), 0.0f);
    const bool bFlying = IsAnimFlying();
    CVector3D vContact, vNormal;
    // A flying entity is swept without the wall threshold. Otherwise the filtered sweep receives
    // the same threshold by which NotifyAI recognises a wall.
    CScenarioPoly* pHit =
        bFlying ? pScenario->SweepSphere(entity.GetPosition() + vRaise, vCandidate + vRaise, fRadius,
                                         entity.GetScenarioMask(), &vContact, &vNormal)
                : pScenario->SweepSphereFiltered(entity.GetPosition() + vRaise, vCandidate + vRaise, fRadius,
                                                 entity.GetScenarioMask(), kWallSweepThreshold, &vContact, &vNormal);
    // No wall met: the candidate stands.
    if (pHit == nullptr) return;
    bool bBack = false;
    if (bFlying) {
        CVector3D vFloor;
        // A flying entity that hits something with no floor below the candidate goes back to where
        // it began the frame. The floor point is not used, but a successful probe still updates
        // the floor polygon and the platform.
        if (!ProbeFloor(vFloor, vCandidate, GetFloorOffset())) {
            vCandidate = m_vPreviousPosition;
            bBack = true;
        }
    }
    if (!bBack) {
        // In the air only x is held back, so the entity keeps falling along the wall. On the
        // ground x is set off from the contact along the normal: a contact at 100, a normal x of
        // -1 and a radius of 40 give 100 - 40 * kWallPushOut.
        if (m_bAirborne) {
            vCandidate.x = m_vPreviousPosition.x;
        } else {
            vCandidate.x = vContact.x + vNormal.x * fRadius * kWallPushOut;
        }
    }
    NotifyAI(entity, pHit);
}

void CMovementComponent::TurnToFacing() {
    CEntity& entity = *m_pOwner;
    const CVector3D vCurrent = entity.GetDirection();
    const float fCurrentYaw = base::math::WrapAngle(vCurrent.y);
    // Yaw 0 looks along positive z, so a facing of (1, 0, 0) gives about 1.57 and (-1, 0, 0) about
    // -1.57.
    const float fNewYaw = base::math::WrapAngle(std::atan2(m_vFacingDirection.x, m_vFacingDirection.z));
    const CVector3D vAngles(base::math::WrapAngle(vCurrent.x), fNewYaw, base::math::WrapAngle(vCurrent.z));
    // Only a swing from one side to the other counts, such as 1.57 to -1.57. Turns that start or
    // end between -1 and 1 are made directly.
    const bool bReversal = (fNewYaw > 1.0f && fCurrentYaw < -1.0f) || (fNewYaw < -1.0f && fCurrentYaw > 1.0f);
    CAnimationComponent* pAnim = GetAnimation();
    if (bReversal && pAnim != nullptr && pAnim->HasAction(CRntString("turn180"))) {
        // Started, the action turns the entity; refused, the direction stays this frame.
        RequestAction("turn180", false);
        return;
    }
    // The entity tells its movement the facing of the angles; the commanded facing stays.
    const CVector3D vFacing = m_vFacingDirection;
    entity.SetDirection(vAngles);
    m_vFacingDirection = vFacing;
    // The new direction is set at once; this asks the interpolation to ease the rotation, more
    // slowly in the air than on the ground.
    if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
        pInterpolation->m_iRotationType = CInterpolationComponent::E_TYPE_EASE;
        pInterpolation->m_fRotationSpeed = m_bAirborne ? 4.0f : 6.0f;
    }
}

// Finds where the commanded motion alone would lead, before impulses and gravity. The source is
// either speed and direction or the animation, and a blocked continuous move gives back vFrom
// unchanged.
void CMovementComponent::ComputeDisplacement(CVector3D& vOut, const CVector3D& vFrom, float fStep) {
    // Without an animation, or one that leaves it to the movement, speed and direction move the entity.
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr || !pAnim->m_bControlsDisplacement) {
        // A step of 0.05, a speed of 200 and a walking factor of 0.5 move the entity 5 units along
        // a unit direction.
        vOut = vFrom + m_vMoveDirection * (fStep * m_fSpeed * m_fWalkingSpeedFactor);
        return;
    }
    const int32_t iFrame = pAnim->GetCurrentFrame();
    const bool bRoot = pAnim->IsRootControlled();
    CVector3D vDisplacement;
    if (IsAnimFlying() && !bRoot) {
        float fFlying = 0.0f;
        // The event's value multiplies the entity's own speed. Without the parameter a flying
        // animation adds no displacement of its own.
        if (!pAnim->GetEventParam(kFlyingSpeed, kFlyingSpeed, iFrame, fFlying, false)) fFlying = 0.0f;
        vDisplacement = m_vMoveDirection * (fStep * fFlying * m_fSpeed);
    }
    if (bRoot) pAnim->GetRootDisplacement(vDisplacement, fStep);
    // A moving floor replaces the animation's x displacement instead of adding to it. The polygon
    // is the last one ProbeFloor met.
    if (m_pFloorPolygon != nullptr && m_pFloorPolygon->GetFloorSpeed() != 0.0f) {
        vDisplacement.x = m_pFloorPolygon->GetFloorSpeed() * fStep;
    }
    // The event tests the whole path, not just its end. A blocked path cancels the complete
    // displacement, so the entity does not advance up to the obstacle. Other entities are tested
    // only when the event asks for it.
    if (m_pOwner != nullptr && HasEventNow(kContinuousCollision)) {
        const CVector3D vTarget = vFrom + vDisplacement;
        CScenarioPoly* pHit = nullptr;
        if (!IsScenarioPathClear(vTarget, vFrom, *m_pOwner, &pHit)) {
            NotifyAI(*m_pOwner, pHit);
            vOut = vFrom;
            return;
        }
        bool bWithEntities = false;
        if (pAnim->GetEventBool(kContinuousCollision, kAlsoWithEntities, iFrame, bWithEntities) && bWithEntities &&
            !IsPathClearOfEntities(*m_pOwner, vFrom, nullptr, vTarget)) {
            vOut = vFrom;
            return;
        }
    }
    vOut = vFrom + vDisplacement;
}

// Adds the impulse and gravity to the candidate, then looks for a floor while the entity falls.
// Land clears the impulse, so gravity makes it negative again on the next update and the floor is
// probed again; this is how a standing entity notices that the ground has ended.
void CMovementComponent::Move(CVector3D& vPosition, float fStep) {
    // The old flag is kept even when the method leaves early.
    m_bWasAirborne = m_bAirborne;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Gravity acts only on an entity with a model updater (its floor offset).
    if (!IsGravityAllowed() || IsAnimFlying() || GetSibling(E_SIBLING_MODEL_UPDATER) == nullptr) {
        return;
    }
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();
    const float fFloorOffset = GetFloorOffset();
    const float fSweepRadius = entity.GetRadius() + entity.GetHeight();

    // The two parts have different units: x is a speed scaled by the step, while y is already the
    // distance for one update.
    vPosition.x += fStep * m_vImpulseVelocity.x;
    vPosition.y += m_vImpulseVelocity.y;

    // A stomp that would pass through scenery is put on the floor below the frame's start position
    // instead.
    if (pAnim != nullptr && m_vImpulseVelocity.y < 0.0f && HasEventNow(kStompAnimation) &&
        !IsScenarioPathClearWithRadius(vPosition, m_vPreviousPosition, entity, fSweepRadius)) {
        bool bFound = false;
        ProjectToFloor(vPosition, m_vPreviousPosition, kRecoveryProbeLength, bFound);
    }

    float fGravity = kGravity;
    // Once an air combo attack has landed a hit, the impulse is cleared on each update and gravity
    // is scaled by the event's factor. The fall cannot build up speed, and a factor of 0 leaves
    // the entity hanging.
    if (HasEventNow(kAirCombo)) {
        const CAttackComponent* pAttack = CAttackComponent::From(GetSibling(E_SIBLING_ATTACK));
        if (pAttack != nullptr && pAttack->IsAttackRunning() && pAttack->HasHitLanded()) {
            float fFactor = 1.0f;
            if (!pAnim->GetEventParam(kAirCombo, kGravityFactor, pAnim->GetCurrentFrame(), fFactor, false)) {
                fFactor = 1.0f;
            }
            fGravity = fFactor * kGravity;
            m_vImpulseVelocity = CVector3D();
        }
    }
    // The step is squared because the impulse is a distance per update. A gravity of 1000 and a
    // step of 0.02 lower it by 0.4 each update.
    m_vImpulseVelocity.y += -fGravity * fStep * fStep;

    if (m_vImpulseVelocity.y < 0.0f) {
        bool bLanded = false;
        // A fast fall could skip a floor between two positions, so the path from the previous
        // position is tested before the ordinary probe. The event demands the same test at any
        // falling speed.
        if (m_vImpulseVelocity.y < kFastFallImpulse || HasEventNow(kContinuousCollisionInFall)) {
            // The landing point sits above the floor along its normal (a set-back under the
            // floor would leave the entity inside it).
            CVector3D vHit, vNormal;
            if (!IsPathClearOfFloors(&vHit, &vNormal, m_vPreviousPosition, entity, vPosition, kFloorNormalThreshold)) {
                vPosition = vHit + vNormal * (kFallOvershoot * fFloorOffset);
                bLanded = true;
            }
        }
        bool bProbed = false;
        CVector3D vFloor;
        if (!bLanded) {
            if (ProbeFloor(vFloor, vPosition, kLandingProbeFactor * fFloorOffset)) {
                bLanded = bProbed = true;
            } else {
                // With no floor in reach the entity becomes airborne. The fall action is requested
                // only if no fall or jump is playing, so it is not restarted on each update in the
                // air.
                m_bAirborne = true;
                if (pAnim != nullptr && !pAnim->CurrentActionNameContains("fall") &&
                    !pAnim->CurrentActionNameContains("jump")) {
                    RequestAction("fallinit", false);
                }
                // The platform must forget its passenger before the link to it is cleared, because
                // the link is what finds it.
                if (CComponent* pPlatform = GetPlatform()) {
                    if (CMovingPlatform* pMoving = CMovingPlatform::From(pPlatform)) pMoving->RemovePassenger(m_pOwner);
                    m_Platform.Reset();
                }
            }
        }
        // A probed floor still has to be turned into a position, so it is passed on; the path test
        // has already placed the entity, so null leaves that position alone.
        if (bLanded) Land(vPosition, bProbed ? &vFloor : nullptr);
    }

    // Last check for a fast entity that found no floor above. A landing has cleared the impulse by
    // now, so this never moves an entity that has just landed.
    if (!m_bContinuousCollisionDisabled && m_bFast && m_vImpulseVelocity.y < 0.0f &&
        !IsScenarioPathClearWithRadius(vPosition, m_vPreviousPosition, entity, fSweepRadius)) {
        bool bFound = false;
        ProjectToFloor(vPosition, m_vPreviousPosition, kRecoveryProbeLength, bFound);
        m_vImpulseVelocity = CVector3D();
    }
}

// Settles the entity on the floor and picks the action that ends its fall. It also runs on the
// updates of an entity that is merely standing, so the actions depend on what is playing.
void CMovementComponent::Land(CVector3D& vPosition, const CVector3D* pProbedFloor) {
    CComponent* pLife = GetSibling(E_SIBLING_LIFE);
    const int32_t iLifeState = LifeStateOf(pLife);
    // The position before this frame's move is kept, not the landing point. A dead entity, or one
    // without a life component, leaves the old value.
    if (pLife != nullptr && iLifeState != kLifeStateDead) m_vLastSafePosition = m_vPreviousPosition;
    AttachToPlatformByName(m_pFloorPolygon);
    m_vImpulseVelocity = CVector3D();
    m_bAirborne = false;
    if (pProbedFloor != nullptr) vPosition = *pProbedFloor + CVector3D(0.0f, GetFloorOffset(), 0.0f);

    // The landing actions need an animation, which not every falling entity has.
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr) return;  // the class may not give the entity this component
    // Uses the life state read at the start of the landing, so the action requests made before the
    // call do not change the decision.
    const auto recover = [&]() {
        CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
        if (pLifeComponent != nullptr && iLifeState == kLifeStateFinishing) pLifeComponent->EndCrazy(false, true);
    };
    // The animation's own landing action comes first, but only if it has a name and its condition
    // holds. Otherwise the names below decide.
    if (CProps* pTweak = pAnim->GetEventParams(kTweakFallEndAction, pAnim->GetCurrentFrame())) {
        CRntString sAction;
        if (pTweak->GetString(kAction, sAction, false) && !sAction.IsEmpty() &&
            EvaluatePropsCondition(*pTweak, m_pOwner)) {
            RequestAction(sAction.CStr(), true);
            m_Launcher.Reset();
            recover();
            return;
        }
    }
    // The order of these tests matters: "hitupfall" and "impactfall" also contain "fall" and would
    // otherwise get the plain ending. "hitupinit" is left out, so the start of a launch is not
    // taken for its end.
    if (pAnim->CurrentActionNameContains("hitup") && !pAnim->CurrentActionNameContains("hitupinit")) {
        m_Launcher.Reset();
        RequestAction("hitupfallend", true);
        recover();
    } else if (pAnim->CurrentActionNameContains("impactfall")) {
        RequestAction("impactfallend", true);
    } else if (pAnim->CurrentActionNameContains("fall") && pAnim->HasAction(CRntString("fallend"))) {
        RequestAction("fallend", true);
    }
}

// Looks for a floor under a point and, on success, also records its polygon and attaches the
// entity to its platform. On failure vOut, the polygon and the platform link stay as they were.
bool CMovementComponent::ProbeFloor(CVector3D& vOut, const CVector3D& vFrom, float fLength) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (IgnoresFloorCollision()) return false;
    // Outside a scenario there is no floor.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const int32_t iMask = m_pOwner->GetScenarioMask();
    // The segment starts 40 above the point, so a floor slightly higher than the entity is still
    // met. At y 100 with a length of 30 it runs from 140 down to 20.
    const auto test = [&](const CVector3D& p, CVector3D& vHit) {
        return pScenario->SegmentTestFloor(CVector3D(p.x, p.y + 40.0f, p.z),
                                           CVector3D(p.x, p.y - (fLength + 50.0f), p.z), iMask, kProbeFloorThreshold,
                                           &vHit, nullptr);
    };
    CVector3D vHit;
    CScenarioPoly* pFloor = test(vFrom, vHit);
    // The second try lies half a radius behind the facing, so an entity whose centre has just
    // passed an edge still stands on it.
    if (pFloor == nullptr) pFloor = test(vFrom - m_vFacingDirection * (0.5f * m_pOwner->GetRadius()), vHit);
    // Neither probe met a floor.
    if (pFloor == nullptr) return false;
    m_pFloorPolygon = pFloor;
    AttachToPlatformByName(pFloor);
    // Only the height comes from the hit; x and z stay those of the point even when the second
    // probe found the floor.
    vOut = CVector3D(vFrom.x, vHit.y, vFrom.z);
    return true;
}

// Puts a point on the floor below vFrom, raised by the floor offset. With no floor in reach it
// drops by the length instead: from y 500, a length of 200 and an offset of 50 give 350.
void CMovementComponent::ProjectToFloor(CVector3D& vOut, const CVector3D& vFrom, float fLength, bool& bFound) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = m_pOwner->GetScenario();
    // Without a scenario there is nothing to project onto: the point stays (no drop by the length).
    if (GetSibling(E_SIBLING_MODEL_UPDATER) == nullptr || pScenario == nullptr) {
        // bFound is not written on this path, so the caller must set it beforehand.
        vOut = vFrom;
        return;
    }
    const float fFloorOffset = GetFloorOffset();
    CVector3D vHit;
    if (pScenario->SegmentTestFloor(vFrom, CVector3D(vFrom.x, vFrom.y - fLength, vFrom.z), m_pOwner->GetScenarioMask(),
                                    kFloorNormalThreshold, &vHit, nullptr) != nullptr) {
        bFound = true;
        vOut = vHit + CVector3D(0.0f, fFloorOffset, 0.0f);
    } else {
        bFound = false;
        vOut = vFrom + CVector3D(0.0f, fFloorOffset - fLength, 0.0f);
    }
}

// Sets the depth from the rail of the floor below, then adds the temporary extra depth. x and y
// are never changed.
void CMovementComponent::ConstrainToRail(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Outside a scenario there are no rails.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const bool bIgnored = HasEventNow(kIgnoreRail);
    if (!bIgnored) {
        CScenarioPoly* pFloor =
            pScenario->SegmentTestFloor(vPosition, CVector3D(vPosition.x, vPosition.y - 1000.0f, vPosition.z),
                                        m_pOwner->GetScenarioMask(), kRailFloorThreshold, nullptr, nullptr);
        const SPolySegment* pRail = pFloor != nullptr ? pFloor->GetSegment() : nullptr;
        // Over a floor without a rail, or over none, the last rail depth holds. The extra depth is
        // not added and its time does not run.
        if (pRail == nullptr) {
            vPosition.z = m_fRailDepth;
            return;
        }
        // Projects the position onto the rail and takes only the depth. With a start of (0, 0, 10)
        // and a direction of (0.6, 0, 0.8), the position (100, 0, 10) gives t = 60 and a depth of
        // 58.
        const float t = (vPosition - pRail->m_vStart).Dot(pRail->m_vDirection);
        vPosition.z = (pRail->m_vStart + pRail->m_vDirection * t).z;
        // Stored before the extra depth is added, so that offset cannot build up in the remembered
        // depth.
        m_fRailDepth = vPosition.z;
    }
    // The time runs on while the rail is ignored, although the depth is then not applied.
    if (m_fExtraDepthTime > 0.0f) {
        m_fExtraDepthTime -= m_fUpdatePeriod;
        if (m_fExtraDepthTime <= 0.0f) {
            m_fExtraDepthTime = 0.0f;
            m_fExtraDepth = 0.0f;
        }
    }
    if (!bIgnored) vPosition.z += m_fExtraDepth;
}

// The ghost state is wanted while its time runs or the animation holds the event.
void CMovementComponent::UpdateGhost(float fStep) {
    if (m_fGhostTime > 0.0f) {
        m_fGhostTime -= fStep;
        if (m_fGhostTime < 0.0f) m_fGhostTime = 0.0f;
    }
    const bool bWanted = m_fGhostTime > 0.0f || HasEventNow(kGhostTime);
    auto* pCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION));
    // A ghost whose time is over stays one while it overlaps another entity, so it does not turn
    // solid inside it. An overlap alone never starts the state, and without an entity collision it
    // ends at once.
    if (m_bGhost && !bWanted && pCollision != nullptr) {
        m_bGhost = CEntityCollisionComponent::IsOverlappingAnyEntity(*pCollision);
    } else {
        m_bGhost = bWanted;
    }
}
