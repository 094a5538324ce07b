// The game's answers to the entity's motion calls.
#include "game/components/movement/motion/GameEntityMotion.h"

#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"

using base::math::CVector3D;

namespace {

// The component as an input component, or null.
CInputComponent* AsInput(CComponent* p) {
    // The class check comes before the cast, so a component of another class gives null instead of
    // a wrongly typed pointer.
    return CTypedObject::IsA(p, CInputComponent::GetStaticType()) ? static_cast<CInputComponent*>(p) : nullptr;
}

}  // namespace

// The entity hands over the components it has; one it lacks (null, or of another class) gives the
// empty answer.

bool CGameEntityMotion::FindFloorBelow(CComponent* pMovement, const CVector3D& vPoint, float fDistance,
                                       CVector3D& vOut) {
    CMovementComponent* p = CMovementComponent::From(pMovement);
    if (p == nullptr) return false;  // not an input component
    bool bFound = false;
    CVector3D vFloor;
    // The floor goes into a local first, so vOut keeps the caller's value when no floor is found.
    p->ProjectToFloor(vFloor, vPoint, fDistance, bFound);
    if (bFound) vOut = vFloor;
    return bFound;
}

// Overwrites the previous position as well as clearing velocity and speed. CInterpolationComponent
// blends from its driver's previous position, so a stale one would make the model slide in from
// the old place after a jump. The entity's own position is not set here.
void CGameEntityMotion::PlaceMovement(CComponent* pMovement, const CVector3D& vPosition) {
    if (CMovementComponent* p = CMovementComponent::From(pMovement)) {
        p->m_vPreviousPosition = vPosition;
        p->SetVelocity(CVector3D());
        p->SetSpeed(0.0f);
    }
}

// The angles become the previous direction, from which CInterpolationComponent::Update starts its
// rotation blend when this movement is the driver. The facing vector is handed over separately and
// is not derived from the angles here.
void CGameEntityMotion::SetMovementDirection(CComponent* pMovement, const CVector3D& vAngles,
                                             const CVector3D& vFacing) {
    if (CMovementComponent* p = CMovementComponent::From(pMovement)) {
        p->m_vPreviousDirection = vAngles;
        p->SetFacingDirection(vFacing);
    }
}

// The zero vector stands for a missing movement too, so a caller cannot tell that case from an
// entity standing still.
CVector3D CGameEntityMotion::GetMovementVelocity(CComponent* pMovement) {
    const CMovementComponent* p = CMovementComponent::From(pMovement);
    return p != nullptr ? p->GetFrameVelocity() : CVector3D();
}

void CGameEntityMotion::StopMovement(CComponent* pMovement, bool bFlag) {
    if (CMovementComponent* p = CMovementComponent::From(pMovement)) p->ResetState(bFlag);
}

void CGameEntityMotion::ResetMotion(CComponent* pMovement) {
    if (CPlayerMovement* p = CPlayerMovement::From(pMovement)) p->ResetMotion();
}

// Looks at the impulse velocity alone, not at the frame velocity. The test is strict, so a
// vertical impulse of exactly 0 does not count as rising.
bool CGameEntityMotion::IsMovementRising(CComponent* pMovement) {
    const CMovementComponent* p = CMovementComponent::From(pMovement);
    return p != nullptr && p->GetImpulseVelocity().y > 0.0f;
}

bool CGameEntityMotion::IsInterpolationEnabled(CComponent* pInterpolation) {
    const CInterpolationComponent* p = CInterpolationComponent::From(pInterpolation);
    return p != nullptr && p->IsEnabled();
}

// Returns the visual position whether or not the component is enabled; a caller that cares asks
// IsInterpolationEnabled as well. On false vOut is left as it was.
bool CGameEntityMotion::GetInterpolatedPosition(CComponent* pInterpolation, CVector3D& vOut) {
    const CInterpolationComponent* p = CInterpolationComponent::From(pInterpolation);
    if (p == nullptr) return false;  // no movement component
    vOut = p->GetVisualPosition();
    return true;
}

// Writes the visual position without touching the mode or its timer. The next interpolation update
// works on from there: easing starts at this value, while snapping replaces it with the entity's
// target.
void CGameEntityMotion::SetInterpolatedPosition(CComponent* pInterpolation, const CVector3D& vPosition) {
    if (CInterpolationComponent* p = CInterpolationComponent::From(pInterpolation)) p->SetVisualPosition(vPosition);
}

// The rotation counterpart: an easing rotation continues from these angles, a snapping one
// replaces them at the next update.
void CGameEntityMotion::SetInterpolationRotation(CComponent* pInterpolation, const CVector3D& vAngles) {
    if (CInterpolationComponent* p = CInterpolationComponent::From(pInterpolation)) p->SetVisualRotation(vAngles);
}

void CGameEntityMotion::SetScenarioCollisionPosition(CComponent* pCollision, const CVector3D& vPosition) {
    if (CScenarioCollisionComponent* p = CScenarioCollisionComponent::From(pCollision))
        p->SetPosition(vPosition, false);
}

void CGameEntityMotion::SetScenarioCollisionDirection(CComponent* pCollision, const CVector3D& vAngles) {
    if (CScenarioCollisionComponent* p = CScenarioCollisionComponent::From(pCollision)) p->SetRotation(vAngles);
}

// Takes a facing vector, where the scenario collision call above takes angles.
void CGameEntityMotion::SetNavigationFacing(CComponent* pNavigation, const CVector3D& vFacing) {
    if (CAINavigationComponent* p = CAINavigationComponent::From(pNavigation)) p->SetFacing(vFacing);
}

void CGameEntityMotion::ResetInputState(CComponent* pInput) {
    if (CInputComponent* p = AsInput(pInput)) p->ResetInputState();
}

void CGameEntityMotion::SetInputPauseTime(CComponent* pInput, float fSeconds) {
    if (CInputComponent* p = AsInput(pInput)) p->SetSuspendTime(fSeconds);
}

// Null for a component that is not an input; otherwise the result of GetMovement is passed on
// unchecked.
CComponent* CGameEntityMotion::GetInputMovement(CComponent* pInput) {
    CInputComponent* p = AsInput(pInput);
    return p != nullptr ? p->GetMovement() : nullptr;
}

// Carries no position: it only tells the magic component to bring its spirits into line, so it
// belongs after the owner's position has been changed.
void CGameEntityMotion::OnOwnerMoved(CComponent* pMagic) {
    if (CMagicComponent* p = CMagicComponent::From(pMagic)) p->SyncSpiritPositions();
}
