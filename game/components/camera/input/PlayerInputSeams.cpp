// The input and reaction entries of the world and game-flow seams.
#include "game/components/camera/input/PlayerInputSeams.h"

#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/input/InputScriptRows.h"
#include "game/components/life/reactions/AurecReactionComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/SGameFlowSeams.h"

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apPlayerInputTypes[];
const CType* const g_apPlayerInputTypes[] = {CPlayerReactionComponent::GetStaticType(),
                                             CAurecReactionComponent::GetStaticType()};

namespace {

void SetInputObservesPad(CEntity* pPlayer, bool bObserve) {
    CInputComponent* p = CInputComponent::Of(pPlayer);
    if (p == nullptr) return;
    if (bObserve) {
        p->ResumeObserver();
    } else {
        p->SuspendObserver();
    }
}

}  // namespace

void InstallPlayerInputSeams() {
    g_GameFlowSeams.SetInputObservesPad = &SetInputObservesPad;
    RegisterInputScriptRows();
}

void RemovePlayerInputSeams() {
    g_GameFlowSeams.SetInputObservesPad = nullptr;
    UnregisterInputScriptRows();
}
