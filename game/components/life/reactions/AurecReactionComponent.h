// CAurecReactionComponent: the past-self character's reaction. It blocks and
// dodges as the player does, but only once the prologue has recorded the
// tutorial flags "BlockTutorialSucceeded" and "DodgeTutorialSucceeded" in the
// game blackboard's section "INTROTUTORIAL" (read at each call; a missing
// section or key counts as false). No members of its own.
#pragma once

#include "game/components/life/reactions/PlayerReactionComponent.h"

class CAurecReactionComponent : public CPlayerReactionComponent {
    DECLARE_TYPE(CAurecReactionComponent, CPlayerReactionComponent)

public:
    CAurecReactionComponent() = default;

    bool CanDodge(bool bForward) override;
    bool StartBlock() override;

private:
    static bool IsTutorialDone(const char* pKey);
};
