// CAIHunchbackChaseState: the rear lane, the library's waiting spot.
#include "game/components/enemies/hunchback/AIHunchbackChaseState.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/MathUtils.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/hunchback/EnemyDef_Hunchback.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Lets the base chase update first, then adjusts its result in one of two ways picked on entry. In
// lane mode the hunchback slips into a rear depth lane and runs past the enemies queued with it;
// in library mode it looks for a free spot by a wall and waits there. Both ways keep the sideways
// shift in m_fDepthOffset and hand it to the movement component, and both replace the chase's
// navigation request when they want another course. When it is the only engaged enemy, either mode
// merely corrects the facing and speed of the chase's own request.
DEFINE_TYPE(CAIHunchbackChaseState) {}

namespace {

constexpr const char* kLibrary = "library";

// Zero stays zero, which callers use to tell "no direction" apart from left and right.
float Sign(float f) { return f > 0.0f ? 1.0f : (f < 0.0f ? -1.0f : 0.0f); }

// The entity when its AI fights in the combat zone, else null.
CEntity* InZone(CEntity* pEntity, const CEntity* pZone) {
    const CAIComponent* pAI = CAIComponent::Of(pEntity);
    // Two null zones compare equal, so an enemy without a zone counts when the owner has none
    // either.
    return pAI != nullptr && pAI->GetCombatZoneEntity() == pZone ? pEntity : nullptr;
}

// Whether both entities come from the same character class (none counts as one class).
bool SameClass(const CEntity& a, const CEntity& b) {
    const CRntString* pA = a.GetCharClassName();
    const CRntString* pB = b.GetCharClassName();
    if (pA == nullptr || pB == nullptr) return pA == pB;  // a missing class matches only another
    return strcasecmp(pA->CStr(), pB->CStr()) == 0;
}

// Counts the entries of all lines, which gives UpdateLane an upper limit for its walk from enemy
// to enemy.
int32_t LineEntries(const CTeamManager& team) {
    int32_t iEntries = 0;
    for (int32_t iLine = 0; iLine < CTeamManager::E_NUM_LINES; ++iLine)
        iEntries += static_cast<int32_t>(team.GetLine(iLine).GetCount());
    return iEntries;
}

}  // namespace

// The mode follows the scenario id: one that contains "library" in lower case anywhere turns lane
// mode off, and any other id turns it on.
void CAIHunchbackChaseState::Enter(CBaseState* pPrevious) {
    CAIChaseState::Enter(pPrevious);
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fDepthOffset = 0.0f;
    SetLane(0.0f);
    m_iWaitPhase = E_WAIT_SEARCH;
    const CEntity* pTarget = GetTarget();
    // A starting value for the spot, so it is defined before the first search succeeds.
    m_vWaitSpot = pTarget != nullptr ? pTarget->GetPosition() : m_pOwner->GetPosition();
    // Without a scenario the mode stays.
    if (const CScenario* pScenario = world::GetScenario())
        m_bLaneMode = std::strstr(pScenario->GetScenarioID().CStr(), kLibrary) == nullptr;
}

// The extra depth is stored in the movement component and would outlive this state, so it is
// cleared on the way out.
void CAIHunchbackChaseState::Exit(CBaseState* pNext) {
    CAIChaseState::Exit(pNext);
    m_fDepthOffset = 0.0f;
    SetLane(0.0f);
}

void CAIHunchbackChaseState::Update(float fElapsed) {
    // Has to come first: the steps below read the destination, speed and facing it requested, or
    // replace them.
    CAIChaseState::Update(fElapsed);
    CAIComponent* pAI = GetAI();
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    // As the chase: nothing moves without the AI or the navigation, or while the AI is ignored.
    if (pAI == nullptr || pNavigation == nullptr || pAI->IsIgnored()) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bLaneMode) UpdateLane(fElapsed, *pNavigation);
    else UpdateLibrary(fElapsed, *pNavigation);
}

void CAIHunchbackChaseState::SetLane(float fDepth) const {
    if (CMovementComponent* pMovement = GetMovement()) pMovement->m_fExtraDepth = fDepth;
}

// Handles a chase that leads away from the target, by running face first instead of backing off.
// With the owner at x 100, the target at 300 and the destination at 50, the way is -1 and the
// target side +1; the product is negative, so it turns.
void CAIHunchbackChaseState::TurnTowardDestination(CAINavigationComponent& navigation) const {
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr || !(navigation.GetRequestedSpeedFactor() > 0.0f)) return;
    const float fOwnX = m_pOwner->GetPosition().x;
    const float fWay = Sign(navigation.GetDestination().x - fOwnX);
    const float fToTarget = Sign(pTarget->GetPosition().x - fOwnX);
    if (fWay * fToTarget >= 0.0f) return;  // not away from the target
    // The destination is kept, while the facing is reversed and the speed becomes kRun.
    const CVector3D vDestination = navigation.GetDestination();
    const CVector3D vFacing = -navigation.GetRequestedFacing();
    const float fRun = kRun;
    navigation.GoTo(vDestination, &vFacing, &fRun);
}

void CAIHunchbackChaseState::HeadFor(CAINavigationComponent& navigation, const CVector3D& vPoint) const {
    const float fWay = Sign(vPoint.x - m_pOwner->GetPosition().x);
    // Directly in line with the point in x there is no way to face, so the chase's facing is kept.
    const CVector3D vFacing = fWay != 0.0f ? CVector3D(fWay, 0.0f, 0.0f) : m_vFacing;
    const float fRun = kRun;
    navigation.GoTo(vPoint, &vFacing, &fRun);
}

void CAIHunchbackChaseState::StandAtSpot(CAINavigationComponent& navigation) const {
    const CEntity* pTarget = GetTarget();
    const CVector3D vOwn = m_pOwner->GetPosition();
    const CVector3D vToward = (pTarget != nullptr ? pTarget->GetPosition() : m_vWaitSpot) - vOwn;
    const CVector3D vFacing = vToward.GetNormalized();
    const float fStop = 0.0f;
    // Asks for its own position at zero speed, which replaces the chase's request and holds it in
    // place while it faces the target, or the spot when there is no target.
    navigation.GoTo(vOwn, &vFacing, &fStop);
}

// Decides each frame whether the depth offset moves toward kRearLane or back to 0, the front lane.
// Being the only engaged enemy or running an attack brings it forward; otherwise its place in the
// line decides.
void CAIHunchbackChaseState::UpdateLane(float fElapsed, CAINavigationComponent& navigation) {
    // Scaled by the frame time, so the lane change takes the same time at any frame rate.
    const float fStep = kDepthSpeed * fElapsed;
    const CAIAttackComponent* pAttack = GetChaseAttack();
    if (CEnemyDef_Hunchback::IsOnlyEngagedEnemy()) {
        TurnTowardDestination(navigation);
        m_fDepthOffset += fStep;
    } else if (pAttack != nullptr && pAttack->IsAttackRunning()) {
        m_fDepthOffset += fStep;
    } else {
        const CTeamManager& team = *CTeamManager::GetInstance();
        const CEntity* pZone = GetAI()->GetCombatZoneEntity();
        int32_t iSide = -1;
        int32_t iLevel = -1;
        float fValue = 0.0f;
        const int32_t iRank = team.FindMember(m_pOwner, iSide, iLevel, fValue);
        CEntity* pLast = InZone(team.FindTargetFor(m_pOwner, fValue), pZone);
        // A hunchback first in line starts to pass when the enemy found for it is of another
        // class. Any offset other than 0 keeps this branch going, so a pass once begun is carried
        // through until the offset is back at exactly 0.
        if ((iRank == 1 && pLast != nullptr && !SameClass(*pLast, *m_pOwner)) || m_fDepthOffset != 0.0f) {
            // The last enemy of the line in the zone; the walk is bounded by the lines' size.
            for (int32_t i = LineEntries(team); pLast != nullptr && i > 0; --i) {
                CEntity* pNext = InZone(team.FindTargetFor(pLast, fValue), pZone);
                // The walk ends at the last enemy in the zone, or when the chain leads back to the
                // owner.
                if (pNext == nullptr || pNext == m_pOwner) break;
                pLast = pNext;
            }
            // With nobody found, the goal of an earlier update stays in force.
            if (pLast != nullptr)
                m_vLaneGoal =
                    pLast->GetPosition() + CVector3D(iSide == 1 ? kLaneGoalOffset : -kLaneGoalOffset, 0.0f, 0.0f);
            const CVector3D vOwn = m_pOwner->GetPosition();
            const float fWay = Sign(m_vLaneGoal.x - vOwn.x);
            const CVector3D vFacing = fWay != 0.0f ? CVector3D(fWay, 0.0f, 0.0f) : m_vFacing;
            float fSpeed = kRun;
            bool bHeld = false;
            // When something blocks the way, the goal's x is pulled back to the owner's, and bHeld
            // freezes the depth as well, so it does not slide sideways while standing.
            if (navigation.IsEntityBlockedInDirection(m_pOwner, vFacing, fElapsed, kBlockedLookAhead)) {
                fSpeed = 0.0f;
                m_vLaneGoal.x = vOwn.x;
                bHeld = true;
            } else if (pLast == nullptr && IsCollidingWithAnyEntity(*m_pOwner, m_vLaneGoal)) {
                // The kept goal is taken by another entity, so it stops without changing the goal
                // and tests again in the next update.
                fSpeed = 0.0f;
                bHeld = true;
            }
            navigation.GoTo(m_vLaneGoal, &vFacing, &fSpeed);
            // Behind the line it steps back; without anyone behind it comes forward.
            if (!bHeld) m_fDepthOffset += pLast != nullptr ? -fStep : fStep;
        } else {
            m_fDepthOffset += fStep;
        }
    }
    // Keeps the offset between kRearLane and 0. A step that overshoots, say from -5 by 8 to 3,
    // lands on exactly 0, which the comparison with 0 above relies on.
    m_fDepthOffset = std::clamp(m_fDepthOffset, kRearLane, 0.0f);
    SetLane(m_fDepthOffset);
}

// Steps through search, go, arrive and hold, at most one change per update. In an update that only
// changes the phase no new request is made, so the chase's request stands for that frame.
void CAIHunchbackChaseState::UpdateLibrary(float fElapsed, CAINavigationComponent& navigation) {
    const CAIAttackComponent* pAttack = GetChaseAttack();
    if (CEnemyDef_Hunchback::IsOnlyEngagedEnemy()) {
        TurnTowardDestination(navigation);
    } else if (pAttack == nullptr || pAttack->IsAttackRunning()) {
        // An attack, or a missing attack component, drops the current spot, and the search starts
        // afresh afterwards.
        m_iWaitPhase = E_WAIT_SEARCH;
    } else {
        const CVector3D vOwn = m_pOwner->GetPosition();
        switch (m_iWaitPhase) {
            case E_WAIT_SEARCH:
                if (FindWaitingSpot()) m_iWaitPhase = E_WAIT_GO;
                else StandAtSpot(navigation);
                break;
            case E_WAIT_GO:
                // Compares x alone, because the owner may still be in the side lane at this stage.
                if (std::fabs(vOwn.x - m_vWaitSpot.x) < kNearSpotX) {
                    m_iWaitPhase = E_WAIT_ARRIVE;
                } else {
                    HeadFor(navigation, m_vWaitSpot);
                    m_fDepthOffset = base::math::LerpClamped(m_fDepthOffset, kWayLane, fElapsed);
                }
                break;
            case E_WAIT_ARRIVE:
                // Someone else got there first. The hold phase sees the same in the next update
                // and goes back to searching, unless the spot has been freed by then.
                if (IsWaitSpotOccupied()) {
                    m_iWaitPhase = E_WAIT_HOLD;
                    break;
                }
                HeadFor(navigation, m_vWaitSpot);
                // The blend factor is twice that of the go phase: a frame of 0.02 s gives 0.04
                // here and 0.02 there.
                m_fDepthOffset = base::math::LerpClamped(m_fDepthOffset, 0.0f, 2.0f * fElapsed);
                if ((vOwn - m_vWaitSpot).Length() < m_pOwner->GetRadius()) {
                    m_iWaitPhase = E_WAIT_HOLD;
                    // Blending only draws nearer to 0, so the rest is removed in one step on
                    // arrival.
                    m_fDepthOffset = 0.0f;
                }
                break;
            // The hold phase: it stands until another entity comes too close to the spot.
            default:
                if (IsWaitSpotOccupied()) m_iWaitPhase = E_WAIT_SEARCH;
                else StandAtSpot(navigation);
                break;
        }
    }
    // Written on every path, so an offset left unchanged above is still applied again.
    SetLane(m_fDepthOffset);
}

bool CAIHunchbackChaseState::IsWaitSpotOccupied() const {
    const float fReach = kOccupiedRadius * m_pOwner->GetRadius();
    // Compares squared distances, and accepts null so that an empty target or line entry counts as
    // not being there.
    const auto isAtSpot = [&](const CEntity* pEntity) {
        return pEntity != nullptr && pEntity->GetPosition().SquaredDistance(m_vWaitSpot) < fReach * fReach;
    };
    if (isAtSpot(GetTarget())) return true;
    const CTeamManager& team = *CTeamManager::GetInstance();
    for (int32_t iLine = 0; iLine < CTeamManager::E_NUM_LINES; ++iLine) {
        for (const auto& value : team.GetLine(iLine)) {
            const CEntity* pEntity = value.m_Entity.Get();
            // The owner is left out, since it would otherwise find its own spot occupied once it
            // stood there.
            if (pEntity != m_pOwner && isAtSpot(pEntity)) return true;
        }
    }
    return false;
}

// Looks for a wall on the side away from the target, places a spot a little in front of it, and
// moves the spot back toward the owner until it touches no entity. Fails without a floor, without
// a wall in reach, or when the spot comes too near the owner.
bool CAIHunchbackChaseState::FindWaitingSpot() {
    CMovementComponent* pMovement = GetMovement();
    const CEntity* pTarget = GetTarget();
    const CScenario* pScenario = world::GetScenario();
    if (pMovement == nullptr || pTarget == nullptr || pScenario == nullptr)
        return false;  // a component the class does not give, or no target, or no scenario
    const CVector3D vOwn = m_pOwner->GetPosition();
    const float fAway = Sign(vOwn.x - pTarget->GetPosition().x);
    if (fAway == 0.0f) return false;  // on the target: no side is behind
    CVector3D vFloor;
    bool bFound = false;
    // Takes the lane offset back out of z: at z 100 with an offset of -30 the probe starts at 130,
    // so the search does not depend on the current lane.
    pMovement->ProjectToFloor(vFloor, CVector3D(vOwn.x, vOwn.y, vOwn.z - m_fDepthOffset), kFloorReach, bFound);
    if (!bFound) return false;
    CVector3D vDirection(fAway, 0.0f, 0.0f);

    // The first of the line turns toward the target when a wall stands right behind it.
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fValue = 0.0f;
    CVector3D vHit;
    if (CTeamManager::GetInstance()->FindMember(m_pOwner, iSide, iLevel, fValue) == 1 &&
        pScenario->SegmentTestAll(vFloor, vFloor + vDirection * kFrontWallReach, &vHit) != nullptr)
        vDirection = -vDirection;
    // Tests the final direction and overwrites vHit, so the wall used below is this one and not
    // the one found by the shorter test.
    if (pScenario->SegmentTestAll(vFloor, vFloor + vDirection * kWallReach, &vHit) == nullptr)
        return false;  // no wall in reach

    const float fRadius = m_pOwner->GetRadius();
    const float fNearest = kMinSpotDistance * kMinSpotDistance;
    // Scaled by the owner's radius, so a larger body keeps a wider gap to the wall.
    CVector3D vSpot = vHit - vDirection * (kWallGap * fRadius);
    while (IsCollidingWithAnyEntity(*m_pOwner, vSpot)) {
        // Without a positive radius the step back would never reach the owner.
        if (!(fRadius > 0.0f)) return false;
        vSpot -= vDirection * (kStepBack * fRadius);
        if (vSpot.SquaredDistance(vOwn) < fNearest) return false;
    }
    // Needed after the loop as well, because a first spot that is free never enters it.
    if (vSpot.SquaredDistance(vOwn) < fNearest) return false;
    // Stored only on success, so a failed search leaves the previous spot untouched.
    m_vWaitSpot = vSpot;
    return true;
}
