// CDynamicCameraCtrl: the velocity-led framing.
#include "game/components/camera/controllers/DynamicCameraCtrl.h"

#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/CameraEntityQueries.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"

using base::global::CGlobalRntStringsMng;
using base::math::CVector3D;

// Turns the followed entity's position and frame velocity into a camera position, a look point and
// the direction between them. UpdateDesired picks the motion source, caps its speed, chooses one
// framing (swimming, attacking, airborne, still or moving) and adds the component's offsets last.
// The result is also copied into the stored pair, which the fixed mode replays and which
// SetPosition and SetDirection overwrite.
DEFINE_TYPE(CDynamicCameraCtrl) {
    TYPE_VAR(m_bFixed, 'b', true);
    TYPE_VAR(m_bLookDownOnJump, 'b', true);
}

namespace {

// The type is checked before the static cast, so a component of another kind under that name gives
// null. Null entities are accepted because UpdateDesired passes the used object in without testing
// it.
CMovementComponent* FindMovement(CEntity* pEntity) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    // No target: no movement.
    if (pEntity == nullptr) return nullptr;
    CComponent* p = pEntity->GetComponentByName(pKeys->m_sMOVEMENT.CStr());
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
}

}  // namespace

void CDynamicCameraCtrl::ApplyDefaults() {
    CCameraCtrl::ApplyDefaults();
    m_fSafeZonePctX = 0.8f;
    m_fSafeZonePctY = 0.5f;
}

// The stored copy matters while m_bFixed is set: UpdateDesired would otherwise pull the camera
// back to the older stored position.
void CDynamicCameraCtrl::SetPosition(const CVector3D& vPosition) {
    CCameraCtrl::SetPosition(vPosition);
    m_vStoredPos = vPosition;
}

void CDynamicCameraCtrl::SetDirection(const CVector3D& vDirection) {
    CCameraCtrl::SetDirection(vDirection);
    m_vStoredDir = vDirection;
}

void CDynamicCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    // A controller not made by a camera component has nothing to follow.
    CCameraComponent* pComponent = GetComponent();
    if (pComponent == nullptr) return;  // a controller made outside a camera component has none
    // The order of the five floats is fixed: extra distance along z, then the horizontal and
    // vertical shift of the look point, then the same two shifts for the camera.
    const float* pOffsets = pComponent->GetCurrentOffsets();
    const float fExtraZ = pOffsets[0];
    const float fPovH = pOffsets[1];
    const float fPovV = pOffsets[2];
    const float fOffH = pOffsets[3];
    const float fOffV = pOffsets[4];
    const bool bRelative = pComponent->m_bRelativeToDirection;

    // Tested before the target is looked up, so a held camera needs no target. m_vLookAt keeps its
    // last value on this path.
    if (m_bFixed) {
        m_vDesiredPos = m_vStoredPos;
        m_vDesiredDir = m_vStoredDir;
        m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
        return;
    }
    // No target to follow: the camera stays.
    CEntity* pTarget = pComponent->GetTargetEntity();
    if (pTarget == nullptr) return;  // no target at the moment

    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    const CVector3D vTarget = pTarget->GetPosition();
    CVector3D vVelocity;
    float fSpeed = 0.0f;
    // With +x as the facing, the horizontal offsets apply unscaled; this stays so unless bRelative
    // is set and a movement supplies another facing.
    CVector3D vFacing(1.0f, 0.0f, 0.0f);
    CMovementComponent* pMovement = FindMovement(pTarget);
    if (pMovement != nullptr) {
        // The speed of the frame velocity: the movement's commanded speed is the stick's
        // magnitude for the player (never above 1), no measure of how fast it goes.
        vVelocity = pMovement->GetFrameVelocity();
        fSpeed = vVelocity.Length();
        if (bRelative) vFacing = pMovement->GetFacingDirection();
    }
    // A used smart object that moves carries the camera with it.
    const CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(pTarget);
    CEntity* pUsed = pUser != nullptr ? pUser->GetUsedObject() : nullptr;
    // The used object's velocity replaces the target's even when it is zero, so riding something
    // at rest counts as standing still. The facing is reset too, so the target's own facing does
    // not linger.
    if (CMovementComponent* pUsedMovement = FindMovement(pUsed)) {
        vVelocity = pUsedMovement->GetFrameVelocity();
        fSpeed = vVelocity.Length();
        vFacing = CVector3D(1.0f, 0.0f, 0.0f);
        if (bRelative && vVelocity.SquaredLength() > 0.0f) vFacing = vVelocity.GetNormalized();
    }
    // Just the x part of the facing scales the horizontal offsets: an offset of 300 becomes -300
    // when facing -x and 0 when facing along z.
    const float hx = vFacing.x * fOffH;
    const float px = vFacing.x * fPovH;
    // The cap shortens the vector but keeps its direction: (1200, 0, 1600) has length 2000 and
    // becomes (480, 0, 640).
    if (fSpeed > kMaxSpeed) {
        fSpeed = kMaxSpeed;
        if (vVelocity.SquaredLength() > 0.0f) vVelocity = vVelocity.GetNormalized() * kMaxSpeed;
    }
    // The look point leads by the whole velocity and the camera by half, which turns the view
    // towards the motion: at 400 along x the camera shifts 200 and the look point 400.
    float fp = 0.5f;
    float fl = 1.0f;
    // This track key removes the velocity and attack leads; the offsets read from the component
    // still apply.
    if (pTarget->GetCharClass<CTypedObject>() != nullptr && camera::GetAnimation(pTarget) != nullptr &&
        camera::GetTrackKey(pTarget, "Ignore Dynamic Camera Offsets") != nullptr) {
        fp = 0.0f;
        fl = 0.0f;
    }

    // A movement that is no player movement neither swims nor jumps here.
    CPlayerMovement* pPlayer = CPlayerMovement::From(pMovement);
    auto still = [&](CVector3D& P, CVector3D& L) {
        P = CVector3D(vTarget.x, vTarget.y, vTarget.z + m_fCloseDistance + fExtraZ);
        L = vTarget;
    };
    auto moving = [&](CVector3D& P, CVector3D& L) {
        P = CVector3D(vTarget.x + fp * vVelocity.x, vTarget.y, vTarget.z + fp * vVelocity.z + m_fFarDistance + fExtraZ);
        L = CVector3D(vTarget.x + fl * vVelocity.x, vTarget.y, vTarget.z + fl * vVelocity.z);
    };
    CVector3D P;
    CVector3D L;
    bool bVerticalOffset = true;
    const CAttackComponent* pAttack = CAttackComponent::From(pTarget->GetComponentByName(pKeys->m_sATTACK.CStr()));
    // The order of these branches is the priority: a swimmer that attacks keeps the swimming
    // framing.
    if (pPlayer != nullptr && (pPlayer->IsSwimming() || pPlayer->IsDiving())) {
        CScenario* pScenario = pTarget->GetScenario();
        const bool bTouches =
            pScenario != nullptr && pScenario->SphereTest(vTarget, kSwimTouchScale * pTarget->GetRadius(),
                                                          pTarget->GetScenarioMask(), nullptr, nullptr) != nullptr;
        if (bTouches || fSpeed < kStillSpeed) {
            still(P, L);
        } else {
            moving(P, L);
        }
    } else if (pAttack != nullptr && pAttack->IsAttackRunning()) {
        // The attack lead follows the facing, not the velocity, so an attacker standing still is
        // framed ahead as well.
        const CVector3D D = vFacing * kAttackLead;
        P = CVector3D(vTarget.x + fp * D.x, vTarget.y + fp * D.y,
                      vTarget.z + fp * D.z + m_fFarDistance + fExtraZ + kAttackExtraDistance);
        // With fp at 0.5 the look point sinks by the full vertical speed, whether rising or
        // falling; with fp at 0 it does not sink.
        L = CVector3D(vTarget.x + fl * D.x, vTarget.y + fl * D.y - 2.0f * fp * std::fabs(vVelocity.y),
                      vTarget.z + fl * D.z);
    } else if (m_bLookDownOnJump && pPlayer != nullptr && pPlayer->IsInFreeAir()) {
        P = CVector3D(vTarget.x + fp * vVelocity.x, vTarget.y, vTarget.z + fp * vVelocity.z + m_fFarDistance + fExtraZ);
        // Starting at the target leaves a usable look point if the floor search writes nothing.
        CVector3D G = vTarget;
        camera::FindFloorBelow(pTarget, vTarget, kFloorSearch, G);
        // A floor 4000 below is looked at as if it were 1500 below, which limits how steeply the
        // camera tilts.
        if ((G - vTarget).Length() > kMaxFloorDrop) G.y = vTarget.y - kMaxFloorDrop;
        L = CVector3D(G.x + fl * vVelocity.x, G.y, G.z + fl * vVelocity.z);
        bVerticalOffset = false;
    } else if (fSpeed < kStillSpeed) {
        still(P, L);
    } else {
        moving(P, L);
    }
    m_vDesiredPos = CVector3D(P.x + hx, P.y + (bVerticalOffset ? fOffV : 0.0f), P.z);
    m_vLookAt = L + CVector3D(px, fPovV, 0.0f);
    // Taken after both offsets, so they turn the view as well as shift it. Coinciding points leave
    // a zero direction instead of dividing by zero.
    CVector3D vDir = m_vLookAt - m_vDesiredPos;
    if (vDir.SquaredLength() > 0.0f) vDir.Normalize();
    m_vDesiredDir = vDir;
    m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
    m_vStoredPos = m_vDesiredPos;
    m_vStoredDir = m_vDesiredDir;
}
