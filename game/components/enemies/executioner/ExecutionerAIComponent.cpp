// CExecutionerAIComponent: the saved stage resumed at BeginPlay.
#include "game/components/enemies/executioner/ExecutionerAIComponent.h"

#include "game/components/camera/CameraComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;

// Restores a fight in progress: once the base has begun play, the saved number is used directly as
// the index of a behaviour preset.
DEFINE_TYPE(CExecutionerAIComponent) {}

void CExecutionerAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(kStageSection));
    int32_t iStage = 0;
    // A missing section leaves iStage at 0, which, like any value but 1 and 2, keeps the normal
    // start.
    if (pSection != nullptr) pSection->GetInt(CRntString(kStageKey), iStage);
    if (iStage != 1 && iStage != 2) return;
    ApplyBehaviorPreset(iStage, false);
    if (CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera()))
        pCamera->ActivateCtrlByName(CRntString("COMBAT"), false);
}
