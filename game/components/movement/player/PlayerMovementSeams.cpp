// The player movement's answers to the seams and its script method rows.
#include "game/components/movement/player/PlayerMovementSeams.h"

#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/movement/player/PlayerMovementScriptMethods.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

namespace {

// The component as a player movement, or null.
CPlayerMovement* AsPlayer(CComponent* p) {
    return CTypedObject::IsA(p, CPlayerMovement::GetStaticType()) ? static_cast<CPlayerMovement*>(p) : nullptr;
}

void ResetMotion(CComponent* p) {
    if (CPlayerMovement* pPlayer = AsPlayer(p)) pPlayer->ResetMotion();
}

void Fill(bool bInstall) {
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
