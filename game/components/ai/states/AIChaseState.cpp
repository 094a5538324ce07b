// CAIChaseState: the distance band, the chase modes, the launch of the order and the moves.
#include "game/components/ai/states/AIChaseState.h"

#include <algorithm>
#include <cmath>

#include "base/global/GameTime.h"
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Turns an entity's team place and attack order into a distance band, a mode, a facing and a
// speed, and passes the result to the navigation component as a goal. Update first drops an order
// that no longer fits, lets the animation flags set the mode, refreshes the band and then runs
// hold, approach, launch and attack in that order, so one update can pass through several modes.
// Mode, band, rank and side carry over to the next update. The scheduling methods read the same
// mode and move direction to decide whether another attack may be given.
DEFINE_TYPE(CAIChaseState) {}

namespace {

// The type is checked before the cast, so a preset of another class gives null, just like a
// missing attack. Callers then work without preset distances.
CAttackPreset_Default* DefaultPresetOf(const CAttackDefinition* pAttack, int32_t iPreset) {
    CAttackPreset* pPreset = pAttack != nullptr ? pAttack->GetPreset(iPreset) : nullptr;
    return CTypedObject::IsA(pPreset, CAttackPreset_Default::GetStaticType())
               ? static_cast<CAttackPreset_Default*>(pPreset)
               : nullptr;
}

bool IsAttacking(const CAIAttackComponent* pAttack) { return pAttack != nullptr && pAttack->IsAttackRunning(); }

// Whether the target's player life waits in its linked state.
bool IsTargetLinked(const CEntity* pTarget) {
    const CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(pTarget);
    return pLife != nullptr && pLife->CheckLinkedState();
}

bool Bool(const CAnimationComponent& animation, const char* pName, int32_t iFrame) {
    bool bValue = false;
    // An event that is missing at this frame counts as false, the same as one that is present but
    // off.
    return animation.GetEventBool(CRntString("Logic Info"), CRntString(pName), iFrame, bValue) && bValue;
}

}  // namespace

CAIChaseState::CAIChaseState() = default;

CAIChaseState::~CAIChaseState() = default;

void CAIChaseState::SetDefaultName() { m_sName = "CHASE"; }

void CAIChaseState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_ChaseModelUpdater, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
    Rebind(m_ChaseAttack, "ATTACK", nullptr, "CAIAttackComponent");
    Rebind(m_ChaseReaction, "REACTION", nullptr, "CReactionComponent");
}

CModelUpdaterComponent* CAIChaseState::GetChaseModelUpdater() const {
    return static_cast<CModelUpdaterComponent*>(m_ChaseModelUpdater.Get());
}

CAIAttackComponent* CAIChaseState::GetChaseAttack() const {
    return CAIAttackComponent::From(static_cast<CComponent*>(m_ChaseAttack.Get()));
}

CReactionComponent* CAIChaseState::GetChaseReaction() const {
    return static_cast<CReactionComponent*>(m_ChaseReaction.Get());
}

void CAIChaseState::SetMode(int32_t iMode) {
    if (iMode == m_eMode) return;
    m_eMode = iMode;
    m_fModeTime = 0.0f;
}

bool CAIChaseState::IsCombatState() { return true; }

void CAIChaseState::Enter(CBaseState* /*pPrevious*/) {
    m_fTimeInState = 0.0f;
    CAIComponent* pAI = GetAI();
    if (pAI == nullptr) return;  // the class may not give the entity this component
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fModeTime = 0.0f;
    // Set directly, since SetMode would do nothing for an unchanged mode; the mode time was
    // already cleared above.
    m_eMode = m_iInitialMode;
    // The sign of the direction's y picks the side along x, and a y of exactly zero gives -1.
    m_vFacing = CVector3D(m_pOwner->GetDirection().y > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    float fDistance = 0.0f;
    m_iSide = -1;
    m_iListIndex = -1;
    // Storing rank and side now gives the first Update something valid to compare with. Stale
    // values from an earlier stay would look like a changed place and release a waiting order.
    m_iRank = CTeamManager::GetInstance()->FindMember(m_pOwner, m_iSide, m_iListIndex, fDistance);
    UpdateDistanceBand(pAI->GetAttackOrder(), m_iRank, m_iSide, m_iListIndex, pAI->GetBehaviorPresetIndex());
}

void CAIChaseState::Exit(CBaseState* /*pNext*/) {
    m_fTimeInState = 0.0f;
    m_fSpeedFactor = 0.0f;
    if (CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation())) {
        PROJECT_ASSERT(m_pOwner != nullptr);
        const float fStop = 0.0f;
        // A goal at the entity's own position with speed 0 replaces the last chase goal, while the
        // last facing is kept.
        pNavigation->GoTo(m_pOwner->GetPosition(), &m_vFacing, &fStop);
    }
}

// A negative bound means that side of the band is open. For a band of 400 to 600 the result is the
// middle, 500, or a team value such as 450 if the preset keeps team distance and the value lies
// inside. With only a near bound of 400 and radius 50 it is 450; with only a far bound of 600 it
// is 550; with neither it is 0.
float CAIChaseState::DesiredDistance(const CAttackPreset_Default* pPreset, float fTeamValue) const {
    const bool bKeepTeam = pPreset != nullptr && pPreset->m_bKeepTeamDistance;
    const float fRadius = m_pOwner->GetRadius();
    if (m_fBandNear >= 0.0f && m_fBandFar >= 0.0f) {
        if (bKeepTeam && fTeamValue >= m_fBandNear && fTeamValue <= m_fBandFar) return fTeamValue;
        return (m_fBandNear + m_fBandFar) * 0.5f;
    }
    if (m_fBandNear >= 0.0f) return bKeepTeam && fTeamValue >= m_fBandNear ? fTeamValue : m_fBandNear + fRadius;
    if (m_fBandFar >= 0.0f) return bKeepTeam && fTeamValue <= m_fBandFar ? fTeamValue : m_fBandFar - fRadius;
    return 0.0f;
}

void CAIChaseState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    CAIComponent* pAI = GetAI();
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    const CAnimationComponent* pAnimation = GetAnimation();
    if (pAI == nullptr || pNavigation == nullptr || GetChaseModelUpdater() == nullptr || pAnimation == nullptr ||
        pAI->IsIgnored())
        return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    const int32_t iBehaviourPreset = pAI->GetBehaviorPresetIndex();
    CAIAttackComponent* pAttack = GetChaseAttack();

    m_fModeTime += fElapsed;
    CAttackDefinition* pOrder = pAI->GetAttackOrder();
    const CAttackPreset_Default* pPreset = DefaultPresetOf(pOrder, iBehaviourPreset);

    // Team position.
    int32_t iSide = -1;
    int32_t iListIndex = -1;
    float fTeamValue = 0.0f;
    const int32_t iRank = team.FindMember(m_pOwner, iSide, iListIndex, fTeamValue);
    m_iListIndex = iListIndex;

    // A waiting order that can no longer be performed, or whose place in the line changed, goes.
    if (pOrder != nullptr && pPreset != nullptr && m_eMode != E_MODE_ATTACKING) {
        // m_iRank and m_iSide still hold the previous update's values here, so they may be
        // overwritten only after this comparison.
        bool bRelease = iRank != m_iRank || iSide != m_iSide;
        if (!bRelease) {
            SAttackQuery query(&pAI->GetAttackHistory(), m_pOwner);
            // The query carries the preset's own order-only flag, so the check asks under the
            // condition the preset was set up for.
            query.m_bAttackOrder = pPreset->m_bOnlyOnOrder;
            query.m_bIgnoreEnabled = true;
            bRelease = !pOrder->CanPerform(query, iBehaviourPreset);
        }
        if (bRelease) {
            team.ReleaseAttackSlots(m_pOwner);
            // The withdrawn order is not launched below.
            pOrder = pAI->GetAttackOrder();
            // The preset has to be fetched again together with the order, or the band and desired
            // distance would still follow the withdrawn one.
            pPreset = DefaultPresetOf(pOrder, iBehaviourPreset);
        }
    }
    m_iRank = iRank;
    m_iSide = iSide;

    // The animation's flags.
    const int32_t iFrame = pAnimation->GetCurrentFrame();
    const bool bTurning = Bool(*pAnimation, "Is Turning", iFrame);
    const bool bImpacted = Bool(*pAnimation, "Is Impacted", iFrame);
    const bool bDefending = Bool(*pAnimation, "Is Blocking", iFrame) || Bool(*pAnimation, "Is Dodging", iFrame);
    // A missing attack component counts as not free, so the branches that ask this do not enter
    // the launch mode without one.
    const auto attackFree = [&] { return pAttack != nullptr && !pAttack->IsAttackRunning(); };
    // The flags are applied in rising priority: a later SetMode overrides an earlier one, so
    // defending wins over impacted and impacted over turning. When a flag clears, its mode falls
    // back to hold, except that an impact can go straight to launch if an order is waiting.
    if (bTurning) SetMode(E_MODE_TURNING);
    else if (m_eMode == E_MODE_TURNING) SetMode(E_MODE_HOLD);
    if (bImpacted) SetMode(E_MODE_IMPACTED);
    else if (m_eMode == E_MODE_IMPACTED) SetMode(pOrder != nullptr && attackFree() ? E_MODE_LAUNCH : E_MODE_HOLD);
    if (bDefending) SetMode(E_MODE_DEFENDING);
    if (m_eMode == E_MODE_DEFENDING) {
        // A locked order may break out of defending while the animation still blocks or dodges.
        // Other orders wait until both flags are off.
        if (pOrder != nullptr && pAI->m_bOrderLocked && attackFree()) SetMode(E_MODE_LAUNCH);
        else if (!bDefending) SetMode(E_MODE_HOLD);
    }

    // The band must be refreshed before DesiredDistance, which reads the stored bounds.
    UpdateDistanceBand(pOrder, iRank, iSide, iListIndex, iBehaviourPreset);
    m_fDesiredDistance = DesiredDistance(pPreset, fTeamValue);
    const float fDesired = m_fDesiredDistance;

    CEntity* pTarget = GetTarget();
    // Mode and band are already up to date at this point, but no new goal is sent to the
    // navigation.
    if (pTarget == nullptr) return;  // no target at the moment
    const bool bLinked = IsTargetLinked(pTarget);
    if (bLinked && m_eMode == E_MODE_LAUNCH) {
        if (pAI->GetAttackOrder() != nullptr) {
            // A linked target is not attacked, so the slot is given back. The order is read again
            // afterwards because the release may have withdrawn it.
            team.ReleaseAttackSlots(m_pOwner);
            pOrder = pAI->GetAttackOrder();
        }
        m_eMode = E_MODE_APPROACH;  // the mode time runs on
    }
    const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
    const float fP = std::fabs(fDx);
    // Only x matters for the chase. At exactly equal x the direction is zero, and the facing taken
    // from it below is zero too.
    const CVector3D vDirection(fDx > 0.0f ? 1.0f : (fDx < 0.0f ? -1.0f : 0.0f), 0.0f, 0.0f);
    bool bBlocked = false;

    if (m_eMode == E_MODE_HOLD) {
        // Both tests are strict, so an entity standing exactly on a bound keeps holding; in a band
        // of 400 to 600 it stays at 600 and starts moving at 601.
        if ((m_fBandFar >= 0.0f && fP > m_fBandFar) || (m_fBandNear >= 0.0f && fP < m_fBandNear)) {
            SetMode(E_MODE_APPROACH);
        } else {
            m_vMoveDirection = CVector3D();
            m_fSpeedFactor = 0.0f;
            if (pOrder != nullptr && attackFree()) SetMode(E_MODE_LAUNCH);
        }
    }
    if (m_eMode == E_MODE_APPROACH) {
        // The speed is chosen only while below a run, so an entity that has begun to run does not
        // drop to a walk in mid-approach. It must first be stopped, which sets the factor to 0.
        if (m_fSpeedFactor < kRun) {
            m_fSpeedFactor = kWalk;
            if (pPreset != nullptr && pPreset->m_bRun) {
                m_fSpeedFactor = kRun;
            } else if (iListIndex == 0 &&
                       ((pAttack != nullptr && pAttack->m_fRageTime > 0.0f) || !IsPointOnScreen(*m_pOwner))) {
                // Without a running preset, only the entity at list index 0 may run, and only
                // while rage time is left or its position is off screen.
                m_fSpeedFactor = kRun;
            }
        }
        // Without an order the approach goes on past the edge that ended the hold. With a band of
        // 400 to 600 and a desired distance of 500, hold ends beyond 600 but the approach stops at
        // 550, so the entity does not flip between the two modes at the edge.
        const float fFarLimit = pOrder != nullptr ? m_fBandFar : fDesired + kNoOrderWindow;
        const float fNearLimit = pOrder != nullptr ? m_fBandNear : fDesired - kNoOrderWindow;
        bool bMoving = false;
        if (fFarLimit >= 0.0f && fP > fFarLimit) {
            m_vMoveDirection = vDirection;
            bMoving = true;
        } else if (fNearLimit >= 0.0f && fP < fNearLimit) {
            m_vMoveDirection = -vDirection;
            bMoving = true;
        }
        if (bMoving)
            bBlocked = pNavigation->IsEntityBlockedInDirection(m_pOwner, m_vMoveDirection, fElapsed, kBlockedLookAhead);
        // A blocked entity is treated like one that has arrived: it launches its order from where
        // it stands, or holds if it cannot.
        if (!bMoving || bBlocked) {
            if (pOrder != nullptr && attackFree()) {
                m_vMoveDirection = CVector3D();
                m_fSpeedFactor = 0.0f;
                SetMode(E_MODE_LAUNCH);
            } else {
                SetMode(E_MODE_HOLD);
            }
        }
    }
    if (m_eMode == E_MODE_LAUNCH) {
        m_fSpeedFactor = 0.0f;
        // If the launch is refused the mode stays as it is, so a later update can try again with
        // the same order.
        if (pAttack != nullptr && pOrder != nullptr && pAttack->LaunchAttack(pOrder, false)) SetMode(E_MODE_ATTACKING);
    }
    if (m_eMode == E_MODE_ATTACKING) {
        m_fSpeedFactor = 0.0f;
        // This also runs in the update of the launch itself, so an attack that is already over
        // returns to hold at once.
        if (!IsAttacking(pAttack)) SetMode(E_MODE_HOLD);
    }

    m_vFacing = vDirection;
    if (bLinked) {
        // Backed against a wall next to the linked player: turn and step past.
        const float fRoom = (m_pOwner->GetHeight() + m_pOwner->GetRadius()) * 2.0f + pTarget->GetRadius() - fP;
        // The tested room behind the entity shrinks as the target gets farther away. Height 180,
        // radius 50, target radius 40 and distance 100 give (180 + 50) * 2 + 40 - 100 = 400.
        if (pNavigation->IsEntityBlockedInDirection(m_pOwner, -vDirection, fElapsed, fRoom)) {
            m_vFacing = -vDirection;
            m_vMoveDirection = vDirection;
            // The earlier result belonged to another move direction, so the way past the player is
            // tested anew.
            bBlocked = pNavigation->IsEntityBlockedInDirection(m_pOwner, vDirection, fElapsed, kBlockedLookAhead);
        }
    }
    // Only the speed is cut; the goal is still sent, so a blocked entity can go on turning.
    if (m_vMoveDirection.SquaredLength() > 0.0f && bBlocked) m_fSpeedFactor = 0.0f;

    // The goal lies on the entity's own side of the target: with the entity at x 300, the target
    // at 1000 and a desired distance of 500, it is x 500.
    CVector3D vGoal = pTarget->GetPosition() - vDirection * fDesired;
    if (pNavigation->IsFlying()) AdjustFlight(vGoal, m_fSpeedFactor);

    // The turn waits until the entity has wanted it long enough.
    const CEnemyDefinition* pDefinition = pAI->GetEnemyDefinition();
    const CMovementComponent* pMovement = GetMovement();
    if (pDefinition != nullptr && pDefinition->m_fTimeToChangeDirection > 0.0f && pMovement != nullptr) {
        const float fCurrent = pMovement->GetFacingDirection().x;
        if (fCurrent != 0.0f && m_vFacing.x != 0.0f && (fCurrent > 0.0f) != (m_vFacing.x > 0.0f)) {
            m_fTurnTime += fElapsed;
            // Until the time is exceeded the current facing replaces the wanted one. With a limit
            // of 0.5 and updates of 0.25 the first two are held back and the third, at 0.75, lets
            // the turn through and restarts the count.
            if (m_fTurnTime <= pDefinition->m_fTimeToChangeDirection) m_vFacing = pMovement->GetFacingDirection();
            else m_fTurnTime = 0.0f;
        }
    }

    // An order that stays in place gets no new goal, so neither the facing nor the speed worked
    // out above is sent.
    if (pOrder == nullptr || !pOrder->m_bStayInPlace) pNavigation->GoTo(vGoal, &m_vFacing, &m_fSpeedFactor);
}

void CAIChaseState::AdjustFlight(CVector3D& vGoal, float& fSpeed) const {
    const CEntity* pTarget = GetTarget();
    const CVector3D vFrom = pTarget != nullptr ? pTarget->GetPosition() : vGoal;
    // If there is no scenario or the probe finds no floor, the goal's own height stands in for the
    // floor.
    float fFloor = vGoal.y;
    if (const CScenario* pScenario = world::GetScenario()) {
        CVector3D vHit;
        // The probe goes straight down from the target, so the flight height follows the ground
        // under the target and not under the flyer.
        const CVector3D vTo(vFrom.x, vFrom.y - kFloorProbeDepth, vFrom.z);
        if (pScenario->SegmentTestFloor(vFrom, vTo, m_pOwner->GetScenarioMask(), kFloorNormalThreshold, &vHit,
                                        nullptr) != nullptr)
            fFloor = vHit.y;
    }
    const CAIComponent* pAI = GetAI();
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    const CModelUpdaterComponent* pUpdater = GetChaseModelUpdater();
    // Each offset that has no source adds 0; a floor at 100 with no offsets gives a goal height of
    // 500.
    vGoal.y = fFloor + kFlightHeight + (pUpdater != nullptr ? pUpdater->GetVerticalModelOffset() : 0.0f) +
              m_fExtraFlightHeight + (pDefinition != nullptr ? pDefinition->m_fFlightHeightOffset : 0.0f);
    const float fTolerance = pDefinition != nullptr ? pDefinition->m_fAirHeightTolerance : kDefaultAirHeightTolerance;
    // With radius 50 and the default tolerance of 0.16, a height error of 8 or more counts. The
    // speed is only raised, so a holding flyer at 0 gets a walk to correct its height and a
    // running one keeps its run. This also applies after the blocked test has cut the speed.
    if (std::fabs(vGoal.y - m_pOwner->GetPosition().y) >= m_pOwner->GetRadius() * fTolerance)
        fSpeed = std::max(fSpeed, kWalk);
}

bool CAIChaseState::UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t iSide, int32_t iListIndex,
                                       int32_t iBehaviourPreset) {
    CAIComponent* pAI = GetAI();
    CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    if (pDefinition == nullptr || iRank < 1) return false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fMin = pAI->m_fMinAttackDistance;
    // The definition writes straight into the stored band, which stays in force if no default
    // preset follows.
    pDefinition->GetDistanceRange(iRank, iSide, iListIndex, fMin, m_pOwner, m_fBandNear, m_fBandFar);
    const CAIAttackComponent* pAttack = GetChaseAttack();
    if (pAttack != nullptr && pAttack->m_bBandOverride) {
        // The override opens the near side and caps the far side at 400, but a default preset
        // below still replaces both values.
        m_fBandNear = -1.0f;
        m_fBandFar = 400.0f;
    }
    const CAttackPreset_Default* pPreset = DefaultPresetOf(pOrder, iBehaviourPreset);
    if (pPreset == nullptr) return true;  // the data may name none

    const float fRadius = m_pOwner->GetRadius();
    const CEntity* pTarget = GetTarget();
    const float fTargetRadius = pTarget != nullptr ? pTarget->GetRadius() : 0.0f;
    // The preset's band is built from scratch, not cut out of the one above. A negative preset
    // distance leaves its side open at -1.
    float fNear = -1.0f;
    float fFar = -1.0f;
    // Preset distances are measured between body edges, so both radii are added to get a distance
    // between centres. With radius 50, target radius 40, minimum attack distance 100 and a preset
    // minimum of 80, near is max(150, 170) = 170.
    if (pPreset->m_fMinDistance >= 0.0f)
        fNear = std::max(fRadius + fMin, fTargetRadius + pPreset->m_fMinDistance + fRadius);
    // A preset maximum of 300 with the same radii gives 390, unless the definition's attack
    // distance for this rank is shorter.
    if (pPreset->m_fMaxDistance >= 0.0f)
        fFar = std::min(pDefinition->GetAttackDistance(iRank, iSide, iListIndex, fMin, m_pOwner),
                        pPreset->m_fMaxDistance + fTargetRadius + fRadius);
    if (fNear >= 0.0f && fFar >= 0.0f) {
        const float fAttackDistance = pAI->m_fAttackDistance;
        // Radius 50 gives a width of 100, while from radius 80 upwards the width stays at 160.
        const float fWidth = std::min(kMinBandWidth, 2.0f * fRadius);
        if (fFar - fNear < fWidth) {
            // A band that is too narrow, or even inverted, is widened around its middle: 300 to
            // 340 with a width of 100 becomes 270 to 370.
            const float fMiddle = (fNear + fFar) * 0.5f;
            fNear = fMiddle - fWidth * 0.5f;
            fFar = fMiddle + fWidth * 0.5f;
            if (fFar > fAttackDistance) {
                // The band is shifted rather than cut, which keeps its width: an attack distance
                // of 350 turns 270 to 370 into 250 to 350.
                fNear -= fFar - fAttackDistance;
                fFar = fAttackDistance;
            } else if (fNear < fMin) {
                // The same shift upwards: a minimum of 280 turns 270 to 370 into 280 to 380.
                fFar += fMin - fNear;
                fNear = fMin;
            }
        }
        // The shift against one limit can cross the other, and a wide band was not shifted at all,
        // so both limits are applied once more. They take precedence over the minimum width.
        fFar = std::min(fFar, fAttackDistance);
        fNear = std::max(fNear, fMin);
    }
    m_fBandNear = fNear;
    m_fBandFar = fFar;
    return true;
}

bool CAIChaseState::TryScheduleAttack() {
    if (!CAIState::TryScheduleAttack()) return false;
    const CAIAttackComponent* pAttack = GetChaseAttack();
    // The game time must be strictly later than the end of the last attack, so no new one is
    // scheduled in the very instant the old one ended.
    if (pAttack != nullptr &&
        (pAttack->IsAttackRunning() || !(base::global::GetGameTime() > pAttack->GetLastAttackEnd())))
        return false;
    CEntity* pTarget = GetTarget();
    const CLifeComponent* pTargetLife = CLifeComponent::Of(pTarget);
    if (pTargetLife != nullptr && pTargetLife->IsInImpactAnimation()) return false;
    if (CReactionComponent* pReaction = GetChaseReaction()) {
        if (pReaction->IsBlocking()) return false;
    }
    const CAIComponent* pAI = GetAI();
    if (pAI != nullptr && pAI->GetAttackOrder() != nullptr && pTarget != nullptr) {
        // An entity with an order in these modes is about to use it or is already doing so. One
        // that is backing away, impacted, defending or turning may still be scheduled.
        if (m_eMode == E_MODE_HOLD || m_eMode == E_MODE_LAUNCH || m_eMode == E_MODE_ATTACKING) return false;
        const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
        // Closing in means the move direction and the offset to the target have the same sign; a
        // zero on either side does not count.
        const bool bTowards = (m_vMoveDirection.x > 0.0f && fDx > 0.0f) || (m_vMoveDirection.x < 0.0f && fDx < 0.0f);
        if (m_eMode == E_MODE_APPROACH && bTowards) return false;
    }
    return true;
}

CAttackDefinition* CAIChaseState::ChooseAttackForSlot(int32_t iSlotKind) {
    CAIComponent* pAI = GetAI();
    if (!(m_fTimeInState > 0.0f) || pAI == nullptr) return nullptr;  // a component the class does not give
    PROJECT_ASSERT(m_pOwner != nullptr);
    SAttackQuery query(&pAI->GetAttackHistory(), m_pOwner);
    query.m_iKind = iSlotKind;
    // The limits are the AI component's overall attack distances, not the current band, because
    // the band is narrowed to an attack only after that attack has been chosen.
    query.m_fNearDistance = pAI->m_fMinAttackDistance;
    query.m_fFarDistance = pAI->m_fAttackDistance;
    query.m_iLinePosition = pAI->GetTeamLinePosition();
    return pAI->SelectAttackForQuery(query);
}
