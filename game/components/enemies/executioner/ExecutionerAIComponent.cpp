// CExecutionerAIComponent: the saved stage resumed at BeginPlay.
#include "game/components/enemies/executioner/ExecutionerAIComponent.h"

#include "game/components/camera/CameraComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;

DEFINE_TYPE(CExecutionerAIComponent) {}

void CExecutionerAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    CGameManager& manager = CGameManager::Get();
    CBlackboard::CSection* pSection = manager.GetGameBlackboard().GetSection(CRntString(kStageSection));
    int32_t iStage = 0;
    if (pSection != nullptr) pSection->GetInt(CRntString(kStageKey), iStage);
    if (iStage != 1 && iStage != 2) return;
    ApplyBehaviorPreset(iStage, false);
    if (CCameraComponent* pCamera = CCameraComponent::Of(manager.GetCamera()))
        pCamera->ActivateCtrlByName(CRntString("COMBAT"), false);
}
