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
#include "game/flow/SGameFlowSeams.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The component as a movement component, or null.
CMovementComponent* AsMovement(CComponent* p) {
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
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
