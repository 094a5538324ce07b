// CPlayerMovement: finding the edge of a ledge in the scenario's polygons and
// taking hold of it (in front, back by an auto hang, a quick-hang point, or
// lowering itself from the ledge it stands on).
#include "game/components/movement/player/PlayerMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Normal limits of an edge's top polygon (y) and wall polygon (|x|).
constexpr float kTopNormal = 0.9f;
constexpr float kEdgeWallNormal = 0.9f;
// The wall test of the hang actions and of IsWallAhead.
constexpr float kWallTestNormal = 0.4f;
// Polygon name flags read here.
constexpr int32_t kFlagNoHang = 2;
constexpr int32_t kFlagNoAutoHang = 4;
// Probe below a standing character for the floor it stands on.
constexpr float kFloorBelowProbe = 200.0f;
// Quick-hang search radius, wider early in a fall.
constexpr float kQuickHangReach = 120.0f;
constexpr float kQuickHangReachEarly = 140.0f;
constexpr float kQuickHangEarlyTime = 0.5f;
constexpr float kQuickHangRaise = 25.0f;
// How far in front of the character the hang-in-front probe starts.
constexpr float kFrontProbeAhead = 40.0f;
// Input blocked after an auto hang.
constexpr float kAutoHangInputBlock = 0.2f;
// Life state of a dead character.
constexpr int32_t kLifeDead = 4;

// Where the segment crosses the polygon's plane (the plane, not the triangle:
// an edge's hang point lies beyond its top polygon).
bool CrossPlane(const CScenarioPoly& polygon, const CVector3D& vStart, const CVector3D& vEnd, CVector3D& vHit) {
    const CVector3D& n = polygon.GetPlane().m_vNormal;
    const float fD = polygon.GetPlane().m_fD;
    const CVector3D vSpan = vEnd - vStart;
    const float fDenominator = n.Dot(vSpan);
    if (fDenominator == 0.0f) return false;
    const float fT = -(n.Dot(vStart) + fD) / fDenominator;
    if (fT < 0.0f || fT > 1.0f) return false;
    vHit = vStart + vSpan * fT;
    return true;
}

float Sign(float f) { return f > 0.0f ? 1.0f : -1.0f; }

}  // namespace

bool CPlayerMovement::FindEdge(const CVector3D& vProbe, const CVector3D& vDirection, CVector3D& vEdgeTop,
                               CVector3D& vWallNormal, CVector3D& vHangPoint, CScenarioPoly*& pWall,
                               CScenarioPoly*& pTop) const {
    pWall = nullptr;
    pTop = nullptr;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = m_pOwner->GetScenario();
    // Outside a scenario there is no edge.
    if (pScenario == nullptr) return false;
    const float fRadius = m_pOwner->GetRadius();
    CScenario::TPolyList touched;
    if (pScenario->CollectTouching(vProbe, 1.05f * fRadius, m_pOwner->GetScenarioMask(), touched) < 2) return false;
    for (CScenarioPoly* pPolygon : touched) {
        const CVector3D& n = pPolygon->GetPlane().m_vNormal;
        if (n.y > kTopNormal) pTop = pPolygon;
        if (std::fabs(n.x) > kEdgeWallNormal && (-n).Dot(vDirection) >= 0.0f) pWall = pPolygon;
    }
    // Both a top and a wall make an edge.
    if (pTop == nullptr || pWall == nullptr) return false;
    CVector3D vWallHit;
    const CVector3D vReach = vDirection * (2.0f * fRadius);
    if (!CrossPlane(*pWall, vProbe - vReach, vProbe + vReach, vWallHit)) return false;
    vWallNormal = pWall->GetPlane().m_vNormal;
    vHangPoint = vWallHit + vWallNormal * fRadius;
    const CVector3D vDrop(0.0f, 3.0f * fRadius, 0.0f);
    if (!CrossPlane(*pTop, vHangPoint + vDrop, vHangPoint - vDrop, vEdgeTop)) return false;
    const int32_t iMask = m_pOwner->GetScenarioMask();
    if (pScenario->SphereTest(vEdgeTop + vDirection * fRadius, fRadius, iMask, nullptr, nullptr) == nullptr)
        return false;
    // The corner above the edge must be solid and the hang point free.
    if (pScenario->SphereTest(vHangPoint, 0.5f * fRadius, iMask, nullptr, nullptr) != nullptr) return false;
    return true;
}

bool CPlayerMovement::IsClearBelowEdge(const CVector3D& vEdgeTop) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Outside a scenario there is nothing to meet.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return true;  // outside a scenario
    const CVector3D vEnd = vEdgeTop - CVector3D(0.0f, m_fHangProbeLength, 0.0f);
    return pScenario->SegmentTest(vEdgeTop, vEnd, m_pOwner->GetScenarioMask(), false, nullptr, nullptr) == nullptr;
}

bool CPlayerMovement::FindEdgeBelow(const CVector3D& vPoint, CVector3D& vEdgeTop, CVector3D& vWallNormal) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Outside a scenario there is nothing to meet.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const float fRadius = m_pOwner->GetRadius();
    const int32_t iMask = m_pOwner->GetScenarioMask();
    const CVector3D vDown(0.0f, kFloorBelowProbe, 0.0f);
    CVector3D vFloor;
    if (pScenario->SegmentTest(vPoint, vPoint - vDown, iMask, true, &vFloor, nullptr) == nullptr) {
        const CVector3D vBack = vPoint - m_vFacingDirection * fRadius;
        // No floor under the point or behind it.
        if (pScenario->SegmentTest(vBack, vBack - vDown, iMask, true, &vFloor, nullptr) == nullptr) return false;
    }
    const CVector3D vProbe = vFloor - CVector3D(0.0f, 0.5f * fRadius, 0.0f);
    CVector3D vHang;
    CScenarioPoly* pWall = nullptr;
    CScenarioPoly* pTop = nullptr;
    if (FindEdge(vProbe, m_vFacingDirection, vEdgeTop, vWallNormal, vHang, pWall, pTop) &&
        (pWall->GetFlags() & kFlagNoHang) == 0 && (pTop->GetFlags() & kFlagNoHang) == 0 && IsClearBelowEdge(vEdgeTop)) {
        return true;
    }
    return FindEdge(vProbe, -m_vFacingDirection, vEdgeTop, vWallNormal, vHang, pWall, pTop) &&
           IsClearBelowEdge(vEdgeTop);
}

bool CPlayerMovement::IsWallAhead() const { return IsWallAlong(m_vPreviousPosition, m_vFacingDirection, 2.0f); }

bool CPlayerMovement::IsWallAlong(const CVector3D& vFrom, const CVector3D& vDirection, float fRadii) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Outside a scenario there is nothing to meet.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const CVector3D vEnd = vFrom + vDirection * (fRadii * m_pOwner->GetRadius());
    return pScenario->SegmentTestWall(vFrom, vEnd, m_pOwner->GetScenarioMask(), kWallTestNormal, nullptr, nullptr) !=
           nullptr;
}

void CPlayerMovement::SetQuickHangPoint(CComponent* pPoint) {
    CComponent* pHeld = GetQuickHangPoint();
    if (pHeld == pPoint) return;
    if (CQuickHangComponent* pReleased = CQuickHangComponent::From(pHeld)) pReleased->OnUnhang();
    m_QuickHangPoint.Assign(pPoint != nullptr ? pPoint->GetWeakRefTarget() : nullptr);
    if (CQuickHangComponent* pTaken = CQuickHangComponent::From(pPoint)) pTaken->OnHang();
}

bool CPlayerMovement::CanGrabNow() const {
    if (m_fHangTimer > 0.0f || !m_bAirborne || m_vImpulseVelocity.y > 0.0f) return false;
    if (IsAnimHanging() || IsInSlowFallTrack() || IsIgnoringHang() || m_bPanicFall) return false;
    const CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE));
    if (pLife != nullptr && pLife->GetLifeState() == kLifeDead) return false;
    const CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_ATTACK));
    // No player attack component: nothing forbids the hang.
    return pAttack == nullptr || pAttack->IsHangAllowed();
}

void CPlayerMovement::ReanchorAfterGrab() {
    SnapshotPosition();
    m_bDoubleJumpSpent = false;
}

bool CPlayerMovement::TryGrabEdge(CVector3D& vPosition) {
    if (!CanGrabNow()) {
        SetQuickHangPoint(nullptr);
        return false;
    }
    CScenario* pScenario = m_pOwner->GetScenario();
    const float fRadius = m_pOwner->GetRadius();
    CVector3D vEdgeTop, vWallNormal, vHang;
    CScenarioPoly* pWall = nullptr;
    CScenarioPoly* pTop = nullptr;
    bool bQuickHangFirst = false;
    if (m_bDeepDrop) {
        const CVector3D vBehind = vPosition - m_vFacingDirection * (1.2f * fRadius);
        if (FindEdge(vBehind, -m_vFacingDirection, vEdgeTop, vWallNormal, vHang, pWall, pTop)) {
            if (!m_bAutoHangMarked &&
                GetFloorDistanceBelow(vPosition, 2.0f * m_fDistNotToAutoHang) < m_fDistNotToAutoHang) {
                m_bDeepDrop = false;
            } else if (pScenario != nullptr && pScenario->FindQuickHangAt(vPosition, kQuickHangReach) != nullptr) {
                bQuickHangFirst = true;
            } else if (((pWall->GetFlags() | pTop->GetFlags()) & kFlagNoAutoHang) == 0) {
                vPosition = CVector3D(vHang.x, vEdgeTop.y - m_fEdgeHangOffset, vHang.z);
                m_vFacingDirection = -m_vFacingDirection;
                m_vMoveDirection = -m_vMoveDirection;
                m_vImpulseVelocity = CVector3D();
                m_bFromWallJump = false;
                RequestAction(IsWallAlong(vPosition, m_vFacingDirection, 4.0f) ? "autohanginitcol" : "autohanginit",
                              true);
                BlockInputActions(kAutoHangInputBlock);
                FinishEdgeGrab(pTop);
                return true;
            }
        }
    }
    if (!bQuickHangFirst) {
        const CVector3D vProbe =
            vPosition + CVector3D(kFrontProbeAhead * m_vFacingDirection.x, m_fEdgeHangOffset, 0.0f);
        if (FindEdge(vProbe, m_vFacingDirection, vEdgeTop, vWallNormal, vHang, pWall, pTop) &&
            ((pWall->GetFlags() | pTop->GetFlags()) & kFlagNoHang) == 0 && IsClearBelowEdge(vEdgeTop)) {
            vPosition = CVector3D(vHang.x, vEdgeTop.y - m_fEdgeHangOffset, vHang.z);
            m_vImpulseVelocity = CVector3D();
            m_bFromWallJump = false;
            RequestAction(IsWallAlong(vPosition, m_vFacingDirection, 2.0f) ? "hanginitcol" : "hanginit", true);
            FinishEdgeGrab(pTop);
            return true;
        }
    }
    const float fReach =
        m_vImpulseVelocity.y < 0.0f && m_fTimeOnAir < kQuickHangEarlyTime ? kQuickHangReachEarly : kQuickHangReach;
    CEntity* pHolder = pScenario != nullptr ? pScenario->FindQuickHangAt(vPosition, fReach) : nullptr;
    CComponent* pPoint = pHolder != nullptr ? QuickHangOf(pHolder) : nullptr;
    if (pPoint == nullptr) {
        SetQuickHangPoint(nullptr);
        return false;
    }
    vPosition = pHolder->GetPosition() + CVector3D(0.0f, kQuickHangRaise, 0.0f);
    m_vImpulseVelocity = CVector3D();
    m_bFromWallJump = false;
    RequestAction("quickhanginit", true);
    SetQuickHangPoint(pPoint);
    const float fFacing = CQuickHangComponent::From(pPoint)->GetHangSide();
    m_vFacingDirection = CVector3D(fFacing, 0.0f, 0.0f);
    m_bDeepDrop = false;
    ReanchorAfterGrab();
    return true;
}

void CPlayerMovement::FinishEdgeGrab(CScenarioPoly* pTop) {
    m_bDeepDrop = false;
    AttachToPlatformByName(pTop);
    ReanchorAfterGrab();
    m_bAirborne = false;
}

bool CPlayerMovement::FindHangFromEdge(CVector3D& vEdgeTop, bool& bTurn) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bAirborne) return false;
    CAnimationComponent* pAnimation = GetAnimation();
    // Without an animation there is no relax to hang from.
    if (pAnimation == nullptr || !pAnimation->CurrentActionNameContains("relax")) return false;
    CVector3D vWallNormal;
    if (!FindEdgeBelow(m_vPreviousPosition, vEdgeTop, vWallNormal)) return false;
    CEntity& entity = *m_pOwner;
    const CVector3D vHere = entity.GetPosition();
    const CVector3D vAbove(vEdgeTop.x, vHere.y, vHere.z);
    const CVector3D vBelow(vEdgeTop.x, vEdgeTop.y - m_fEdgeHangOffset, vHere.z);
    // The way down runs one radius out from the ledge's wall: its side rays are kept half a
    // radius out, or the one along the wall would always touch it.
    if (!IsScenarioPathClearWithRadius(vBelow, vAbove, entity, 0.5f * entity.GetRadius()) ||
        !IsScenarioPathClear(vAbove, vHere, entity, nullptr))
        return false;
    if (m_pFloorPolygon != nullptr && (m_pFloorPolygon->GetFlags() & kFlagNoAutoHang) != 0) return false;
    const float fToEdge = vEdgeTop.x - vHere.x;
    bTurn = fToEdge != 0.0f && Sign(fToEdge) == Sign(m_vFacingDirection.x) && m_vFacingDirection.x != 0.0f;
    return true;
}

void CPlayerMovement::TryHangFromEdge() {
    CVector3D vEdgeTop;
    bool bTurn = false;
    if (!FindHangFromEdge(vEdgeTop, bTurn)) return;
    if (bTurn) {
        RequestAction("hangfromedgeturn", true);
        m_vFacingDirection = -m_vFacingDirection;
    } else {
        RequestAction("hangfromedge", true);
    }
    CEntity& entity = *m_pOwner;
    const float fRadius = entity.GetRadius();
    const CVector3D vPlace(m_vPreviousPosition.x - 2.01f * fRadius * m_vFacingDirection.x,
                           vEdgeTop.y - m_fEdgeHangOffset, m_vPreviousPosition.z);
    entity.SetPosition(false, vPlace);
    m_vPreviousPosition = vPlace;
    auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION));
    if (pInterpolation != nullptr) pInterpolation->SetVisualPosition(vPlace);
    CVector3D vAngles = entity.GetDirection();
    vAngles.y = std::atan2(m_vFacingDirection.x, m_vFacingDirection.z);
    vAngles = base::math::WrapAngles(vAngles);
    m_vPreviousDirection = vAngles;
    entity.SetDirection(vAngles);
    if (pInterpolation != nullptr) pInterpolation->SetVisualRotation(vAngles);
}

// The automatic edge grab of the ground path; its preconditions hold only in the air.
bool CPlayerMovement::CheckEdgesOnGround(CVector3D& vPosition) { return TryGrabEdge(vPosition); }
