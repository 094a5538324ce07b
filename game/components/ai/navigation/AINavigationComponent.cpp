// CAINavigationComponent: destinations, waypoints over the navigation points,
// flight arcs and the blocking test.
#include "game/components/ai/navigation/AINavigationComponent.h"

#include <algorithm>
#include <cmath>

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/AStar.h"
#include "game/world/scenario/NavigationPoint.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector3D;

// Steers an entity toward a requested destination and hands the resulting direction, facing and
// speed factor to its enemy movement on each update. GoTo stores the request and, for a flyer,
// searches a route over the scenario's navigation points; Update then heads for the current arc
// point, the next waypoint or the destination itself, in that order of priority. Animation
// callbacks start and end flight arcs, which are tested against the scenario before they are
// flown. BindSiblings has to run first, because the movement, AI and life components are reached
// through the references it sets. The blocking test stands apart and reports whether a wall or a
// neighbouring fighter is in the way.
DEFINE_TYPE(CAINavigationComponent) {}

namespace {

// Binds the reference to the owner's component under the key (of the type when given) when it
// is empty or its component died.
void Rebind(CAINavigationComponent::TComponentPtr& ref, const CEntity& owner, const char* pKey, const CType* pType,
            const char* pClassName = nullptr) {
    // A live reference is kept, so binding again costs little and replaces only what is missing or
    // gone.
    if (ref.Get() != nullptr) return;
    CComponent* pFound = pClassName != nullptr ? owner.GetComponentOfClass(CRntString(pKey), pClassName)
                                               : owner.GetComponentByName(pKey);
    // This test is what makes the unchecked casts in GetMovement, GetAI and GetLife valid. A
    // component of the wrong type is treated as not found.
    if (pType != nullptr && !CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    // Assigned even when nothing was found, so a reference to a dead component is cleared.
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// Distance over x and y only.
float PlanarDistance(const CVector3D& a, const CVector3D& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

CVector3D Midpoint(const CVector3D& a, const CVector3D& b) { return (a + b) * 0.5f; }

// The first and last end distances of the swoop and the dive, and their step.
constexpr float kArcLongest = 1200.0f;
constexpr float kSwoopShortest = 300.0f;
constexpr float kDiveShortest = 500.0f;
// Trying from the longest distance down gives the swoop ten candidates, 1200 to 300, and the dive
// eight, 1200 to 500.
constexpr float kArcStep = 100.0f;

}  // namespace

CAINavigationComponent* CAINavigationComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_AI_NAVIGATION)) : nullptr;
}

// ---- Set-up

bool CAINavigationComponent::Initialize() { return true; }

// Returns true even when a sibling is not found. The references may therefore stay empty, and
// users of the getters have to test for null.
bool CAINavigationComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity& owner = *m_pOwner;
    Rebind(m_EntityCollision, owner, "ENTITYCOLLISION", nullptr, "CEntityCollisionComponent");
    Rebind(m_Movement, owner, "MOVEMENT", CEnemyMovement::GetStaticType());
    Rebind(m_AI, owner, "AI", CAIComponent::GetStaticType());
    Rebind(m_Life, owner, "LIFE", CLifeComponent::GetStaticType());
    return true;
}

// Stops a running arc only; the destination, the waypoints and the requested facing and speed
// stay.
void CAINavigationComponent::Reset() {
    m_bArcPointValid = false;
    m_Arc.m_fT = SNavigationArc::kNotRunning;
}

CEnemyMovement* CAINavigationComponent::GetMovement() const { return static_cast<CEnemyMovement*>(m_Movement.Get()); }
CAIComponent* CAINavigationComponent::GetAI() const { return static_cast<CAIComponent*>(m_AI.Get()); }
CLifeComponent* CAINavigationComponent::GetLife() const { return static_cast<CLifeComponent*>(m_Life.Get()); }

// ---- Destinations and waypoints

void CAINavigationComponent::GoTo(const CVector3D& vDestination, const CVector3D* pFacing, const float* pSpeedFactor) {
    // An exact comparison: repeating the same destination does not start a new path search, while
    // the smallest change does.
    const bool bMoved =
        vDestination.x != m_vDestination.x || vDestination.y != m_vDestination.y || vDestination.z != m_vDestination.z;
    m_bHasDestination = true;
    m_vDestination = vDestination;
    // A null facing or speed factor keeps the value of the earlier request.
    if (pFacing != nullptr) m_vRequestedFacing = *pFacing;
    if (pSpeedFactor != nullptr) m_fRequestedSpeedFactor = *pSpeedFactor;
    // Only flyers follow waypoints. An entity on the ground heads straight for the destination in
    // Update.
    if (bMoved && IsFlying()) FindPath();
}

CNavigationPoint* CAINavigationComponent::FindNearestPoint(CScenario* pScenario, const CVector3D& vPosition) {
    if (pScenario == nullptr) return nullptr;  // outside a scenario
    CNavigationPoint* pNearest = nullptr;
    // Distances are compared squared, so kFarthestPoint is a squared limit too. Points at or
    // beyond it are not found, and of two equally near points the first in the list wins.
    float fBest = kFarthestPoint;
    for (CNavigationPoint* pPoint : pScenario->GetNavigationPoints()) {
        const float fDistance = pPoint->m_vPosition.SquaredDistance(vPosition);
        if (fDistance < fBest) {
            fBest = fDistance;
            pNearest = pPoint;
        }
    }
    return pNearest;
}

// Both ends are snapped to their nearest navigation points and the search runs between those. If
// either end has none, the method returns before the list is touched and the old waypoints stay in
// use.
void CAINavigationComponent::FindPath() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    CNavigationPoint* pStart = FindNearestPoint(pScenario, m_pOwner->GetPosition());
    if (pStart == nullptr) return;  // no navigation point near the start
    CNavigationPoint* pGoal = FindNearestPoint(pScenario, m_vDestination);
    if (pGoal == nullptr) return;  // no navigation point near the goal
    CAStar* pSearch = CAStar::GetInstance();
    PROJECT_GUARD(pSearch != nullptr, "ai");  // no memory: the waypoints stay
    CAStar::TNodeList path;
    pSearch->FindPath(pStart, pGoal, path, -1);
    // Cleared only once both ends and the search object are there, so a failed attempt does not
    // lose the former route.
    m_Waypoints.Clear();
    // Every node of a search over navigation points is one.
    for (IAStarNode* pNode : path) m_Waypoints.PushBack(static_cast<CNavigationPoint*>(pNode)->m_vPosition);
    // The search ends at a navigation point, not at the destination, so the real goal is added as
    // the last leg. If the search gave no nodes, the route is this point alone.
    m_Waypoints.PushBack(m_vDestination);
}

bool CAINavigationComponent::IsFlying() const {
    const CEnemyMovement* pMovement = GetMovement();
    return pMovement != nullptr && pMovement->IsAnimFlying();
}

bool CAINavigationComponent::IsCloseToDestination() const {
    float fTolerance = kDefaultAirHeightTolerance;
    const CAIComponent* pAI = GetAI();
    // Without an AI component or a definition, the component's own default tolerance stays.
    if (const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr)
        fTolerance = pDefinition->m_fAirHeightTolerance;
    // The tolerance is a share of the owner's radius: at 0.16 and a radius of 50, the entity is
    // close within 8 units. Height is not counted, so a flyer right above or below its goal has
    // arrived.
    return PlanarDistance(m_pOwner->GetPosition(), m_vDestination) < m_pOwner->GetRadius() * fTolerance;
}

// Smooths the route a little on each call. A clear straight way to the destination replaces the
// whole list; otherwise at most one waypoint is dropped, which limits the work to two path tests
// per call.
void CAINavigationComponent::PruneWaypoints() {
    if (m_Waypoints.IsEmpty()) return;
    const CVector3D& vOwner = m_pOwner->GetPosition();
    if (IsScenarioPathClear(vOwner, m_vDestination, *m_pOwner, nullptr)) {
        m_Waypoints.Clear();
        m_Waypoints.PushBack(m_vDestination);
        return;
    }
    // Skipping the middle point needs a first, a second and a third one.
    if (m_Waypoints.GetCount() < 3) return;
    const CVector3D vFirst = m_Waypoints.GetHead()->m_value;
    const CVector3D vThird = m_Waypoints.GetNodeAt(2)->m_value;
    // With [A, B, C, D] and a clear way from A to C, B is dropped and [A, C, D] remains. The next
    // call can then test A against D.
    if (IsScenarioPathClear(vFirst, vThird, *m_pOwner, nullptr)) m_Waypoints.RemoveNode(m_Waypoints.GetNodeAt(1));
}

// May set m_fSpeedFactor to 0, so Update has to load the requested factor before calling this and
// not after.
CVector3D CAINavigationComponent::ChooseNextPoint() {
    const CVector3D& vOwner = m_pOwner->GetPosition();
    if (IsCloseToDestination()) {
        m_fSpeedFactor = 0.0f;
        // The owner's own position as the target, together with the zero speed factor, means
        // staying in place.
        return vOwner;
    }
    if (m_Waypoints.IsEmpty()) return m_vDestination;
    PruneWaypoints();
    // Taken by value, because PopFront below may remove the node that holds it.
    const CVector3D vNext = m_Waypoints.GetHead()->m_value;
    // Reached: dropped from the way, yet still the point of this update.
    if (PlanarDistance(vNext, vOwner) < m_pOwner->GetRadius()) m_Waypoints.PopFront();
    return vNext;
}

// ---- Update

void CAINavigationComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // Nothing moves before the first GoTo. A running arc does not advance until then either, since
    // this test comes before it.
    if (!m_bHasDestination) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEnemyMovement* pMovement = GetMovement();
    // A destination without a movement has nobody to hand the motion to.
    PROJECT_GUARD(pMovement != nullptr, "ai");
    // Reloaded from the request on every update, because the steps below may overwrite the speed
    // factor. Without this, a stop or an arc's full speed would last into later updates.
    m_vFacing = m_vRequestedFacing;
    m_fSpeedFactor = m_fRequestedSpeedFactor;
    CVector3D vHead;
    // The arc comes first, so an entity on an arc ignores its waypoints until the arc ends.
    if (IsFollowingArc()) {
        m_vArcPoint = m_Arc.Advance(fElapsed);
        m_bArcPointValid = true;
        // The requested speed factor does not apply on an arc.
        m_fSpeedFactor = 1.0f;
        vHead = m_vArcPoint;
    } else if (pMovement->IsAnimFlying()) {
        vHead = ChooseNextPoint();
    } else {
        vHead = m_vDestination;
    }
    const CVector3D& vOwner = m_pOwner->GetPosition();
    // Stops the entity when less than half of this update's travel is left, so it does not swing
    // back and forth over the goal. With speed 600 and 0.05 seconds the travel is 30, so it stops
    // within 15 units. The distance is to the destination, not to the current waypoint or arc
    // point.
    if (std::sqrt(vOwner.SquaredDistance(m_vDestination)) < 0.5f * pMovement->GetSpeed() * fElapsed)
        m_fSpeedFactor = 0.0f;
    m_vMoveDirection = (vHead - vOwner).GetNormalized();
    pMovement->SetLocomotion(&m_vMoveDirection, &m_vFacing, &m_fSpeedFactor);
}

// ---- Arcs

bool CAINavigationComponent::IsFollowingArc() {
    const CLifeComponent* pLife = GetLife();
    // An entity without a life component counts as neither dead nor crazy, so its arc goes on.
    const bool bGone = pLife != nullptr && (pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD ||
                                            pLife->GetLifeState() == CLifeComponent::E_LIFE_CRAZY);
    if (!bGone && m_Arc.IsRunning()) return true;
    m_bArcPointValid = false;
    return false;
}

// Tests the curve as a chain of straight pieces, each from one step to the next, and stops at the
// first blocked one. Only the scenario is tested here.
bool CAINavigationComponent::IsArcClear() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fStep = kMaxFrameStep;
    // A step longer than the whole curve leaves no full piece to test.
    if (1.0f - fStep < 0.0f) return true;
    // Counted in whole steps: a sum of float steps would stop short of the last one.
    for (int32_t i = 0; float(i + 1) * fStep <= 1.0f + 1e-4f; ++i) {
        const float t = float(i) * fStep;
        if (!IsScenarioPathClear(m_Arc.GetPoint(t + fStep), m_Arc.GetPoint(t), *m_pOwner, nullptr)) return false;
    }
    return true;
}

// Leaves its result in m_Arc: m_fT is 0 when a clear arc was found and kNotRunning when every
// candidate was blocked. The caller reads it through IsRunning.
void CAINavigationComponent::PlanArc(int32_t iEvent, const CVector3D& vPlayer) {
    const CVector3D vStart = m_pOwner->GetPosition();
    // Points from the owner toward the player along x: 1 when the owner stands at the smaller x,
    // else -1, also when both are equal. With the start at x 0 and the player at x 500, the
    // longest swoop ends at x 1200, past the player.
    const float fSide = vStart.x < vPlayer.x ? 1.0f : -1.0f;
    m_Arc.m_vP0 = vStart;
    m_Arc.m_fT = 0.0f;
    switch (iEvent) {
        case E_EVENT_SWOOP:
        case E_EVENT_DIVE: {
            const float fShortest = iEvent == E_EVENT_SWOOP ? kSwoopShortest : kDiveShortest;
            // The longest distance comes first, so the widest clear arc is taken and shorter ones
            // are tried only when it is blocked.
            for (float fDistance = kArcLongest; fDistance >= fShortest; fDistance -= kArcStep) {
                // Swoop and dive end at the start's height and depth; only x changes.
                m_Arc.m_vP3 = CVector3D(vStart.x + fSide * fDistance, vStart.y, vStart.z);
                const CVector3D vMid = Midpoint(m_Arc.m_vP0, m_Arc.m_vP3);
                if (iEvent == E_EVENT_SWOOP) {
                    m_Arc.m_vP1 = CVector3D(vMid.x, vPlayer.y - 100.0f, vMid.z);
                    m_Arc.m_vP2 = m_Arc.m_vP1;
                } else {
                    // The dive's first inner point: above the start, half way across.
                    m_Arc.m_vP1 = CVector3D(vMid.x, vStart.y + 100.0f, vMid.z);
                    m_Arc.m_vP2 = CVector3D(vMid.x, vPlayer.y - 400.0f, vMid.z);
                }
                if (IsArcClear()) return;
            }
            break;
        }
        case E_EVENT_LOOP:
            // For an owner at the smaller x and the player at (0, 0), the inner points are (100,
            // -200) and (200, 200) and the end is (0, 400). The curve is pulled to the player's
            // far side and ends above him.
            m_Arc.m_vP1 = CVector3D(vPlayer.x + fSide * 100.0f, vPlayer.y - 200.0f, vPlayer.z);
            m_Arc.m_vP2 = CVector3D(vPlayer.x + fSide * 200.0f, vPlayer.y + 200.0f, vPlayer.z);
            m_Arc.m_vP3 = CVector3D(vPlayer.x, vPlayer.y + 400.0f, vPlayer.z);
            if (IsArcClear()) return;
            break;
        default:  // the approach
            // The approach ends 100 above the player. There is one candidate only, with no shorter
            // one to fall back on.
            m_Arc.m_vP3 = CVector3D(vPlayer.x, vPlayer.y + 100.0f, vPlayer.z);
            m_Arc.m_vP1 = Midpoint(vStart, m_Arc.m_vP3);
            m_Arc.m_vP2 = m_Arc.m_vP3;
            if (IsArcClear()) return;
            break;
    }
    // Reached only when no candidate was clear. m_fT was set to 0 at the start, so it must be put
    // back or the blocked arc would be flown.
    m_Arc.m_fT = SNavigationArc::kNotRunning;
}

void CAINavigationComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    // Handled before the range test and the player lookup, so an arc can be ended even when there
    // is no player.
    if (iCallbackId == E_EVENT_END_ARC) {
        m_bArcPointValid = false;
        m_Arc.m_fT = SNavigationArc::kNotRunning;
        return;
    }
    // Relies on the arc events having consecutive ids from E_EVENT_SWOOP to E_EVENT_DIVE. An id in
    // that range without a case of its own in PlanArc is flown as the approach.
    if (iCallbackId < E_EVENT_SWOOP || iCallbackId > E_EVENT_DIVE) return;
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    params.GetFloat(CRntString("Speed Multiplier"), m_Arc.m_fSpeed, false);
    PlanArc(iCallbackId, pPlayer->GetPosition());
    // Still running after PlanArc means that a clear arc was found. Otherwise the callback's "Fail
    // Action", if it names one, is played in its place.
    if (m_Arc.IsRunning()) return;
    CRntString sFailAction;
    params.GetString(CRntString("Fail Action"), sFailAction, false);
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    if (!sFailAction.IsEmpty() && pAnimation != nullptr) pAnimation->SetAction(sFailAction, true, false, true);
}

// ---- Blocking

bool CAINavigationComponent::IsEntityBlockedInDirection(CEntity* pEntity, const CVector3D& vDirection,
                                                        float fLookAheadTime, float fExtraDistance) {
    return IsEntityBlockedInDirection(pEntity, vDirection, fLookAheadTime, fExtraDistance, nullptr);
}

bool CAINavigationComponent::IsEntityBlockedInDirection(CEntity* pEntity, const CVector3D& vDirection,
                                                        float fLookAheadTime, float fExtraDistance,
                                                        CScenarioPoly** ppWallHit) {
    // Cleared first, so each early return leaves the caller with no wall and not an old pointer.
    if (ppWallHit != nullptr) *ppWallHit = nullptr;
    if (pEntity == nullptr || pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER) == nullptr)
        return false;  // no entity, or one without model
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CInterpolationComponent* pInterpolation =
        CInterpolationComponent::From(pEntity->GetCachedComponent(E_CACHED_INTERPOLATION));
    // The position as drawn is preferred when the entity is interpolated, as it may differ from
    // the logical one.
    CVector3D vStart = pInterpolation != nullptr ? pInterpolation->GetVisualPosition() : pEntity->GetPosition();
    vStart.y += pEntity->GetVerticalOffset() - pEntity->GetHeight();
    const float fRadius = pEntity->GetRadius();
    const CMovementComponent* pEntityMovement =
        CMovementComponent::From(pEntity->GetCachedComponent(E_CACHED_MOVEMENT));
    const float fSpeed = pEntityMovement != nullptr ? pEntityMovement->GetSpeed() : 0.0f;
    // The longest of three reaches. With radius 50, speed 400, 0.25 seconds ahead and an extra
    // distance of 80, they are 100, 150 and 130, so 150 is used. The first keeps a standing entity
    // looking one body width ahead.
    const float fLength = std::max({2.0f * fRadius, fSpeed * fLookAheadTime + fRadius, fRadius + fExtraDistance});

    if (const CScenario* pScenario = IEntityRegistry::Get().GetScenario()) {
        // vDirection should have length 1, since it is scaled by the length as it is.
        CScenarioPoly* pWall =
            pScenario->SegmentTestWallAny(vStart, vStart + vDirection * fLength, kWallThreshold, nullptr, nullptr);
        if (ppWallHit != nullptr) *ppWallHit = pWall;
        // A wall settles the question; the neighbour is looked at only when the way is free of
        // walls. pEntity matters only up to here, as the rest compares this component's owner with
        // the next fighter of its team line.
        if (pWall != nullptr) return true;
    }

    // The next fighter of this owner's team line.
    const CTeamManager& team = *CTeamManager::GetInstance();
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fOwnValue = 0.0f;
    team.FindMember(m_pOwner, iSide, iLevel, fOwnValue);
    // The negative start value of iSide shows that the owner is in no team line. A direction
    // without an x part cannot run into the next fighter of the line either.
    if (iSide < 0 || vDirection.x == 0.0f) return false;
    float fOtherValue = 0.0f;
    const CEntity* pOther = team.FindTargetFor(m_pOwner, fOtherValue);
    if (pOther == nullptr) return false;  // the callback names no entity
    // The neighbour blocks only when the two bodies would touch along the line: with radii 40 and
    // 50, a gap of 100 is free and one of 90 is not.
    if (std::fabs(fOtherValue - fOwnValue) > m_pOwner->GetRadius() + pOther->GetRadius()) return false;
    const CMovementComponent* pOtherMovement = CMovementComponent::From(pOther->GetCachedComponent(E_CACHED_MOVEMENT));
    // Without a movement there is no depth to compare, so a neighbour this near counts as
    // blocking.
    if (pOtherMovement == nullptr) return true;  // the class may not give the entity this component
    const CEnemyMovement* pMovement = GetMovement();
    // The lanes are compared with the owner's own movement.
    PROJECT_GUARD(pMovement != nullptr, "ai", true);
    // Two fighters close along the line can still pass each other in different lanes, so it is
    // blocked only when their extra depths differ by no more than kLaneTolerance.
    return std::fabs(pOtherMovement->GetExtraDepth() - pMovement->GetExtraDepth()) <= kLaneTolerance;
}
