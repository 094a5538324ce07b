// CPlayerMovement: the magnetic field: the grab of a magnetic surface, the flight
// to it, the walk below it, the hop to a nearby surface, the release and the
// effect that shows the nearest magnetic volume.
#include <algorithm>
#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;

// Static, so all instances share one value. The sign is the direction along x, and it is zeroed on
// attaching, on looking down and on release.
float CPlayerMovement::ms_fMagneticWalkSpeed = 0.0f;

namespace {

// These are indices into m_afMagneticDistances, so their order must stay that of the array's
// entries.
enum EMagneticDistance : int32_t { kReach, kProbeHeight, kProbeRadius, kSlowWalk, kFastWalk, kWalkDeceleration };

// A hop target counts only this near (x and y).
constexpr float kHopReach = 700.0f;
// The stick must lean this far for a hop.
constexpr float kHopStick = 0.5f;
// The target point moves this far toward the surface's centre.
constexpr float kTargetInset = 10.0f;
// Walking: the stick's lean, the fast walk's speed share, the probe's step share.
constexpr float kWalkStick = 0.3f;
constexpr float kFastWalkInput = 0.5f;
constexpr float kWalkProbeShare = 0.1f;
// The look-down stick and the walk speed that plays the walk.
constexpr float kLookDownStick = -0.7f;
constexpr float kWalkActionSpeed = 100.0f;
// The effect's point above the player and its volume test radius.
constexpr float kEffectRaise = 300.0f;
constexpr float kEffectDepth = 50.0f;
constexpr float kEffectVolumeRadius = 500.0f;

float Sign(float f) { return f > 0.0f ? 1.0f : (f < 0.0f ? -1.0f : 0.0f); }

CVector3D Centre(const CScenarioPoly& polygon) {
    return (polygon.GetA() + polygon.GetB() + polygon.GetC()) * (1.0f / 3.0f);
}

float DistanceXY(const CVector3D& a, const CVector3D& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Only the yaw is filled: facing positive x gives pi/2, facing negative x gives -pi/2.
// TryReactFromStick relies on that sign to tell forward from backward.
CVector3D FacingAngles(const CVector3D& vFacing) {
    return base::math::WrapAngles(CVector3D(0.0f, std::atan2(vFacing.x, vFacing.z), 0.0f));
}

// On each axis the gap is 0 while the centre lies within the box's range, otherwise the distance
// to the nearer side: x 10 against 100 to 200 gives 90. Comparing squares avoids a root, and
// touching counts as meeting.
bool SphereMeetsBox(const CVector3D& vCentre, float fRadius, const CVector3D& vMin, const CVector3D& vMax) {
    const float dx = std::max({vMin.x - vCentre.x, 0.0f, vCentre.x - vMax.x});
    const float dy = std::max({vMin.y - vCentre.y, 0.0f, vCentre.y - vMax.y});
    const float dz = std::max({vMin.z - vCentre.z, 0.0f, vCentre.z - vMax.z});
    return dx * dx + dy * dy + dz * dz <= fRadius * fRadius;
}

}  // namespace

bool CPlayerMovement::HasMagneticRailsItem() const {
    const CInventoryComponent* pInventory = CInventoryComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_INVENTORY));
    return pInventory != nullptr && pInventory->GetItemAmount(CRntString("ITEM_MAGNETIC_RAILS")) > 0.0f;
}

// Starts the flight to a surface, both from outside the field and as a hop between surfaces. The
// search comes first and nothing is changed until it succeeds, so a failed call leaves the present
// hold intact.
bool CPlayerMovement::TryMagneticGrab() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (!HasMagneticRailsItem() || IsAnimSwinging()) return false;
    CVector3D vTarget;
    CScenarioPoly* pSurface = nullptr;
    if (IsAnimInMagneticField()) {
        // With the stick near the middle the surface stays null and the call fails, which keeps
        // the player on the surface already held.
        if (std::fabs(m_fAnalogInputValueX) > kHopStick) pSurface = FindMagneticHopTarget(vTarget);
    } else {
        pSurface = FindMagneticTargetAhead(vTarget);
    }
    if (pSurface == nullptr) return false;  // no magnetic surface

    m_iMagneticState = 0;
    m_bMagneticHopTarget = false;
    DetachFromPlatform(false);
    // Must come before the grab's own requests: DropFromRope asks for "fallinit" and sets an
    // impulse, and "magneticinit" has to be the later request.
    if (IsOnRope()) DropFromRope();
    m_bFromWallJump = false;
    m_fMagneticApproachTime = 0.0f;
    m_pMagneticSurface = pSurface;
    // Stage 0 hands the next updates to UpdateMagneticApproach, which works from the start, target
    // and elapsed time set here; the three belong together.
    m_iMagneticStage = 0;
    m_vMagneticTarget = vTarget;
    m_vMagneticStart = m_pOwner->GetPosition();
    RequestAction("magneticinit", true);
    SnapshotPosition();

    // A target straight above keeps the old facing. Sign would return 0 for it and leave a facing
    // vector without length.
    if (vTarget.x != m_vPreviousPosition.x) {
        m_vFacingDirection = CVector3D(Sign(vTarget.x - m_vPreviousPosition.x), 0.0f, 0.0f);
        m_vMoveDirection = m_vFacingDirection;
    }
    m_pOwner->SetDirection(FacingAngles(m_vFacingDirection));
    if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
        pInterpolation->m_iPositionType = CInterpolationComponent::E_TYPE_BLEND;
    }
    CallOwnScript("OnMagneticFieldGrab");
    return true;
}

// Tries a slanted line ahead and up first, then one straight up. The target may already be written
// when a blocked path makes the result null, so it counts only with a surface returned.
CScenarioPoly* CPlayerMovement::FindMagneticTargetAhead(CVector3D& vTarget) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return nullptr;  // outside a scenario
    const CVector3D vPosition = entity.GetPosition();
    const CVector3D vRaise(0.0f, m_afMagneticDistances[kProbeHeight], 0.0f);
    // The look ahead grows with the frame speed up to the set reach: speed 20 with a reach of 50
    // looks 20 ahead.
    const float fReach = std::min(m_fFrameSpeed, m_afMagneticDistances[kReach]);
    const float fRadius = entity.GetRadius();

    CVector3D vHit;
    CScenarioPoly* pSurface =
        pScenario->SegmentTestMagnetic(vPosition, vPosition + m_vMoveDirection * fReach + vRaise, &vHit);
    if (pSurface != nullptr) {
        vTarget = vHit;
        // The hit may lie right at the surface's border, so the target moves inward: hit x 100
        // with the centre at 250 gives 110.
        vTarget.x += Centre(*pSurface).x > vHit.x ? kTargetInset : -kTargetInset;
    } else {
        pSurface = pScenario->SegmentTestMagnetic(vPosition, vPosition + vRaise, &vHit);
        if (pSurface == nullptr) return nullptr;  // no magnetic surface
        vTarget = vHit;
    }
    // Moves the target off the surface by two radii along the normal's y. For a ceiling with
    // normal y -1 and a radius of 40, a hit at height 500 gives 420.
    vTarget.y += 2.0f * fRadius * pSurface->GetPlane().m_vNormal.y;
    // The target keeps the player's own depth, so the flight runs in the x and y plane.
    vTarget.z = vPosition.z;
    if (!IsScenarioPathClear(vTarget, vPosition, entity, nullptr)) return nullptr;
    return pSurface;
}

CScenarioPoly* CPlayerMovement::FindMagneticHopTarget(CVector3D& vTarget) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return nullptr;  // outside a scenario
    const CVector3D vPosition = entity.GetPosition();
    // Only this one candidate is examined; if it fails a test below, no other surface is tried.
    CScenarioPoly* pFound = pScenario->FindNearestMagneticPolygon(vPosition, m_pMagneticSurface);
    if (pFound == nullptr || m_pMagneticSurface == nullptr) return nullptr;  // nothing found, or no surface held
    const CVector3D vCentre = Centre(*pFound);
    // Measured to the middle of the surface, not to its nearest edge, and without depth. Exactly
    // 700 is already too far.
    if (DistanceXY(vCentre, vPosition) >= kHopReach) return nullptr;
    if (pFound->IsLinkedTo(m_pMagneticSurface, nullptr)) return nullptr;
    // The clear path is tested between the centres of the two surfaces, not from where the player
    // stands.
    if (!IsScenarioPathClear(vCentre, Centre(*m_pMagneticSurface), entity, nullptr)) return nullptr;
    vTarget = vCentre;
    vTarget.y += 2.0f * entity.GetRadius() * pFound->GetPlane().m_vNormal.y;
    vTarget.z = vPosition.z;
    return pFound;
}

// The approach stores its point in the entity itself, so that position is read back and returned.
// The walk only returns its point and leaves the storing to the caller. When the approach ends,
// the walk begins with the next call.
CVector3D CPlayerMovement::UpdateMagneticField(const CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_iMagneticStage == 0) {
        UpdateMagneticApproach(fStep);
        return m_pOwner->GetPosition();
    }
    if (m_iMagneticStage == 1) return UpdateMagneticWalk(vPosition, fStep);
    return vPosition;
}

void CPlayerMovement::UpdateMagneticApproach(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    // No double jump during the flight; ReleaseMagneticField gives it back.
    m_bDoubleJumpSpent = true;
    m_fMagneticApproachTime += fStep;
    // A distance of 600 at a speed of 1200 would take 0.5 s, so after 0.25 s t is 0.5. With start
    // and target equal, t is 1 and nothing is divided by zero.
    const float fDuration = (m_vMagneticTarget - m_vMagneticStart).Length() / kMagneticApproachSpeed;
    const float t = fDuration > 0.0f ? std::min(m_fMagneticApproachTime / fDuration, 1.0f) : 1.0f;
    // The control point is the exact middle, so the quadratic curve is a straight line covered at
    // even speed: the weights reduce to u for the start and t for the target.
    const CVector3D vControl = (m_vMagneticStart + m_vMagneticTarget) * 0.5f;
    const float u = 1.0f - t;
    const CVector3D vPoint = m_vMagneticStart * (u * u) + vControl * (2.0f * u * t) + m_vMagneticTarget * (t * t);
    entity.StorePosition(vPoint);
    // Coming within one radius is enough to attach, usually before the time is up; the position
    // then snaps the rest of the way to the target.
    if (m_fMagneticApproachTime > fDuration || (vPoint - m_vMagneticTarget).Length() < entity.GetRadius()) {
        // The release delay in UpdateMagneticWalk counts from this moment.
        m_fMagneticAttachTime = GetGameClock();
        RequestAction("magneticrelaxinit", true);
        m_iMagneticStage = 1;
        ms_fMagneticWalkSpeed = 0.0f;
        entity.StorePosition(m_vMagneticTarget);
        // The walk falls back to this point when its probe finds no surface, so it must hold a
        // usable position before the first walk step.
        m_vMagneticLastValid = m_vMagneticTarget;
    }
}

// Sets the speed from the stick, probes for the surface just ahead, then either follows it, stops
// at its edge or lets go. The returned point hangs below the surface.
CVector3D CPlayerMovement::UpdateMagneticWalk(const CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    const float fRadius = entity.GetRadius();
    const float fDir = Sign(m_vMoveDirection.x);
    const float fSide = Sign(m_vFacingDirection.x);

    // A leaning stick sets the full slow or fast speed at once; only stopping is gradual.
    if (std::fabs(m_vMoveDirection.x) > kWalkStick && m_fSpeed > 0.0f) {
        ms_fMagneticWalkSpeed =
            fDir * (m_fSpeed > kFastWalkInput ? m_afMagneticDistances[kFastWalk] : m_afMagneticDistances[kSlowWalk]);
    } else {
        // The clamp at 0 keeps the braking from reversing the walk. With a deceleration of 600 and
        // a step of 1/30 s the drop is 20: -100 becomes -80, and -10 becomes 0.
        const float fDrop = m_afMagneticDistances[kWalkDeceleration] * fStep;
        ms_fMagneticWalkSpeed = ms_fMagneticWalkSpeed > 0.0f ? std::max(ms_fMagneticWalkSpeed - fDrop, 0.0f)
                                                             : std::min(ms_fMagneticWalkSpeed + fDrop, 0.0f);
    }

    // The surface straight above the point: a vertical segment from 2 radii below to 8 above.
    auto probe = [&](const CVector3D& vAt, CVector3D& vHit) -> CScenarioPoly* {
        if (pScenario == nullptr) return nullptr;  // outside a scenario
        return pScenario->SegmentTestMagnetic(vAt - CVector3D(0.0f, 2.0f * fRadius, 0.0f),
                                              vAt + CVector3D(0.0f, 8.0f * fRadius, 0.0f), &vHit);
    };
    // Looks a tenth of the coming step ahead, on the side the player faces: speed 300 at 1/30 s
    // gives 1 unit. At rest the probe is right at the position.
    const CVector3D vStep(fStep * std::fabs(ms_fMagneticWalkSpeed * kWalkProbeShare) * fSide, 0.0f, 0.0f);
    CVector3D vHit;
    CVector3D vNew = vPosition;
    CScenarioPoly* pSurface = probe(vPosition + vStep, vHit);
    if (pSurface != nullptr) {
        m_iMagneticState = 1;
        m_bMagneticHopTarget = false;
        if (std::fabs(fDir) > 0.05f) m_vFacingDirection = CVector3D(fDir, 0.0f, 0.0f);
        // Turns the normal into a signed share of the step. Under a flat ceiling with normal y -1
        // it is 1 facing right and -1 facing left; a slope with -0.8 shortens the step along x to
        // 0.8 of its length.
        float fTangent = pSurface->GetPlane().m_vNormal.y;
        if (m_vFacingDirection.x > 0.0f) fTangent = -fTangent;
        vNew = CVector3D(vHit.x + fStep * std::fabs(ms_fMagneticWalkSpeed) * fTangent, vHit.y - 2.1f * fRadius,
                         vPosition.z);
        entity.SetDirection(FacingAngles(m_vFacingDirection));
        m_pMagneticSurface = pSurface;
        CVector3D vNext;
        // Checks the new point before going there. If no surface lies above it, the step along x
        // is undone and the point kept as the last valid one. A LETFALL surface skips this, so the
        // player may pass the edge and the next probe can miss.
        if (probe(vNew, vNext) == nullptr && pSurface->GetMagneticMode() != CScenarioPoly::E_MAGNETIC_LETFALL) {
            vNew.x = vHit.x;
            m_vMagneticLastValid = vNew;
        }
        SelectMagneticAction(false);
    } else if (m_pMagneticSurface == nullptr ||
               m_pMagneticSurface->GetMagneticMode() != CScenarioPoly::E_MAGNETIC_LETFALL) {
        // Holds the player at the edge. State 2 makes UpdateMagneticEffect look for a hop target,
        // and its flag then changes the action chosen here on a later step.
        vNew = m_vMagneticLastValid;
        SelectMagneticAction(true);
        m_iMagneticState = 2;
    } else {
        CAnimationComponent* pAnim = GetAnimation();
        // Past the edge of a LETFALL surface the player falls once the delay since attaching is
        // over, or at once during "magneticrelaxinit". Otherwise the player stays at the last
        // valid point with input actions blocked.
        if (GetGameClock() - m_fMagneticAttachTime > kMagneticReleaseDelay ||
            (pAnim != nullptr && pAnim->IsCurrentActionName("magneticrelaxinit"))) {
            ReleaseMagneticField();
        } else {
            vNew = m_vMagneticLastValid;
            BlockInputActions(kMagneticReleaseDelay);
        }
    }

    if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
        pInterpolation->m_iPositionType = CInterpolationComponent::E_TYPE_EASE;
        pInterpolation->m_fPositionSpeed = 20.0f;
        pInterpolation->m_fRotationSpeed = 4.0f;
    }
    return vNew;
}

// The first case that fits wins: looking down, coming back from it, leaning toward a hop target at
// the edge, walking, and relaxing as the fallback.
void CPlayerMovement::SelectMagneticAction(bool bAtEdge) {
    CAnimationComponent* pAnim = GetAnimation();
    if (m_fAnalogInputValueY < kLookDownStick) {
        RequestAction("magneticlookdown", true);
        // Looking down stops the walk outright, without the braking used for a released stick.
        ms_fMagneticWalkSpeed = 0.0f;
        return;
    }
    if (pAnim != nullptr && pAnim->CurrentActionNameContains("lookdown")) {
        RequestAction("magneticrelax", true);
        return;
    }
    if (bAtEdge && m_bMagneticHopTarget) {
        RequestAction("magneticrelaxforward", false);
        return;
    }
    // While braking below this speed the player still slides a little but already shows the relax
    // action.
    if (!bAtEdge && std::fabs(ms_fMagneticWalkSpeed) >= kWalkActionSpeed && m_pMagneticSurface != nullptr) {
        // The dot product tells how squarely the move runs into the surface. A flat ceiling gives
        // 0 for a sideways move and plays the plain walk; a normal with x 0.5 gives 0.5, above
        // 0.3, and plays the vertical one.
        const bool bVertical = std::fabs(m_pMagneticSurface->GetPlane().m_vNormal.Dot(m_vMoveDirection)) > kWalkStick;
        RequestAction(bVertical ? "magneticwalkvertical" : "magneticwalk", false);
        return;
    }
    RequestAction("magneticrelax", false);
}

void CPlayerMovement::ReleaseMagneticField() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_bDoubleJumpSpent = false;
    m_bAirDoubleJump = false;
    SnapshotPosition();
    if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
        pInterpolation->m_iPositionType = CInterpolationComponent::E_TYPE_BLEND;
    }
    m_pMagneticSurface = nullptr;
    RequestAction("fallinit", true);
    // The walk speed carries over into the fall, so it must be read before the next line clears
    // it.
    m_vImpulseVelocity = CVector3D(ms_fMagneticWalkSpeed, 0.0f, 0.0f);
    ms_fMagneticWalkSpeed = 0.0f;
    entity.SetDirection(FacingAngles(m_vFacingDirection));
    m_iMagneticState = 0;
    CallOwnScript("OnMagneticFieldRelease");
}

// The state of the walk picks the point and the look: above the player with glow when not walking
// a surface, above the player with sparks while walking, and at the hop target while standing at
// an edge.
void CPlayerMovement::UpdateMagneticEffect() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    engine::items::effect::IEffect* pEffect = m_pCustomMagneticEffect;
    if (pEffect == nullptr) return;  // the model may lack the effect
    CScenario* pScenario = m_pOwner->GetScenario();
    if (!HasMagneticRailsItem() || pScenario == nullptr || pScenario->GetMagneticFields().GetCount() == 0) {
        pEffect->SetVisible(false);
        return;
    }
    const CVector3D vPosition = m_pOwner->GetPosition();
    CVector3D vPoint(vPosition.x, vPosition.y + kEffectRaise, vPosition.z + kEffectDepth);
    float fGlow = 1.0f, fSparks = 0.0f;
    if (m_iMagneticState == 1) {
        fGlow = 0.0f;
        fSparks = 1.0f;
    } else if (m_iMagneticState == 2) {
        CVector3D vTarget;
        if (m_bMagneticHopTarget) {
            // Once a target is found the effect's own position is reused, which spares a new
            // search on each update. Walking on or a new grab clears the flag.
            pEffect->GetWorldPosition(vPoint);
        } else if (FindMagneticHopTarget(vTarget) != nullptr) {
            vPoint = vTarget;
            m_bMagneticHopTarget = true;
        } else {
            // No point of its own: the effect hides.
            pEffect->SetVisible(false);
            return;
        }
    }
    // The volumes only decide whether the effect shows; the first one within reach settles it.
    // Glow and sparks are written only then and keep their old values while hidden.
    for (const CScenario::SMagneticFieldInfo& field : pScenario->GetMagneticFields()) {
        if (!SphereMeetsBox(vPoint, kEffectVolumeRadius, field.m_vMin, field.m_vMax)) continue;
        pEffect->SetPosition(vPoint);
        pEffect->SetVisible(true);
        m_fMagneticGlow = fGlow;
        m_fMagneticSparks = fSparks;
        return;
    }
    pEffect->SetVisible(false);
}
