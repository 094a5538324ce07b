// The input and reaction entries of the entity-placement, world and game-flow seams.
#include "game/components/camera/input/PlayerInputSeams.h"

#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/input/InputScriptRows.h"
#include "game/components/life/reactions/AurecReactionComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityPlacementSeams.h"
#include "game/flow/SGameFlowSeams.h"
#include "game/world/scenario/SWorldSeams.h"

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apPlayerInputTypes[];
const CType* const g_apPlayerInputTypes[] = {CPlayerReactionComponent::GetStaticType(),
                                             CAurecReactionComponent::GetStaticType()};

namespace {

CInputComponent* AsInput(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CInputComponent::GetStaticType()) ? static_cast<CInputComponent*>(pComponent)
                                                                           : nullptr;
}

CInputComponent* InputOf(CEntity* pEntity) {
    return pEntity != nullptr ? AsInput(pEntity->GetCachedComponent(E_CACHED_INPUT)) : nullptr;
}

void ResetInputState(CComponent* pInput) {
    if (CInputComponent* p = AsInput(pInput)) p->ResetInputState();
}

void SetInputPauseTime(CComponent* pInput, float fSeconds) {
    if (CInputComponent* p = AsInput(pInput)) p->SetSuspendTime(fSeconds);
}

CComponent* GetInputMovement(CComponent* pInput) {
    CInputComponent* p = AsInput(pInput);
    return p != nullptr ? p->GetMovement() : nullptr;
}

void WorldResetInput(CComponent* pInput, float fSeconds) {
    if (CInputComponent* p = AsInput(pInput)) p->ResetInput(fSeconds);
}

void FlowResetInput(CEntity* pEntity) {
    CInputComponent* p = InputOf(pEntity);
    if (p != nullptr && p->IsEnabled()) p->ResetInputState();
}

void SetInputObservesPad(CEntity* pPlayer, bool bObserve) {
    CInputComponent* p = InputOf(pPlayer);
    if (p == nullptr) return;
    if (bObserve) {
        p->ResumeObserver();
    } else {
        p->SuspendObserver();
    }
}

}  // namespace

void InstallPlayerInputSeams() {
    g_EntityPlacementSeams.ResetInputState = &ResetInputState;
    g_EntityPlacementSeams.SetInputPauseTime = &SetInputPauseTime;
    g_EntityPlacementSeams.GetInputMovement = &GetInputMovement;
    g_WorldSeams.ResetInput = &WorldResetInput;
    g_GameFlowSeams.ResetInput = &FlowResetInput;
    g_GameFlowSeams.SetInputObservesPad = &SetInputObservesPad;
    RegisterInputScriptRows();
}

void RemovePlayerInputSeams() {
    g_EntityPlacementSeams.ResetInputState = nullptr;
    g_EntityPlacementSeams.SetInputPauseTime = nullptr;
    g_EntityPlacementSeams.GetInputMovement = nullptr;
    g_WorldSeams.ResetInput = nullptr;
    g_GameFlowSeams.ResetInput = nullptr;
    g_GameFlowSeams.SetInputObservesPad = nullptr;
    UnregisterInputScriptRows();
}
