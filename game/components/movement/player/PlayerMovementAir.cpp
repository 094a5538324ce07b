// CPlayerMovement: Move, the player's fall step. Both impulse components are
// velocities: the candidate moves by impulse x step, gravity lowers the
// vertical impulse by gravity x step. It handles walls met in a sprint jump,
// the stomp drop onto the floor below, air-combo gravity, slow fall, the
// swept fall, the landing with its fall damage and the start of a fall; the
// water surface search and the trigger sweep of a long drop serve it.
#include <cmath>

#include "base/log/Assert.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The first two names are events, asked of the running animation through HasEventNow. The third is
// a parameter of the "Air Combo" event and is only read while that event is on.
const CRntString kContinuousCollisionInFall("Continuous Collision In Fall");
const CRntString kAirCombo("Air Combo");
const CRntString kGravityFactor("Gravity Factor");

// Walls are polygons with |normal y| below this.
constexpr float kWallNormal = 0.4f;

// An entity without a life component reads as state 0, so callers need no null check of their own.
int32_t LifeStateOf(CComponent* pLife) {
    const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    return pLifeComponent != nullptr ? pLifeComponent->GetLifeState() : 0;
}

// The half height of a trigger's box (the water finders answer only triggers).
float TriggerHalfHeight(const CComponent* pTrigger) {
    // The assert guards the unchecked cast below it. Callers add the half height to the trigger
    // entity's y to get the top of the box, so the entity's position is taken as the box's centre.
    PROJECT_ASSERT(CTypedObject::IsA(pTrigger, CTriggerComponent::GetStaticType()));
    return 0.5f * static_cast<const CTriggerComponent*>(pTrigger)->GetDimensions().y;
}

// The player's reaction, or null (a player may lack one).
CPlayerReactionComponent* PlayerReactionOf(CComponent* pReaction) {
    return CTypedObject::IsA(pReaction, CPlayerReactionComponent::GetStaticType())
               ? static_cast<CPlayerReactionComponent*>(pReaction)
               : nullptr;
}

// The reaction's hit in the air: true with its reaction time while it reacts in the air.
bool IsReactingInAir(CComponent* pReaction, float& fTime) {
    // fTime is written only when the answer is true, so a caller must set it beforehand.
    const CPlayerReactionComponent* pPlayerReaction = PlayerReactionOf(pReaction);
    if (pPlayerReaction == nullptr || !pPlayerReaction->IsReactingInAir()) return false;
    fTime = pPlayerReaction->GetAirReactionTime();
    return true;
}

// Back on the ground (or released into the air): the reaction's air moves and block re-armed.
void RestoreReactionAirFlag(CComponent* pReaction) {
    if (CPlayerReactionComponent* pPlayerReaction = PlayerReactionOf(pReaction)) pPlayerReaction->OnLanded();
}

// Whether the game manager lists any moving platform.
bool AnyMovingPlatform() { return CGameManager::Get().HasMovingPlatforms(); }

// A stomp's side step for an entity under the drop.
struct SStompedEntity {
    CEntity* m_pEntity = nullptr;
    // A full world position to move the entity to, not an offset from where it stands.
    CVector3D m_vSide;
};
// Size of the fixed array in DropByStomp. Once it is full, further team members are passed over
// and neither tested nor moved.
constexpr int32_t kMaxStomped = 16;

// Squared distance from the point to the segment.
float SegmentDistanceSquared(const CVector3D& vPoint, const CVector3D& vStart, const CVector3D& vEnd) {
    const CVector3D vSegment = vEnd - vStart;
    const float fLengthSquared = vSegment.Dot(vSegment);
    // t is the share of the segment at which the point projects, and the clamp keeps the nearest
    // point between both ends. From (0,10) to (0,0) with the point (3,4), t is 60 / 100 = 0.6, the
    // nearest point is (0,4) and the result is 9. A segment of no length gives t = 0, the distance
    // to its start.
    float t = fLengthSquared > 0.0f ? (vPoint - vStart).Dot(vSegment) / fLengthSquared : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const CVector3D vNearest = vStart + vSegment * t;
    return vPoint.SquaredDistance(vNearest);
}

}  // namespace

// vPosition is a candidate: it is moved first and then corrected by whichever helper finds a wall,
// floor or water. m_vPreviousPosition must already hold the place the step started from, because
// the wall test, the stomp probe and the swept fall all measure from it. A helper that settles the
// step returns true and Move stops there.
void CPlayerMovement::Move(CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Settling after a placement: nothing moves until the stick does.
    if (m_fTimeSincePlacement < kSettlingTime && m_fAnalogInputValueX == 0.0f) return;
    if (RestOnFloorWhenDead(vPosition)) return;

    // Saved before the helpers below can change m_bAirborne, so it keeps the state the step began
    // with. Flying, hanging and gravity-free steps refresh it too, since they return only after
    // this.
    m_bWasAirborne = m_bAirborne;
    if (IsAnimFlying() || IsAnimHanging() || !IsGravityAllowed()) return;

    CComponent* pAttack = GetSibling(E_SIBLING_ATTACK);
    CComponent* pReaction = GetPlayerSibling(E_PLAYER_SIBLING_REACTION);
    const float fFloorOffset = GetFloorOffset();

    // Friction comes before the move, so the slowed speed already counts in this step.
    ApplyThrowFriction(pAttack);
    // The move uses the velocity left by the last step, and gravity is applied only later in
    // ApplyFallGravity. With no vertical speed, a gravity of 1000 and a step of 0.02, this step
    // does not fall; the velocity becomes -20 and the next step moves by -0.4.
    vPosition.x += m_vImpulseVelocity.x * fStep;
    vPosition.y += m_vImpulseVelocity.y * fStep;
    if (StopAtSprintJumpWall(vPosition, fFloorOffset)) return;

    // The stomp drops straight onto the floor below.
    bool bStompLanded = false;
    if (IsStomping()) {
        // The distance is measured from where the step began, not from the candidate, which may
        // already lie below the floor. Both limits are exclusive. When DropByStomp returns false,
        // the step goes on: as a normal fall if the drop was abandoned, or with bStompLanded set
        // if it landed.
        const float fDistance = GetFloorDistanceBelow(m_vPreviousPosition, kStompProbeLength);
        if (fDistance > kStompMinDrop && fDistance < kStompMaxDrop && DropByStomp(vPosition, fDistance, bStompLanded)) {
            return;
        }
    }

    ApplyFallGravity(pAttack, pReaction, fStep, bStompLanded);
    // A vertical velocity of exactly 0 takes this branch too. That is how a landed stomp ends:
    // ApplyFallGravity has cleared the velocity, RiseOntoPlatform returns at once for it, and the
    // position set by the drop stays untouched.
    if (m_vImpulseVelocity.y >= 0.0f) {
        RiseOntoPlatform(vPosition, fFloorOffset);
        return;
    }
    FallOntoFloor(vPosition, fFloorOffset, pReaction);
}

// Returning true ends Move before any velocity is applied, so the body stays on the floor. When no
// floor is found down to 500 below the candidate, the answer is false and the body goes on falling
// normally.
bool CPlayerMovement::RestOnFloorWhenDead(CVector3D& vPosition) {
    CEntity& entity = *m_pOwner;
    const CAnimationComponent* pAnim = GetAnimation();
    // Only an animated character plays the air death; the floor is sought in its scenario.
    if (LifeStateOf(GetSibling(E_SIBLING_LIFE)) != kLifeStateDead || pAnim == nullptr ||
        !pAnim->IsCurrentActionName("deathairend"))
        return false;
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    CVector3D vHit;
    if (pScenario->SegmentTestFloor(entity.GetPosition(), vPosition - CVector3D(0.0f, 500.0f, 0.0f),
                                    entity.GetScenarioMask(), kFloorNormalThreshold, &vHit, nullptr) == nullptr)
        return false;
    // The body rests 1.5 radii above the hit, not at the floor offset the living character uses: a
    // radius of 40 puts it 60 above the floor.
    vPosition = vHit + CVector3D(0.0f, 1.5f * entity.GetRadius(), 0.0f);
    return true;
}

void CPlayerMovement::ApplyThrowFriction(CComponent* pAttack) {
    // No attack component, or a game without attacks yet: no throws.
    const CPlayerAttackComponent* pPlayerAttack = CPlayerAttackComponent::From(pAttack);
    if (pPlayerAttack == nullptr) return;  // the class may not give the entity this component
    const int32_t iThrows = pPlayerAttack->GetSecondaryThrowCount();
    // The factor is applied once per step and not scaled by the step's length, so it compounds.
    // With a friction of 0.1 and 3 throws the speed is multiplied by 0.7, and by 0.49 after two
    // steps. The cap of 1 stops the character at 10 throws or more instead of turning it round.
    if (iThrows > 0) m_vImpulseVelocity.x *= 1.0f - std::fmin(m_fFrictionInJumpAfterSecWeap * float(iThrows), 1.0f);
}

// Returns true when a wall was met and the step is settled, which also skips gravity for this
// step. Three cases follow: rising without the continuous event, a sweep that finds the surface,
// and a blocked path where the sweep finds nothing.
bool CPlayerMovement::StopAtSprintJumpWall(CVector3D& vPosition, float fFloorOffset) {
    if (!m_bJumpFromSprint || IsScenarioPathClear(vPosition, m_vPreviousPosition, *m_pOwner, nullptr)) return false;
    const bool bContinuous = HasEventNow(kContinuousCollisionInFall);
    // Still rising: the step is undone, a quarter of the horizontal speed is kept and the fall
    // action starts. Clearing m_bJumpFromSprint keeps this wall test from running again until the
    // flag is set anew.
    if (m_vImpulseVelocity.y >= 0.0f && !bContinuous) {
        vPosition = m_vPreviousPosition;
        m_bJumpFromSprint = false;
        m_vImpulseVelocity.x *= 0.25f;
        m_vImpulseVelocity.y = 0.0f;
        RequestAction("fallinit", true);
        return true;
    }
    CVector3D vHit, vNormal;
    // Floors-only is off, so walls count as well. The character is set off the surface along its
    // normal, and m_bJumpFromSprint stays set, so the next step tests for walls again.
    if (SweepEntityWidth(m_vPreviousPosition, vPosition, false, vHit, vNormal)) {
        vPosition = vHit + vNormal * (kFallOvershoot * fFloorOffset);
        m_vImpulseVelocity.x *= 0.8f;
        m_vImpulseVelocity.y = 0.0f;
        return true;
    }
    // The path is blocked but none of the three swept rays hit, so there is no surface to stand
    // off from and the step is undone.
    vPosition = m_vPreviousPosition;
    m_bJumpFromSprint = false;
    m_vImpulseVelocity.x *= 0.8f;
    m_vImpulseVelocity.y = 0.0f;
    const CAnimationComponent* pAnim = GetAnimation();
    // Without an animation the request goes to nobody; it is harmless.
    if (pAnim == nullptr || !pAnim->CurrentActionNameContains("fallpanic")) RequestAction("fallinit", true);
    return true;
}

// The order matters. Air combo, air reaction and attack hold may first change the velocity or the
// gravity, then gravity is taken off once, and only then are the stomp's reset and the slow-fall
// cap applied to the result.
void CPlayerMovement::ApplyFallGravity(CComponent* pAttack, CComponent* pReaction, float fStep, bool bStompLanded) {
    CAnimationComponent* pAnim = GetAnimation();
    float fGravity = GetGravity();
    if (pAnim != nullptr && HasEventNow(kAirCombo)) {
        float fFactor = 1.0f;
        // A failed lookup sets the factor back to 1, which leaves gravity unchanged whatever the
        // call wrote.
        if (!pAnim->GetEventParam(kAirCombo, kGravityFactor, pAnim->GetCurrentFrame(), fFactor, false)) fFactor = 1.0f;
        const CAttackComponent* pAttackComponent = CAttackComponent::From(pAttack);
        const bool bHeld = pAttackComponent != nullptr && pAttackComponent->IsAirComboInProgress();
        const CPlayerAttackComponent* pPlayerAttack = CPlayerAttackComponent::From(pAttack);
        const int32_t iHits = pPlayerAttack != nullptr ? pPlayerAttack->GetAirComboHitCount() : 0;
        // Clearing the velocity on each such step keeps the fall speed from building up. With a
        // gravity of 1000, a factor of 0.2 and a step of 0.02, the vertical velocity is -4 after
        // every step. Once the hit count reaches kMaxAirComboHits, full gravity returns.
        if (bHeld && IsEnemyOnFacingSide() && !pAnim->IsCurrentActionName("attack_g") && iHits < kMaxAirComboHits) {
            fGravity *= fFactor;
            m_vImpulseVelocity = CVector3D();
        }
    }
    float fReactionTime = 0.0f;
    // For the first half second of an air reaction gravity is off and the velocity shrinks by a
    // fixed factor per step, independent of fStep: after three steps 0.216 of it is left.
    if (IsReactingInAir(pReaction, fReactionTime) && fReactionTime < 0.5f) {
        m_vImpulseVelocity = m_vImpulseVelocity * 0.6f;
        fGravity = 0.0f;
    }
    const CPlayerAttackComponent* pHolder = CPlayerAttackComponent::From(pAttack);
    // The velocity is cleared before gravity is taken off, so a held attack sinks by one step's
    // worth of gravity and never gathers speed.
    if (pHolder != nullptr && pHolder->GetAttackHoldTime() > 0.0f) {
        m_vImpulseVelocity = CVector3D();
    }
    m_vImpulseVelocity.y -= fGravity * fStep;
    // Must follow the subtraction above. Otherwise the velocity would be slightly negative after a
    // stomp landing, and Move would go on into FallOntoFloor and handle a second landing.
    if (bStompLanded) m_vImpulseVelocity = CVector3D();

    if (m_vImpulseVelocity.y > 0.0f) {
        m_bDeepDrop = false;
    } else if (m_vImpulseVelocity.y < 0.0f && IsInSlowFallTrack() && m_vImpulseVelocity.y < -m_fFallSpeedCap) {
        // Falling is negative, so the cap is a lower bound: with a cap of 200, -300 becomes -200
        // and -150 is left alone. Outside a slow-fall track no limit is applied here.
        m_vImpulseVelocity.y = -m_fFallSpeedCap;
    }
}

void CPlayerMovement::RiseOntoPlatform(CVector3D& vPosition, float fFloorOffset) {
    CVector3D vFloor;
    // Only a strictly rising character is caught, and the floor is probed only when moving
    // platforms exist. The probe gets 0.4 of the floor offset, while the falling case uses the
    // full offset.
    if (m_vImpulseVelocity.y <= 0.0f || !AnyMovingPlatform() || !ProbeFloor(vFloor, vPosition, 0.4f * fFloorOffset))
        return;
    if (m_bAirborne) {
        // The anchor comes from the entity's stored position, since vPosition is still only a
        // candidate.
        m_vPlacementAnchor = m_pOwner->GetPosition();
        ConstrainToRail(m_vPlacementAnchor);
        ClearAirState(true);
    }
    vPosition = vFloor + CVector3D(0.0f, fFloorOffset, 0.0f);
    OnLanded(true);
}

// Looks for a floor by sweep or by probe, and hands over to StartFallWithoutFloor when there is
// none. On a floor it sets the anchor, the position, the fall damage and the end action in that
// order. It also runs while the character simply stands, because gravity makes the velocity
// negative on each ordinary step.
void CPlayerMovement::FallOntoFloor(CVector3D& vPosition, float fFloorOffset, CComponent* pReaction) {
    CEntity& entity = *m_pOwner;
    const CAnimationComponent* pAnim = GetAnimation();
    bool bContinuousHit = false;
    CVector3D vLanding;
    // A fast step can pass right through a thin floor: at -3000 with a step of 0.02 the candidate
    // moves 60 units. The whole way from the previous position is therefore swept, not just the
    // space below the candidate.
    if (m_vImpulseVelocity.y < kContinuousFallSpeed || HasEventNow(kContinuousCollisionInFall)) {
        CVector3D vHit, vNormal;
        if (SweepEntityWidth(m_vPreviousPosition, vPosition, true, vHit, vNormal)) {
            vLanding = vHit + vNormal * (kFallOvershoot * fFloorOffset);
            m_vImpulseVelocity.y = 0.0f;
            bContinuousHit = true;
        }
    }
    CVector3D vFloor;
    // After a swept hit the probe is skipped and vFloor stays unset, so the position further down
    // has to come from vLanding.
    if (!bContinuousHit && !ProbeFloor(vFloor, vPosition, fFloorOffset)) {
        StartFallWithoutFloor(vPosition);
        return;
    }

    if (m_bAirborne) {
        // The anchor must be set before the fall height is worked out below, because the height is
        // the fall reference's y minus the anchor's y.
        m_vPlacementAnchor = entity.GetPosition();
        ConstrainToRail(m_vPlacementAnchor);
        OnLanded(true);
        RestoreReactionAirFlag(pReaction);
    }
    // The probe yields a point on the floor, so the offset lifts the character onto it: a floor at
    // 100 and an offset of 90 give 190. The swept point already has its distance along the normal.
    vPosition = bContinuousHit ? vLanding : vFloor + CVector3D(0.0f, fFloorOffset, 0.0f);
    // A fall of exactly the minimum height costs nothing here, though LandFromHighFall charges at it.
    const float fHeight = m_vFallReference.y - m_vPlacementAnchor.y;
    // A reference at 900 and an anchor at 300 make a fall of 600. When LandFromHighFall returns
    // true it has taken over the landing, so the usual end action is not requested. On false the
    // landing goes on as an ordinary one.
    if (fHeight > m_fMinDistToDamageInFall && LandFromHighFall(vPosition, fHeight)) {
        ClearAirState(true);
        return;
    }
    if (m_bAirborne) {
        RequestAction(GetFallEndAction().CStr(), true);
        if (pReaction != nullptr && pReaction->IsEnabled() && pAnim != nullptr &&
            pAnim->CurrentActionNameContains("air")) {
            if (CPlayerReactionComponent* pPlayerReaction = PlayerReactionOf(pReaction))
                pPlayerReaction->EndAirReaction();
        }
        // Runs after vPosition has been put on the floor, so the separation works from the landing
        // place and not from the falling candidate.
        if (auto* pCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION))) {
            SeparatePlayerFromEntities(vPosition, *pCollision);
        }
    } else if (!bContinuousHit && GetPlatform() != nullptr && pAnim != nullptr && pAnim->IsCurrentActionName("fall")) {
        // The character counts as grounded on a platform but still plays "fall", so the landing is
        // completed here: end action, new anchor, release from the platform and the landing calls
        // that the airborne branch would have made.
        RequestAction(GetFallEndAction().CStr(), true);
        m_vPlacementAnchor = entity.GetPosition();
        ConstrainToRail(m_vPlacementAnchor);
        DetachFromPlatform(false);
        OnLanded(true);
        RestoreReactionAirFlag(pReaction);
    }
    ClearAirState(false);
}

// True means the step is finished. False means either that the drop was abandoned or, with bLanded
// set, that it landed and Move must still run ApplyFallGravity. The entities below are only
// collected and tested at first; they are moved near the end, once nothing can stop the landing,
// so an abandoned drop leaves them all in place.
bool CPlayerMovement::DropByStomp(CVector3D& vPosition, float fDrop, bool& bLanded) {
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    const float fRadius = entity.GetRadius();
    const float fFloorOffset = GetFloorOffset();

    // The entities under the drop step aside; any blocked side step abandons the drop.
    SStompedEntity aStomped[kMaxStomped];
    int32_t iStomped = 0;
    const CVector3D vDropStart = m_vPreviousPosition;
    const CVector3D vDropEnd = m_vPreviousPosition - CVector3D(0.0f, fDrop, 0.0f);
    const CVector3D vShift(fRadius, 0.0f, 0.0f);
    for (const auto& member : CTeamManager::GetInstance()->GetMembers()) {
        CEntity* pOther = member.Get();
        // Weak references: a member may have died.
        if (pOther == nullptr || pOther == &entity || iStomped == kMaxStomped) continue;
        if (!CLifeComponent::IsEntityAlive(pOther)) continue;
        const CVector3D& vOther = pOther->GetPosition();
        // A squared radius, to match the squared distances it is compared with. An entity of
        // radius 40 gives 1600 and is met when it lies less than 40 from the drop line.
        const float fReach = pOther->GetRadius() * pOther->GetRadius();
        const float fFacing = m_vFacingDirection.x < 0.0f ? -1.0f : 1.0f;
        // Two lines are tested: the drop itself and a parallel one shifted by the player's radius
        // towards the facing side. An entity is left alone only when it is clear of both.
        if (SegmentDistanceSquared(vOther, vDropStart, vDropEnd) >= fReach &&
            SegmentDistanceSquared(vOther, vDropStart + vShift * fFacing, vDropEnd + vShift * fFacing) >= fReach) {
            continue;
        }
        // The entity moves away from the player along x, by a distance that grows with how far off
        // it already stands. With the player at 100 and the entity at 120, it goes towards +x by
        // 20 times kStompSideStep.
        const float dx = vOther.x - entity.GetPosition().x;
        const float fAway = dx > 0.0f ? 1.0f : (dx < 0.0f ? -1.0f : fFacing);
        CVector3D vSide = vOther;
        vSide.x += fAway * kStompSideStep * std::fabs(dx);
        if (!IsScenarioPathClear(vSide, vOther, *pOther, nullptr)) return false;
        aStomped[iStomped].m_pEntity = pOther;
        aStomped[iStomped].m_vSide = vSide;
        ++iStomped;
    }
    for (int32_t i = 0; i < iStomped; ++i) {
        CEntity* pOther = aStomped[i].m_pEntity;
        if (!IsPathClearOfTeamEntities(*pOther, pOther->GetPosition(), &entity, aStomped[i].m_vSide)) return false;
    }

    CVector3D vFloor;
    bool bFound = false;
    ProjectToFloor(vFloor, m_vPreviousPosition, kStompProjectLength, bFound);
    // With no floor the drop ends either at a water surface or as a fall into the void with a set
    // vertical speed. Both return true with bLanded still false, so Move adds no gravity to the
    // velocity chosen here.
    if (!bFound) {
        CVector3D vSurface;
        if (CComponent* pWater = FindWaterSurfaceBelow(m_vPreviousPosition, vSurface)) {
            vPosition = vSurface;
            EnterSwimWater(pWater);
        } else {
            m_vImpulseVelocity = CVector3D(0.0f, kStompVoidSpeed, 0.0f);
            StartFallToVoid();
        }
        return true;
    }
    // Walls within 1.5 radii on both sides leave no room to land. The stomp is given up for
    // "relax" before any entity has been pushed aside.
    if (m_bNarrowControlInCollisions && HasWallsOnBothSides(vFloor, 1.5f * fRadius)) {
        RequestAction("relax", true);
        return true;
    }
    // The projected point is used as it is, with no floor offset added. The damage test further
    // down accordingly reaches down from it by the offset and a margin to find the polygon.
    vPosition = vFloor;
    if (CComponent* pWater = FindWaterTriggerAtPoint(vPosition)) {
        // The character is put at the top of the water box: a box centred at 200 and 100 high
        // gives 250.
        vPosition.y = pWater->GetOwner()->GetPosition().y + TriggerHalfHeight(pWater);
        return true;
    }
    // Here the anchor is the landing point itself, because the whole drop happens in this one step
    // and the stored position is still up at its start.
    m_vPlacementAnchor = vPosition;
    const float fHeight = m_vFallReference.y - m_vPlacementAnchor.y;
    if (fHeight > m_fMinDistToDamageInFall && LandFromHighFall(vPosition, fHeight)) {
        ClearAirState(true);
        return true;
    }

    m_vImpulseVelocity = CVector3D();
    OnLanded(true);
    RestoreReactionAirFlag(GetPlayerSibling(E_PLAYER_SIBLING_REACTION));
    RequestAction(GetFallEndAction().CStr(), true);
    m_bAirborne = false;
    // The drop covers its whole height in one step, so triggers on the way would otherwise be
    // jumped over. The sweep starts at the entity's stored position and must run before that is
    // updated to the landing place.
    SweepTriggersAlong(vPosition, &entity);
    // The side steps are carried out only now, after each of them and the landing itself have
    // passed their tests.
    for (int32_t i = 0; i < iStomped; ++i) aStomped[i].m_pEntity->StorePosition(aStomped[i].m_vSide);
    if (pScenario != nullptr) {
        CScenarioPoly* pFloor =
            pScenario->SegmentTestFloor(vPosition, vPosition - CVector3D(0.0f, fFloorOffset + kStompDamageReach, 0.0f),
                                        entity.GetScenarioMask(), kFloorNormalThreshold, nullptr, nullptr);
        if (pFloor != nullptr && (pFloor->GetFlags() & CScenarioPoly::E_FLAG_DAMAGE) != 0) ApplyPolygonDamage(pFloor);
    }
    m_bLandedByStomp = true;
    // This pair tells Move that the stomp landed but the step goes on. ApplyFallGravity then
    // clears the velocity and the falling branch is not entered.
    bLanded = true;
    return false;
}

// Called on each falling step that finds no floor, not just the first. The fall's start values are
// set only while m_bAirborne is still false; the brake, the void check and the choice of action
// run each time.
void CPlayerMovement::StartFallWithoutFloor(CVector3D& vPosition) {
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();
    const float fRadius = entity.GetRadius();

    // Narrow control: a shaft too narrow to fall through puts the character beside it.
    if (m_bNarrowControlInCollisions && !(vPosition.y > m_vPreviousPosition.y)) {
        // Samples the way down from the previous height in slices of kNarrowStep, so that a fast
        // step does not miss a short narrow stretch. With equal heights one sample is still taken.
        for (float y = m_vPreviousPosition.y; y >= vPosition.y; y -= kNarrowStep) {
            if (!HasWallsOnBothSides(CVector3D(vPosition.x, y, vPosition.z), 1.2f * fRadius)) continue;
            vPosition = m_vPreviousPosition;
            const float fFacing = m_vFacingDirection.x < 0.0f ? -1.0f : 1.0f;
            // Tried in order, and the first place without close walls on both sides wins: ahead
            // before behind, two radii before one and a half. With a radius of 40 and facing left,
            // the offsets are -80, 80, -60 and 60. If none is free, the character stays at the
            // previous position.
            const float afOffsets[4] = {2.0f * fRadius * fFacing, -2.0f * fRadius * fFacing, 1.5f * fRadius * fFacing,
                                        -1.5f * fRadius * fFacing};
            for (float fOffset : afOffsets) {
                const CVector3D vFree = vPosition + CVector3D(fOffset, 0.0f, 0.0f);
                if (HasWallsOnBothSides(vFree, 1.2f * fRadius)) continue;
                PlaceAt(vFree, nullptr);
                if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
                    pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, 0.5f, 10.0f);
                }
                // The position is read back from the entity, so the candidate agrees with wherever
                // PlaceAt has put it.
                vPosition = entity.GetPosition();
                break;
            }
            // Set beside the shaft, the character does not start a fall this step.
            RequestAction("relax", true);
            m_vImpulseVelocity.y = 0.0f;
            m_bAirborne = false;
            return;
        }
    }

    // Walking off an edge.
    if (!m_bAirborne) {
        m_bAutoHangMarked = false;
        if (GetPlatform() != nullptr) DetachFromPlatform(true);
        // The landing code subtracts the anchor's height from this reference, so it is taken once,
        // at the edge. Renewing it in later steps would shorten the measured fall and reduce its
        // damage.
        m_vFallReference = entity.GetPosition();
        ConstrainToRail(m_vFallReference);
        if (entity.GetScenario() != nullptr) {
            // The flags of the floor just left decide first: autohang forces a deep drop and the
            // two no-hang flags rule it out. Only an unmarked edge is measured, and it is deep
            // when no floor lies within m_fDistNotToAutoHang. A missing polygon counts as
            // unmarked.
            const int32_t iFlags = m_pFloorPolygon != nullptr ? m_pFloorPolygon->GetFlags() : 0;
            if ((iFlags & CScenarioPoly::E_FLAG_AUTOHANG) != 0) {
                m_bAutoHangMarked = true;
                m_bDeepDrop = true;
            } else if ((iFlags & (CScenarioPoly::E_FLAG_NOHANG | CScenarioPoly::E_FLAG_NOAUTOHANG)) != 0) {
                m_bDeepDrop = false;
            } else {
                m_bDeepDrop = GetFloorDistanceBelow(vPosition, m_fDistNotToAutoHang) == kNoFloorDistance;
            }
        }
    }
    // Applied again on each falling step of a deep drop, so the effect on the horizontal speed
    // compounds.
    if (m_bDeepDrop && m_vImpulseVelocity.y < 0.0f) m_vImpulseVelocity.x *= kDeepDropBrake;

    CheckFallIntoVoid();
    // Set only after the edge block above, which relies on the flag still being false to recognise
    // the first step of a fall.
    m_bAirborne = true;

    // Without an animation the fall's actions are asked for blind.
    if (pAnim == nullptr || pAnim->CurrentActionNameContains("fall") || pAnim->CurrentActionNameContains("jump") ||
        pAnim->CurrentActionNameContains("block")) {
        // These actions are left to play on; requesting "fallinit" on each floorless step would
        // keep interrupting them.
        return;
    }
    // "airdodge" contains "dodge" as well, hence the second test. A ground dodge over an edge
    // keeps its action, while an air dodge goes on to the fall action below.
    if (pAnim->CurrentActionNameContains("dodge") && !pAnim->CurrentActionNameContains("airdodge")) {
        // No block until the next landing.
        if (CPlayerReactionComponent* pReaction = PlayerReactionOf(GetPlayerSibling(E_PLAYER_SIBLING_REACTION)))
            pReaction->SetBlockEnabled(false);
        m_bDeepDrop = false;
        return;
    }
    CScenario* pScenario = entity.GetScenario();
    const CVector3D vFeet = vPosition - CVector3D(0.0f, GetFloorOffset(), 0.0f);
    if (m_bNarrowControlInCollisions && pScenario != nullptr &&
        pScenario->SphereTest(vFeet, fRadius, entity.GetScenarioMask(), nullptr, nullptr) != nullptr) {
        // Something still touches a sphere at the feet, so this is no real fall. Only the height
        // is restored; the sideways move of the step is kept.
        vPosition.y = m_vPreviousPosition.y;
        m_bAirborne = false;
        m_vImpulseVelocity.y = 0.0f;
        return;
    }
    // Read before the request below, which may replace the sprint action that this depends on.
    m_bFellFromSprint = IsAnimSprinting();
    RequestAction("fallinit", false);
}

// Returns the trigger and writes its surface point to vOut, or returns null and leaves vOut as it
// was. The point must lie inside the water box, within the tolerance; water further down is not
// found.
CComponent* CPlayerMovement::FindWaterSurfaceBelow(const CVector3D& vPoint, CVector3D& vOut) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Outside a scenario there is no water.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return nullptr;  // outside a scenario
    CComponent* pNearest = nullptr;
    float fNearest = 0.0f;
    for (CEntity* pWater : pScenario->GetWaterTriggers()) {
        CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pWater);
        // A water entity whose trigger is missing or off holds no water.
        if (pTrigger == nullptr || !pTrigger->IsTriggerEnabled() || !pTrigger->ContainsPoint(vPoint, kWaterTolerance))
            continue;
        const float fTop = pWater->GetPosition().y + TriggerHalfHeight(pTrigger);
        // Among overlapping boxes the one whose top is nearest in height wins, and a tie keeps the
        // earlier one. For a point at 240 and tops at 250 and 400, the distances are 10 and 160,
        // so 250 is chosen.
        if (pNearest == nullptr || std::fabs(fTop - vPoint.y) < fNearest) {
            pNearest = pTrigger;
            fNearest = std::fabs(fTop - vPoint.y);
            vOut = CVector3D(vPoint.x, fTop, vPoint.z);
        }
    }
    return pNearest;
}

void CPlayerMovement::SweepTriggersAlong(const CVector3D& vTarget, CEntity* pOwner) {
    PROJECT_ASSERT(m_pOwner != nullptr && pOwner != nullptr);
    // Outside a scenario there is nothing to sweep.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const CVector3D vStart = m_pOwner->GetPosition();
    const CVector3D vSegment = vTarget - vStart;
    const float fLength = vSegment.Length();
    const float fRadius = m_pOwner->GetRadius();
    // One sample per radius, the target included (a radius of 0 samples both ends).
    const int32_t iSteps = fRadius > 0.0f ? int32_t(std::ceil(fLength / fRadius)) : 1;
    const CVector3D vDirection = fLength > 0.0f ? vSegment / fLength : CVector3D();
    for (CEntity* pEntity : pScenario->GetTriggers()) {
        CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pEntity);
        // A trigger entity whose trigger is missing or off is passed by.
        if (pTrigger == nullptr || !pTrigger->IsTriggerEnabled()) continue;
        for (int32_t i = 0; i <= iSteps; ++i) {
            // The last sample takes the full length directly, so the target is tested even when
            // the length is no multiple of the radius.
            const float fAlong = i == iSteps ? fLength : std::fmin(float(i) * fRadius, fLength);
            // The loop does not stop at a hit, so the same trigger may be tested at several points
            // of one sweep.
            pTrigger->TestPoint(pOwner, vStart + vDirection * fAlong, fRadius);
        }
    }
}

// Casts three parallel rays, through the centre and one radius to either side, and reports the
// nearest hit. vHit and vNormal are written only when the result is true.
bool CPlayerMovement::SweepEntityWidth(const CVector3D& vFrom, const CVector3D& vTo, bool bFloorsOnly, CVector3D& vHit,
                                       CVector3D& vNormal) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Outside a scenario nothing is met.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const CVector3D vSegment = vTo - vFrom;
    const float fLength = vSegment.Length();
    // No motion means no direction, and the division below needs a length above 0. Written this
    // way, the test also rejects a length that is not a number.
    if (!(fLength > 0.0f)) return false;
    const CVector3D vDirection = vSegment / fLength;
    const float fRadius = m_pOwner->GetRadius();
    // Sideways in the plane of the motion, as the path tests shift their rays.
    const CVector3D vSide(-fRadius * vDirection.y, fRadius * vDirection.x, fRadius * vDirection.z);
    const int32_t iMask = m_pOwner->GetScenarioMask();
    bool bHit = false;
    float fNearest = 0.0f;
    for (float fSide : {0.0f, 1.0f, -1.0f}) {
        const CVector3D vStart = vFrom + vSide * fSide;
        const CVector3D vEnd = vTo + vSide * fSide;
        CVector3D vPoint, vPolyNormal;
        CScenarioPoly* pHit =
            bFloorsOnly ? pScenario->SegmentTestFloor(vStart, vEnd, iMask, kFloorNormalThreshold, &vPoint, &vPolyNormal)
                        : pScenario->SegmentTest(vStart, vEnd, iMask, true, &vPoint, &vPolyNormal);
        if (pHit == nullptr) continue;
        const float fDistance = vStart.SquaredDistance(vPoint);
        // The centre ray goes first and a side ray replaces it only when strictly nearer, so equal
        // distances keep the centre's polygon.
        if (!bHit || fDistance < fNearest) {
            bHit = true;
            fNearest = fDistance;
            // The centre ray's point: the side rays only find the polygon.
            vHit = vPoint - vSide * fSide;
            vNormal = pHit->GetPlane().m_vNormal;
        }
    }
    return bHit;
}

// Tests along x only, at the height of the point. Both sides must have a wall within fReach, so a
// single wall does not make a place narrow.
bool CPlayerMovement::HasWallsOnBothSides(const CVector3D& vPoint, float fReach) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Outside a scenario there are no walls.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const int32_t iMask = m_pOwner->GetScenarioMask();
    const CVector3D vReach(fReach, 0.0f, 0.0f);
    return pScenario->SegmentTestWall(vPoint, vPoint + vReach, iMask, kWallNormal, nullptr, nullptr) != nullptr &&
           pScenario->SegmentTestWall(vPoint, vPoint - vReach, iMask, kWallNormal, nullptr, nullptr) != nullptr;
}

bool CPlayerMovement::IsEnemyOnFacingSide() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (const auto& member : CTeamManager::GetInstance()->GetMembers()) {
        CEntity* pOther = member.Get();
        // Weak references: a member may have died.
        if (pOther == nullptr || pOther == m_pOwner) continue;
        if (!CLifeComponent::IsEntityAlive(pOther)) continue;
        const float dx = pOther->GetPosition().x - m_pOwner->GetPosition().x;
        // Any other living member in the manager's list counts, at any distance or height. One at
        // exactly the same x is on neither side and does not count.
        if ((dx > 0.0f && m_vFacingDirection.x > 0.0f) || (dx < 0.0f && m_vFacingDirection.x < 0.0f)) return true;
    }
    return false;
}
