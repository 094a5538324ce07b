// The movement component's answers to the seams of the layers below it and its
// script method rows.
#include "game/components/movement/motion/MovementSeams.h"

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/motion/MovementScriptMethods.h"
#include "game/components/movement/motion/PlayerInterpolation.h"
#include "game/components/script/ScriptMethods.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityPlacementSeams.h"
#include "game/flow/SGameFlowSeams.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The component as a movement component, or null.
CMovementComponent* AsMovement(CComponent* p) {
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
}

// ---- Placement

bool FindFloorBelow(CComponent* pMovement, const CVector3D& vPoint, float fDistance, CVector3D& vOut) {
    CMovementComponent* p = AsMovement(pMovement);
    if (p == nullptr) return false;
    bool bFound = false;
    CVector3D vFloor;
    p->ProjectToFloor(vFloor, vPoint, fDistance, bFound);
    if (bFound) vOut = vFloor;
    return bFound;
}

void PlaceMovement(CComponent* pMovement, const CVector3D& vPosition) {
    if (CMovementComponent* p = AsMovement(pMovement)) {
        p->m_vPreviousPosition = vPosition;
        p->SetVelocity(CVector3D());
        p->SetSpeed(0.0f);
    }
}

void SetMovementDirection(CComponent* pMovement, const CVector3D& vAngles, const CVector3D& vFacing) {
    if (CMovementComponent* p = AsMovement(pMovement)) {
        p->m_vPreviousDirection = vAngles;
        p->SetFacingDirection(vFacing);
    }
}

CVector3D GetMovementVelocity(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr ? p->GetFrameVelocity() : CVector3D();
}

void StopMovement(CComponent* pMovement, bool bFlag) {
    if (CMovementComponent* p = AsMovement(pMovement)) p->ResetState(bFlag);
}

bool IsMovementRising(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr && p->GetImpulseVelocity().y > 0.0f;
}

// ---- Interpolation

CInterpolationComponent* AsInterpolation(CComponent* p) {
    return CTypedObject::IsA(p, CInterpolationComponent::GetStaticType()) ? static_cast<CInterpolationComponent*>(p)
                                                                           : nullptr;
}
bool IsInterpolationEnabled(CComponent* pInterpolation) {
    const CInterpolationComponent* p = AsInterpolation(pInterpolation);
    return p != nullptr && p->IsEnabled();
}
bool GetInterpolatedPosition(CComponent* pInterpolation, CVector3D& vOut) {
    const CInterpolationComponent* p = AsInterpolation(pInterpolation);
    if (p == nullptr) return false;
    vOut = p->GetVisualPosition();
    return true;
}
void SetInterpolatedPosition(CComponent* pInterpolation, const CVector3D& vPosition) {
    if (CInterpolationComponent* p = AsInterpolation(pInterpolation)) p->SetVisualPosition(vPosition);
}
void SetInterpolationRotation(CComponent* pInterpolation, const CVector3D& vAngles) {
    if (CInterpolationComponent* p = AsInterpolation(pInterpolation)) p->SetVisualRotation(vAngles);
}

// ---- Game flow: a player movement's airborne flag

bool GetPlayerOnAir(CEntity* pEntity, bool& bOnAir) {
    if (pEntity == nullptr) return false;
    CMovementComponent* p = AsMovement(pEntity->GetComponentOfClass(CRntString("MOVEMENT"), "CPlayerMovement"));
    if (p == nullptr) return false;
    bOnAir = p->IsAirborne();
    return true;
}

// Points every entry at the function, or empties it.
void Fill(bool bInstall) {
    SEntityPlacementSeams& placement = g_EntityPlacementSeams;
    placement.FindFloorBelow = bInstall ? &FindFloorBelow : nullptr;
    placement.PlaceMovement = bInstall ? &PlaceMovement : nullptr;
    placement.SetMovementDirection = bInstall ? &SetMovementDirection : nullptr;
    placement.GetMovementVelocity = bInstall ? &GetMovementVelocity : nullptr;
    placement.StopMovement = bInstall ? &StopMovement : nullptr;
    placement.IsMovementRising = bInstall ? &IsMovementRising : nullptr;
    placement.IsInterpolationEnabled = bInstall ? &IsInterpolationEnabled : nullptr;
    placement.GetInterpolatedPosition = bInstall ? &GetInterpolatedPosition : nullptr;
    placement.SetInterpolatedPosition = bInstall ? &SetInterpolatedPosition : nullptr;
    placement.SetInterpolationRotation = bInstall ? &SetInterpolationRotation : nullptr;

    g_GameFlowSeams.GetPlayerOnAir = bInstall ? &GetPlayerOnAir : nullptr;
}

}  // namespace

void InstallMovementSeams() {
    // Links the classes entities create by name, so they register (volatile: an
    // optimised build keeps the references).
    [[maybe_unused]] const CType* volatile apLinked[] = {CMovementComponent::GetStaticType(),
                                                         CInterpolationComponent::GetStaticType(),
                                                         CPlayerInterpolation::GetStaticType()};
    Fill(true);
    RegisterScriptMethodRows(GetMovementScriptMethodRows(), GetMovementScriptMethodRowCount());
    RegisterWalkingEntityScriptMethodRows(GetMovementWalkingScriptMethodRows(), GetMovementWalkingScriptMethodRowCount());
}

void RemoveMovementSeams() {
    UnregisterWalkingEntityScriptMethodRows(GetMovementWalkingScriptMethodRows());
    UnregisterScriptMethodRows(GetMovementScriptMethodRows());
    Fill(false);
}
