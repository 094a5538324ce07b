// The player movement's answers to the seams and its script method rows.
#include "game/components/movement/player/PlayerMovementSeams.h"

#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/movement/player/PlayerMovementScriptMethods.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/flow/SGameFlowSeams.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The component as a player movement, or null.
CPlayerMovement* AsPlayer(CComponent* p) {
    return CTypedObject::IsA(p, CPlayerMovement::GetStaticType()) ? static_cast<CPlayerMovement*>(p) : nullptr;
}

// The entity's "MOVEMENT" as a player movement, or null.
CPlayerMovement* PlayerOf(CEntity* pEntity) {
    return pEntity != nullptr ? AsPlayer(pEntity->GetComponentByName("MOVEMENT")) : nullptr;
}

void ResetMotion(CComponent* p) {
    if (CPlayerMovement* pPlayer = AsPlayer(p)) pPlayer->ResetMotion();
}

bool HasPlayerMovement(CEntity* pEntity) { return PlayerOf(pEntity) != nullptr; }
void ResetPlayerMovementAt(CEntity* pEntity) {
    if (CPlayerMovement* pPlayer = PlayerOf(pEntity)) {
        pPlayer->SetVelocity(CVector3D());
        pPlayer->SnapshotPosition();
        pPlayer->ResetState(true);
    }
}
void SetPlayerMovementVelocity(CEntity* pEntity, const CVector3D& vVelocity) {
    if (CPlayerMovement* pPlayer = PlayerOf(pEntity)) pPlayer->SetVelocity(vVelocity);
}

void Fill(bool bInstall) {

    SGameFlowSeams& flow = g_GameFlowSeams;
    flow.HasPlayerMovement = bInstall ? &HasPlayerMovement : nullptr;
    flow.ResetPlayerMovementAt = bInstall ? &ResetPlayerMovementAt : nullptr;
    flow.SetPlayerMovementVelocity = bInstall ? &SetPlayerMovementVelocity : nullptr;
}

}  // namespace

void InstallPlayerMovementSeams() {
    Fill(true);
    RegisterWalkingEntityScriptMethodRows(GetPlayerMovementScriptMethodRows(), GetPlayerMovementScriptMethodRowCount());
    InstallPlayerHangSeams();
}

void RemovePlayerMovementSeams() {
    RemovePlayerHangSeams();
    UnregisterWalkingEntityScriptMethodRows(GetPlayerMovementScriptMethodRows());
    Fill(false);
}
