// The movement component's answers to the seams of the layers below it and its
// script method rows.
#include "game/components/movement/motion/MovementSeams.h"

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/motion/MovementScriptMethods.h"
#include "game/components/movement/motion/PlayerInterpolation.h"
#include "game/components/script/SScriptComponentSeams.h"
#include "game/components/script/ScriptMethods.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/flow/SGameFlowSeams.h"
#include "game/world/scenario/SWorldSeams.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The component as a movement component, or null.
CMovementComponent* AsMovement(CComponent* p) {
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
}

// ---- World

float GetMovementSpeed(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr ? p->GetSpeed() : 0.0f;
}

bool IsAnimFlying(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr && p->IsAnimFlying();
}

// The "Anim Control" flag "Is Hanging" at the current frame of the movement's animation.
bool IsAnimHanging(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    const CAnimationComponent* pAnim = p != nullptr ? p->GetAnimation() : nullptr;
    bool bHanging = false;
    return pAnim != nullptr &&
           pAnim->GetEventBool(CRntString("Anim Control"), CRntString("Is Hanging"), pAnim->GetCurrentFrame(), bHanging) &&
           bHanging;
}

bool IsAirborne(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr && p->IsAirborne();
}

bool FacesOppositeTo(CComponent* pMovement, const CRntString& sName) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr && p->FacesOppositeTo(sName);
}

CVector3D GetImpulseVelocity(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr ? p->GetImpulseVelocity() : CVector3D();
}

void SetImpulseVelocity(CComponent* pMovement, const CVector3D& vVelocity) {
    if (CMovementComponent* p = AsMovement(pMovement)) p->SetImpulseVelocity(vVelocity);
}

// ---- Game flow: a player movement's airborne flag

bool GetPlayerOnAir(CEntity* pEntity, bool& bOnAir) {
    if (pEntity == nullptr) return false;
    CMovementComponent* p = AsMovement(pEntity->GetComponentOfClass(CRntString("MOVEMENT"), "CPlayerMovement"));
    if (p == nullptr) return false;
    bOnAir = p->IsAirborne();
    return true;
}

// ---- Script component properties

CVector3D GetDirection(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr ? p->GetMoveDirection() : CVector3D();
}
void SetDirection(CComponent* pMovement, const CVector3D& v) {
    if (CMovementComponent* p = AsMovement(pMovement)) p->SetMoveDirection(v);
}
CVector3D GetViewDirection(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr ? p->GetFacingDirection() : CVector3D();
}
void SetViewDirection(CComponent* pMovement, const CVector3D& v) {
    if (CMovementComponent* p = AsMovement(pMovement)) p->SetFacingDirection(v);
}
bool IsGravityEnabled(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr && p->IsGravityEnabled();
}
void SetGravityEnabled(CComponent* pMovement, bool bEnabled) {
    if (CMovementComponent* p = AsMovement(pMovement)) p->SetGravityEnabled(bEnabled);
}
bool IsIgnoringContinuousCollision(CComponent* pMovement) {
    const CMovementComponent* p = AsMovement(pMovement);
    return p != nullptr && p->m_bContinuousCollisionDisabled;
}
void SetIgnoreContinuousCollision(CComponent* pMovement, bool bIgnore) {
    if (CMovementComponent* p = AsMovement(pMovement)) p->m_bContinuousCollisionDisabled = bIgnore;
}

// Points every entry at the function, or empties it.
void Fill(bool bInstall) {
    SWorldSeams& world = g_WorldSeams;
    world.GetMovementSpeed = bInstall ? &GetMovementSpeed : nullptr;
    world.IsAnimFlying = bInstall ? &IsAnimFlying : nullptr;
    world.IsAnimHanging = bInstall ? &IsAnimHanging : nullptr;
    world.IsAirborne = bInstall ? &IsAirborne : nullptr;
    world.FacesOppositeTo = bInstall ? &FacesOppositeTo : nullptr;
    world.GetImpulseVelocity = bInstall ? &GetImpulseVelocity : nullptr;
    world.SetImpulseVelocity = bInstall ? &SetImpulseVelocity : nullptr;

    g_GameFlowSeams.GetPlayerOnAir = bInstall ? &GetPlayerOnAir : nullptr;

    SScriptComponentSeams& script = g_ScriptComponentSeams;
    script.GetMovementDirection = bInstall ? &GetDirection : nullptr;
    script.SetMovementDirection = bInstall ? &SetDirection : nullptr;
    script.GetViewDirection = bInstall ? &GetViewDirection : nullptr;
    script.SetViewDirection = bInstall ? &SetViewDirection : nullptr;
    script.IsGravityEnabled = bInstall ? &IsGravityEnabled : nullptr;
    script.SetGravityEnabled = bInstall ? &SetGravityEnabled : nullptr;
    script.IsIgnoringContinuousCollision = bInstall ? &IsIgnoringContinuousCollision : nullptr;
    script.SetIgnoreContinuousCollision = bInstall ? &SetIgnoreContinuousCollision : nullptr;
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
