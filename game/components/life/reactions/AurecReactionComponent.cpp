// CAurecReactionComponent: blocks and dodges behind the prologue's tutorial flags.
#include "game/components/life/reactions/AurecReactionComponent.h"

#include "base/global/RntString.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/IEntityRegistry.h"

DEFINE_TYPE(CAurecReactionComponent) {}

bool CAurecReactionComponent::IsTutorialDone(const char* pKey) {
    // Without the game's "current" blackboard (no game loaded) no tutorial is done.
    CBlackboard* pBlackboard = IEntityRegistry::Get().GetCurrentGameBlackboard();
    if (pBlackboard == nullptr) return false;  // no game blackboard (tools, tests)
    CBlackboard::CSection* pSection = pBlackboard->GetSection(base::global::CRntString("INTROTUTORIAL"));
    bool bDone = false;
    return pSection != nullptr && pSection->GetBool(base::global::CRntString(pKey), bDone) && bDone;
}

bool CAurecReactionComponent::CanDodge(bool bForward) {
    return IsTutorialDone("DodgeTutorialSucceeded") && CPlayerReactionComponent::CanDodge(bForward);
}

bool CAurecReactionComponent::StartBlock() {
    return IsTutorialDone("BlockTutorialSucceeded") && CPlayerReactionComponent::StartBlock();
}
