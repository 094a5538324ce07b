// The player movement's answers to the seams and its script method rows.
#include "game/components/movement/player/PlayerMovementSeams.h"

#include "game/components/common/SComponentSeams.h"
#include "game/components/movement/SMovementSeams.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/movement/player/PlayerMovementScriptMethods.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityPlacementSeams.h"

using base::global::CRntString;

namespace {

// The component as a player movement, or null.
CPlayerMovement* AsPlayer(CComponent* p) {
    return CTypedObject::IsA(p, CPlayerMovement::GetStaticType()) ? static_cast<CPlayerMovement*>(p) : nullptr;
}

void ResetMotion(CComponent* p) {
    if (CPlayerMovement* pPlayer = AsPlayer(p)) pPlayer->ResetMotion();
}
bool IsAnimSwinging(CComponent* p) {
    CPlayerMovement* pPlayer = AsPlayer(p);
    return pPlayer != nullptr && pPlayer->IsAnimSwinging();
}
bool IsHanging(CComponent* p) {
    const CPlayerMovement* pPlayer = AsPlayer(p);
    return pPlayer != nullptr && (pPlayer->IsAnimHanging() || pPlayer->m_GripPoint.Get() != nullptr ||
                                  pPlayer->m_QuickHangPoint.Get() != nullptr);
}
bool IsAnimSprinting(CComponent* p) {
    const CPlayerMovement* pPlayer = AsPlayer(p);
    return pPlayer != nullptr && pPlayer->IsAnimSprinting();
}
void StartSprint(CComponent* p) {
    if (CPlayerMovement* pPlayer = AsPlayer(p)) pPlayer->StartSprint();
}
void StopSprint(CComponent* p, bool bAbrupt) {
    if (CPlayerMovement* pPlayer = AsPlayer(p)) pPlayer->StopSprint(bAbrupt);
}
void SetAnalogInput(CComponent* p, float fStickX, float fLook, float /*fLookFiltered*/) {
    if (CPlayerMovement* pPlayer = AsPlayer(p)) {
        pPlayer->m_fAnalogInputValueX = fStickX;
        pPlayer->m_fAnalogInputValueY = fLook;
    }
}
float GetAirTime(CComponent* p) {
    const CPlayerMovement* pPlayer = AsPlayer(p);
    return pPlayer != nullptr ? pPlayer->m_fTimeOnAir : 0.0f;
}
bool IsAnimInMagneticField(CComponent* p) {
    const CPlayerMovement* pPlayer = AsPlayer(p);
    return pPlayer != nullptr && pPlayer->IsAnimInMagneticField();
}
bool IsSwimmingOrDiving(CComponent* p) {
    const CPlayerMovement* pPlayer = AsPlayer(p);
    return pPlayer != nullptr && (pPlayer->IsSwimming() || pPlayer->IsDiving());
}
bool IsInFreeAir(CComponent* p) {
    const CPlayerMovement* pPlayer = AsPlayer(p);
    return pPlayer != nullptr && pPlayer->IsInFreeAir();
}

void RecordLaunchedEntity(CComponent* p, CEntity* pLaunched) {
    if (CPlayerMovement* pPlayer = AsPlayer(p)) pPlayer->AddLaunchedEntity(pLaunched);
}

void Fill(bool bInstall) {
    SComponentSeams& c = g_ComponentSeams;
    c.ResetMotion = bInstall ? &ResetMotion : nullptr;
    c.IsAnimSwinging = bInstall ? &IsAnimSwinging : nullptr;
    c.IsHanging = bInstall ? &IsHanging : nullptr;
    c.IsAnimSprinting = bInstall ? &IsAnimSprinting : nullptr;
    c.StartSprint = bInstall ? &StartSprint : nullptr;
    c.StopSprint = bInstall ? &StopSprint : nullptr;
    c.SetAnalogInput = bInstall ? &SetAnalogInput : nullptr;
    c.GetAirTime = bInstall ? &GetAirTime : nullptr;
    c.IsAnimInMagneticField = bInstall ? &IsAnimInMagneticField : nullptr;
    c.IsSwimming = bInstall ? &IsSwimmingOrDiving : nullptr;
    c.IsInFreeAir = bInstall ? &IsInFreeAir : nullptr;

    g_EntityPlacementSeams.ResetMotion = bInstall ? &ResetMotion : nullptr;
    g_MovementSeams.RecordLaunchedEntity = bInstall ? &RecordLaunchedEntity : nullptr;
}

}  // namespace

void InstallPlayerMovementSeams() {
    Fill(true);
    RegisterWalkingEntityScriptMethodRows(GetPlayerMovementScriptMethodRows(), GetPlayerMovementScriptMethodRowCount());
    InstallPlayerAirSeams();
    InstallPlayerHangSeams();
}

void RemovePlayerMovementSeams() {
    RemovePlayerHangSeams();
    RemovePlayerAirSeams();
    UnregisterWalkingEntityScriptMethodRows(GetPlayerMovementScriptMethodRows());
    Fill(false);
}
